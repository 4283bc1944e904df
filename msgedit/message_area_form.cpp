#include "msgedit/message_area_form.h"

#include <string>

#include "msgedit/aka.h"
#include "msgedit/aka_picker.h"
#include "msgedit/hudson_check.h"
#include "msgedit/message_area_record.h"
#include "toolkit/dialogs.h"

namespace zorvan::msgedit {

namespace {

using engine::FormLabel;
using engine::FormRow;
using engine::FormSession;
using toolkit::KeyStroke;

constexpr const engine::FieldSpec& kBoardField = MessageField("hudsonBase");
constexpr const engine::FieldSpec& kBaseField = MessageField("msgBase");
constexpr const engine::FieldSpec& kPathField = MessageField("path");

constexpr std::string_view kNoBoardWarning = "WARNING : No Hudson Base number defined !";

std::string TakenBoardNotice(std::int64_t board) {
  return "Hudson Base " + std::to_string(board) + " is already in use !";
}

bool BoardTaken(const FormSession& session, std::int64_t board) {
  return board > 0 && HudsonBoardTaken(*session.editor.kind, static_cast<int>(board),
                                       session.editor.cursorIndex);
}

// The form notes the last board number it has checked, so that a number checked
// where it was edited is not checked, nor warned about, again when the form ends.
void NoteChecked(FormSession& session, std::int64_t board) {
  session.noted = std::to_string(board);
}
bool Checked(const FormSession& session, std::int64_t board) {
  return session.noted == std::to_string(board);
}

// A board another area holds is refused with its notice and the edit copy's number
// set to 0; a 0 is accepted with the warning that the area has no board.
bool AcceptBoard(FormSession& session, std::int64_t board) {
  if (BoardTaken(session, board)) {
    hudsonNotice(TakenBoardNotice(board));
    engine::WriteNumber(session.editCopy(), kBoardField, 0);
    return false;
  }
  if (board == 0) hudsonNotice(kNoBoardWarning);
  NoteChecked(session, board);
  return true;
}

// A number another area already holds is never kept: the notice, then the editor
// again on 0, which warns that the area has no board.
KeyStroke EditHudsonBase(FormSession& session, const FormRow& row) {
  for (;;) {
    const KeyStroke key = engine::RunRowEditor(session, row);
    if (AcceptBoard(session, session.ValueOf(row))) return key;
  }
}

KeyStroke PickAkaOfArea(FormSession& session, const FormRow& row) {
  const auto picked = pickAka(row.column, row.row, static_cast<int>(session.ValueOf(row)));
  session.Store(row, picked.value);
  return picked.key;
}

std::string ShownAka(std::int64_t position) { return akaText(static_cast<int>(position)); }

int RowOf(const engine::AreaForm& form, std::string_view field) {
  for (std::size_t row = 0; row < form.rows.size(); ++row) {
    if (form.rows[row].field == field) return static_cast<int>(row);
  }
  return -1;
}

// The Hudson number is checked where it is edited; a form that ends after the base
// became Hudson, or with a number not checked yet, is checked here, so that no two
// areas are saved on one board: on a clash the form goes back to the number.
int CheckHudsonBoardAtEnd(FormSession& session, int) {
  const std::span<const std::uint8_t> edited = session.editCopy();
  const std::span<const std::uint8_t> asRead = session.asRead();
  const std::int64_t board = engine::ReadNumber(edited, kBoardField);
  const std::int64_t base = engine::ReadNumber(edited, kBaseField);
  if (base != 0 || Checked(session, board)) return -1;
  if (base == engine::ReadNumber(asRead, kBaseField) &&
      board == engine::ReadNumber(asRead, kBoardField)) {
    return -1;
  }
  return AcceptBoard(session, board) ? -1 : RowOf(session.form, "hudsonBase");
}

constexpr std::uint8_t kSquishBase = 1;
constexpr std::uint8_t kJamBase = 3;

// A JAM or Squish area names its base by the path; without one the BBS cannot open
// it. The question opens on NO, which takes the form back to the path.
int AskAboutEmptyPath(FormSession& session) {
  const std::span<const std::uint8_t> edited = session.editCopy();
  const std::int64_t base = engine::ReadNumber(edited, kBaseField);
  if (base != kSquishBase && base != kJamBase) return -1;
  if (engine::TextFieldIn(edited, kPathField).find_first_not_of(' ') != std::string_view::npos) {
    return -1;
  }
  const bool anyway =
      toolkit::Confirm("Path is empty: the BBS cannot open this area.\nSave anyway ?", true,
                       toolkit::Highlighted::kNo);
  return anyway ? -1 : RowOf(session.form, "path");
}

constexpr FormLabel kLabels[] = {
    {4, 5, "Name         : "},
    {4, 6, "Path         : "},
    {4, 7, "Message Kind : "},
    {4, 8, "Message Type : "},
    {4, 9, "Name Options : "},
    {4, 10, "Message Base : "},
    {30, 10, "HudsonBase : "},
    {4, 12, "Read Level   : "},
    {4, 13, "Write Level  : "},
    {4, 14, "SysOp Level  : "},
    {4, 16, "Origin Line  : "},
    {4, 17, "Use AKA      : "},
    {4, 18, "EchoMail Tag : "},
    {4, 19, "QWK Area Name: "},
    {4, 20, "Reply Area   : "},
    {4, 21, "SysOp        : "},
    {57, 5, "Group #1 : "},
    {57, 6, "Group #2 : "},
    {57, 7, "Group #3 : "},
    {57, 8, "Group #4 : "},
    {55, 10, "All Groups : "},
    {30, 12, "Read Flags : --------------------------------"},
    {29, 13, "Write Flags : --------------------------------"},
    {29, 14, "SysOp Flags : --------------------------------"},
    {55, 18, "Kill after      days"},
    {50, 19, "Kill rcvd after      days"},
    {62, 20, "Max      msgs"},
};

// In walking order. The texts are drawn cut to their visible width when the form
// opens, so the echomail tag does not run into "Kill after".
constexpr FormRow kRows[] = {
    engine::LineRow("name", 19, 5, 35, 79),
    engine::LineRow("path", 19, 6, 35, 79).UpperCased(),
    engine::ValuePickerRow("msgKind", 19, 7, kMsgKindChoices),
    engine::ValuePickerRow("msgType", 19, 8, kMsgTypeChoices),
    engine::ValuePickerRow("nameOptions", 19, 9, kNameOptionsChoices),
    engine::ValuePickerRow("msgBase", 19, 10, kMsgBaseChoices),
    engine::NumberRow("hudsonBase", 43, 10, 3, 200)
        .OnlyWhileZero("msgBase")
        .EditedBy(EditHudsonBase),
    engine::NumberRow("readLevel", 19, 12, 5, 65000),
    engine::NumberRow("writeLevel", 19, 13, 5, 65000),
    engine::NumberRow("sysopLevel", 19, 14, 5, 65000),
    engine::LineRow("origin", 19, 16, 56, 61),
    engine::OwnRow("aka", 19, 17, 20, PickAkaOfArea, ShownAka),
    engine::LineRow("echoTag", 19, 18, 30, 60),
    engine::LineRow("qwkName", 19, 19, 12, 12),
    engine::NumberRow("replyArea", 19, 20, 4, 9999),
    engine::LineRow("sysop", 19, 21, 35, 35),
    engine::NumberRow("groups", 68, 5, 3, 127, 0),
    engine::NumberRow("groups", 68, 6, 3, 127, 1),
    engine::NumberRow("groups", 68, 7, 3, 127, 2),
    engine::NumberRow("groups", 68, 8, 3, 127, 3),
    engine::YesNoRow("allGroups", 68, 10),
    engine::FlagsRow("readFlags", 43, 12),
    engine::FlagsRow("writeFlags", 43, 13),
    engine::FlagsRow("sysopFlags", 43, 14),
    engine::NumberRow("killDays", 66, 18, 3, 999),
    engine::NumberRow("killRcvdDays", 66, 19, 3, 999),
    engine::NumberRow("maxMsgs", 66, 20, 4, 9999),
};

}  // namespace

const engine::AreaForm& MessageAreaForm() {
  // Every byte but the area number and the kept tail counts as a change.
  static const engine::AreaForm form{
      .labels = kLabels,
      .rows = kRows,
      .comparedFrom = "hudsonBase",
      .comparedTo = "keptByte",
      .beforeEnd = CheckHudsonBoardAtEnd,
      .beforeSave = AskAboutEmptyPath,
  };
  return form;
}

}  // namespace zorvan::msgedit
