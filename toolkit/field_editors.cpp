#include "toolkit/field_editors.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <optional>

#include "platform/cp437.h"
#include "toolkit/key_line.h"
#include "toolkit/pick_list.h"
#include "toolkit/screen.h"

namespace zorvan::toolkit {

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

// Cursor up or down (grey, keypad, and keypad digits with NumLock on, whose scan
// codes are those of the arrows), Enter or Esc.
bool EndsField(KeyStroke key) {
  return key.scan == kDownScan || key.scan == kUpScan || key.ascii == kEnter ||
         key.ascii == kEsc;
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

  // A key that carries a printable character is typed text and nothing else, so the
  // keypad comma (scan code of Delete) types a comma and deletes nothing.
  void Apply(KeyStroke key) {
    if (IsPrintable(key.ascii)) {
      if (Length() < maxLength_) Insert(key.ascii);
      return;
    }
    if (key.ascii == kBackspace && position_ > 0) Backspace();
    if (key.scan == kDeleteScan) Delete();
    if (key.scan == kLeftScan && position_ > 0) Left();
    if (key.scan == kRightScan && position_ < Length()) Right();
  }

  const std::string& text() const { return text_; }

 private:
  // Control codes (Ctrl+Z among them) never get into a name or a path; 0xE0 is the
  // mark of the grey keys, not a character.
  static bool IsPrintable(std::uint8_t ascii) {
    return !platform::IsControlCode(ascii) && ascii != kGrey;
  }

  int Length() const { return static_cast<int>(text_.size()); }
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

// The part of a text that fits a field of the width.
std::string_view FieldPart(std::string_view text, int width) {
  return text.substr(0, static_cast<std::size_t>(std::max(width, 0)));
}

KeyStroke ReadEditorKey() {
  ReadKeyStroke();
  return LastKey();
}

std::uint32_t FlipFlag(std::uint32_t flags, int bit) {
  return BitIsSet(flags, bit) ? ClearBit(flags, bit) : SetBit(flags, bit);
}

constexpr KeyLineEntry kFlagBoxKeyLine[] = {
    {"A-Z 1-6", "Set or clear the flag"},
    {"Enter", "Done"},
};

// The box whose interior is exactly the flag field; only Enter leaves it.
std::uint32_t EditFlagsInBox(int column, int row, std::uint32_t flags) {
  PushScreen();
  DrawKeyLine(kFlagBoxKeyLine);
  DrawBox(kFlagBoxBackground, kFlagBoxForeground, column - 1, row - 1, column + 31, row + 1);
  WriteAt(column, row, kFlagBoxBackground, kFlagBoxForeground, FlagRow(flags));
  for (;;) {
    const std::uint8_t ascii = ReadEditorKey().ascii;
    if (ascii == kEnter) break;
    const int bit = FlagBit(ascii);
    if (bit < 0) continue;
    flags = FlipFlag(flags, bit);
    WriteAt(column, row, kFlagBoxBackground, kFlagBoxForeground, FlagRow(flags));
  }
  PopScreen();
  return flags;
}

}  // namespace

char UpperCased(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<char>(ch - 'a' + 'A');
  return static_cast<char>(ch);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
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
  const std::size_t k = kFlagNames.find(UpperCased(ascii));
  if (k == std::string_view::npos) return -1;
  return 31 - static_cast<int>(k);
}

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
    key = ReadEditorKey();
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
  std::string digits = initialText;
  DrawActiveField(column, row, width, digits);
  KeyStroke key;
  do {
    key = ReadEditorKey();
    if (key.ascii >= '0' && key.ascii <= '9' && static_cast<int>(digits.size()) < maxDigits) {
      digits.push_back(static_cast<char>(key.ascii));
      GotoXY(column, row);
      WriteText(digits);
    } else if (key.ascii == kBackspace && !digits.empty()) {
      digits.pop_back();
      GotoXY(column, row);
      WriteText(FieldPart(digits, width - 1));
      WriteText("\xB1\x08");
    }
  } while (!EndsField(key));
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

FieldResult<std::uint8_t> EditYesNo(int column, int row, std::uint8_t value,
                                    YesNoMeaning meaning) {
  const bool inverted = meaning == YesNoMeaning::kZeroIsYes;
  const std::uint8_t yes = inverted ? 0 : 1;
  const std::uint8_t no = inverted ? 1 : 0;
  DrawActiveField(column, row, 3, YesNoText(meaning, value));
  KeyStroke key;
  do {
    key = ReadEditorKey();
    if (key.scan == kLeftScan || key.scan == kRightScan) {
      value = key.scan == kRightScan ? yes : no;
      DrawActiveField(column, row, 3, YesNoText(meaning, value));
    }
  } while (!EndsField(key));
  DrawInactiveField(column, row, 3, YesNoText(meaning, value));
  return {value, key};
}

FieldResult<std::uint32_t> EditFlags(int column, int row, std::uint32_t flags) {
  DrawActiveField(column, row, 32, FlagRow(flags));
  KeyStroke key;
  do {
    key = ReadEditorKey();
    if (key.ascii == kEnter) flags = EditFlagsInBox(column, row, flags);
  } while (!EndsField(key));
  DrawInactiveField(column, row, 32, FlagRow(flags));
  return {flags, key};
}

FieldResult<int> StepThroughChoices(int column, int row, const ValueChoices& choices, int value) {
  const int last = static_cast<int>(choices.texts.size()) - 1;
  DrawActiveField(column, row, choices.width, ChoiceText(choices, value));
  KeyStroke key;
  do {
    key = ReadEditorKey();
    const bool lower = key.scan == kLeftScan && value > 0;
    const bool raise = key.scan == kRightScan && value < last;
    if (lower || raise) {
      value += raise ? 1 : -1;
      DrawActiveField(column, row, choices.width, ChoiceText(choices, value));
    }
  } while (!EndsField(key));
  DrawInactiveField(column, row, choices.width, ChoiceText(choices, value));
  return {value, key};
}

KeyStroke WaitForFieldEnd() {
  for (;;) {
    const KeyStroke key = ReadEditorKey();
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
  for (; flags != 0; flags &= ~(0x80000000U >> std::countl_zero(flags))) {
    text.push_back(kFlagNames[static_cast<std::size_t>(std::countl_zero(flags))]);
  }
}

}  // namespace zorvan::toolkit
