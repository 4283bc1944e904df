#include "engine/search.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "engine/area_file.h"
#include "engine/browser.h"
#include "platform/record_file.h"
#include "toolkit/field_editors.h"
#include "toolkit/key_line.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

// Records read at a time: the whole file passes in a few large reads, and a match
// near the top costs a single one.
constexpr int kBlockRecords = 4096;
using namespace platform::codes;
constexpr int kNameColumn = 9;  // screen column of a list line's first name character

constexpr toolkit::KeyLineEntry kSearchPromptKeyLine[] = {
    {"Enter", "Search"},
    {"Esc", "Cancel"},
    {"\x1B\x1A", "Move"},
    {"BkSp Del", "Erase"},
};

using NameTest = std::function<bool(std::string_view upperName)>;

// The first matching area and the records of its page (it and the areas after it
// that the page holds).
struct FoundPage {
  int index = 0;
  AreaBytes records;
};

std::optional<FoundPage> FindFirstPage(const AreaKind& kind, const NameTest& matches) {
  platform::RecordFile file = platform::RecordFile::OpenForReading(kind.areaFile, kind.recordSize);
  // Positions beyond the selection marks are no areas of the editor.
  const int count = static_cast<int>(std::min<std::int64_t>(file.SizeInRecords(), kMaxAreas));
  const std::size_t size = kind.recordSize;
  AreaBytes block;
  for (int first = 0; first < count; first += kBlockRecords) {
    const int inBlock = std::min(kBlockRecords, count - first);
    block.resize(static_cast<std::size_t>(inBlock) * size);
    file.Read(first, block);
    for (int i = 0; i < inBlock; ++i) {
      if (!matches(UpperCaseName(kind, RecordAt(kind, block, i)))) continue;
      const int rowsInBlock = std::min(PageRows(), inBlock - i);
      const int rowsAfter = std::min(PageRows() - rowsInBlock, count - (first + inBlock));
      const auto from = block.begin() + static_cast<long>(static_cast<std::size_t>(i) * size);
      FoundPage page{first + i, AreaBytes(from, from + static_cast<long>(rowsInBlock * size))};
      if (rowsAfter > 0) {
        // The page runs on past the block: its rest are the records that follow.
        page.records.resize(static_cast<std::size_t>(rowsInBlock + rowsAfter) * size);
        file.Read(first + inBlock, std::span(page.records).subspan(rowsInBlock * size));
      }
      file.Close();
      return page;
    }
  }
  file.Close();
  return std::nullopt;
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

std::string UpperCaseName(const AreaKind& kind, std::span<const std::uint8_t> record) {
  return toolkit::UpperCasedText(AreaName(kind, record));
}

bool MatchesAtColumn(std::string_view name, int column, std::string_view text) {
  const std::size_t start = static_cast<std::size_t>(column - 1);
  return start + text.size() <= name.size() && name.substr(start, text.size()) == text;
}

bool ContainsText(std::string_view name, std::string_view text) {
  return !text.empty() && name.find(text) != std::string_view::npos;
}

bool Autosearch(Editor& editor, const std::string& text) {
  if (text.empty()) return false;
  const int column = EffectiveColumn(editor.autosearchColumn);
  const auto page = FindFirstPage(*editor.kind, [&](std::string_view name) {
    return MatchesAtColumn(name, column, text);
  });
  if (!page) return false;
  ShowFoundPage(editor, *page);
  // On the last matched letter of the name on the first list row.
  toolkit::GotoXY(kNameColumn + (column - 1) + (static_cast<int>(text.size()) - 1), kFirstListRow);
  return true;
}

void SearchAreas(Editor& editor) {
  toolkit::PushScreen();
  toolkit::DrawKeyLine(kSearchPromptKeyLine);
  toolkit::DrawBox(1, 14, 15, 10, 65, 14);
  toolkit::WriteAt(17, 12, 1, 14, "Enter search criteria :");
  const auto criteria = toolkit::EditLine(41, 12, 24, 79, "", true);
  toolkit::PopScreen();
  if (toolkit::IsEsc(criteria.key)) return;
  const std::string& text = criteria.value;
  toolkit::WriteAt(28, 2, 1, 132, "Searching...please wait !");
  toolkit::UpdateScreen();
  const auto page = FindFirstPage(*editor.kind, [&](std::string_view name) {
    return ContainsText(name, text);
  });
  if (page) ShowFoundPage(editor, *page);
  toolkit::WriteAt(28, 2, 1, 1, std::string(25, ' '));
}

}  // namespace zorvan::engine
