#include "screens/area_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileedit/file_area_kind.h"
#include "fileedit/file_area_record.h"
#include "msgedit/message_area_kind.h"
#include "msgedit/message_area_record.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

namespace keys = platform::keys;
using platform::KeyStroke;

const AreaKind& Messages() { return msgedit::MessageAreaKind(); }
const AreaKind& Files() { return fileedit::FileAreaKind(); }

// Fields are numbered from 1 in walking order, as the sysop counts them.
struct WalkCase {
  const AreaKind* kind;
  std::uint8_t msgBase;  // message areas only
  int from;
  KeyStroke key;
  int to;
};

TEST(FormWalkTest, DownAndUpGoRoundTheEndsAndPastTheHudsonNumberOfOtherBases) {
  const KeyStroke keypadUp{'8', 0x48};  // NumLock on: the arrow's scan code
  const WalkCase cases[] = {
      {&Messages(), 1, 6, keys::kDown, 8},   // Squish: Message Base to Read Level
      {&Messages(), 1, 8, keys::kUp, 6},
      {&Messages(), 3, 6, keys::kKeypadDown, 8},
      {&Messages(), 0, 6, keys::kDown, 7},   // Hudson: on to HudsonBase
      {&Messages(), 0, 8, keypadUp, 7},
      {&Messages(), 0, 7, keys::kDown, 8},
      {&Messages(), 1, 1, keys::kUp, 27},
      {&Messages(), 1, 27, keys::kDown, 1},
      {&Messages(), 1, 12, keys::kEnter, 12},
      {&Messages(), 1, 3, KeyStroke{}, 3},   // a list closed with Esc
      {&Files(), 0, 1, keys::kUp, 16},
      {&Files(), 0, 16, keys::kDown, 1},
      {&Files(), 0, 2, keys::kDown, 3},
      {&Files(), 0, 5, keys::kEnter, 5},
  };
  for (const WalkCase& c : cases) {
    const AreaKind& kind = *c.kind;
    std::vector<std::uint8_t> record(kind.recordSize, 0);
    if (&kind == &Messages()) {
      engine::WriteNumber(record, msgedit::MessageField("msgBase"), c.msgBase);
    }
    const int to = NextRow(*kind.form, kind.fields, record, c.from - 1, c.key) + 1;
    EXPECT_EQ(to, c.to) << kind.areaFile << " base " << int{c.msgBase} << " from " << c.from
                        << " with " << c.key;
  }
}

struct ChangeCase {
  const AreaKind* kind;
  std::size_t offset;
  bool counted;
};

TEST(FormChangeTest, EveryByteButTheAreaNumberAndTheKeptTailCounts) {
  const ChangeCase cases[] = {
      {&Messages(), 0, false},   {&Messages(), 1, false},   // areaNumber
      {&Messages(), 2, true},    {&Messages(), 84, true},   // behind the name's terminator
      {&Messages(), 169, true},  {&Messages(), 176, true},  // a denied flag set
      {&Messages(), 387, true},  {&Messages(), 388, false}, {&Messages(), 499, false},
      {&Files(), 0, true},       {&Files(), 79, true},      {&Files(), 258, true},
      {&Files(), 259, true},     {&Files(), 263, true},     {&Files(), 264, false},
      {&Files(), 265, false},
  };
  for (const ChangeCase& c : cases) {
    const AreaKind& kind = *c.kind;
    const std::vector<std::uint8_t> asRead(kind.recordSize, 0x11);
    std::vector<std::uint8_t> edited = asRead;
    edited[c.offset] = 0x12;
    EXPECT_EQ(AreaChanged(*kind.form, kind.fields, asRead, edited), c.counted)
        << kind.areaFile << " byte " << c.offset;
    EXPECT_FALSE(AreaChanged(*kind.form, kind.fields, asRead, asRead));
  }
}

TEST(FormRowsTest, EveryRowNamesAFieldItsEditorCanHoldAndFitsTheScreen) {
  for (const AreaKind* kind : {&Messages(), &Files()}) {
    for (const FormRow& row : kind->form->rows) {
      SCOPED_TRACE(std::string(kind->areaFile) + " " + std::string(row.field));
      const FieldSpec* field = FindField(kind->fields, row.field);
      ASSERT_NE(field, nullptr);
      EXPECT_LT(row.index, field->count);
      const bool text = field->storage == FieldStorage::kText;
      EXPECT_EQ(text, row.editor == FormEditor::kLine);
      if (text) {
        EXPECT_LT(static_cast<std::size_t>(row.limit), field->width) << "room for the zero";
      }
      if (field->storage == FieldStorage::kUnsigned8 && row.editor == FormEditor::kNumber) {
        EXPECT_LE(row.limit, 255);
      }
      EXPECT_LE(row.column + row.width, 79) << "inside the form's frame";
      EXPECT_GE(row.row, 4);
      EXPECT_LE(row.row, 23);
    }
  }
  EXPECT_EQ(Messages().form->rows.size(), 27U);
  EXPECT_EQ(Files().form->rows.size(), 16U);
}

}  // namespace
}  // namespace zorvan::engine
