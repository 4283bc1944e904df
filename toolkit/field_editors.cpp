#include "toolkit/field_editors.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <optional>
#include <variant>

#include "platform/cp437.h"
#include "toolkit/commands.h"
#include "toolkit/key_line.h"
#include "toolkit/pick_list.h"
#include "toolkit/screen.h"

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

// Cursor up or down (grey, keypad, and keypad digits with NumLock on, whose scan
// codes are those of the arrows), Enter or Esc.
bool EndsField(KeyStroke key) {
  return key.scan == kDownScan || key.scan == kUpScan || key.ascii == kEnter ||
         key.ascii == kEsc || key == kFieldClick;
}

struct ClickState {
  int takers = 0;
  platform::MouseEvent last;
};

ClickState& Clicks() {
  static ClickState clicks;
  return clicks;
}

// The next key of a field, or kFieldClick for a left click where a form takes them.
KeyStroke ReadFieldKey() {
  for (;;) {
    const platform::InputEvent input = ReadInput();
    if (const KeyStroke* key = std::get_if<KeyStroke>(&input)) return *key;
    const auto* mouse = std::get_if<platform::MouseEvent>(&input);
    if (mouse && Clicks().takers > 0 && mouse_tests::LeftPress(*mouse)) {
      Clicks().last = *mouse;
      return kFieldClick;
    }
  }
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

  void Apply(KeyStroke key);

  const std::string& text() const { return text_; }

  // Control codes (Ctrl+Z among them) never get into a name or a path; 0xE0 is the
  // mark of the grey keys, not a character.
  static bool IsPrintable(std::uint8_t ascii) {
    return !platform::IsControlCode(ascii) && ascii != kGrey;
  }

  int Length() const { return static_cast<int>(text_.size()); }
  void TypeKey() {
    if (Length() < maxLength_) Insert(pressed_.ascii);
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
  KeyStroke pressed_;
};

// A key that carries a printable character is typed text and nothing else, so the
// keypad comma (scan code of Delete) types a comma and deletes nothing.
constexpr Command<LineEditor> kLineCommands[] = {
    {{keys::kLetterA,
      [](KeyStroke, KeyStroke pressed) { return LineEditor::IsPrintable(pressed.ascii); }},
     [](LineEditor& e) { e.TypeKey(); }},
    {ByScan(keys::kLeft), [](LineEditor& e) { e.Left(); }, {"\x1B\x1A", "Move"}, {},
     [](const LineEditor& e) { return e.position_ > 0; }},
    {ByScan(keys::kRight), [](LineEditor& e) { e.Right(); }, {}, {},
     [](const LineEditor& e) { return e.position_ < e.Length(); }},
    {ByAscii(keys::kBackspace), [](LineEditor& e) { e.Backspace(); }, {"BkSp Del", "Erase"},
     {}, [](const LineEditor& e) { return e.position_ > 0; }},
    {ByScan(keys::kDelete), [](LineEditor& e) { e.Delete(); }},
};

void LineEditor::Apply(KeyStroke key) {
  pressed_ = key;
  RunCommand<LineEditor>(kLineCommands, *this, key);
}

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
  KeyStroke pressed;
  bool done = false;
};

constexpr Command<FlagBox> kFlagBoxCommands[] = {
    {{keys::kLetterA, [](KeyStroke, KeyStroke p) { return FlagBit(p.ascii) >= 0; }},
     [](FlagBox& b) { b.flags = FlipFlag(b.flags, FlagBit(b.pressed.ascii)); },
     {"A-Z 1-6", "Set or clear the flag"}},
    {ByAscii(keys::kEnter), [](FlagBox& b) { b.done = true; }, {"Enter", "Done"}},
};

// The box whose interior is exactly the flag field; only Enter leaves it.
std::uint32_t EditFlagsInBox(int column, int row, std::uint32_t flags) {
  PushScreen();
  DrawKeyLineOf<FlagBox>(kFlagBoxCommands);
  DrawBox(kFlagBoxBackground, kFlagBoxForeground, column - 1, row - 1, column + 31, row + 1);
  WriteAt(column, row, kFlagBoxBackground, kFlagBoxForeground, FlagRow(flags));
  FlagBox box{flags, {}};
  while (!box.done) {
    box.pressed = ReadKey();
    if (RunCommand<FlagBox>(kFlagBoxCommands, box, box.pressed) && !box.done) {
      WriteAt(column, row, kFlagBoxBackground, kFlagBoxForeground, FlagRow(box.flags));
    }
  }
  PopScreen();
  return box.flags;
}

// What the one-value editors (number, yes/no, flags, choices, list) share while they
// run: the value, the key pressed, and what they draw the value with.
struct ValueField {
  std::int64_t value;
  KeyStroke pressed;
  int column;
  int row;
  int width;
  std::int64_t last = 0;  // the last choice, or the yes/no field's stored Yes
  std::int64_t other = 0;  // the yes/no field's stored No
};

}  // namespace

namespace {

// The part of a text that fits a field of the width.
std::string_view FieldPart(std::string_view text, int width) {
  return text.substr(0, static_cast<std::size_t>(std::max(width, 0)));
}

// Digits are appended while the field has room; Backspace erases the last one.
struct NumberField {
  std::string digits;
  KeyStroke pressed;
  int column;
  int row;
  int maxDigits;
  int width;  // wider than maxDigits where a longer stored number is shown whole
};

constexpr Command<NumberField> kNumberCommands[] = {
    {{keys::kDigit0, [](KeyStroke, KeyStroke p) { return p.ascii >= '0' && p.ascii <= '9'; }},
     [](NumberField& f) {
       f.digits.push_back(static_cast<char>(f.pressed.ascii));
       GotoXY(f.column, f.row);
       WriteText(f.digits);
     },
     {"0-9", "Digits"}, {},
     [](const NumberField& f) { return static_cast<int>(f.digits.size()) < f.maxDigits; }},
    {ByAscii(keys::kBackspace),
     [](NumberField& f) {
       f.digits.pop_back();
       GotoXY(f.column, f.row);
       WriteText(FieldPart(f.digits, f.width - 1));
       WriteText("\xB1\x08");
     },
     {"BkSp", "Erase"}, {}, [](const NumberField& f) { return !f.digits.empty(); }},
};

// Left shows No, Right Yes; the value stored for each is the field's own.
constexpr Command<ValueField> kYesNoCommands[] = {
    {ByScan(keys::kLeft), [](ValueField& f) { f.value = f.other; }, {"\x1B\x1A", "No Yes"}},
    {ByScan(keys::kRight), [](ValueField& f) { f.value = f.last; }},
};

// Left steps to the previous choice unless at 0, Right to the next unless at the last.
constexpr Command<ValueField> kChoiceCommands[] = {
    {ByScan(keys::kLeft), [](ValueField& f) { --f.value; }, {"\x1B\x1A", "Choose"}, {},
     [](const ValueField& f) { return f.value > 0; }},
    {ByScan(keys::kRight), [](ValueField& f) { ++f.value; }, {}, {},
     [](const ValueField& f) { return f.value < f.last; }},
};

// Enter opens the flag box (and then ends the field, as it ends every field).
constexpr Command<ValueField> kFlagsCommands[] = {
    {ByAscii(keys::kEnter),
     [](ValueField& f) {
       f.value = EditFlagsInBox(f.column, f.row, static_cast<std::uint32_t>(f.value));
     },
     {"Enter", "Flag box"}},
};

// Enter opens the list of all choices.
constexpr Command<ValueField> kListCommands[] = {
    {ByAscii(keys::kEnter), [](ValueField&) {}, {"Enter", "Open list"}},
};

}  // namespace

std::vector<KeyLineEntry> FieldKeyLine(FieldKeys field, std::span<const KeyLineEntry> around) {
  switch (field) {
    case FieldKeys::kText: return KeyLineOf<LineEditor>(kLineCommands, around);
    case FieldKeys::kNumber: return KeyLineOf<NumberField>(kNumberCommands, around);
    case FieldKeys::kYesNo: return KeyLineOf<ValueField>(kYesNoCommands, around);
    case FieldKeys::kFlags: return KeyLineOf<ValueField>(kFlagsCommands, around);
    case FieldKeys::kChoices: return KeyLineOf<ValueField>(kChoiceCommands, around);
    case FieldKeys::kList: return KeyLineOf<ValueField>(kListCommands, around);
  }
  return {around.begin(), around.end()};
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
  KeyStroke key;
  do {
    key = ReadFieldKey();
    editor.Apply(key);
  } while (!EndsField(key));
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
  NumberField field{initialText, {}, column, row, maxDigits, width};
  do {
    field.pressed = ReadFieldKey();
    RunCommand<NumberField>(kNumberCommands, field, field.pressed);
  } while (!EndsField(field.pressed));
  const KeyStroke key = field.pressed;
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
  ValueField field{value, {}, column, row, 3, yes, no};
  do {
    field.pressed = ReadFieldKey();
    if (RunCommand<ValueField>(kYesNoCommands, field, field.pressed)) {
      value = static_cast<std::uint8_t>(field.value);
      DrawActiveField(column, row, 3, YesNoText(meaning, value));
    }
  } while (!EndsField(field.pressed));
  const KeyStroke key = field.pressed;
  DrawInactiveField(column, row, 3, YesNoText(meaning, value));
  return {value, key};
}

FieldResult<std::uint32_t> EditFlags(int column, int row, std::uint32_t flags) {
  DrawActiveField(column, row, 32, FlagRow(flags));
  ValueField field{flags, {}, column, row, 32};
  do {
    field.pressed = ReadFieldKey();
    RunCommand<ValueField>(kFlagsCommands, field, field.pressed);
  } while (!EndsField(field.pressed));
  flags = static_cast<std::uint32_t>(field.value);
  const KeyStroke key = field.pressed;
  DrawInactiveField(column, row, 32, FlagRow(flags));
  return {flags, key};
}

FieldResult<int> StepThroughChoices(int column, int row, const ValueChoices& choices, int value) {
  const int last = static_cast<int>(choices.texts.size()) - 1;
  DrawActiveField(column, row, choices.width, ChoiceText(choices, value));
  ValueField field{value, {}, column, row, choices.width, last};
  do {
    field.pressed = ReadFieldKey();
    if (RunCommand<ValueField>(kChoiceCommands, field, field.pressed)) {
      value = static_cast<int>(field.value);
      DrawActiveField(column, row, choices.width, ChoiceText(choices, value));
    }
  } while (!EndsField(field.pressed));
  const KeyStroke key = field.pressed;
  DrawInactiveField(column, row, choices.width, ChoiceText(choices, value));
  return {value, key};
}

KeyStroke WaitForFieldEnd() {
  for (;;) {
    const KeyStroke key = ReadFieldKey();
    if (EndsField(key)) return key;
  }
}

FieldResult<int> pickValue(int column, int row, const ValueChoices& choices, int code) {
  PushScreen();
  WriteGlyphsAt(column, row, kActiveBackground, kActiveForeground, ChoiceText(choices, code));
  KeyStroke key = WaitForFieldEnd();
  if (IsEnter(key)) {
    const int count = static_cast<int>(choices.texts.size());
    const bool known = code >= 0 && code < count;
    const PickList list{column, row, choices.width + 1, kListBackground, count,
                        [&](int item) { return ChoiceText(choices, item); }};
    const FieldResult<int> picked = RunPickList(list, known ? code : 0, 0, code);
    code = picked.value;
    key = picked.key;
  }
  PopScreen();
  std::string text = ChoiceText(choices, code);
  text.resize(static_cast<std::size_t>(std::max(choices.width, 0)), ' ');
  WriteGlyphsAt(column, row, kInactiveBackground, kInactiveForeground, text);
  return {code, key};
}

}  // namespace zorvan::toolkit
