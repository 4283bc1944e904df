#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zorvan::platform {

// How stored values read as text, for the screens that edit them and the files that
// list them alike.

// The texts of an enumerated field indexed by its stored code, and the width its
// value takes on the screen (one more than its longest text).
struct ValueChoices {
  std::span<const std::string_view> texts;
  int width;
};

// The text of a code; a code the table does not hold shows as "Code N", so a stored
// value no editor writes is still seen for what it is.
std::string ChoiceText(std::span<const std::string_view> texts, int code);
// The same text put behind what text holds, for output made of many of them.
void AppendChoiceText(std::string& text, std::span<const std::string_view> texts, int code);
inline std::string ChoiceText(const ValueChoices& choices, int code) {
  return ChoiceText(choices.texts, code);
}

// How a yes/no field reads its stored byte: the toggle takes exactly 1 for Yes, some
// fields any byte but 0, and the inverted ones 0. Left always means No and Right Yes;
// they store 0 and 1, or 1 and 0 for the inverted fields.
enum class YesNoMeaning { kOneIsYes, kNonzeroIsYes, kZeroIsYes };
bool ReadsAsYes(YesNoMeaning meaning, std::uint8_t value);
std::string_view YesNoText(YesNoMeaning meaning, std::uint8_t value);

// Flag A is bit 31 down to Z at bit 6, then flags 1 to 6 at bits 5 to 0.
inline constexpr std::string_view kFlagNames = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456";

// a-z as A-Z, every other code as it is: how the upper-casing line editor types.
char UpperCased(std::uint8_t ch);
std::string UpperCasedText(std::string_view text);
// The two texts are equal once upper-cased so.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// The bit of a flag letter in either case; -1 for a character that names no flag.
int FlagBit(std::uint8_t ascii);
bool BitIsSet(std::uint32_t value, int bit);
std::uint32_t SetBit(std::uint32_t value, int bit);
std::uint32_t ClearBit(std::uint32_t value, int bit);

// 32 characters in the order A..Z, 1..6: the letter where the flag is set, "-" where not.
std::string FlagRow(std::uint32_t flags);
// The letters of the set flags only, in the same order.
std::string FlagLetters(std::uint32_t flags);
void AppendFlagLetters(std::string& text, std::uint32_t flags);

}  // namespace zorvan::platform
