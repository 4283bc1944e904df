/*
 * Lays out the printed list of message areas: a heading, a line with the area's name, then one
 * labelled line per value. The table names the field and the way to show it, and the engine does
 * the formatting. The AKA is the exception, as its number means nothing without the address file,
 * so a lookup function made for the report supplies that text.
 */
#include "msgedit/message_report.h"

#include "msgedit/aka.h"
#include "msgedit/message_area_record.h"

namespace zorvan::msgedit {

namespace {

using V = engine::ReportValue;

// " Path/Directory for ", the base's name filled to 17 characters, " : ".
constexpr engine::CodeInLabel kPathLabel{&MessageField("msgBase"), kMsgBaseTexts, 17, " : "};

// Labels are 40 characters wide so that the values line up. The path line reaches the same width
// in parts: 20 for its label, 17 for the base's name and 3 for the separator. The number after the
// value kind is the element of the field, which matters for the four groups.
constexpr engine::ReportLine kMessageReportLines[] = {
    {" Number of message area               : ", &MessageField("areaNumber"), V::kNumber},
    {" Message Kind                         : ", &MessageField("msgKind"), V::kCode,
     0, kMsgKindTexts},
    {" Message Type                         : ", &MessageField("msgType"), V::kCode,
     0, kMsgTypeTexts},
    {" Name Options                         : ", &MessageField("nameOptions"), V::kCode,
     0, kNameOptionsTexts},
    {" Message Base                         : ", &MessageField("msgBase"), V::kCode,
     0, kMsgBaseTexts},
    {" HudsonBase                           : ", &MessageField("hudsonBase"), V::kNumber},
    {" Path/Directory for ", &MessageField("path"), V::kText,
     0, {}, platform::YesNoMeaning::kOneIsYes, &kPathLabel},
    {" Minimum level needed to read msgs    : ", &MessageField("readLevel"), V::kNumber},
    {" Flags needed to read msgs            : ", &MessageField("readFlags"), V::kFlagLetters},
    {" Flags not allowed for reading        : ", &MessageField("readFlagsDenied"),
     V::kFlagLetters},
    {" Minimum level needed to write msgs   : ", &MessageField("writeLevel"), V::kNumber},
    {" Flags needed to write msgs           : ", &MessageField("writeFlags"), V::kFlagLetters},
    {" Flags not allowed for writing        : ", &MessageField("writeFlagsDenied"),
     V::kFlagLetters},
    {" Minimum level needed to change msgs  : ", &MessageField("sysopLevel"), V::kNumber},
    {" Flags needed to change msgs          : ", &MessageField("sysopFlags"), V::kFlagLetters},
    {" Flags not allowed for sysop access   : ", &MessageField("sysopFlagsDenied"),
     V::kFlagLetters},
    {" Origin line                          : ", &MessageField("origin"), V::kText},
    {" AKA                                  : ", &MessageField("aka"), V::kLookup},
    {" Kill received after xx days          : ", &MessageField("killRcvdDays"), V::kNumber},
    {" Kill after xx days                   : ", &MessageField("killDays"), V::kNumber},
    {" Max # msgs                           : ", &MessageField("maxMsgs"), V::kNumber},
    {" Area Sysop                           : ", &MessageField("sysop"), V::kText},
    {" Reply area # (0=here)                : ", &MessageField("replyArea"), V::kNumber},
    {" Echomail Tag Name                    : ", &MessageField("echoTag"), V::kText},
    {" QWK Area Name                        : ", &MessageField("qwkName"), V::kText},
    {" Group #1                             : ", &MessageField("groups"), V::kNumber, 0},
    {" Group #2                             : ", &MessageField("groups"), V::kNumber, 1},
    {" Group #3                             : ", &MessageField("groups"), V::kNumber, 2},
    {" Group #4                             : ", &MessageField("groups"), V::kNumber, 3},
    {" Belongs to all groups                : ", &MessageField("allGroups"), V::kYesNo},
};

// The addresses are read once for the whole report and each one's text made once;
// without AKA.PRO every AKA line says so and the report is otherwise complete.
engine::ReportLookup MakeAkaLookup() {
  const std::optional<std::vector<AkaAddress>> addresses = ReadAkaFileIfPresent();
  std::vector<std::string> texts;
  // Without the file the condition fails at once and the list of texts stays empty.
  for (std::size_t position = 0; addresses && position < addresses->size(); ++position) {
    texts.push_back(akaReportText(addresses, static_cast<int>(position)));
  }
  // Both captures are copies, because the function is used after these locals are gone.
  return [addresses, texts](std::string& text, std::int64_t aka) {
    // The stored number is signed and may lie outside the list. With 5 addresses, 0 to 4 are taken
    // from the prepared texts, while -1 and 5 go to the other branch. The text is appended, so
    // what the caller already put there stays.
    if (aka >= 0 && static_cast<std::size_t>(aka) < texts.size()) {
      text += texts[static_cast<std::size_t>(aka)];
    } else {
      // Passing the optional itself lets a missing file be told from a position outside the list.
      text += akaReportText(addresses, static_cast<int>(aka));
    }
  };
}

}  // namespace

const engine::ReportLayout& MessageReportLayout() {
  // Holds the function that makes the lookup, not its result, so building the layout does not read
  // the address file.
  static const engine::ReportLayout layout{
      .heading = "    P R O B O A R D     M E S S A G E A R E A  -  L I S T    ",
      .blankLineBeforeHeader = false,
      .nameLine = {" Name of message area : ", &MessageField("name"), V::kText},
      .lines = kMessageReportLines,
      .makeLookup = MakeAkaLookup,
  };
  return layout;
}

}  // namespace zorvan::msgedit
