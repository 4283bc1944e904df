#pragma once

#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/key_stroke.h"
#include "platform/mouse.h"
#include "toolkit/key_line.h"

namespace zorvan::toolkit {

using platform::KeyStroke;

// Which keys a row answers: its key, and how a pressed key is compared with it.
struct KeyPattern {
  KeyStroke key;
  bool (*answers)(KeyStroke key, KeyStroke pressed);

  bool Answers(KeyStroke pressed) const { return answers(key, pressed); }
};

namespace key_tests {
inline bool Same(KeyStroke key, KeyStroke pressed) { return key == pressed; }
inline bool SameScan(KeyStroke key, KeyStroke pressed) { return key.scan == pressed.scan; }
inline bool SameAscii(KeyStroke key, KeyStroke pressed) { return key.ascii == pressed.ascii; }
// The character-stream read: either byte a key gives is the code of the row's key,
// so the capital P moves like cursor down, whose scan code it is.
inline bool SameCharacter(KeyStroke key, KeyStroke pressed) {
  const platform::CharacterCodes named = platform::CharacterCodesOf(key);
  const std::uint8_t code = named.count == 2 ? named.second : named.first;
  const platform::CharacterCodes codes = platform::CharacterCodesOf(pressed);
  return codes.first == code || (codes.count == 2 && codes.second == code);
}
// The grey key or the keypad key with NumLock off, which give no character.
inline bool SameKeyWithoutCharacter(KeyStroke key, KeyStroke pressed) {
  return (pressed.ascii == 0 || pressed.ascii == platform::codes::kGrey) &&
         pressed.scan == key.scan;
}
// Keys with a character (not function keys, not the keypad with NumLock off).
inline bool AnyCharacter(KeyStroke, KeyStroke pressed) { return pressed.ascii != 0; }
}  // namespace key_tests

// The key itself, by ASCII and scan code.
constexpr KeyPattern Exactly(KeyStroke key) { return {key, key_tests::Same}; }
// Any key with the scan code: the grey key, the keypad key with NumLock off and with
// NumLock on (whose digit still reaches the rows that read characters).
constexpr KeyPattern ByScan(KeyStroke key) { return {key, key_tests::SameScan}; }
// Any key with the ASCII code: main and keypad Enter, Ctrl+H as Backspace.
constexpr KeyPattern ByAscii(KeyStroke key) { return {key, key_tests::SameAscii}; }
// As the character-stream read sees it.
constexpr KeyPattern AsCharacter(KeyStroke key) { return {key, key_tests::SameCharacter}; }
constexpr KeyPattern WithoutCharacter(KeyStroke key) {
  return {key, key_tests::SameKeyWithoutCharacter};
}
// Every key with a character; the key named is the one a test presses.
constexpr KeyPattern AnyCharacter(KeyStroke example) { return {example, key_tests::AnyCharacter}; }

// What a row tells the screen loop once it has run.
enum class Reaction {
  kStay,    // the screen goes on reading keys
  kRedraw,  // the screen draws its state anew, then goes on
  kClose,   // the screen is done: its loop returns
};

// What a row does, in the form it needs: with or without the key (or the mouse event)
// it answers, and with or without a reaction (none is kStay).
template <class Screen, class Input>
class Action {
 public:
  template <class Run>
  constexpr Action(Run run) {  // NOLINT: a row names its function or lambda as it is
    if constexpr (std::is_convertible_v<Run, Reacts>) {
      reacts_ = run;
    } else if constexpr (std::is_convertible_v<Run, Takes>) {
      takes_ = run;
    } else if constexpr (std::is_convertible_v<Run, Closes>) {
      closes_ = run;
    } else {
      static_assert(std::is_convertible_v<Run, Does>, "a row runs a function of its screen");
      does_ = run;
    }
  }

  Reaction operator()(Screen& screen, Input input) const {
    if (reacts_) return reacts_(screen, input);
    if (closes_) return closes_(screen);
    if (takes_) {
      takes_(screen, input);
    } else {
      does_(screen);
    }
    return Reaction::kStay;
  }

 private:
  using Reacts = Reaction (*)(Screen&, Input);
  using Takes = void (*)(Screen&, Input);
  using Closes = Reaction (*)(Screen&);
  using Does = void (*)(Screen&);
  Reacts reacts_ = nullptr;
  Takes takes_ = nullptr;
  Closes closes_ = nullptr;
  Does does_ = nullptr;
};

// A line of a help page at its place: the key (padded to the page's column), and
// what it does there.
struct HelpLine {
  int column = 0;
  int row = 0;
  std::string_view key = {};
  std::string_view command = {};
};

// One command of a screen: the key it answers and the Ctrl letter that stands in
// for a keypad key every terminal cannot send, when it applies, what it does, its
// entry on row 25 (none where the word is empty), its line on a help page and, for
// a keypad key, its line on the page of keypad keys (whose command is a note), the
// name of the change it makes, which the screen gives to what keeps the changes
// (undo says what it undid), and whether the character of the key it answers is also
// typed text where the screen takes any (the keypad digits with NumLock on both move
// the cursor and search).
template <class Screen>
struct Command {
  KeyPattern key;
  Action<Screen, KeyStroke> run;
  KeyLineEntry keyLine = {};
  KeyStroke ctrl = {};
  bool (*applies)(const Screen& screen) = nullptr;
  HelpLine help = {};
  HelpLine keypadHelp = {};
  std::string_view change = {};
  bool alsoTyped = false;

  bool Answers(const Screen& screen, KeyStroke pressed) const {
    const bool named = key.Answers(pressed) || (ctrl != KeyStroke{} && pressed == ctrl);
    return named && (!applies || applies(screen));
  }
};

template <class Screen>
using CommandTable = std::span<const Command<Screen>>;

// The first row that answers the key where it applies; nullptr when none does.
template <class Screen>
const Command<Screen>* CommandFor(CommandTable<Screen> table, const Screen& screen,
                                  KeyStroke pressed) {
  for (const Command<Screen>& row : table) {
    if (row.Answers(screen, pressed)) return &row;
  }
  return nullptr;
}

// A key is typed text where it gives a printable character and no row answers it,
// or the row that does says its character is typed too.
template <class Screen>
bool IsTypedText(CommandTable<Screen> table, const Screen& screen, KeyStroke pressed) {
  if (pressed.ascii < 0x20 || pressed.ascii > 0x7E) return false;
  const Command<Screen>* row = CommandFor(table, screen, pressed);
  return !row || row->alsoTyped;
}

// Row 25 of the table: its named rows in table order, then the keys the screen
// around it handles.
template <class Screen>
std::vector<KeyLineEntry> KeyLineOf(CommandTable<Screen> table,
                                    std::span<const KeyLineEntry> around = {}) {
  std::vector<KeyLineEntry> line;
  for (const Command<Screen>& row : table) {
    if (!row.keyLine.word.empty()) line.push_back(row.keyLine);
  }
  line.insert(line.end(), around.begin(), around.end());
  return line;
}

// Row 25 of the table as it stands for the screen: the named rows that apply to it.
template <class Screen>
std::vector<KeyLineEntry> KeyLineOf(CommandTable<Screen> table, const Screen& screen,
                                    std::span<const KeyLineEntry> around = {}) {
  std::vector<KeyLineEntry> line;
  for (const Command<Screen>& row : table) {
    if (!row.keyLine.word.empty() && (!row.applies || row.applies(screen))) line.push_back(row.keyLine);
  }
  line.insert(line.end(), around.begin(), around.end());
  return line;
}

// What a screen does with the mouse: the events a row answers (a kind of event at a
// place of the screen), what it does with one, and the name of the change it makes.
template <class Screen>
struct MouseCommand {
  bool (*answers)(const Screen& screen, const platform::MouseEvent& event);
  Action<Screen, const platform::MouseEvent&> run;
  std::string_view change = {};
};

template <class Screen>
using MouseTable = std::span<const MouseCommand<Screen>>;

// The first row that answers the event; nullptr when none does.
template <class Screen>
const MouseCommand<Screen>* MouseCommandFor(MouseTable<Screen> table, const Screen& screen,
                                            const platform::MouseEvent& event) {
  for (const MouseCommand<Screen>& row : table) {
    if (row.answers(screen, event)) return &row;
  }
  return nullptr;
}

namespace mouse_tests {
inline bool LeftPress(const platform::MouseEvent& event) {
  return event.action == platform::MouseAction::kPress && event.button == platform::MouseButton::kLeft;
}
inline bool DoubleClick(const platform::MouseEvent& event) {
  return LeftPress(event) && event.doubleClick;
}
inline bool Wheel(const platform::MouseEvent& event) {
  return event.action == platform::MouseAction::kWheelUp ||
         event.action == platform::MouseAction::kWheelDown;
}
// +1 for a notch towards the user (down the list), -1 away.
inline int WheelStep(const platform::MouseEvent& event) {
  return event.action == platform::MouseAction::kWheelDown ? 1 : -1;
}
inline bool Within(const platform::MouseEvent& event, int column, int row, int width) {
  return event.row == row && event.column >= column && event.column < column + width;
}
}  // namespace mouse_tests

template <class Screen>
void DrawKeyLineOf(CommandTable<Screen> table, std::span<const KeyLineEntry> around = {}) {
  DrawKeyLine(KeyLineOf(table, around));
}

}  // namespace zorvan::toolkit
