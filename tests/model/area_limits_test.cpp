#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/area_columns.h"
#include "model/area_file.h"
#include "screens/area_form.h"
#include "model/area_import.h"
#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "tests/toolkit/toolkit_console.h"

namespace zorvan::engine {
namespace {

namespace keys = platform::keys;
using platform::KeyStroke;

const AreaKind& Messages() { return msgedit::MessageAreaKind(); }
const AreaKind& Files() { return fileedit::FileAreaKind(); }

// What each column takes, written out by hand so that a limit changed in a form row,
// a field table or a check is seen: a number from lowest to highest, or a text of at
// most `longest` characters. Flag sets take letters, not a range, and are left out.
struct Limit {
  std::string_view column;
  std::int64_t lowest = 0;
  std::int64_t highest = 0;
  std::size_t longest = 0;  // a text when not 0
};

constexpr Limit Number(std::string_view column, std::int64_t lowest, std::int64_t highest) {
  return {column, lowest, highest, 0};
}
constexpr Limit Text(std::string_view column, std::size_t longest) { return {column, 0, 0, longest}; }

const std::vector<Limit> kMessageLimits = {
    Number("areaNumber", -32768, 32767), Number("hudsonBase", 0, 200),
    Text("name", 79),                    Number("msgType", 0, 3),
    Number("msgKind", 0, 3),             Number("msgBase", 0, 3),
    Text("path", 79),                    Number("nameOptions", 0, 3),
    Number("readLevel", 0, 65000),       Number("writeLevel", 0, 65000),
    Number("sysopLevel", 0, 65000),      Text("origin", 61),
    Number("aka", 0, 32767),             Number("killRcvdDays", 0, 999),
    Number("killDays", 0, 999),          Number("maxMsgs", 0, 9999),
    Text("sysop", 35),                   Number("replyArea", 0, 9999),
    Text("echoTag", 60),                 Text("qwkName", 12),
    Number("groups1", 0, 127),           Number("groups2", 0, 127),
    Number("groups3", 0, 127),           Number("groups4", 0, 127),
    Number("allGroups", 0, 1),
};

const std::vector<Limit> kFileLimits = {
    Text("name", 79),                Text("listingFile", 79),
    Text("fileLocation", 79),        Number("accessLevel", 0, 65000),
    Number("copyLocal", 0, 1),       Number("maxFiles", 0, 32767),
    Number("maxKBytes", 0, 32767),   Number("notInTopFiles", 0, 1),
    Number("freeArea", 0, 1),        Number("groups1", 0, 127),
    Number("groups2", 0, 127),       Number("groups3", 0, 127),
    Number("groups4", 0, 127),       Number("allGroups", 0, 1),
    Number("dateFormat", 0, 2),
};

struct KindLimits {
  const AreaKind* kind;
  const std::vector<Limit>* limits;
};

std::vector<KindLimits> BothKinds() { return {{&Messages(), &kMessageLimits}, {&Files(), &kFileLimits}}; }

const Limit* LimitOf(const std::vector<Limit>& limits, std::string_view column) {
  for (const Limit& limit : limits) {
    if (limit.column == column) return &limit;
  }
  return nullptr;
}

TEST(AreaLimitsTest, EveryColumnButTheFlagSetsHasItsLimitWrittenOut) {
  for (const auto& [kind, limits] : BothKinds()) {
    for (const AreaColumn& column : AreaColumns(*kind)) {
      if (column.field->storage == FieldStorage::kFlags32) continue;
      EXPECT_NE(LimitOf(*limits, column.name), nullptr) << kind->areaFile << " " << column.name;
    }
  }
}

// Two areas of zeros: Hudson areas without a board, so a board given is held by
// the one area alone.
std::string ImportOne(const AreaKind& kind, const std::string& column, const std::string& value,
                      std::string* stored = nullptr) {
  AreaBytes records(2 * kind.recordSize, 0);
  const ImportOutcome outcome =
      ImportList(kind, records, "position," + column + "\n" + std::to_string(kind.firstPosition) +
                                    ",\"" + value + "\"\n");
  if (stored) {
    const std::vector<AreaColumn> columns = AreaColumns(kind);
    *stored = ColumnText(RecordAt(kind, records, 0), *FindColumn(columns, column));
  }
  return outcome.error ? outcome.error->Message() : "";
}

TEST(AreaLimitsTest, ImportTakesEachValueAtItsLimitAndRefusesOnePast) {
  for (const auto& [kind, limits] : BothKinds()) {
    for (const Limit& limit : *limits) {
      const std::string column(limit.column);
      SCOPED_TRACE(kind->areaFile + " " + column);
      std::string stored;
      if (limit.longest > 0) {
        const std::string longest(limit.longest, 'A');
        EXPECT_EQ(ImportOne(*kind, column, longest, &stored), "");
        EXPECT_EQ(stored, longest);
        EXPECT_EQ(ImportOne(*kind, column, longest + "A"),
                  "line 2, " + column + ": has " + std::to_string(limit.longest + 1) +
                      " characters, at most " + std::to_string(limit.longest) + " fit");
        continue;
      }
      // An enumeration takes its codes too and gives back their names.
      const platform::ValueChoices* choices = FindColumn(AreaColumns(*kind), column)->choices;
      for (const std::int64_t edge : {limit.lowest, limit.highest}) {
        EXPECT_EQ(ImportOne(*kind, column, std::to_string(edge), &stored), "") << edge;
        EXPECT_EQ(stored, choices ? EnumerationName(choices->texts[edge]) : std::to_string(edge));
      }
      const std::string high = std::to_string(limit.highest);
      const std::string low = std::to_string(limit.lowest);
      const std::string prefix = "line 2, " + column + ": ";
      EXPECT_EQ(ImportOne(*kind, column, std::to_string(limit.highest + 1)),
                prefix + std::to_string(limit.highest + 1) + " is above " + high);
      const std::string belowLowest = prefix + std::to_string(limit.lowest - 1) +
                                      (choices ? " is none of " : " is below " + low);
      EXPECT_EQ(ImportOne(*kind, column, std::to_string(limit.lowest - 1)).substr(0, belowLowest.size()),
                belowLowest);
    }
  }
}

// The row editors of the form, each run on its own over an edit copy of zeros.
class FormLimitsTest : public testing::ToolkitTest {
 protected:
  // Types the keys into the row, ends it with Down, and returns what the edit copy
  // then holds in the row's column.
  std::string TypeInto(const AreaKind& kind, const FormRow& row, const std::string& column,
                       const std::vector<KeyStroke>& typed) {
    toolkit::AttachConsole(console);
    PushKeys(typed);
    PushKeys({keys::kDown});
    Editor editor(kind);
    FormSession session{editor, *kind.form, {}};
    EXPECT_EQ(RunRowEditor(session, row), keys::kDown);
    const std::vector<AreaColumn> columns = AreaColumns(kind);
    return ColumnText(editor.editCopy, *FindColumn(columns, column));
  }

  static std::vector<KeyStroke> Typed(const std::string& text) {
    std::vector<KeyStroke> typed;
    for (char c : text) typed.push_back(testing::Key(c));
    return typed;
  }
};

// A number is typed over the 0 the field holds; a text is typed one character past
// its limit, and that character is not taken.
TEST_F(FormLimitsTest, EachRowTakesItsLimitAndNothingPast) {
  for (const auto& [kind, limits] : BothKinds()) {
    for (const FormRow& row : kind->form->rows) {
      if (row.editor != FormEditor::kNumber && row.editor != FormEditor::kLine) continue;
      const FieldSpec& field = FieldNamed(kind->fields, row.field);
      const std::string column =
          std::string(row.field) + (field.count > 1 ? std::to_string(row.index + 1) : "");
      SCOPED_TRACE(kind->areaFile + " " + column);
      const Limit* limit = LimitOf(*limits, column);
      ASSERT_NE(limit, nullptr);
      if (row.editor == FormEditor::kLine) {
        EXPECT_EQ(TypeInto(*kind, row, column, Typed(std::string(limit->longest + 1, 'A'))),
                  std::string(limit->longest, 'A'));
        continue;
      }
      const auto overZero = [](std::int64_t value) {
        std::vector<KeyStroke> typed = Typed(std::to_string(value));
        typed.insert(typed.begin(), keys::kBackspace);
        return typed;
      };
      EXPECT_EQ(TypeInto(*kind, row, column, overZero(limit->highest)),
                std::to_string(limit->highest));
      const std::string onePast = TypeInto(*kind, row, column, overZero(limit->highest + 1));
      EXPECT_LE(std::stoll(onePast), limit->highest) << onePast;
    }
  }
}

}  // namespace
}  // namespace zorvan::engine
