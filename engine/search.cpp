#include "engine/search.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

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

// The first matching area and the records of its page (it and up to 19 after it).
struct FoundPage {
  int index = 0;
  AreaBytes records;
};

// The first matching area from `from` on, going round past the last area to the top,
// and the records of its page. Records are read a block at a time; the page is read
// on its own, as it may run on past the block.
std::optional<FoundPage> FindPage(const AreaKind& kind, const NameTest& matches, int from = 0) {
  platform::RecordFile file = platform::RecordFile::OpenForReading(kind.areaFile, kind.recordSize);
  // Positions beyond the selection marks are no areas of the editor.
  const int count = static_cast<int>(std::min<std::int64_t>(file.SizeInRecords(), kMaxAreas));
  if (from >= count) from = 0;
  const std::size_t size = kind.recordSize;
  AreaBytes block;
  for (const auto& [begin, end] : {std::pair{from, count}, std::pair{0, from}}) {
    for (int first = begin; first < end; first += kBlockRecords) {
      const int inBlock = std::min(kBlockRecords, end - first);
      block.resize(static_cast<std::size_t>(inBlock) * size);
      file.Read(first, block);
      for (int i = 0; i < inBlock; ++i) {
        if (!matches(UpperCaseName(kind, RecordAt(kind, block, i)))) continue;
        const int rows = std::min(kPageRows, count - (first + i));
        FoundPage page{first + i, AreaBytes(static_cast<std::size_t>(rows) * size)};
        file.Read(page.index, page.records);
        file.Close();
        return page;
      }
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
  const auto page = FindPage(*editor.kind, [&](std::string_view name) {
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
      *editor.kind, [&](std::string_view name) { return ContainsText(name, text); },
      again ? editor.cursorIndex + 1 : 0);
  toolkit::WriteAt(28, 2, 1, 1, std::string(25, ' '));
  if (page) {
    ShowFoundPage(editor, *page);
  } else {
    toolkit::Beep();
    toolkit::ShowMessageUntilKey("Not found");
  }
}

}  // namespace zorvan::engine
