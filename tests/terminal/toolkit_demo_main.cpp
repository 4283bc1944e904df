// A small program on the real terminal for the terminal tests of the platform layer
// and the screen toolkit: a box, a yes/no question, a line editor, the answers.
// Afterwards every key shows its pair until q ends it. "--stop" ends it through the
// run-time error stop instead.

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/record_file.h"
#include "platform/terminal.h"
#include "toolkit/dialogs.h"
#include "toolkit/field_editors.h"
#include "toolkit/program.h"
#include "toolkit/screen.h"
#include "toolkit/screen_loop.h"

namespace {

using namespace zorvan;

std::string KeyCodes(toolkit::KeyStroke key) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X %02X", key.ascii, key.scan);
  return text;
}

// Every key shows its pair; q ends the demonstration once it has.
struct KeyCodesShown {};
constexpr toolkit::Command<KeyCodesShown> kKeyCodeRows[] = {
    {{platform::keys::kLetterA, [](toolkit::KeyStroke, toolkit::KeyStroke) { return true; }},
     [](KeyCodesShown&, toolkit::KeyStroke key) {
       toolkit::WriteAt(12, 18, 0, 7, "Last key: " + KeyCodes(key));
       return key.ascii == 'q' ? toolkit::Reaction::kClose : toolkit::Reaction::kStay;
     }},
};

int ToolkitDemo(bool stop) {
  toolkit::HideCursor();
  toolkit::WriteAt(1, 1, 7, 0, toolkit::TitleLine());
  toolkit::DrawBox(1, 15, 10, 4, 70, 8);
  toolkit::WriteAt(30, 5, 1, 14, "Toolkit demonstration");
  // Glyphs a terminal would take for controls if they were sent as bytes.
  toolkit::WriteAt(12, 7, 1, 15, "Glyphs: \x01\x02\x1b\x7f\x9b\xb0\xdb\xff|");
  if (stop) platform::RecordFile::Open("MISSING.DAT", 1);

  const bool yes = toolkit::Confirm("Edit the text line ?");
  toolkit::WriteAt(12, 10, 0, 7, std::string("Answer: ") + (yes ? "YES" : "NO"));
  toolkit::FieldResult<std::string> edited{"toolkit", platform::keys::kEnter};
  if (yes) {
    toolkit::ShowCursor();
    edited = toolkit::EditLine(20, 12, 30, 40, edited.value, false);
    toolkit::HideCursor();
  }
  toolkit::WriteAt(12, 14, 0, 7, "Text: [" + edited.value + "] ended by " + KeyCodes(edited.key));
  // Each key shows its pair, so that tests can see what the decoder made of it.
  toolkit::WriteAt(12, 16, 0, 15, "Keys show their codes; q ends.");
  KeyCodesShown shown;
  toolkit::RunScreen(shown, toolkit::ScreenLoop<KeyCodesShown>{.keys = kKeyCodeRows});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool stop = argc > 1 && std::string_view(argv[1]) == "--stop";
  return platform::RunOnTerminal([&](platform::Console& console, std::string& message) {
    return toolkit::RunProgram(console, [&] { return ToolkitDemo(stop); }, &message);
  });
}
