/*
 * Turns stored codes, yes/no bytes and 32-bit flag sets into text, and flag letters back into bit
 * numbers. ChoiceText and FlagLetters wrap their appending forms, so both ways give the same text.
 * FlagBit, FlagRow and AppendFlagLetters share the order of kFlagNames, so reordering it changes
 * what stored flags mean. No state is kept between calls.
 */
#include "platform/value_texts.h"

#include <algorithm>
#include <bit>

namespace zorvan::platform {

std::string ChoiceText(std::span<const std::string_view> texts, int code) {
  std::string text;
  AppendChoiceText(text, texts, code);
  return text;
}

void AppendChoiceText(std::string& text, std::span<const std::string_view> texts, int code) {
  if (code >= 0 && static_cast<std::size_t>(code) < texts.size()) {
    text += texts[static_cast<std::size_t>(code)];
  } else {
    text += "Code " + std::to_string(code);
  }
}

// Works on ASCII alone, whatever the locale; bytes from 128 up pass unchanged, so UTF-8 sequences
// stay whole.
char UpperCased(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<char>(ch - 'a' + 'A');
  return static_cast<char>(ch);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Given both ends, std::equal finds texts of different lengths unequal without reading past the
  // shorter.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return UpperCased(static_cast<std::uint8_t>(x)) == UpperCased(static_cast<std::uint8_t>(y));
  });
}

std::string UpperCasedText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperCased(static_cast<std::uint8_t>(c));
  return upper;
}

// Letter index k names bit 31 - k.
int FlagBit(std::uint8_t ascii) {
  // 'c' is found as C at index 2, giving bit 29; '1' at index 26 gives bit 5.
  const std::size_t k = kFlagNames.find(UpperCased(ascii));
  if (k == std::string_view::npos) return -1;
  return 31 - static_cast<int>(k);
}

bool ReadsAsYes(YesNoMeaning meaning, std::uint8_t value) {
  switch (meaning) {
    case YesNoMeaning::kOneIsYes:
      return value == 1;
    case YesNoMeaning::kNonzeroIsYes:
      return value != 0;
    case YesNoMeaning::kZeroIsYes:
      return value == 0;
  }
  return false;
}

std::string_view YesNoText(YesNoMeaning meaning, std::uint8_t value) {
  return ReadsAsYes(meaning, value) ? "Yes" : "No";
}

// The bit must be 0 to 31 here and in SetBit and ClearBit, so rule out FlagBit's -1 first.
bool BitIsSet(std::uint32_t value, int bit) { return ((value >> bit) & 1U) != 0; }

std::uint32_t SetBit(std::uint32_t value, int bit) { return value | (1U << bit); }

std::uint32_t ClearBit(std::uint32_t value, int bit) { return value & ~(1U << bit); }

std::string FlagRow(std::uint32_t flags) {
  std::string row;
  for (std::size_t k = 0; k < kFlagNames.size(); ++k) {
    row.push_back(BitIsSet(flags, 31 - static_cast<int>(k)) ? kFlagNames[k] : '-');
  }
  return row;
}

std::string FlagLetters(std::uint32_t flags) {
  std::string letters;
  AppendFlagLetters(letters, flags);
  return letters;
}

// Set bits only, highest first: flag A is bit 31, so a flag's leading zeros are its
// place in the names. A report appends six sets per area.
void AppendFlagLetters(std::string& text, std::uint32_t flags) {
  // 0x80000001 has no leading zeros, giving A; with that bit cleared it has 31, giving 6. Stopping
  // at zero matters, as its count of 32 would index past the names.
  for (; flags != 0; flags &= ~(0x80000000U >> std::countl_zero(flags))) {
    text.push_back(kFlagNames[static_cast<std::size_t>(std::countl_zero(flags))]);
  }
}

}  // namespace zorvan::platform
