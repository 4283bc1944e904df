#include "toolkit/field_editors.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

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

char UpperCased(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<char>(ch - 'a' + 'A');
  return static_cast<char>(ch);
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

  // Applies every rule whose condition the key meets, in their order.
  void Apply(KeyStroke key) {
    if (IsInsertable(key.ascii) && Length() < maxLength_) Insert(key.ascii);
    if (key.ascii == kBackspace && position_ > 0) Backspace();
    if (key.scan == kDeleteScan) Delete();
    if (key.scan == kLeftScan && position_ > 0) Left();
    if (key.scan == kRightScan && position_ < Length()) Right();
  }

  const std::string& text() const { return text_; }

 private:
  // Keys without a character, the editing keys and the ending keys insert nothing.
  static bool IsInsertable(std::uint8_t ascii) {
    constexpr std::uint8_t kNoText[] = {0, kGrey, kBackspace, kTab, 10, kEnter, kEsc};
    return std::find(std::begin(kNoText), std::end(kNoText), ascii) == std::end(kNoText);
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

std::uint64_t DecimalValue(std::string_view digits) {
  std::uint64_t value = 0;
  for (char digit : digits) value = value * 10 + static_cast<std::uint64_t>(digit - '0');
  return value;
}

std::string_view YesNoText(std::uint8_t value) { return value == 1 ? "Yes" : "No"; }

// Letter index k names bit 31 - k; -1 for a key that is no flag.
int FlagBit(std::uint8_t ascii) {
  const std::size_t k = kFlagNames.find(UpperCased(ascii));
  if (k == std::string_view::npos) return -1;
  return 31 - static_cast<int>(k);
}

std::uint32_t FlipFlag(std::uint32_t flags, int bit) {
  return BitIsSet(flags, bit) ? ClearBit(flags, bit) : SetBit(flags, bit);
}

// The box whose interior is exactly the flag field; only Enter leaves it.
std::uint32_t EditFlagsInBox(int column, int row, std::uint32_t flags) {
  PushScreen();
  DrawBox(kFlagBoxBackground, kFlagBoxForeground, column - 1, row - 1, column + 31, row + 1);
  WriteAt(column, row, kFlagBoxBackground, kFlagBoxForeground, FlagRow(flags));
  for (;;) {
    ReadKeyStroke();
    const std::uint8_t ascii = LastKey().ascii;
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

void DrawActiveField(int column, int row, int width, std::string_view text) {
  DrawField(column, row, width, text, kActiveFill, kActiveBackground, kActiveForeground);
}

void DrawInactiveField(int column, int row, int width, std::string_view text) {
  DrawField(column, row, width, text, ' ', kInactiveBackground, kInactiveForeground);
}

std::string EditLine(int column, int row, int width, int maxLength, std::string_view initial,
                     bool upperCase) {
  LineEditor editor(column, row, width, maxLength, initial, upperCase);
  ShowCursor();
  DrawActiveField(column, row, width, editor.text());
  do {
    ReadKeyStroke();
    editor.Apply(LastKey());
  } while (!EndsField(LastKey()));
  HideCursor();
  DrawInactiveField(column, row, width, editor.text());
  LastExitKey() = LastKey().ascii;
  return editor.text();
}

std::uint16_t EditNumber(int column, int row, std::uint16_t initial, int maxDigits,
                         std::uint32_t maxValue) {
  ShowCursor();
  std::string digits = std::to_string(initial);
  DrawActiveField(column, row, maxDigits, digits);
  do {
    ReadKeyStroke();
    const std::uint8_t ascii = LastKey().ascii;
    if (ascii >= '0' && ascii <= '9' && static_cast<int>(digits.size()) < maxDigits) {
      digits.push_back(static_cast<char>(ascii));
      GotoXY(column, row);
      WriteText(digits);
    } else if (ascii == kBackspace && !digits.empty()) {
      GotoXY(column, row);
      digits.pop_back();
      WriteText(digits);
      WriteText("\xB1\x08");
    }
  } while (!EndsField(LastKey()));
  HideCursor();
  std::uint16_t result = initial;
  const std::uint64_t typed = DecimalValue(digits);
  if (typed > maxValue) {
    digits = std::to_string(initial);
    Beep();
  } else {
    result = static_cast<std::uint16_t>(typed);
  }
  DrawInactiveField(column, row, maxDigits, digits);
  LastExitKey() = LastKey().ascii;
  return result;
}

std::uint8_t EditYesNo(int column, int row, std::uint8_t value) {
  DrawActiveField(column, row, 3, YesNoText(value));
  do {
    ReadKeyStroke();
    if (LastKey().scan == kLeftScan) {
      value = 0;
      DrawActiveField(column, row, 3, YesNoText(value));
    } else if (LastKey().scan == kRightScan) {
      value = 1;
      DrawActiveField(column, row, 3, YesNoText(value));
    }
  } while (!EndsField(LastKey()));
  DrawInactiveField(column, row, 3, YesNoText(value));
  return value;
}

std::uint32_t EditFlags(int column, int row, std::uint32_t flags) {
  DrawActiveField(column, row, 32, FlagRow(flags));
  do {
    ReadKeyStroke();
    if (LastKey().ascii == kEnter) flags = EditFlagsInBox(column, row, flags);
  } while (!EndsField(LastKey()));
  DrawInactiveField(column, row, 32, FlagRow(flags));
  return flags;
}

std::uint8_t& LastExitKey() {
  static std::uint8_t key = 0;
  return key;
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
  for (std::size_t k = 0; k < kFlagNames.size(); ++k) {
    if (BitIsSet(flags, 31 - static_cast<int>(k))) letters.push_back(kFlagNames[k]);
  }
  return letters;
}

}  // namespace zorvan::toolkit
