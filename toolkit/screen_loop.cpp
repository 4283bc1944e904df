/*
 * Supplies the table of keys that ReadInput runs before a screen sees them, here Ctrl+L alone, and
 * a wait that throws away the key it reads.
 */
#include "toolkit/screen_loop.h"

namespace zorvan::toolkit {

void WaitForAnyKey() { ReadKey(); }

namespace {

constexpr Command<platform::Console> kEveryScreensCommands[] = {
    {.key = Exactly(platform::keys::kCtrlL),
     .run = [](platform::Console& console) { console.Repaint(); },
     .ctrl = platform::keys::kCtrlL,
     .help = {.command = "REPAINT THE SCREEN"},
     .keypadHelp = {.column = 4, .row = 16}},
};

}  // namespace

std::span<const Command<platform::Console>> EveryScreensCommands() { return kEveryScreensCommands; }

}  // namespace zorvan::toolkit
