#include "screens/search.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include "model/area_file.h"
#include "screens/browser.h"
#include "toolkit/field_editors.h"
#include "toolkit/key_line.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

using namespace platform::codes;
constexpr int kNameColumn = 9;  // screen column of a list line's first name character

// The prompt's own keys first, then the line editor's.
std::vector<toolkit::KeyLineEntry> SearchPromptKeyLine() {
  std::vector<toolkit::KeyLineEntry> line = toolkit::PromptEndsLine("Search", "Cancel");
  const std::vector<toolkit::KeyLineEntry> editing = toolkit::TextFieldKeys({});
  line.insert(line.end(), editing.begin(), editing.end());
  return line;
}

// Tests a name as it is stored, up to its first NUL.
using NameTest = std::function<bool(std::string_view name)>;

// The first matching area and the records of its page (it and the areas after it
// that the page holds), as they lie in the editor's buffer.
struct FoundPage {
  int index = 0;
  std::span<const std::uint8_t> records;
};

std::string_view StoredName(const AreaKind& kind, std::span<const std::uint8_t> record) {
  const auto* field = reinterpret_cast<const char*>(record.data() + kind.name->offset);
  return {field, ::strnlen(field, kind.name->width)};
}

// The first matching area from `from` on, going round past the last area to the top,
// and the records of its page, as the editor holds them: the file is read again only
// when it has changed since.
std::optional<FoundPage> FindPage(Editor& editor, const NameTest& matches, int from = 0) {
  const AreaKind& kind = *editor.kind;
  editor.wholeFile.Refresh(kind);
  const auto records = editor.wholeFile.records();
  // Positions beyond the selection marks are no areas of the editor.
  const int count = std::min(editor.wholeFile.count(), kMaxAreas);
  if (from >= count) from = 0;
  for (const auto& [begin, end] : {std::pair{from, count}, std::pair{0, from}}) {
    for (int i = begin; i < end; ++i) {
      if (!matches(StoredName(kind, RecordAt(kind, records, i)))) continue;
      const int rows = std::min(PageRows(), count - i);
      return FoundPage{i, records.subspan(static_cast<std::size_t>(i) * kind.recordSize,
                                          static_cast<std::size_t>(rows) * kind.recordSize)};
    }
  }
  return std::nullopt;
}

bool SameLetter(char stored, char upper) {
  return platform::UpperCased(static_cast<std::uint8_t>(stored)) == upper;
}

// Draws the page that begins with the found area from the records already read,
// blank rows behind the last area, and puts the cursor on the found area.
void ShowFoundPage(Editor& editor, const FoundPage& page) {
  DrawPageRows(editor, page.index, page.records);
  editor.cursorIndex = page.index;
  editor.cursorRow = 0;
  ShowCursorLine(editor);
}

}  // namespace

bool MatchesAtColumn(std::string_view name, int column, std::string_view text) {
  const std::size_t start = static_cast<std::size_t>(column - 1);
  return start + text.size() <= name.size() &&
         std::equal(text.begin(), text.end(), name.begin() + static_cast<long>(start),
                    [](char upper, char stored) { return SameLetter(stored, upper); });
}

bool ContainsText(std::string_view name, std::string_view text) {
  return !text.empty() &&
         std::search(name.begin(), name.end(), text.begin(), text.end(), SameLetter) != name.end();
}

bool Autosearch(Editor& editor, const std::string& text) {
  if (text.empty()) return false;
  const int column = EffectiveColumn(editor.autosearchColumn);
  const auto page = FindPage(editor, [&](std::string_view name) {
    return MatchesAtColumn(name, column, text);
  });
  if (!page) return false;
  ShowFoundPage(editor, *page);
  // On the last matched letter of the name on the first list row.
  toolkit::GotoXY(kNameColumn + (column - 1) + (static_cast<int>(text.size()) - 1), kFirstListRow);
  return true;
}

// The text of the last search is offered again; searched again, it finds the next
// match after the cursor's area, going round to the top. A new text is looked for
// from the top.
namespace {

toolkit::FieldResult<std::string> AskForCriteria(const std::string& lastText) {
  const toolkit::Overlay overlay;
  toolkit::DrawKeyLine(SearchPromptKeyLine());
  toolkit::DrawBox(1, 14, 15, 10, 65, 14);
  toolkit::WriteAt(17, 12, 1, 14, "Enter search criteria :");
  return toolkit::EditLine(41, 12, 24, 79, lastText, true);
}

}  // namespace

void SearchAreas(Editor& editor) {
  const auto criteria = AskForCriteria(editor.lastSearchText);
  if (toolkit::PromptEndOf(criteria.key) == toolkit::PromptEnd::kCancel) return;
  const std::string& text = criteria.value;
  const bool again = !text.empty() && text == editor.lastSearchText;
  editor.lastSearchText = text;
  toolkit::WriteAt(28, 2, 1, 132, "Searching...please wait !");
  toolkit::UpdateScreen();
  const auto page = FindPage(
      editor, [&](std::string_view name) { return ContainsText(name, text); },
      again ? editor.cursorIndex + 1 : 0);
  toolkit::WriteAt(28, 2, 1, 1, std::string(25, ' '));
  if (page) {
    ShowFoundPage(editor, *page);
  } else {
    toolkit::Beep();
    toolkit::ShowMessageUntilKey("Not found");
  }
}

namespace {

// The digits named for what they give, then the keys that end the prompt: Esc leaves
// the file alone, and the column typed stays in use until the file is read again.
std::vector<toolkit::KeyLineEntry> ColumnPromptKeyLine() {
  std::vector<toolkit::KeyLineEntry> line = {{"0-9", "Column"}, {"BkSp", "Erase"}};
  const std::vector<toolkit::KeyLineEntry> ends = toolkit::PromptEndsLine("Save", "Don't save");
  line.insert(line.end(), ends.begin(), ends.end());
  return line;
}

toolkit::FieldResult<std::int32_t> AskForColumn(std::int32_t column) {
  const toolkit::Overlay overlay;
  toolkit::DrawKeyLine(ColumnPromptKeyLine());
  toolkit::DrawBox(1, 14, 20, 10, 60, 14);
  toolkit::WriteAt(25, 12, 1, 14, " Column to start autosearch :");
  return toolkit::EditNumber(55, 12, column, 2, kMaxAutosearchColumn);
}

}  // namespace

void EditAutosearchColumn(Editor& editor) {
  LoadSettings(editor);
  const auto column = AskForColumn(editor.autosearchColumn);
  // Esc keeps the column in use for this run but leaves the file as it was.
  if (toolkit::PromptEndOf(column.key) == toolkit::PromptEnd::kCancel) {
    editor.autosearchColumn = static_cast<std::uint16_t>(column.value);
    return;
  }
  StoreAutosearchColumn(editor, column.value);
}

}  // namespace zorvan::engine
