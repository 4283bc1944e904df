#pragma once

#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <vector>
#include <string_view>

#include "platform/key_stroke.h"
#include "platform/mouse.h"
#include "toolkit/key_line.h"
#include "platform/value_texts.h"

namespace zorvan::toolkit {

using platform::KeyStroke;
using platform::ValueChoices;
using platform::YesNoMeaning;

// A field shows the first width characters of its text from its column: while it is
// edited over 0xB1 in black on light grey, afterwards over blanks in white on magenta.
void DrawActiveField(int column, int row, int width, std::string_view text);
void DrawInactiveField(int column, int row, int width, std::string_view text);

// What a field editor produced and the key that ended it. The editors end on cursor
// down or up (scan 0x50, 0x48, grey or keypad), Enter or Esc; Esc keeps what was
// typed, the caller decides what it means. A picker whose list ran ends with Enter
// for a pick and with no key ({}) when Esc closed the list, so that Esc in a list
// never reaches the form around it.
template <class Value>
struct FieldResult {
  Value value;
  KeyStroke key;
};

// The key that ends a field where a form takes clicks: a left click off the field,
// which the form reads with TakeFieldClick.
inline constexpr KeyStroke kFieldClick{0x00, 0xFF};

// While it lives, a left click ends the field being edited with kFieldClick (a form
// moves into the field clicked); elsewhere the field editors pass the mouse over.
class FieldClicks {
 public:
  FieldClicks();
  ~FieldClicks();
  FieldClicks(const FieldClicks&) = delete;
  FieldClicks& operator=(const FieldClicks&) = delete;
};
// The click that ended the last field with kFieldClick.
platform::MouseEvent TakeFieldClick();

// How the caller of a field reads the key that ended it.
inline bool MovesDown(KeyStroke key) { return key.scan == platform::codes::kDownScan; }
inline bool MovesUp(KeyStroke key) { return key.scan == platform::codes::kUpScan; }
inline bool IsEsc(KeyStroke key) { return key.ascii == platform::codes::kEsc; }
inline bool IsEnter(KeyStroke key) { return key.ascii == platform::codes::kEnter; }

// Insert, Backspace, Delete, Left and Right; the text scrolls sideways in the field
// up to maxLength characters. upperCase turns a-z into A-Z as they are typed. Only
// printable characters are typed; a key that carries one (keypad digits and the
// keypad comma with NumLock on) types it and does nothing else but end the field
// when its scan code is an arrow's.
FieldResult<std::string> EditLine(int column, int row, int width, int maxLength,
                                  std::string_view initial, bool upperCase);

// Digits appended at the end, Backspace; the field is maxDigits wide. A value above
// maxValue is refused with the beep and the initial value comes back. A stored
// value the field cannot hold (negative, above maxValue) shows as its decimal text,
// whole as far as `room` cells beside the field allow (else cut to the field), is
// edited from the digits shown, and comes back as it was unless digits were typed
// or erased.
FieldResult<std::int32_t> EditNumber(int column, int row, std::int32_t initial, int maxDigits,
                                     std::uint32_t maxValue, int room = 0);
// The same, but a refused number does not end the field: after the beep the editor
// runs again from the initial value, until a number is accepted or Esc ends it. For
// fields whose initial value is no stored value, so that a refusal that gives it
// back would pass a value nobody typed.
FieldResult<std::int32_t> EditNumberUntilAccepted(int column, int row, std::int32_t initial,
                                                  int maxDigits, std::uint32_t maxValue);

// Left shows No, Right Yes; a stored value is returned unchanged unless an arrow is
// pressed, so a 2 passed through stays 2.
FieldResult<std::uint8_t> EditYesNo(int column, int row, std::uint8_t value,
                                    YesNoMeaning meaning = YesNoMeaning::kOneIsYes);

// Enter opens a box over the field in which typing a flag letter flips it and Enter
// closes box and editor.
FieldResult<std::uint32_t> EditFlags(int column, int row, std::uint32_t flags);

// Left steps to the previous choice unless at 0, Right to the next unless at the
// last or beyond; the field is the choices' width and shows the choice's text.
FieldResult<int> StepThroughChoices(int column, int row, const ValueChoices& choices, int value);

// Row 25 while a field is edited: the keys of its editor, then those with which the
// screen around it takes the keys that end the field. A picker's field names the
// key that opens its list.
using FieldKeyLine = std::vector<KeyLineEntry> (*)(std::span<const KeyLineEntry> around);
std::vector<KeyLineEntry> TextFieldKeys(std::span<const KeyLineEntry> around);
std::vector<KeyLineEntry> NumberFieldKeys(std::span<const KeyLineEntry> around);
std::vector<KeyLineEntry> YesNoFieldKeys(std::span<const KeyLineEntry> around);
std::vector<KeyLineEntry> FlagsFieldKeys(std::span<const KeyLineEntry> around);
std::vector<KeyLineEntry> ChoicesFieldKeys(std::span<const KeyLineEntry> around);
std::vector<KeyLineEntry> PickerFieldKeys(std::span<const KeyLineEntry> around);

// Reads keys until one ends a field (Down, Up, Enter, Esc) and returns it: the pickers
// wait so before they open their list on Enter.
KeyStroke WaitForFieldEnd();

// The keys that end every field editor, in the order row 25 names them.
inline constexpr KeyStroke kFieldEndKeys[] = {platform::keys::kEnter, platform::keys::kUp,
                                              platform::keys::kDown, platform::keys::kEsc};

// The names of some of the keys that end a field (bit i is kFieldEndKeys[i]) as row 25
// shows them together: "Enter \x18\x19", "\x19 Esc".
std::string_view FieldEndKeyNames(unsigned keys);

// What the screen around a field does with a key that ends it, and the word row 25
// says for it; an empty word names nothing.
template <class Meaning>
struct FieldEndWord {
  Meaning meaning;
  std::string_view word;
};

// What a prompt of one field does with the keys that end it: Esc cancels, every other
// key takes what was typed, though row 25 names Enter alone for it.
enum class PromptEnd { kTake, kAlsoTake, kCancel };
PromptEnd PromptEndOf(KeyStroke key);
// Row 25's entries for them: Enter with the word for taking, Esc with the one for
// cancelling.
std::vector<KeyLineEntry> PromptEndsLine(std::string_view take, std::string_view cancel);

// Row 25's entries for the keys that end a field, from what the screen does with each:
// one entry a meaning, in the order of the words, naming the keys that have it.
template <class Meaning, class MeaningOf>
std::vector<KeyLineEntry> FieldEndsLine(std::span<const FieldEndWord<Meaning>> words,
                                        MeaningOf meaningOf) {
  std::vector<KeyLineEntry> line;
  for (const FieldEndWord<Meaning>& word : words) {
    unsigned keys = 0;
    for (unsigned i = 0; i < std::size(kFieldEndKeys); ++i) {
      if (meaningOf(kFieldEndKeys[i]) == word.meaning) keys |= 1U << i;
    }
    if (keys != 0 && !word.word.empty()) line.push_back({FieldEndKeyNames(keys), word.word});
  }
  return line;
}

// The value picker: the present choice highlighted at the cell; Enter opens the list
// of all choices below it, in which Down and Up move (without wrapping), Enter picks
// and Esc keeps the code the picker was given. A code beyond the choices shows as
// "Code N" and opens the list on choice 0.
FieldResult<int> pickValue(int column, int row, const ValueChoices& choices, int code);

}  // namespace zorvan::toolkit
