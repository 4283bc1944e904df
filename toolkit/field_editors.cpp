#include "toolkit/field_editors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <iterator>
#include <functional>
#include <optional>
#include <variant>

#include "platform/cp437.h"
#include "toolkit/commands.h"
#include "toolkit/key_line.h"
#include "toolkit/pick_list.h"
#include "toolkit/screen.h"
#include "toolkit/screen_loop.h"

namespace zorvan::toolkit {

using platform::BitIsSet;
using platform::ChoiceText;
using platform::ClearBit;
using platform::FlagBit;
using platform::FlagRow;
using platform::SetBit;
using platform::UpperCased;
using platform::YesNoText;

namespace {

constexpr int kMaxFieldWidth = 100;
constexpr int kMaxTextLength = 255;

constexpr char kActiveFill = '\xB1';
constexpr int kActiveBackground = 7;
constexpr int kActiveForeground = 0;
constexpr int kInactiveBackground = 5;
constexpr int kInactiveForeground = 15;
constexpr int kFlagBoxBackground = 1;
constexpr int kFlagBoxForeground = 15;
constexpr int kListBackground = 1;

using namespace platform::codes;
namespace keys = platform::keys;

struct ClickState {
  int takers = 0;
  platform::MouseEvent last;
};

ClickState& Clicks() {
  static ClickState clicks;
  return clicks;
}

template <class Field>
Reaction EndField(Field&) {
  return Reaction::kClose;
}

// Cursor up or down (grey, keypad, and keypad digits with NumLock on, whose scan
// codes are those of the arrows), Enter or Esc end a field once the field has had
// the key.
template <class Field>
constexpr Command<Field> kFieldEnds[] = {
    {.key = ByScan(keys::kDown), .run = EndField<Field>},
    {.key = ByScan(keys::kUp), .run = EndField<Field>},
    {.key = ByAscii(keys::kEnter), .run = EndField<Field>},
    {.key = ByAscii(keys::kEsc), .run = EndField<Field>},
};

template <class Field>
bool FormTakesClick(const Field&, const platform::MouseEvent& event) {
  return Clicks().takers > 0 && mouse_tests::LeftPress(event);
}

template <class Field>
Reaction TakeClick(Field&, const platform::MouseEvent& event) {
  Clicks().last = event;
  return Reaction::kClose;
}

// A left click ends the field where a form takes clicks.
template <class Field>
constexpr MouseCommand<Field> kFieldClicks[] = {{FormTakesClick<Field>, TakeClick<Field>}};

// Runs a field's rows until a key or a click ends it; returns that key, kFieldClick
// for the click.
template <class Field>
KeyStroke RunField(Field& field, CommandTable<Field> keys, void (*draw)(Field&) = nullptr) {
  const platform::InputEvent closing = RunScreen(
      field, ScreenLoop<Field>{
                 .keys = keys, .ends = kFieldEnds<Field>, .mouse = kFieldClicks<Field>, .draw = draw});
  return std::holds_alternative<platform::MouseEvent>(closing) ? kFieldClick : ClosingKey(closing);
}

void DrawField(int column, int row, int width, std::string_view text, char fill, int background,
               int foreground) {
  width = std::clamp(width, 0, kMaxFieldWidth);
  WriteAt(column, row, background, foreground, std::string(static_cast<std::size_t>(width), fill));
  WriteGlyphsAt(column, row, background, foreground, text.substr(0, static_cast<std::size_t>(width)));
}

// Writes up to count characters of text from 0-based position from, in the colours
// in force, at the cursor.
void WritePart(std::string_view text, std::size_t from, std::size_t count) {
  if (from < text.size()) WriteGlyphs(text.substr(from, count));
}

// The line editor's state: the text, the position P (characters before the cursor)
// and the cursor offset C within the field; the field shows the text from P - C.
class LineEditor {
 public:
  LineEditor(int column, int row, int width, int maxLength, std::string_view initial,
             bool upperCase)
      : column_(column),
        row_(row),
        width_(std::clamp(width, 0, kMaxFieldWidth)),
        maxLength_(std::clamp(maxLength, 0, kMaxTextLength)),
        upperCase_(upperCase),
        text_(initial.substr(0, kMaxTextLength)) {
    position_ = offset_ = std::min(Length(), width_);
  }

  const std::string& text() const { return text_; }

  // Control codes (Ctrl+Z among them) never get into a name or a path; 0xE0 is the
  // mark of the grey keys, not a character.
  static bool IsPrintable(std::uint8_t ascii) {
    return !platform::IsControlCode(ascii) && ascii != kGrey;
  }

  int Length() const { return static_cast<int>(text_.size()); }
  void TypeKey(KeyStroke key) {
    if (Length() < maxLength_) Insert(key.ascii);
  }
  std::size_t ViewStart() const { return static_cast<std::size_t>(position_ - offset_); }

  void Insert(std::uint8_t ascii) {
    text_.insert(text_.begin() + position_,
                 upperCase_ ? UpperCased(ascii) : static_cast<char>(ascii));
    ++position_;
    GotoXY(column_, row_);
    if (offset_ < width_) ++offset_;
    WritePart(text_, ViewStart(), static_cast<std::size_t>(width_));
    PlaceCursor();
  }

  void Backspace() {
    GotoXY(column_, row_);
    --position_;
    if (offset_ > 0) --offset_;
    text_.erase(static_cast<std::size_t>(position_), 1);
    WriteShortenedView();
  }

  void Delete() {
    GotoXY(column_, row_);
    if (position_ < Length()) text_.erase(static_cast<std::size_t>(position_), 1);
    WriteShortenedView();
  }

  void Left() {
    GotoXY(column_, row_);
    if (offset_ > 0) --offset_;
    --position_;
    WritePart(text_, ViewStart(), static_cast<std::size_t>(width_));
    PlaceCursor();
  }

  void Right() {
    GotoXY(column_, row_);
    if (offset_ < width_) ++offset_;
    ++position_;
    WritePart(text_, ViewStart(), static_cast<std::size_t>(width_));
    PlaceCursor();
  }

  // After a deletion the text is one shorter: the fill character covers the cell
  // its last shown character leaves.
  void WriteShortenedView() {
    WritePart(text_, ViewStart(), static_cast<std::size_t>(std::max(0, width_ - 1)));
    WriteText(std::string_view(&kActiveFill, 1));
    PlaceCursor();
  }

  void PlaceCursor() { GotoXY(column_ + offset_, row_); }

  int column_;
  int row_;
  int width_;
  int maxLength_;
  bool upperCase_;
  std::string text_;
  int position_ = 0;
  int offset_ = 0;
};

// A key that carries a printable character is typed text and nothing else, so the
// keypad comma (scan code of Delete) types a comma and deletes nothing.
constexpr Command<LineEditor> kLineCommands[] = {
    {.key = {keys::kLetterA,
             [](KeyStroke, KeyStroke pressed) { return LineEditor::IsPrintable(pressed.ascii); }},
     .run = [](LineEditor& e, KeyStroke key) { e.TypeKey(key); }},
    {.key = ByScan(keys::kLeft),
     .run = [](LineEditor& e) { e.Left(); },
     .keyLine = {"\x1B\x1A", "Move"},
     .applies = [](const LineEditor& e) { return e.position_ > 0; }},
    {.key = ByScan(keys::kRight),
     .run = [](LineEditor& e) { e.Right(); },
     .applies = [](const LineEditor& e) { return e.position_ < e.Length(); }},
    {.key = ByAscii(keys::kBackspace),
     .run = [](LineEditor& e) { e.Backspace(); },
     .keyLine = {"BkSp Del", "Erase"},
     .applies = [](const LineEditor& e) { return e.position_ > 0; }},
    {.key = ByScan(keys::kDelete), .run = [](LineEditor& e) { e.Delete(); }},
};

// Nothing for a text that holds another character than a digit (the minus sign of
// a stored negative value).
std::optional<std::uint64_t> DecimalValue(std::string_view digits) {
  std::uint64_t value = 0;
  for (char digit : digits) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(digit - '0');
  }
  return value;
}

std::uint32_t FlipFlag(std::uint32_t flags, int bit) {
  return BitIsSet(flags, bit) ? ClearBit(flags, bit) : SetBit(flags, bit);
}

// The flag box: each flag letter flips its flag, Enter closes the box.
struct FlagBox {
  std::uint32_t flags;
  int column;
  int row;
};

constexpr Command<FlagBox> kFlagBoxCommands[] = {
    {.key = {keys::kLetterA, [](KeyStroke, KeyStroke p) { return FlagBit(p.ascii) >= 0; }},
     .run =
         [](FlagBox& b, KeyStroke key) {
           b.flags = FlipFlag(b.flags, FlagBit(key.ascii));
           return Reaction::kRedraw;
         },
     .keyLine = {"A-Z 1-6", "Set or clear the flag"}},
    {.key = ByAscii(keys::kEnter),
     .run = [](FlagBox&) { return Reaction::kClose; },
     .keyLine = {"Enter", "Done"}},
};

void DrawFlagRow(FlagBox& box) {
  WriteAt(box.column, box.row, kFlagBoxBackground, kFlagBoxForeground, FlagRow(box.flags));
}

// The box whose interior is exactly the flag field; only Enter leaves it.
std::uint32_t EditFlagsInBox(int column, int row, std::uint32_t flags) {
  const Overlay overlay;
  DrawKeyLineOf<FlagBox>(kFlagBoxCommands);
  DrawBox(kFlagBoxBackground, kFlagBoxForeground, column - 1, row - 1, column + 31, row + 1);
  FlagBox box{flags, column, row};
  DrawFlagRow(box);
  RunScreen(box, ScreenLoop<FlagBox>{.keys = kFlagBoxCommands, .draw = DrawFlagRow});
  return box.flags;
}

// What the one-value editors (yes/no, flags, choices) share while they run: the
// value, and what they draw the value with.
struct ValueField {
  std::int64_t value;
  int column;
  int row;
  int width;
  std::int64_t last = 0;  // the last choice, or the yes/no field's stored Yes
  std::int64_t other = 0;  // the yes/no field's stored No
  std::function<std::string(std::int64_t)> textOf = {};
};

void DrawActiveValue(ValueField& f) { DrawActiveField(f.column, f.row, f.width, f.textOf(f.value)); }

}  // namespace

namespace {

// The part of a text that fits a field of the width.
std::string_view FieldPart(std::string_view text, int width) {
  return text.substr(0, static_cast<std::size_t>(std::max(width, 0)));
}

// Digits are appended while the field has room; Backspace erases the last one.
struct NumberField {
  std::string digits;
  int column;
  int row;
  int maxDigits;
  int width;  // wider than maxDigits where a longer stored number is shown whole
};

constexpr Command<NumberField> kNumberCommands[] = {
    {.key = {keys::kDigit0,
             [](KeyStroke, KeyStroke p) { return p.ascii >= '0' && p.ascii <= '9'; }},
     .run =
         [](NumberField& f, KeyStroke key) {
           f.digits.push_back(static_cast<char>(key.ascii));
           GotoXY(f.column, f.row);
           WriteText(f.digits);
         },
     .keyLine = {"0-9", "Digits"},
     .applies =
         [](const NumberField& f) { return static_cast<int>(f.digits.size()) < f.maxDigits; }},
    {.key = ByAscii(keys::kBackspace),
     .run =
         [](NumberField& f) {
           f.digits.pop_back();
           GotoXY(f.column, f.row);
           WriteText(FieldPart(f.digits, f.width - 1));
           WriteText("\xB1\x08");
         },
     .keyLine = {"BkSp", "Erase"},
     .applies = [](const NumberField& f) { return !f.digits.empty(); }},
};

Reaction Show(ValueField& f, std::int64_t value) {
  f.value = value;
  return Reaction::kRedraw;
}

// Left shows No, Right Yes; the value stored for each is the field's own.
constexpr Command<ValueField> kYesNoCommands[] = {
    {.key = ByScan(keys::kLeft),
     .run = [](ValueField& f) { return Show(f, f.other); },
     .keyLine = {"\x1B\x1A", "No Yes"}},
    {.key = ByScan(keys::kRight), .run = [](ValueField& f) { return Show(f, f.last); }},
};

// Left steps to the previous choice unless at 0, Right to the next unless at the last.
constexpr Command<ValueField> kChoiceCommands[] = {
    {.key = ByScan(keys::kLeft),
     .run = [](ValueField& f) { return Show(f, f.value - 1); },
     .keyLine = {"\x1B\x1A", "Choose"},
     .applies = [](const ValueField& f) { return f.value > 0; }},
    {.key = ByScan(keys::kRight),
     .run = [](ValueField& f) { return Show(f, f.value + 1); },
     .applies = [](const ValueField& f) { return f.value < f.last; }},
};

// Enter opens the flag box (and then ends the field, as it ends every field).
constexpr Command<ValueField> kFlagsCommands[] = {
    {.key = ByAscii(keys::kEnter),
     .run =
         [](ValueField& f) {
           f.value = EditFlagsInBox(f.column, f.row, static_cast<std::uint32_t>(f.value));
         },
     .keyLine = {"Enter", "Flag box"}},
};

// Enter opens the list of all choices.
constexpr Command<ValueField> kListCommands[] = {
    {.key = ByAscii(keys::kEnter), .run = [](ValueField&) {}, .keyLine = {"Enter", "Open list"}},
};

}  // namespace

std::vector<KeyLineEntry> TextFieldKeys(std::span<const KeyLineEntry> around) {
  return KeyLineOf<LineEditor>(kLineCommands, around);
}
std::vector<KeyLineEntry> NumberFieldKeys(std::span<const KeyLineEntry> around) {
  return KeyLineOf<NumberField>(kNumberCommands, around);
}
std::vector<KeyLineEntry> YesNoFieldKeys(std::span<const KeyLineEntry> around) {
  return KeyLineOf<ValueField>(kYesNoCommands, around);
}
std::vector<KeyLineEntry> FlagsFieldKeys(std::span<const KeyLineEntry> around) {
  return KeyLineOf<ValueField>(kFlagsCommands, around);
}
std::vector<KeyLineEntry> ChoicesFieldKeys(std::span<const KeyLineEntry> around) {
  return KeyLineOf<ValueField>(kChoiceCommands, around);
}
std::vector<KeyLineEntry> PickerFieldKeys(std::span<const KeyLineEntry> around) {
  return KeyLineOf<ValueField>(kListCommands, around);
}

FieldClicks::FieldClicks() { ++Clicks().takers; }
FieldClicks::~FieldClicks() { --Clicks().takers; }

platform::MouseEvent TakeFieldClick() { return Clicks().last; }

void DrawActiveField(int column, int row, int width, std::string_view text) {
  DrawField(column, row, width, text, kActiveFill, kActiveBackground, kActiveForeground);
}

void DrawInactiveField(int column, int row, int width, std::string_view text) {
  DrawField(column, row, width, text, ' ', kInactiveBackground, kInactiveForeground);
}

FieldResult<std::string> EditLine(int column, int row, int width, int maxLength,
                                  std::string_view initial, bool upperCase) {
  LineEditor editor(column, row, width, maxLength, initial, upperCase);
  ShowCursor();
  DrawActiveField(column, row, width, editor.text());
  const KeyStroke key = RunField<LineEditor>(editor, kLineCommands);
  HideCursor();
  DrawInactiveField(column, row, width, editor.text());
  return {editor.text(), key};
}

namespace {

// The number editor's run, and whether it refused what was typed.
struct NumberEdit {
  FieldResult<std::int32_t> result;
  bool refused;
};

NumberEdit RunNumberEditor(int column, int row, std::int32_t initial, int maxDigits,
                           std::uint32_t maxValue, int room = 0) {
  ShowCursor();
  std::string initialText = std::to_string(initial);
  // The field widens to show a longer stored number whole, as far as the room goes;
  // what it cannot show is not edited either.
  const int width = std::max(maxDigits, std::min(static_cast<int>(initialText.size()), room));
  initialText = std::string(FieldPart(initialText, width));
  DrawActiveField(column, row, width, initialText);
  NumberField field{initialText, column, row, maxDigits, width};
  const KeyStroke key = RunField<NumberField>(field, kNumberCommands);
  std::string digits = field.digits;
  HideCursor();
  std::int32_t result = initial;
  bool refused = false;
  if (digits != initialText) {
    const std::optional<std::uint64_t> typed = DecimalValue(digits);
    if (!typed || *typed > maxValue) {
      digits = initialText;
      refused = true;
      Beep();
    } else {
      result = static_cast<std::int32_t>(*typed);
    }
  }
  DrawInactiveField(column, row, width, digits);
  return {{result, key}, refused};
}

}  // namespace

FieldResult<std::int32_t> EditNumber(int column, int row, std::int32_t initial, int maxDigits,
                                     std::uint32_t maxValue, int room) {
  return RunNumberEditor(column, row, initial, maxDigits, maxValue, room).result;
}

FieldResult<std::int32_t> EditNumberUntilAccepted(int column, int row, std::int32_t initial,
                                                  int maxDigits, std::uint32_t maxValue) {
  for (;;) {
    const NumberEdit edit = RunNumberEditor(column, row, initial, maxDigits, maxValue);
    if (!edit.refused || IsEsc(edit.result.key)) return edit.result;
  }
}

FieldResult<std::uint8_t> EditYesNo(int column, int row, std::uint8_t value,
                                    YesNoMeaning meaning) {
  const bool inverted = meaning == YesNoMeaning::kZeroIsYes;
  const std::uint8_t yes = inverted ? 0 : 1;
  const std::uint8_t no = inverted ? 1 : 0;
  DrawActiveField(column, row, 3, YesNoText(meaning, value));
  ValueField field{value, column, row, 3, yes, no, [meaning](std::int64_t v) {
                     return std::string(YesNoText(meaning, static_cast<std::uint8_t>(v)));
                   }};
  const KeyStroke key = RunField<ValueField>(field, kYesNoCommands, DrawActiveValue);
  value = static_cast<std::uint8_t>(field.value);
  DrawInactiveField(column, row, 3, YesNoText(meaning, value));
  return {value, key};
}

FieldResult<std::uint32_t> EditFlags(int column, int row, std::uint32_t flags) {
  DrawActiveField(column, row, 32, FlagRow(flags));
  ValueField field{flags, column, row, 32};
  const KeyStroke key = RunField<ValueField>(field, kFlagsCommands);
  flags = static_cast<std::uint32_t>(field.value);
  DrawInactiveField(column, row, 32, FlagRow(flags));
  return {flags, key};
}

FieldResult<int> StepThroughChoices(int column, int row, const ValueChoices& choices, int value) {
  const int last = static_cast<int>(choices.texts.size()) - 1;
  DrawActiveField(column, row, choices.width, ChoiceText(choices, value));
  ValueField field{value, column, row, choices.width, last, 0, [&choices](std::int64_t v) {
                     return ChoiceText(choices, static_cast<int>(v));
                   }};
  const KeyStroke key = RunField<ValueField>(field, kChoiceCommands, DrawActiveValue);
  value = static_cast<int>(field.value);
  DrawInactiveField(column, row, choices.width, ChoiceText(choices, value));
  return {value, key};
}

namespace {

// The name of a key on row 25.
std::string_view FieldEndKeyName(KeyStroke key) {
  if (MovesUp(key)) return "\x18";
  if (MovesDown(key)) return "\x19";
  return IsEsc(key) ? "Esc" : "Enter";
}

bool IsArrowName(std::string_view name) { return name == "\x18" || name == "\x19"; }

// Names part by a blank, save that the arrows stand together.
std::string JoinedKeyNames(unsigned keys) {
  std::string joined;
  std::string_view last;
  for (unsigned i = 0; i < std::size(kFieldEndKeys); ++i) {
    if ((keys & (1U << i)) == 0) continue;
    const std::string_view name = FieldEndKeyName(kFieldEndKeys[i]);
    if (!joined.empty() && !(IsArrowName(last) && IsArrowName(name))) joined += ' ';
    joined += name;
    last = name;
  }
  return joined;
}

constexpr unsigned kFieldEndKeySets = 1U << std::size(kFieldEndKeys);

}  // namespace

std::string_view FieldEndKeyNames(unsigned keys) {
  static const std::array<std::string, kFieldEndKeySets> names = [] {
    std::array<std::string, kFieldEndKeySets> all;
    for (unsigned set = 0; set < kFieldEndKeySets; ++set) all[set] = JoinedKeyNames(set);
    return all;
  }();
  return names.at(keys);
}

PromptEnd PromptEndOf(KeyStroke key) {
  if (IsEsc(key)) return PromptEnd::kCancel;
  return IsEnter(key) ? PromptEnd::kTake : PromptEnd::kAlsoTake;
}

std::vector<KeyLineEntry> PromptEndsLine(std::string_view take, std::string_view cancel) {
  const FieldEndWord<PromptEnd> words[] = {{PromptEnd::kTake, take}, {PromptEnd::kCancel, cancel}};
  return FieldEndsLine<PromptEnd>(words, PromptEndOf);
}

KeyStroke WaitForFieldEnd() {
  struct Waiting {} waiting;
  return RunField<Waiting>(waiting, {});
}

namespace {

// The picker over its field until a key ends it; Enter opens the list.
FieldResult<int> PickOverField(int column, int row, const ValueChoices& choices, int code) {
  const Overlay overlay;
  WriteGlyphsAt(column, row, kActiveBackground, kActiveForeground, ChoiceText(choices, code));
  const KeyStroke key = WaitForFieldEnd();
  if (!IsEnter(key)) return {code, key};
  const int count = static_cast<int>(choices.texts.size());
  const bool known = code >= 0 && code < count;
  const PickList list{column, row, choices.width + 1, kListBackground, count,
                      [&](int item) { return ChoiceText(choices, item); }};
  return RunPickList(list, known ? code : 0, 0, code);
}

}  // namespace

FieldResult<int> pickValue(int column, int row, const ValueChoices& choices, int code) {
  const FieldResult<int> picked = PickOverField(column, row, choices, code);
  std::string text = ChoiceText(choices, picked.value);
  text.resize(static_cast<std::size_t>(std::max(choices.width, 0)), ' ');
  WriteGlyphsAt(column, row, kInactiveBackground, kInactiveForeground, text);
  return picked;
}

}  // namespace zorvan::toolkit
