/*
 * Runs the launcher's main function in this process against a recording console and checks the
 * frames, exit code, beeps and stop message. Keys are queued before the program starts, and frame
 * n is the screen as it stood before key n was read. Files are written, removed and renamed by
 * relative name, so the working directory decides what a test touches. After a run the toolkit's
 * own screen functions show what was left behind, while the console keeps the earlier frames.
 */
#include "shell/launcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/key_stroke.h"
#include "tests/support/scratch_directory.h"
#include "tests/toolkit/toolkit_console.h"
#include "tools/fixture_builder.h"
#include "toolkit/program.h"
#include "toolkit/screen.h"

namespace zorvan::shell {
namespace {

namespace keys = platform::keys;
using platform::KeyStroke;
using testing::Key;

// Attribute bytes hold the foreground in the low four bits and the background above them: 0x70 is
// black on light grey, 0x4E yellow on red.
constexpr std::uint8_t kHighlighted = 0x70;
constexpr std::uint8_t kPlain = 0x4E;

// The launcher in-process in a BBS directory of our own making. The editors are
// looked for beside the test program, where there are none.
class LauncherTest : public ::testing::Test {
 protected:
  // The members are constructed before this body runs, so the scratch directory exists by the time
  // the files are written to ".".
  LauncherTest() {
    fixtures::BbsContents bbs;
    bbs.messageAreas = fixtures::NumberedMessageAreas(2);
    bbs.fileAreas = fixtures::NumberedFileAreas(2);
    fixtures::WriteBbsDirectory(".", bbs);
  }

  // Queues every key first, so the sequence must carry the program all the way to its end. The
  // result is the exit code; the stop message lands in the fixture's message.
  int Run(const std::vector<KeyStroke>& keys) {
    for (KeyStroke key : keys) console.PushKey(key);
    return toolkit::RunProgram(console, LauncherMain, &message);
  }

  // Probes one cell of each entry, the left end of the first (column 21) and the right end of the
  // second (column 60). Both or neither highlighted gives 0, which no test expects, so a menu with
  // two bars or none fails.
  static int SelectionShown(const testing::RecordingConsole::Frame& frame) {
    const bool first = frame.AttributeAt(21, 11) == kHighlighted;
    const bool second = frame.AttributeAt(60, 13) == kHighlighted;
    if (first == second) return 0;
    return first ? 1 : 2;
  }

  testing::ScratchDirectory directory;
  testing::RecordingConsole console;
  std::string message;
};

TEST_F(LauncherTest, DrawsItsScreenWithMessageAreasHighlighted) {
  // Esc brings up the quit question and Enter accepts it, the shortest way to exit code 0.
  EXPECT_EQ(Run({keys::kEsc, keys::kEnter}), 0);
  const auto& menu = console.frames.at(0);
  EXPECT_EQ(menu.TextAt(1, 1, 80), toolkit::TitleLine());
  EXPECT_EQ(menu.AttributeAt(1, 1), 0x20);
  // The shift drops the foreground, so only the background is compared here.
  EXPECT_EQ(menu.AttributeAt(1, 25) >> 4, 1);
  EXPECT_EQ(menu.AttributeAt(80, 2) >> 4, 1);
  EXPECT_EQ(menu.CharAt(20, 7), 0xDA);
  EXPECT_EQ(menu.CharAt(61, 20), 0xD9);
  EXPECT_EQ(menu.TextAt(21, 11, 40), "        M E S S A G E   A R E A S       ");
  EXPECT_EQ(menu.TextAt(21, 13, 40), "           F I L E   A R E A S          ");
  EXPECT_EQ(menu.TextAt(29, 16, 25), "Press ESC to quit program");
  EXPECT_EQ(menu.AttributeAt(29, 16), kPlain);
  EXPECT_EQ(SelectionShown(menu), 1);
  // SelectionShown looked at column 21 of this row; column 60 shows that the bar reaches the other
  // end.
  EXPECT_EQ(menu.AttributeAt(60, 11), kHighlighted);
  EXPECT_FALSE(menu.cursor.visible);
}

TEST_F(LauncherTest, MenuMovesWithoutWrappingAndPActsAsCursorDown) {
  EXPECT_EQ(Run({keys::kDown, keys::kDown, keys::kUp, keys::kUp, Key('P'), keys::kEsc,
                 keys::kEsc, keys::kEsc, keys::kEnter}),
            0);
  // One entry per frame: Down moves 1 to 2, the second Down stays at 2, Up returns to 1, the
  // second Up stays, and P moves to 2 before the first Esc is read.
  const std::vector<int> shown = {1, 2, 2, 1, 1, 2};
  for (std::size_t key = 0; key < shown.size(); ++key) {
    EXPECT_EQ(SelectionShown(console.frames.at(key)), shown[key]) << "before key " << key;
  }
  // The quit question, without its beep; Esc answers NO and returns to the menu as
  // it was.
  EXPECT_EQ(console.frames.at(6).TextAt(34, 12, 14), "Quit program ?");
  EXPECT_EQ(console.Beeps(), 0);
  EXPECT_EQ(SelectionShown(console.frames.at(7)), 2);
  EXPECT_EQ(message, "");
  EXPECT_EQ(toolkit::TextAt(1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(toolkit::AttributeAt(1, 1), 0x07);
}

struct MissingCase {
  std::vector<std::string> missing;
  std::string shown;  // row 3 from column 5
};

TEST_F(LauncherTest, NamesTheMissingProBoardFilesAndEndsWithTenAfterAKey) {
  // Only MESSAGES.PB is expected without a separator before it, so the text starts with a comma
  // whenever that file is present.
  const std::vector<MissingCase> cases = {
      {{"FILECFG.PRO", "AKA.PRO"}, ", FILECFG.PRO, AKA.PRO not found !"},
      {{"MESSAGES.PB", "FILECFG.PRO", "MGROUPS.PB", "FGROUPS.PB", "AKA.PRO"},
       "MESSAGES.PB, FILECFG.PRO, MGROUPS.PB, FGROUPS.PB, AKA.PRO not found !"},
      {{"MGROUPS.PB"}, ", MGROUPS.PB not found !"},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.shown);
    // Each case gets a directory and console of its own, so files removed for one case are not
    // missing in the next.
    testing::ScratchDirectory bbs;
    fixtures::WriteBbsDirectory(".", {});
    for (const std::string& name : c.missing) std::remove(name.c_str());
    testing::RecordingConsole missingConsole;
    missingConsole.PushKey(Key('x'));
    std::string stopMessage;
    ASSERT_EQ(toolkit::RunProgram(missingConsole, LauncherMain, &stopMessage), 10);
    // A single frame means a single wait for a key; the check also guards the index below.
    ASSERT_EQ(missingConsole.frames.size(), 1u);
    const auto& screen = missingConsole.frames[0];
    EXPECT_EQ(screen.TextAt(5, 3, static_cast<int>(c.shown.size())), c.shown);
    EXPECT_EQ(screen.AttributeAt(5, 3), kPlain);
    EXPECT_EQ(screen.TextAt(17, 5, 48), "Please run ZORVAN within the ProBoard directory.");
    EXPECT_EQ(screen.TextAt(1, 25, 14), " Any key Quit ");
    EXPECT_EQ(missingConsole.Beeps(), 1);
    EXPECT_EQ(missingConsole.PendingKeys(), 0u);
    EXPECT_EQ(toolkit::TextAt(1, 3, 80), std::string(80, ' '));
    EXPECT_EQ(stopMessage, c.shown + "\nPlease run ZORVAN within the ProBoard directory.");
  }
}

TEST_F(LauncherTest, AFileOfAnotherCaseCountsAsPresent) {
  // Where file names are case-sensitive, only the lower-case name exists now, so an exact lookup
  // would miss it.
  std::rename("AKA.PRO", "aka.pro");
  EXPECT_EQ(Run({keys::kEsc, keys::kEnter}), 0);
  // The list of missing files would begin at this place.
  EXPECT_EQ(console.frames.at(0).TextAt(5, 3, 10), std::string(10, ' '));
}

struct MissingEditorCase {
  std::vector<KeyStroke> keys;
  std::string notFound;
};

TEST_F(LauncherTest, AMissingEditorEndsWithTenAndTheTextsStayReadable) {
  const std::string hint = "Please install zorma and zorda in ../libexec/zorvan or beside zorvan !";
  // The cases reach an editor by Enter on the first entry, by Down and Enter, and by P with the
  // keypad's Enter.
  const std::vector<MissingEditorCase> cases = {
      {{keys::kEnter}, "zorma not found !"},
      {{keys::kDown, keys::kEnter}, "zorda not found !"},
      {{Key('P'), keys::kKeypadEnter}, "zorda not found !"},
  };
  for (const MissingEditorCase& c : cases) {
    SCOPED_TRACE(c.notFound);
    testing::RecordingConsole editorConsole;
    for (KeyStroke key : c.keys) editorConsole.PushKey(key);
    std::string stopMessage;
    ASSERT_EQ(toolkit::RunProgram(editorConsole, LauncherMain, &stopMessage), 10);
    EXPECT_EQ(stopMessage, c.notFound + "\n" + hint);
    // The text has 17 characters; the 18th cell must be blank, so nothing of the menu remains
    // behind it.
    EXPECT_EQ(toolkit::TextAt(2, 2, 18), c.notFound + " ");
    EXPECT_EQ(toolkit::TextAt(5, 5, static_cast<int>(hint.size())), hint);
    EXPECT_EQ(toolkit::AttributeAt(2, 2), 0x07);
    EXPECT_EQ(toolkit::TextAt(1, 1, 80), std::string(80, ' '));
    EXPECT_EQ(editorConsole.Beeps(), 1);
    EXPECT_EQ(editorConsole.Suspends(), 0);
  }
}

TEST(EditorEndingBoxTest, ThreeCentredRowsOfGlyphsOverTheMenuUntilAKey) {
  testing::RecordingConsole console;
  toolkit::AttachConsole(console);
  DrawLauncherScreen();
  // Kept to compare with the screen after the box has closed.
  const platform::ScreenImage menu = toolkit::ScreenImageNow();
  console.PushKey(keys::kEnter);
  // Bell, line break and escape sequence must appear as glyphs, one cell each: 19 characters, 21
  // with the blank on either side.
  const std::string first = "Stop\a\r\n\x1b[2J at open";
  // The q's do not fit the three rows.
  ShowWhyTheEditorEnded(first + " " + std::string(100, 'p') + " " + std::string(50, 'q'));

  const auto& box = console.frames.at(0);
  EXPECT_EQ(box.CharAt(4, 9), 0xDA);
  EXPECT_EQ(box.CharAt(77, 16), 0xD9);
  EXPECT_EQ(box.TextAt(31, 11, 21), " " + first + " ");
  // A row holds 70 characters, so the 100 p's split into 70 and 30. Adding the q's to the last row
  // would need 30 + 1 + 50 = 81.
  EXPECT_EQ(box.TextAt(5, 12, 72), " " + std::string(70, 'p') + " ") << "no blank to break at";
  EXPECT_EQ(box.TextAt(25, 13, 32), " " + std::string(30, 'p') + " ");
  EXPECT_EQ(box.TextAt(5, 14, 72), std::string(72, ' '));
  EXPECT_EQ(box.AttributeAt(41, 12), 0x4F);
  EXPECT_EQ(box.TextAt(35, 15, 13), "Press any key");
  EXPECT_EQ(box.AttributeAt(35, 15), kPlain);
  EXPECT_EQ(box.TextAt(1, 25, 26), " Any key Back to the menu ");
  EXPECT_FALSE(box.cursor.visible);
  // The bell character in the text was drawn, not sounded.
  EXPECT_EQ(console.Beeps(), 0);

  EXPECT_EQ(toolkit::ScreenImageNow(), menu);
  EXPECT_EQ(console.PendingKeys(), 0u);
  EXPECT_TRUE(toolkit::CursorVisible());
}

}  // namespace
}  // namespace zorvan::shell
