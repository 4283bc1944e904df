/*
 * Checks how the autosearch column gets from a small settings file into an Editor and, through a
 * dialog driven by pushed keys, back to disk. A test writes the file, loads it or runs the dialog,
 * then compares both the file's bytes and editor.autosearchColumn, because the two may differ on
 * purpose. The files are named by relative paths, so the tests depend on the fixture's scratch
 * directory. Keys are pushed before the dialog is called.
 */
#include "model/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "platform/key_stroke.h"
#include "screens/search.h"
#include "tests/support/scratch_directory.h"
#include "tests/toolkit/toolkit_console.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

namespace keys = platform::keys;
using fixtures::Bytes;
using testing::Key;

class SettingsTest : public testing::ToolkitTest {
 protected:
  testing::ScratchDirectory directory;
  Editor editor{msgedit::MessageAreaKind()};
};

TEST_F(SettingsTest, LoadSettingsReadsTheColumnAndTakesAMissingOrShortFileAsColumnOne) {
  struct Case {
    std::optional<Bytes> file;  // nothing: no settings file
    std::uint16_t column;
  };
  const std::vector<Case> cases = {
      {fixtures::SettingsRecord(5), 5},
      {fixtures::SettingsRecord(0x0150), 0x0150},  // both bytes count
      {fixtures::SettingsRecord(0), 0},            // kept; it acts as 1 when searching
      {Bytes{7}, 1},
      {Bytes{}, 1},
      {std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    // Removes the previous case's file, or the case without a file would read that one.
    std::filesystem::remove("MZORVAN.CFG");
    if (c.file) testing::WriteFileBytes("MZORVAN.CFG", *c.file);
    // No case expects 33, so a load that leaves the field alone fails instead of passing on an old
    // value.
    editor.autosearchColumn = 33;
    LoadSettings(editor);
    EXPECT_EQ(editor.autosearchColumn, c.column);
    EXPECT_EQ(testing::PathExists("MZORVAN.CFG"), c.file.has_value()) << "never created here";
  }
}

TEST_F(SettingsTest, EachEditorReadsItsOwnSettingsFile) {
  // Both files exist with different columns: reading the wrong one would give 5 instead of 12.
  testing::WriteFileBytes("MZORVAN.CFG", fixtures::SettingsRecord(5));
  testing::WriteFileBytes("fzorvan.cfg", fixtures::SettingsRecord(12));
  Editor files{fileedit::FileAreaKind()};
  LoadSettings(files);
  EXPECT_EQ(files.autosearchColumn, 12);
}

TEST_F(SettingsTest, TheDialogStoresOnlyColumnsOneToEighty) {
  struct Case {
    std::vector<platform::KeyStroke> keys;
    Bytes stored;
    std::uint16_t before = 1;
  };
  // The field starts with the stored column as text, so typing 2 after the 1 makes 12, while
  // Backspace first clears it. An empty field or 0 is stored as 1, and so are 81 and 65535 when
  // merely confirmed; 80 is the highest column kept.
  const std::vector<Case> cases = {
      {{keys::kBackspace, Key('5'), keys::kEnter}, fixtures::SettingsRecord(5)},
      {{Key('2'), keys::kDown}, fixtures::SettingsRecord(12)},  // digits follow the 1
      {{keys::kBackspace, Key('0'), keys::kEnter}, fixtures::SettingsRecord(1)},
      {{keys::kBackspace, keys::kEnter}, fixtures::SettingsRecord(1)},
      // A damaged file's column is not written back as it was.
      {{keys::kEnter}, fixtures::SettingsRecord(1), 65535},
      {{keys::kEnter}, fixtures::SettingsRecord(1), 81},
      {{keys::kEnter}, fixtures::SettingsRecord(80), 80},
  };
  for (const Case& c : cases) {
    testing::WriteFileBytes("MZORVAN.CFG", fixtures::SettingsRecord(c.before));
    PushKeys(c.keys);
    EditAutosearchColumn(editor);
    EXPECT_EQ(testing::ReadFileBytes("MZORVAN.CFG"), c.stored);
    // The first byte is enough here because the stored columns are at most 80 and the low byte
    // comes first.
    EXPECT_EQ(editor.autosearchColumn, c.stored[0]);
  }
}

TEST_F(SettingsTest, TheDialogStartsFromTheFileAndPutsTheScreenBack) {
  testing::WriteFileBytes("MZORVAN.CFG", fixtures::SettingsRecord(7));
  // Differs from the 7 in the file, so the dialog's text shows which of the two it started from.
  editor.autosearchColumn = 40;
  const auto screen = toolkit::ScreenImageNow();
  PushKeys({keys::kEnter});
  EditAutosearchColumn(editor);
  ASSERT_FALSE(console.frames.empty());
  const auto& dialog = console.frames.front();
  EXPECT_EQ(dialog.TextAt(25, 12, 29), " Column to start autosearch :");
  EXPECT_EQ(dialog.TextAt(55, 12, 2), "7\xB1");
  EXPECT_EQ(editor.autosearchColumn, 7);
  EXPECT_EQ(toolkit::ScreenImageNow(), screen);
}

TEST_F(SettingsTest, EscLeavesTheFileAsItWasButKeepsTheColumnInUse) {
  testing::WriteFileBytes("MZORVAN.CFG", fixtures::SettingsRecord(3));
  PushKeys({keys::kBackspace, Key('9'), keys::kEsc});
  EditAutosearchColumn(editor);
  EXPECT_EQ(testing::ReadFileBytes("MZORVAN.CFG"), fixtures::SettingsRecord(3));
  // The typed 9 is in use although the file still holds 3.
  EXPECT_EQ(editor.autosearchColumn, 9);
}

TEST_F(SettingsTest, TheDialogCreatesAMissingFileWhenItSaves) {
  PushKeys({keys::kEsc});
  EditAutosearchColumn(editor);
  EXPECT_FALSE(testing::PathExists("MZORVAN.CFG"));

  // The missing file counted as column 1, so the typed 4 makes 14.
  PushKeys({Key('4'), keys::kEnter});
  EditAutosearchColumn(editor);
  EXPECT_EQ(testing::ReadFileBytes("MZORVAN.CFG"), fixtures::SettingsRecord(14));
}

// A link planted in its place is replaced; the file it leads to keeps every byte.
TEST_F(SettingsTest, TheSettingsFileIsReplacedAndNeverWrittenThroughALink) {
  testing::WriteFileBytes("victim", {1, 2, 3, 4, 5});
  std::filesystem::create_symlink("victim", "MZORVAN.CFG");
  PushKeys({keys::kEnter});
  EditAutosearchColumn(editor);
  EXPECT_EQ(testing::ReadFileBytes("victim"), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_FALSE(std::filesystem::is_symlink("MZORVAN.CFG"));
  EXPECT_EQ(testing::ReadFileBytes("MZORVAN.CFG"), fixtures::SettingsRecord(1));
  EXPECT_FALSE(testing::AnyScratchFileLeft());
}

}  // namespace
}  // namespace zorvan::engine
