#include "msgedit/hudson_check.h"

#include <algorithm>
#include <vector>

#include "model/field_table.h"
#include "platform/record_file.h"
#include "toolkit/commands.h"
#include "toolkit/field_editors.h"
#include "toolkit/key_line.h"
#include "toolkit/screen.h"
#include "toolkit/screen_loop.h"

namespace zorvan::msgedit {

namespace {

// Records read at a time: a whole file of 32,768 areas passes in a few reads.
constexpr std::int64_t kBlockRecords = 2048;

// Only Enter and Esc close a notice about the board number.
struct Notice {};
toolkit::Reaction CloseNotice(Notice&) { return toolkit::Reaction::kClose; }
constexpr toolkit::Command<Notice> kNoticeCommands[] = {
    {.key = toolkit::ByAscii(platform::keys::kEnter),
     .run = CloseNotice,
     .keyLine = {"Enter/Esc", "Back to the form"}},
    {.key = toolkit::ByAscii(platform::keys::kEsc), .run = CloseNotice},
};

}  // namespace

bool HudsonBoardTaken(const engine::AreaKind& kind, int board, int exceptIndex) {
  const engine::FieldSpec& hudsonBase = engine::FieldNamed(kind.fields, "hudsonBase");
  platform::RecordFile file = platform::RecordFile::OpenForReading(kind.areaFile, kind.recordSize);
  const std::int64_t count = file.SizeInRecords();
  std::vector<std::uint8_t> block;
  bool taken = false;
  for (std::int64_t first = 0; first < count && !taken; first += kBlockRecords) {
    const std::int64_t inBlock = std::min(kBlockRecords, count - first);
    block.resize(static_cast<std::size_t>(inBlock) * kind.recordSize);
    file.Read(first, block);
    for (std::int64_t i = 0; i < inBlock && !taken; ++i) {
      const auto record = std::span(block).subspan(static_cast<std::size_t>(i) * kind.recordSize,
                                                   kind.recordSize);
      taken = first + i != exceptIndex && engine::ReadNumber(record, hudsonBase) == board;
    }
  }
  file.Close();
  return taken;
}

void hudsonNotice(std::string_view text) {
  const toolkit::Overlay overlay;
  toolkit::DrawKeyLineOf<Notice>(kNoticeCommands);
  // The red window of the wait notices, with its blinking text.
  toolkit::ShowWaitNotice(text);
  toolkit::Beep();
  Notice notice;
  toolkit::RunScreen(notice, toolkit::ScreenLoop<Notice>{.keys = kNoticeCommands});
}

}  // namespace zorvan::msgedit
