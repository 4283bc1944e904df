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

constexpr toolkit::KeyLineEntry kSearchPromptKeyLine[] = {
    {"Enter", "Search"},
    {"Esc", "Cancel"},
    {"\x1B\x1A", "Move"},
    {"BkSp Del", "Erase"},
};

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
void SearchAreas(Editor& editor) {
  toolkit::PushScreen();
  toolkit::DrawKeyLine(kSearchPromptKeyLine);
  toolkit::DrawBox(1, 14, 15, 10, 65, 14);
  toolkit::WriteAt(17, 12, 1, 14, "Enter search criteria :");
  const auto criteria = toolkit::EditLine(41, 12, 24, 79, editor.lastSearchText, true);
  toolkit::PopScreen();
  if (toolkit::IsEsc(criteria.key)) return;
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

// Esc leaves the file alone; the column typed stays in use until the file is read again.
constexpr toolkit::KeyLineEntry kColumnPromptKeyLine[] = {
    {"0-9", "Column"},
    {"BkSp", "Erase"},
    {"Enter", "Save"},
    {"Esc", "Don't save"},
};

}  // namespace

void EditAutosearchColumn(Editor& editor) {
  LoadSettings(editor);
  toolkit::PushScreen();
  toolkit::DrawKeyLine(kColumnPromptKeyLine);
  toolkit::DrawBox(1, 14, 20, 10, 60, 14);
  toolkit::WriteAt(25, 12, 1, 14, " Column to start autosearch :");
  const auto column = toolkit::EditNumber(55, 12, editor.autosearchColumn, 2, kMaxAutosearchColumn);
  toolkit::PopScreen();
  // Esc keeps the column in use for this run but leaves the file as it was.
  if (toolkit::IsEsc(column.key)) {
    editor.autosearchColumn = static_cast<std::uint16_t>(column.value);
    return;
  }
  StoreAutosearchColumn(editor, column.value);
}

}  // namespace zorvan::engine
