#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "screens/browser.h"
#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "platform/key_stroke.h"
#include "platform/memory_console.h"
#include "shell/launcher.h"
#include "tests/screens/browser_scenario.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

namespace keys = platform::keys;
using platform::KeyStroke;
using Frame = testing::RecordingConsole::Frame;

constexpr std::uint8_t kKeyNameAttribute = 0x1B;
constexpr std::uint8_t kWordAttribute = 0x17;
// A key no screen has a row for.
constexpr KeyStroke kUnnamedKey = keys::kF9;

// Row 25 as "key word" pairs, read by their colours.
std::vector<std::string> EntriesOnRow25(const Frame& frame) {
  std::vector<std::string> entries;
  std::string key;
  std::string word;
  auto finish = [&] {
    if (!key.empty()) entries.push_back(key + " " + word.substr(0, word.find_last_not_of(' ') + 1));
    key.clear();
    word.clear();
  };
  for (int column = 1; column <= 80; ++column) {
    const char ch = static_cast<char>(frame.CharAt(column, 25));
    if (frame.AttributeAt(column, 25) == kKeyNameAttribute) {
      if (!word.empty()) finish();
      key.push_back(ch);
    } else if (frame.AttributeAt(column, 25) == kWordAttribute && !key.empty()) {
      if (!word.empty() || ch != ' ') word.push_back(ch);
    }
  }
  finish();
  return entries;
}

bool Shows(const Frame& frame, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (frame.TextAt(1, row, 80).find(text) != std::string::npos) return true;
  }
  return false;
}

// What the program showed for each key it read, and whether it ended by itself.
struct Outcome {
  std::vector<Frame> frames;
  Frame last;  // the screen when the keys ran out or the program ended
  bool ended = false;
  int beeps = 0;
};

using Program = std::function<int()>;

// Every run starts from the same BBS directory.
void WriteBbs() {
  fixtures::BbsContents bbs;
  bbs.messageAreas = fixtures::NumberedMessageAreas(30);
  bbs.fileAreas = fixtures::NumberedFileAreas(3);
  bbs.messageGroups = {"Fido", "Local"};
  fixtures::WriteBbsDirectory(".", bbs);
  std::filesystem::remove("MESSAGES.LST");
}

Outcome RunKeys(const Program& program, const std::vector<KeyStroke>& keys) {
  WriteBbs();
  testing::ScenarioConsole console;
  for (KeyStroke key : keys) console.PushKey(key);
  Outcome outcome;
  try {
    outcome.ended = toolkit::RunProgram(console, program, nullptr) == 0;
    outcome.last = {toolkit::ScreenImageNow(),
                    {toolkit::CursorColumn(), toolkit::CursorRow(), toolkit::CursorVisible()}};
  } catch (const platform::KeysExhausted&) {
    // The screen as the read that ran out showed it: the screens open then have
    // closed themselves on the way out since.
    outcome.last = console.frames.back();
  }
  outcome.frames = console.frames;
  outcome.beeps = console.Beeps();
  return outcome;
}

// One entry of a screen's row 25: the key pressed for it and what must follow.
struct EntryCheck {
  std::string entry;  // "key word" as row 25 shows it
  KeyStroke press;
  std::function<bool(const Frame& before, const Outcome& after)> did;
};

struct ScreenWalk {
  const char* screen;
  Program program;
  std::vector<KeyStroke> opening;
  std::vector<EntryCheck> entries;
};

const Frame& After(const Outcome& outcome) { return outcome.last; }

// The screen after the key shows the text (the key led somewhere).
std::function<bool(const Frame&, const Outcome&)> Opens(std::string text) {
  return [text](const Frame&, const Outcome& after) { return !after.ended && Shows(After(after), text); };
}
// The screen the key left no longer shows the text.
std::function<bool(const Frame&, const Outcome&)> Closes(std::string text) {
  return [text](const Frame& before, const Outcome& after) {
    return Shows(before, text) && (after.ended || !Shows(After(after), text));
  };
}
// The key changed what the screen shows but kept it open.
bool Changed(const Frame& before, const Outcome& after) {
  return !after.ended && After(after).image != before.image;
}
bool CursorMovedLeft(const Frame& before, const Outcome& after) {
  return !after.ended && After(after).cursor.column == before.cursor.column - 1;
}
bool Ended(const Frame&, const Outcome& after) { return after.ended; }

Program Editor(const AreaKind& kind) {
  return [&kind] { return EditorMain(kind, {kind.launchWord}); };
}

// The first key (if any), the key so many times, then the others.
std::vector<KeyStroke> Repeated(KeyStroke key, int times, std::vector<KeyStroke> then = {},
                                std::optional<KeyStroke> first = std::nullopt) {
  std::vector<KeyStroke> keys;
  if (first) keys.push_back(*first);
  keys.insert(keys.end(), static_cast<std::size_t>(times), key);
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

const std::string kUpDown = "\x18\x19";
const std::string kLeftRight = "\x1B\x1A";
const std::string kFormEnds[] = {kUpDown + " Next field", "Esc End form"};

std::vector<EntryCheck> WithFormEnds(std::vector<EntryCheck> own) {
  own.push_back({kFormEnds[0], keys::kDown, Changed});
  own.push_back({kFormEnds[1], keys::kEsc, Closes("AREA : ")});
  return own;
}

std::vector<ScreenWalk> Walks() {
  const AreaKind& messages = msgedit::MessageAreaKind();
  const AreaKind& files = fileedit::FileAreaKind();
  const Program zorma = Editor(messages);
  auto choice = [](std::string question) {
    return std::vector<EntryCheck>{{kLeftRight + " Tab Choose", keys::kTab, Changed},
                                   {"Enter Answer", keys::kEnter, Closes(question)}};
  };
  // The message form from its name field: Down 6 times is Read Level (the Hudson board
  // is skipped), Up 4 times Sysop Flags, 7 times All Groups; Up once in the file form
  // its date format.
  auto inForm = [](KeyStroke move, int times) { return Repeated(move, times, {}, keys::kEnter); };
  const std::vector<EntryCheck> pickList = {
      {kUpDown + " Choose", keys::kDown, Changed},
      {"Enter Take", keys::kEnter, Closes("Take")},
      {"Esc Cancel", keys::kEsc, Closes("Take")},
  };
  return {
      {"list", zorma, {},
       {{"1 Help", keys::kF1, Opens(" HELP ")},
        {"2 Global", keys::kF2, Opens("SELECT PARAMETER :")},
        {"3 Column", keys::kF3, Opens("Column to start autosearch")},
        {"4 Search", keys::kF4, Opens("Enter search criteria")},
        {"5 Sort", keys::kF5, Opens("Sorting areas by")},
        {"6 Report", keys::kF6,
         [](const Frame&, const Outcome&) { return std::filesystem::exists("MESSAGES.LST"); }},
        // The numbered areas have no paths.
        {"7 Check", keys::kF7, Opens(" Check of MESSAGES.PB: ")},
        // Nothing done yet: nothing to undo.
        {"^Z Undo", keys::kCtrlZ,
         [](const Frame&, const Outcome& after) { return !after.ended && after.beeps == 1; }},
        {"Enter Edit", keys::kEnter, Opens("AREA : Area 1")},
        {"Esc Back", keys::kEsc, Ended}}},
      {"move mode", zorma, {keys::kTab},
       {{kUpDown + " Carry area", keys::kDown,
         [](const Frame&, const Outcome& a) { return testing::NameOnRow(After(a), 1) == "Area 1"; }},
        // Area 1 carried to place 20, which heads the page, with Area 22 behind it.
        {"PgUp PgDn Carry a page", keys::kPageDown,
         [](const Frame&, const Outcome& a) {
           return testing::NameOnRow(After(a), 0) == "Area 1" &&
                  testing::NameOnRow(After(a), 1) == "Area 22";
         }},
        {"Tab/Enter Set down", keys::kEnter, Closes("Set down")}}},
      {"check list", zorma, {keys::kF7}, pickList},
      {"help", zorma, {keys::kF1},
       {{"PgDn Keypad and Ctrl keys", keys::kPageDown, Opens(" KEYPAD AND CTRL KEYS ")},
        {"Esc Close", keys::kEsc, Closes(" HELP ")}}},
      {"help, second page", zorma, {keys::kF1, keys::kPageDown},
       {{"PgUp First page", keys::kPageUp, Opens(" HELP ")},
        {"Esc Close", keys::kEsc, Closes(" KEYPAD AND CTRL KEYS ")}}},
      {"sort menu", zorma, {keys::kF5},
       {{kUpDown + " Choose key", keys::kDown, Changed},
        {"Enter Sort", keys::kEnter, Closes("Sorting areas by")},
        {"Esc Cancel", keys::kEsc, Closes("Sorting areas by")}}},
      {"question", zorma, {keys::kDelete},
       {{kLeftRight + " Tab Choose", keys::kTab, Changed},
        {"Enter Answer", keys::kEnter, Closes("DELETE area ?")},
        {"Esc No", keys::kEsc, Closes("DELETE area ?")}}},
      {"group prompt", zorma, {keys::kCtrlG},
       {{"Enter Choose group", keys::kEnter, Opens("Take")},
        {"Esc Cancel", keys::kEsc, Closes("Choose group")}}},
      {"group list", zorma, {keys::kCtrlG, keys::kEnter}, pickList},
      {"form, text field", zorma, {keys::kEnter},
       WithFormEnds({{kLeftRight + " Move", keys::kLeft, CursorMovedLeft},
                     {"BkSp Del Erase", keys::kBackspace, CursorMovedLeft}})},
      {"form, list field", zorma, {keys::kEnter, keys::kDown, keys::kDown},
       WithFormEnds({{"Enter Open list", keys::kEnter, Opens("Take")}})},
      {"form, its list", zorma, {keys::kEnter, keys::kDown, keys::kDown, keys::kEnter}, pickList},
      {"form, number field", zorma, inForm(keys::kDown, 6),
       WithFormEnds({{"0-9 Digits", testing::Key('7'), Changed},
                     {"BkSp Erase", keys::kBackspace, Changed}})},
      {"form, yes/no field", zorma, inForm(keys::kUp, 7),
       WithFormEnds({{kLeftRight + " No Yes", keys::kRight, Opens("Yes")}})},
      {"form, flags field", zorma, inForm(keys::kUp, 4),
       WithFormEnds({{"Enter Flag box", keys::kEnter, Opens("Set or clear the flag")}})},
      {"form, flag box", zorma, Repeated(keys::kUp, 4, {keys::kEnter}, keys::kEnter),
       {{"A-Z 1-6 Set or clear the flag", testing::Key('a'), Changed},
        {"Enter Done", keys::kEnter, Closes("Set or clear the flag")}}},
      {"form, choices field", Editor(files), inForm(keys::kUp, 1),
       WithFormEnds({{kLeftRight + " Choose", keys::kRight, Changed}})},
      {"save question", zorma, {keys::kEnter, testing::Key('x'), keys::kEsc},
       choice("Changes have been made !")},
      {"global editor", zorma, {keys::kF2},
       {{kUpDown + " Parameter", keys::kDown, Changed},
        {"Enter Edit it", keys::kEnter, Opens("Go on")},
        {"Tab Group", keys::kTab, Opens("Take")},
        {"Esc Back", keys::kEsc, Closes("SELECT PARAMETER :")}}},
      {"global editor's group list", zorma, {keys::kF2, keys::kTab}, pickList},
      {"global number dialog", zorma, Repeated(keys::kDown, 4, {keys::kEnter}, keys::kF2),
       {{"0-9 Digits", testing::Key('3'), Changed},
        {"BkSp Erase", keys::kBackspace, CursorMovedLeft},
        {"Enter " + kUpDown + " Go on", keys::kEnter, Opens("- S T A R T -")},
        {"Esc Cancel", keys::kEsc, Closes("Go on")}}},
      {"global flag sets", zorma, {keys::kF2, keys::kUp, keys::kEnter}, pickList},
      // Every key that ends the flag field goes on to the START question.
      {"global flags dialog", zorma, {keys::kF2, keys::kUp, keys::kEnter, keys::kEnter},
       {{"Enter Flag box", keys::kEnter, Opens("Set or clear the flag")},
        {"Enter " + kUpDown + " Esc Go on", keys::kEsc, Opens("- S T A R T -")}}},
      {"launcher", shell::LauncherMain, {},
       {{kUpDown + " Choose", keys::kDown, Changed},
        {"Enter Start", keys::kEnter, Opens("zorma not found !")},
        {"Esc Quit", keys::kEsc, Opens("Quit program ?")}}},
  };
}

// Row 25 of every screen names exactly the keys walked here; each of them, pressed,
// does what its word says, and a key no row names leaves the screen as it was.
TEST(CommandTables, EveryKeyRow25NamesDoesWhatItSaysAndNoOtherKeyActs) {
  testing::ScratchDirectory directory;
  const std::vector<ScreenWalk> walks = Walks();
  for (const ScreenWalk& screen : walks) {
    SCOPED_TRACE(screen.screen);
    std::vector<KeyStroke> opening = screen.opening;
    opening.push_back(kUnnamedKey);
    const Outcome idle = RunKeys(screen.program, opening);
    ASSERT_EQ(idle.frames.size(), opening.size() + 1);
    const Frame& before = idle.frames.at(screen.opening.size());
    std::vector<std::string> named;
    for (const EntryCheck& entry : screen.entries) named.push_back(entry.entry);
    EXPECT_EQ(EntriesOnRow25(before), named);
    EXPECT_EQ(After(idle).image, before.image) << "a key no row names";
    EXPECT_EQ(After(idle).cursor.column, before.cursor.column);
    EXPECT_EQ(After(idle).cursor.row, before.cursor.row);

    for (const EntryCheck& entry : screen.entries) {
      SCOPED_TRACE(entry.entry);
      std::vector<KeyStroke> keys = screen.opening;
      keys.push_back(entry.press);
      EXPECT_TRUE(entry.did(before, RunKeys(screen.program, keys)));
    }
  }
}

}  // namespace
}  // namespace zorvan::engine
