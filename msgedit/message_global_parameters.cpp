/*
 * Describes, as one constant table, the global edits that set a field in many message areas at
 * once. Each entry holds its menu caption and place, the field it writes, the editor for the
 * value, the prompts and the progress text; the code that runs the dialogs is the engine's. Two
 * local helpers fill in what the picker entries and the plain text entries have in common, while
 * the AKA, all-groups and flags entries are written out. Screen places are column first, then row.
 */
#include "msgedit/message_global_parameters.h"

#include "msgedit/aka_picker.h"
#include "msgedit/message_area_record.h"

namespace zorvan::msgedit {

namespace {

using engine::DialogPattern;
using engine::DialogText;
using engine::FlagSetChoice;
using engine::GlobalParameter;
using engine::GoesOnWith;
using engine::NumberLimits;
using engine::NumberParameter;
using engine::FormEditor;

// The ceiling of 64000 fits the unsigned 16-bit level fields, which end at 65535.
constexpr NumberLimits kLevel{5, 64000};
// Shared by the reply area, an unsigned 16-bit field, and the message maximum, a signed one; 9999
// fits both.
constexpr NumberLimits kAreaNumber{4, 9999};
// Each group number is stored in a single unsigned byte, so the ceiling must stay at or below 255.
constexpr NumberLimits kGroupNumber{4, 127};
// Serves both kill periods, the one for all messages and the one for received ones.
constexpr NumberLimits kDays{4, 999};

// A value picker From/To: the template on row 10, the pickers over its two values.
struct PickerLayout {
  // Drawn first, with the From word, TO and the To word in one string, so its spacing has to agree
  // with the columns below. For MESSAGE KIND it starts at column 25, and 5 letters, 9 spaces, TO
  // and 8 spaces take 24 columns, which puts the second word at 49, the toColumn.
  DialogText groupTemplate;
  // The starts are stored codes, that is, indexes into the choice texts, and should name the words
  // in the template: 0 and 2 for MESSAGE KIND are Local and Echomail.
  int fromColumn, fromStart, toColumn, toStart;
  // The single value shown when the marked areas are edited; its place is also the place of the
  // picker.
  DialogText markedTemplate;
  int markedStart;
};

// The entry keeps the addresses of the field and the choices, not copies, so both arguments must
// be objects with static storage, as the field table and the choice constants are. The layout may
// be a temporary, since its parts are copied out.
constexpr GlobalParameter PickerParameter(std::string_view menuText, engine::ScreenPlace menuAt,
                                          const engine::FieldSpec& field,
                                          const platform::ValueChoices& choices,
                                          std::string_view title, std::string_view groupPrompt,
                                          std::string_view markedPrompt, PickerLayout layout,
                                          std::string_view progress) {
  // Row 10 is fixed here for both pickers, so a group template given another row would no longer
  // lie under them. The marked picker takes its place from its own template and cannot drift from
  // it.
  return {
      .menuText = menuText,
      .menuAt = menuAt,
      .pattern = DialogPattern::kFromTo,
      .field = &field,
      .editor = {.kind = FormEditor::kValuePicker, .choices = &choices},
      .title = title,
      .groupPrompt = groupPrompt,
      .markedPrompt = markedPrompt,
      .groupTexts = {{layout.groupTemplate}},
      .fromAt = {layout.fromColumn, 10},
      .toAt = {layout.toColumn, 10},
      .fromStart = layout.fromStart,
      .toStart = layout.toStart,
      .singleText = layout.markedTemplate,
      .valueAt = layout.markedTemplate.at,
      .valueStart = layout.markedStart,
      .progress = {progress, {15, 12}},
  };
}

// The origin line and the sysop: one text, typed as it is, in both modes.
constexpr GlobalParameter TextParameter(std::string_view menuText, engine::ScreenPlace menuAt,
                                        const engine::FieldSpec& field, std::string_view title,
                                        std::string_view prompt, int column, int width,
                                        int maxLength, std::string_view progress) {
  // One value is set whatever it was before, so there is no From and no separate prompt for marked
  // areas. The maximum length has to leave room for the terminator in the field: 61 characters for
  // the 62-byte origin, 35 for the 36-byte sysop. The width may be smaller than that; the origin
  // shows 58 columns of its 61 characters.
  return {
      .menuText = menuText,
      .menuAt = menuAt,
      .pattern = DialogPattern::kSet,
      .field = &field,
      .editor = {.kind = FormEditor::kLine, .width = width, .maxLength = maxLength},
      .title = title,
      .groupPrompt = prompt,
      .promptForeground = 15,
      .valueAt = {column, 10},
      .goesOn = GoesOnWith::kEnter,
      .progress = {progress, {15, 12}},
  };
}

// The sets offered by the FLAGS entry, each with the field it replaces; the denied flags are not
// among them. The labels are padded to 15 characters before the dashes, so that a label drawn at
// column 12 has its first flag at column 27, the valueAt of that entry.
constexpr FlagSetChoice kFlagSets[] = {
    {" Read Flags  ", "Read Flags   : --------------------------------",
     &MessageField("readFlags")},
    {" Write Flags ", "Write Flags  : --------------------------------",
     &MessageField("writeFlags")},
    {" SysOp Flags ", "SysOp Flags  : --------------------------------",
     &MessageField("sysopFlags")},
};

// The menu has three columns, at 12, 35 and 55, with seven, seven and six entries, mostly two rows
// apart. The two KILL captions take two lines: after the newline, as many backspaces as the first
// line has characters bring the second line back under its start, 10 for KILL AFTER. That is why
// the entries below them stand three rows further down. The GROUP entries share one field and
// differ by the element index, which is one less than the number shown.
constexpr GlobalParameter kParameters[] = {
    PickerParameter("MESSAGE KIND", {12, 10}, MessageField("msgKind"), kMsgKindChoices,
                    " GLOBAL EDIT - MESSAGE KIND ", "Update MESSAGE KIND area : ",
                    "Update MESSAGE KIND area to : ",
                    {{"Local         TO        EchoMail", {25, 10}}, 25, 0, 49, 2,
                     {"Local", {37, 10}}, 0},
                    "Update MESSAGE KIND areas ! Please wait a second..."),
    PickerParameter("MESSAGE TYPE", {12, 12}, MessageField("msgType"), kMsgTypeChoices,
                    " GLOBAL EDIT - MESSAGE TYPE ", "Update MESSAGE TYPE area : ",
                    "Update MESSAGE TYPE area to : ",
                    {{"Private / Public        TO        Private Only", {15, 10}}, 15, 0, 49, 1,
                     {"Private / Public", {33, 10}}, 0},
                    "Update MESSAGE TYPE areas ! Please wait a second..."),
    PickerParameter("NAME OPTIONS", {12, 14}, MessageField("nameOptions"), kNameOptionsChoices,
                    " GLOBAL EDIT - NAME OPTIONS ", "Update NAME OPTIONS areas : ",
                    "Update NAME OPTIONS areas to : ",
                    {{"Real Names Only            TO   Free Alias", {12, 10}}, 12, 0, 44, 1,
                     {"Real Names Only", {33, 10}}, 0},
                    "Update NAME OPTIONS areas ! Please wait a second..."),
    // The base alone changes: a Hudson board number stays as it was.
    PickerParameter("MESSAGE BASE", {12, 16}, MessageField("msgBase"), kMsgBaseChoices,
                    " GLOBAL EDIT - MESSAGE BASE ", "Update MESSAGE BASE areas : ",
                    "Update MESSAGE BASE areas to : ",
                    {{"Hudson        TO       Squish", {25, 10}}, 25, 0, 48, 1,
                     {"Squish", {37, 10}}, 1},
                    "Update MESSAGE BASE areas ! Please wait a second..."),
    NumberParameter("READ LEVEL", {12, 18}, MessageField("readLevel"), 0, kLevel,
                    " GLOBAL EDIT - READ LEVEL ", "Update READ LEVEL : ",
                    "Update READ LEVEL to : ",
                    {"Update READ LEVEL ! Please wait a second...", {15, 12}}),
    NumberParameter("WRITE LEVEL", {12, 20}, MessageField("writeLevel"), 0, kLevel,
                    " GLOBAL EDIT - WRITE LEVEL ", "Update WRITE LEVEL : ",
                    "Update WRITE LEVEL to : ",
                    {"Update WRITE LEVEL ! Please wait a second...", {15, 12}}),
    NumberParameter("SYSOP LEVEL", {12, 22}, MessageField("sysopLevel"), 0, kLevel,
                    " GLOBAL EDIT - SYSOP LEVEL ", "Update SYSOP LEVEL : ",
                    "Update SYSOP LEVEL to : ",
                    {"Update SYSOP LEVEL ! Please wait a second...", {15, 12}}),
    TextParameter("ORIGIN LINE", {35, 10}, MessageField("origin"),
                  " GLOBAL EDIT - ORIGIN LINES ", "Write new ORIGIN LINE :", 12, 58, 61,
                  "Update ORIGIN LINES ! Please wait a second..."),
    {
        .menuText = "USE AKA",
        .menuAt = {35, 12},
        .pattern = DialogPattern::kFromTo,
        .field = &MessageField("aka"),
        .editor = {.kind = FormEditor::kOwn, .pick = pickAka},
        .title = " GLOBAL EDIT - AKAs ",
        .groupPrompt = "Update AKA : ",
        .markedPrompt = "Update AKA to : ",
        .groupTexts = {{{"................            TO            ................", {12, 10}}}},
        .fromAt = {12, 10},
        .toAt = {50, 10},
        .singleText = {"................", {31, 10}},
        .valueAt = {31, 10},
        .progress = {"Update AKAs ! Please wait a second...", {15, 12}},
    },
    NumberParameter("REPLY AREA", {35, 14}, MessageField("replyArea"), 0, kAreaNumber,
                    " GLOBAL EDIT - REPLY AREA ", "Update REPLY AREA : ",
                    "Update REPLY AREA to : ",
                    {"Update REPLY AREA ! Please wait a second...", {15, 12}}),
    TextParameter("SYSOP", {35, 16}, MessageField("sysop"), " GLOBAL EDIT - SYSOP ",
                  "Write new SYSOP :", 23, 35, 35, "Update SYSOP ! Please wait a second..."),
    NumberParameter("GROUP #1", {35, 18}, MessageField("groups"), 0, kGroupNumber,
                    " GLOBAL EDIT - GROUP #1 ", "Update GROUP #1 : ", "Update GROUP #1 to : ",
                    {"Update GROUP #1 ! Please wait a second...", {15, 12}}),
    NumberParameter("GROUP #2", {35, 20}, MessageField("groups"), 1, kGroupNumber,
                    " GLOBAL EDIT - GROUP #2 ", "Update GROUP #2 : ", "Update GROUP #2 to : ",
                    {"Update GROUP #2 ! Please wait a second...", {15, 12}}),
    NumberParameter("GROUP #3", {35, 22}, MessageField("groups"), 2, kGroupNumber,
                    " GLOBAL EDIT - GROUP #3 ", "Update GROUP #3 : ", "Update GROUP #3 to : ",
                    {"Update GROUP #3 ! Please wait a second...", {15, 12}}),
    NumberParameter("GROUP #4", {55, 10}, MessageField("groups"), 3, kGroupNumber,
                    " GLOBAL EDIT - GROUP #4 ", "Update GROUP #4 : ", "Update GROUP #4 to : ",
                    {"Update GROUP #4 ! Please wait a second...", {15, 12}}),
    {
        .menuText = "ALL GROUPS",
        .menuAt = {55, 12},
        .pattern = DialogPattern::kSet,
        .field = &MessageField("allGroups"),
        .editor = {.kind = FormEditor::kYesNo},
        .title = " GLOBAL EDIT - ALL GROUPS ",
        .groupPrompt = "Update ALL GROUPS : ",
        .singleText = {"All Groups : ", {32, 10}},
        .valueAt = {46, 10},
        .valueStart = 1,
        .progress = {"Update ALL GROUPS ! Please wait a second...", {15, 12}},
    },
    NumberParameter("KILL AFTER\n\b\b\b\b\b\b\b\b\b\bxxx DAYS", {55, 14},
                    MessageField("killDays"), 0, kDays, " GLOBAL EDIT - KILL AFTER xxx DAYS ",
                    "Update KILL AFTER xxx DAYS : ", "Update KILL AFTER xxx DAYS to : ",
                    {"Update KILL AFTER xxx DAYS ! Please wait a second...", {15, 12}}),
    NumberParameter("KILL RCVD AFTER\n\b\b\b\b\b\b\b\b\b\b\b\b\b\b\bxxx DAYS", {55, 17},
                    MessageField("killRcvdDays"), 0, kDays,
                    " GLOBAL EDIT - KILL RCVD AFTER xxx DAYS ",
                    "Update KILL RCVD AFTER xxx DAYS : ", "Update KILL RCVD AFTER xxx DAYS to : ",
                    {"Update KILL RCVD AFTER xxx DAYS ! Please wait a second...", {12, 12}}),
    NumberParameter("MAX xxxx MSGS", {55, 20}, MessageField("maxMsgs"), 0, kAreaNumber,
                    " GLOBAL EDIT - MAX xxxx MESSAGES ", "Update MAX xxxx MESSAGES : ",
                    "Update MAX xxxx MESSAGES to : ",
                    {"Update MAX xxxx MESSAGES ! Please wait a second...", {15, 12}}),
    // The whole chosen set is replaced; the start question follows whatever key
    // ended the flag editor.
    {
        .menuText = "FLAGS",
        .menuAt = {55, 22},
        .pattern = DialogPattern::kSet,
        .field = &MessageField("readFlags"),
        .editor = {.kind = FormEditor::kFlags},
        .title = " GLOBAL EDIT - FLAGS ",
        .groupPrompt = "Update FLAGS : ",
        .singleText = {"", {12, 11}, 14},
        .valueAt = {27, 11},
        .goesOn = GoesOnWith::kAnyKey,
        .flagSets = kFlagSets,
        .progress = {"Update FLAGS ! Please wait a second...", {23, 13}},
    },
};
// The array takes its size from the entries, so this stops the build when one is added or dropped
// without the count being revised.
static_assert(std::size(kParameters) == 20);

}  // namespace

// The table has static storage, so it outlives the call and what is returned may refer to it.
engine::GlobalParameterTable MessageGlobalParameters() { return kParameters; }

}  // namespace zorvan::msgedit
