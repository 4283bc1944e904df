#pragma once

#include <algorithm>
#include <functional>
#include <span>
#include <variant>

#include "platform/console.h"
#include "toolkit/commands.h"
#include "toolkit/screen.h"

namespace zorvan::toolkit {

// How a screen reads its keys: its rows, its mouse rows, how it draws its state, and
// what it does around each key it reads. The loop reads the event, gives it to the
// first row that answers, and acts on the reaction the row returns.
template <class Screen>
struct ScreenLoop {
  CommandTable<Screen> keys;
  // Rows that close the screen once its own row has had the key: the keys that end
  // a field, which the form or dialog around it supplies.
  CommandTable<Screen> ends = {};
  // A screen without mouse rows passes the mouse over, as a key read does.
  MouseTable<Screen> mouse = {};
  // Draws the screen's state on kRedraw.
  void (*draw)(Screen& screen) = nullptr;
  // Runs before each read: what the screen settles once the last event's result shows.
  void (*waiting)(Screen& screen) = nullptr;
  // Runs each event's rows (dispatch) inside what the screen must keep around them:
  // the list watches its file and its undo step; what it returns is the reaction.
  Reaction (*around)(Screen& screen, const platform::InputEvent& input,
                     const std::function<Reaction()>& dispatch) = nullptr;
};

namespace loop_detail {

inline Reaction Later(Reaction a, Reaction b) { return std::max(a, b); }

template <class Screen>
Reaction RunKey(const ScreenLoop<Screen>& loop, Screen& screen, KeyStroke key) {
  Reaction reaction = Reaction::kStay;
  if (const Command<Screen>* row = CommandFor(loop.keys, screen, key)) {
    reaction = row->run(screen, key);
  }
  if (reaction == Reaction::kClose) return reaction;
  if (const Command<Screen>* end = CommandFor(loop.ends, screen, key)) {
    reaction = Later(reaction, end->run(screen, key));
  }
  return reaction;
}

template <class Screen>
Reaction Dispatch(const ScreenLoop<Screen>& loop, Screen& screen, const platform::InputEvent& input) {
  if (const auto* mouse = std::get_if<platform::MouseEvent>(&input)) {
    const MouseCommand<Screen>* row = MouseCommandFor(loop.mouse, screen, *mouse);
    return row ? row->run(screen, *mouse) : Reaction::kStay;
  }
  return RunKey(loop, screen, std::get<KeyStroke>(input));
}

}  // namespace loop_detail

// The one key loop: runs the screen until a row closes it, and returns the event that
// did (a key, or the mouse event for a mouse row).
template <class Screen>
platform::InputEvent RunScreen(Screen& screen, const ScreenLoop<Screen>& loop) {
  for (;;) {
    if (loop.waiting) loop.waiting(screen);
    const platform::InputEvent input =
        loop.mouse.empty() ? platform::InputEvent(ReadKey()) : ReadInput();
    const std::function<Reaction()> dispatch = [&] {
      return loop_detail::Dispatch(loop, screen, input);
    };
    const Reaction reaction = loop.around ? loop.around(screen, input, dispatch) : dispatch();
    if (reaction == Reaction::kClose) return input;
    if (reaction == Reaction::kRedraw && loop.draw) loop.draw(screen);
  }
}

// The key that closed a screen; none where a mouse row closed it.
inline KeyStroke ClosingKey(const platform::InputEvent& input) {
  const KeyStroke* key = std::get_if<KeyStroke>(&input);
  return key ? *key : KeyStroke{};
}

// Waits for any key, as a notice does that closes on one.
void WaitForAnyKey();

// The keys every screen answers the same, wherever a key is read, before the screen
// sees it: Ctrl+L sends the whole screen again, for a terminal another program has
// written over. Its line on a help page is its keypad-page line.
std::span<const Command<platform::Console>> EveryScreensCommands();

}  // namespace zorvan::toolkit
