/*
 * Checks the name comparisons on plain strings, then runs both searches in an editor over area
 * files built in a scratch directory. Open writes the file, attaches a fresh console and opens the
 * browser, so that file, editor and screen agree before a search starts. Autosearch is called
 * directly with text already in capitals, while SearchAreas takes its text from keys queued
 * beforehand. After a search the tests compare the cursor, the current record and the drawn page
 * with the file. The later tests also cover when the areas held in memory have to be read again.
 */
#include "screens/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "model/area_file.h"
#include "model/area_file_watch.h"
#include "screens/browser.h"
#include "screens/outside_change.h"
#include "msgedit/message_area_kind.h"
#include "fileedit/file_area_kind.h"
#include "platform/key_stroke.h"
#include "tests/support/scratch_directory.h"
#include "tests/toolkit/toolkit_console.h"
#include "tools/fixture_builder.h"
#include "toolkit/screen.h"

namespace zorvan::engine {
namespace {

namespace keys = platform::keys;
using testing::Key;

struct MatchCase {
  std::string name;  // upper-cased already
  // Counted from 1: column 5 of NET MAIL is the M.
  int column;
  std::string text;
  bool matches;
};

// The whole text has to fit into the name from the column on: BBSX fails against BBS because the
// name ends one character too soon.
TEST(MatchesAtColumnTest, ComparesTheCharactersFromTheColumnOn) {
  const std::vector<MatchCase> cases = {
      {"NET MAIL", 5, "MAIL", true},
      {"FIDOMAIL", 5, "MAIL", true},
      {"NETMAIL", 5, "MAIL", false},  // characters 5 to 7 read AIL
      {"NET", 5, "M", false},         // the name ends before the column
      {"NETM", 5, "M", false},
      {"NET M", 5, "M", true},
      {"BBS", 1, "B", true},
      {"BBS", 1, "BBSX", false},
      {"ABCD", 4, "D", true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(MatchesAtColumn(c.name, c.column, c.text), c.matches)
        << c.name << " at " << c.column << " for " << c.text;
  }
}

TEST(ContainsTextTest, FindsTheTextAnywhereButNeverAnEmptyOne) {
  EXPECT_TRUE(ContainsText("PVT ECHO CONFERENCE", "ECHO"));
  EXPECT_TRUE(ContainsText("ECHO", "ECHO"));
  EXPECT_FALSE(ContainsText("PVT ECH", "ECHO"));
  // A plain substring find would report an empty text at position 0, and a search without text
  // would then jump to the first area.
  EXPECT_FALSE(ContainsText("PVT ECHO CONFERENCE", ""));
  EXPECT_FALSE(ContainsText("", ""));
}

// Names are compared as stored: only a-z count as their capitals, so an accented
// letter one bit away from another is not taken for it.
TEST(NameMatchTest, TakesOnlyLettersAToZOfTheNameAsCapitals) {
  EXPECT_TRUE(ContainsText("Pvt echo\x82 2nd", "ECHO\x82 2ND"));
  EXPECT_FALSE(ContainsText("Pvt echo\xA2", "ECHO\x82"));
  EXPECT_TRUE(MatchesAtColumn("uploads", 2, "PLO"));
  // The braces and brackets differ only in the bit 0x20 (0x7B and 0x5B), just as a and A do, and
  // as 0x82 and 0xA2 do above. Making capitals by clearing that bit without checking for a to z
  // would make these pairs match.
  EXPECT_FALSE(MatchesAtColumn("{pvt}", 1, "[PVT]"));
}

// A message-area editor on its own files, browsing with the first page shown.
class SearchTest : public testing::ToolkitTest {
 protected:
  // The file has to exist before OpenBrowser reads it. A table test calls this once per case on
  // the same editor, so each case relies on OpenBrowser to put the cursor back on the first area.
  void Open(const std::vector<std::string>& names, std::uint16_t column = 1) {
    std::vector<fixtures::MessageAreaFields> areas;
    for (const std::string& name : names) areas.push_back({.name = name});
    fixtures::WriteBytes("MESSAGES.PB", fixtures::MessageAreas(areas));
    toolkit::AttachConsole(console);  // a fresh screen for each case of a table
    OpenBrowser(editor);
    editor.autosearchColumn = column;
  }

  // Areas "Area 1" ... with the given names at some positions.
  static std::vector<std::string> Names(int count, std::vector<std::pair<int, std::string>> named) {
    std::vector<std::string> names;
    // Positions count from 0 and the numbers in the names from 1, so position 8 holds Area 9.
    for (int i = 0; i < count; ++i) names.push_back("Area " + std::to_string(i + 1));
    for (auto& [index, name] : named) names[static_cast<std::size_t>(index)] = name;
    return names;
  }

  static std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
  }

  std::string NameOnRow(int pageRow) { return toolkit::TextAt(9, kFirstListRow + pageRow, 20); }

  void ExpectBlankRow(int pageRow) {
    EXPECT_EQ(toolkit::TextAt(3, kFirstListRow + pageRow, 76), std::string(76, ' '))
        << "page row " << pageRow;
    // Background 0 also rules out a cursor line (4) or a mark (2) left over from the page drawn
    // before.
    EXPECT_EQ(toolkit::BackgroundAt(3, kFirstListRow + pageRow), 0);
  }

  // Checks the position, the highlighted line and the record in memory together. Records lie back
  // to back in the file, so area n starts at n * recordSize. The last comparison matters because
  // WriteCurrentArea writes editor.current: a search that moved the cursor but kept the old record
  // would lead to a wrong write.
  void ExpectCursorOn(int index, int pageRow) {
    EXPECT_EQ(editor.cursorIndex, index);
    EXPECT_EQ(editor.cursorRow, pageRow);
    EXPECT_EQ(toolkit::BackgroundAt(3, kFirstListRow + pageRow), 4);
    const std::size_t size = editor.kind->recordSize;
    const auto file = testing::ReadFileBytes(editor.kind->areaFile);
    const auto record = file.begin() + static_cast<long>(static_cast<std::size_t>(index) * size);
    EXPECT_EQ(editor.current, AreaBytes(record, record + static_cast<long>(size)));
  }

  // Members are built in this order and destroyed in reverse, so the directory outlives the editor
  // that works on its files.
  testing::ScratchDirectory directory;
  Editor editor{msgedit::MessageAreaKind()};
};

TEST_F(SearchTest, AutosearchShowsTheFirstMatchOnTopWithTheTextCursorOnItsLastLetter) {
  Open(Names(60, {{40, "Bluewave"}, {45, "BBS news"}, {7, "beta"}}));
  editor.marks[9] = 1;

  ASSERT_TRUE(Autosearch(editor, "B"));
  ExpectCursorOn(7, 0);
  EXPECT_EQ(NameOnRow(0), "beta                ");
  EXPECT_EQ(NameOnRow(1), "Area 9              ");
  EXPECT_EQ(toolkit::BackgroundAt(3, kFirstListRow + 1), 0);
  EXPECT_EQ(toolkit::BackgroundAt(3, kFirstListRow + 2), 2) << "the marked area 10";
  EXPECT_EQ(NameOnRow(19), "Area 27             ");
  // Names start at screen column 9, so the last matched letter is at 9 + (column - 1) + (length -
  // 1), which is column + length + 7. Here that is 9, the b of beta.
  EXPECT_EQ(toolkit::CursorColumn(), 1 + 1 + 7);
  EXPECT_EQ(toolkit::CursorRow(), 4);

  // Narrowing searches again from the top of the file.
  ASSERT_TRUE(Autosearch(editor, "BB"));
  ExpectCursorOn(45, 0);
  EXPECT_EQ(toolkit::CursorColumn(), 1 + 2 + 7);
}

TEST_F(SearchTest, AFailedAutosearchLeavesCursorRecordAndScreenAsTheyWere) {
  Open(Names(30, {{12, "Bluewave"}}));
  ASSERT_TRUE(Autosearch(editor, "B"));
  // Moves off the match to index 13, row 1, so that a failed search falling back to the last hit
  // at index 12 would show.
  CursorDown(editor);
  const auto screen = toolkit::ScreenImageNow();
  const AreaBytes current = editor.current;
  const int column = toolkit::CursorColumn();

  EXPECT_FALSE(Autosearch(editor, "BX"));
  EXPECT_EQ(editor.cursorIndex, 13);
  EXPECT_EQ(editor.cursorRow, 1);
  EXPECT_EQ(editor.current, current);
  EXPECT_EQ(toolkit::ScreenImageNow(), screen);
  EXPECT_EQ(toolkit::CursorColumn(), column);
}

TEST_F(SearchTest, AMatchAmongTheLastAreasLeavesBlankRowsBehindThem) {
  struct Case {
    int matchIndex;
    // The 30 areas less matchIndex: a match at 25 shows areas 26 to 30 on 5 rows. The match stays
    // on top even then; the page is not scrolled back to fill the rows below.
    int rowsShown;
  };
  for (const Case c : {Case{11, 19}, Case{25, 5}, Case{28, 2}}) {
    SCOPED_TRACE(c.matchIndex);
    Open(Names(30, {{c.matchIndex, "Zebra"}}));
    ASSERT_TRUE(Autosearch(editor, "Z"));
    ExpectCursorOn(c.matchIndex, 0);
    EXPECT_EQ(NameOnRow(c.rowsShown - 1), "Area 30             ");
    for (int row = c.rowsShown; row < PageRows(); ++row) ExpectBlankRow(row);
  }
}

TEST_F(SearchTest, TheFoundPageShowsControlBytesOfNamesAsGlyphs) {
  Open(Names(5, {{1, "Zebra"}, {2, "AB\nCD\rXY\x07"}}));
  ASSERT_TRUE(Autosearch(editor, "Z"));
  // The cells have to hold the bytes themselves: a line feed acted upon would break the row, and
  // 0x07 would beep instead of filling a cell.
  EXPECT_EQ(NameOnRow(1), Padded("AB\nCD\rXY\x07", 20));
  EXPECT_EQ(NameOnRow(2), Padded("Area 4", 20));
  EXPECT_EQ(toolkit::CharAt(80, kFirstListRow + 1), ' ');
  EXPECT_EQ(console.Beeps(), 0);
}

TEST_F(SearchTest, APageIsWholeWhereverItsAreasLieInTheFile) {
  // Far down a file of many pages.
  Open(Names(9000, {{4090, "Zebra"}, {8990, "Yak"}}));
  ASSERT_TRUE(Autosearch(editor, "Z"));
  for (int row = 1; row < PageRows(); ++row) {
    EXPECT_EQ(NameOnRow(row), Padded("Area " + std::to_string(4091 + row), 20)) << row;
  }
  ASSERT_TRUE(Autosearch(editor, "Y"));
  ExpectCursorOn(8990, 0);
  // The last area, index 8999, lies nine rows below the match at 8990, so row 10 is the first one
  // without an area.
  EXPECT_EQ(NameOnRow(9), Padded("Area 9000", 20));
  ExpectBlankRow(10);
}

TEST_F(SearchTest, TheColumnDecidesWhereTheNameIsCompared) {
  struct Case {
    std::uint16_t column;
    std::string text;
    std::vector<std::string> names;
    int found;  // -1: nothing
  };
  const std::vector<Case> cases = {
      {5, "MAIL", {"NetMail", "FidoMail", "Net Mail"}, 1},
      {5, "MAIL", {"NetMail", "Net Mail"}, 1},
      {5, "MAIL", {"NetMail", "Net"}, -1},
      {0, "NE", {"FidoMail", "NetMail"}, 1},  // column 0 compares from the first character
      {3, "T", {"Ne", "NET"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.front() + " at column " + std::to_string(c.column));
    Open(c.names, c.column);
    ASSERT_EQ(Autosearch(editor, c.text), c.found >= 0);
    // A search that finds nothing leaves the cursor on the first area, where Open put it.
    EXPECT_EQ(editor.cursorIndex, std::max(c.found, 0));
    if (c.found >= 0) {
      // Column 0 places the text cursor as column 1 does: for NE it stands at 1 + 2 + 7 = 10, the
      // e of NetMail.
      const int column = std::max<int>(c.column, 1);
      EXPECT_EQ(toolkit::CursorColumn(), column + static_cast<int>(c.text.size()) + 7);
    }
  }
}

TEST_F(SearchTest, TheFileAreaEditorComparesItsOwnNameField) {
  fixtures::WriteBytes("FILECFG.PRO",
                       fixtures::FileAreas({{.name = "Uploads"}, {.name = "Net Mail files"}}));
  Editor files{fileedit::FileAreaKind()};
  OpenBrowser(files);
  files.autosearchColumn = 5;
  ASSERT_TRUE(Autosearch(files, "MAIL"));
  EXPECT_EQ(files.cursorIndex, 1);
}

TEST_F(SearchTest, SearchFindsTheFirstAreaContainingTheTextAndRemovesItsNotice) {
  Open(Names(50, {{33, "Pvt echo conference"}, {44, "Echo news"}}));
  // Queued first because SearchAreas reads its text from the console up to Enter. The text is
  // typed in small letters, yet ContainsText expects capitals, so it has to be converted on the
  // way.
  PushKeys({Key('e'), Key('c'), Key('h'), Key('o'), keys::kEnter});

  SearchAreas(editor);
  ExpectCursorOn(33, 0);
  EXPECT_EQ(NameOnRow(0), "Pvt echo conference ");
  // The notice was on the terminal while the file was read ...
  const testing::RecordingConsole::Frame shown{console.LastPresented(), {}};
  // The frame last presented still has the notice, as the found page is drawn but not yet
  // presented; toolkit::TextAt below reads the screen as drawn now.
  EXPECT_EQ(shown.TextAt(28, 2, 25), "Searching...please wait !");
  EXPECT_EQ(shown.AttributeAt(28, 2), 0x94) << "blinking red on blue";
  // ... and is gone once the page is drawn.
  EXPECT_EQ(toolkit::TextAt(28, 2, 25), std::string(25, ' '));
  EXPECT_EQ(toolkit::BackgroundAt(28, 2), 1);
  // The notice is removed with blanks in blue on blue. This foreground of 1 later tells a notice
  // that was removed from one never written, which leaves 7.
  EXPECT_EQ(toolkit::ForegroundAt(28, 2), 1);
}

TEST_F(SearchTest, EndAfterAFoundAreaOfAShortListShowsTheListFromTheFirstArea) {
  Open(Names(15, {}));
  PushKeys({Key('a'), Key('r'), Key('e'), Key('a'), Key(' '), Key('1'), Key('1'), keys::kEnter});
  SearchAreas(editor);
  ExpectCursorOn(10, 0);

  // The search left index 10 on the top row and the areas before it off the page. All 15 fit on
  // one page, so the list has to scroll back and the cursor lands on row 14, not on row 4.
  GoLast(editor);
  ExpectCursorOn(14, 14);
  for (int row = 0; row < 15; ++row) {
    EXPECT_EQ(NameOnRow(row), Padded("Area " + std::to_string(row + 1), 20)) << "row " << row;
  }
  for (int row = 15; row < PageRows(); ++row) ExpectBlankRow(row);
}

// Bytes this process has read from files so far.
std::int64_t BytesRead() {
  // On Linux the first line is a label and the count of bytes returned by read calls, cached or
  // not, so reading a cached file again would show as well.
  std::ifstream io("/proc/self/io");
  std::string label;
  std::int64_t bytes = 0;
  io >> label >> bytes;
  return bytes;
}

// Keys search the areas the editor holds: the file is not read again while it stays
// the one read, and is read again once another program or the editor itself has
// changed it.
TEST_F(SearchTest, KeysSearchTheHeldAreasUntilTheFileChanges) {
  Open(Names(2000, {{1500, "Zebra"}}));
  ASSERT_TRUE(Autosearch(editor, "Z"));
  // Taken after a first search, so that loading the areas does not count.
  const std::int64_t before = BytesRead();
  for (const char* text : {"ZX", "Q", "ZEBRA"}) Autosearch(editor, text);
  EXPECT_LT(BytesRead() - before, 2000 * 500) << "a whole read for a key";

  // The editor writes an area, no later than the file's clock moves on.
  std::ranges::copy(fixtures::MessageArea({.name = "Wren"}), editor.current.begin());
  // The result is the reason for a stop, so false means the area was written. The cursor is still
  // on index 1500, so Wren takes the place of Zebra, and the next search finds it only if the held
  // areas follow the write.
  ASSERT_FALSE(WriteCurrentArea(editor));
  ASSERT_TRUE(Autosearch(editor, "W"));
  EXPECT_EQ(NameOnRow(0), Padded("Wren", 20));

  // Another program replaces the file: the key meets the change and the file is read
  // again (its notice takes a key); the key repeated searches the new areas.
  fixtures::WriteBytes("MESSAGES.PB", fixtures::MessageAreas(
                                          std::vector<fixtures::MessageAreaFields>(
                                              {{.name = "One"}, {.name = "Quail"}})));
  PushKeys({Key(' ')});
  EXPECT_FALSE(RunOnKnownAreaFile(editor, [&] { Autosearch(editor, "Q"); }));
  bool found = false;
  // RunOnKnownAreaFile reports whether the file was still the known one, not what the action
  // returned, so the search result comes out through found.
  EXPECT_TRUE(RunOnKnownAreaFile(editor, [&] { found = Autosearch(editor, "Q"); }));
  EXPECT_TRUE(found);
  ExpectCursorOn(1, 0);
}

TEST_F(SearchTest, SearchWithAnEmptyTextOrEscFindsNothing) {
  struct Case {
    std::vector<platform::KeyStroke> keys;
    int noticeForeground;  // 1 where the notice was written and removed
  };
  // Enter without text still goes through the search and its notice, and finds nothing; Esc leaves
  // before the notice is written.
  const std::vector<Case> cases = {{{keys::kEnter}, 1}, {{Key('e'), keys::kEsc}, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.size());
    Open(Names(30, {{3, "Echo"}}));
    // Index 1 is chosen because a wrong hit would land on index 0: an empty text, if it matched at
    // all, would match the first name, and the e typed before Esc is contained in Area 1.
    CursorDown(editor);
    const AreaBytes current = editor.current;
    PushKeys(c.keys);
    SearchAreas(editor);
    EXPECT_EQ(editor.cursorIndex, 1);
    EXPECT_EQ(editor.cursorRow, 1);
    EXPECT_EQ(editor.current, current);
    EXPECT_EQ(NameOnRow(1), "Area 2              ");
    EXPECT_EQ(toolkit::BackgroundAt(3, kFirstListRow + 1), 4);
    EXPECT_EQ(toolkit::ForegroundAt(28, 2), c.noticeForeground);
  }
}

}  // namespace
}  // namespace zorvan::engine
