#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_stroke.h"
#include "platform/mouse.h"

namespace zorvan::platform {

// Turns the terminal's byte stream into KeyStrokes as the PC keyboard read delivers
// them, and the terminal's mouse reports into MouseEvents. A pure function of the bytes
// fed, their arrival times and the timeouts signalled: it never reads a file
// descriptor or a clock.
class KeyDecoder {
 public:
  // Appends bytes read from the terminal and decodes every complete key and mouse
  // report in them. The time they arrived at, on a steady clock, tells double clicks.
  void Feed(std::string_view bytes,
            std::optional<std::chrono::milliseconds> arrival = std::nullopt);
  // The Esc pause ran out with nothing more received: a pending lone ESC is the
  // Esc key, ESC ESC is Alt+Esc, ESC [ and ESC O are Alt+[ and Alt+O; any other
  // half sequence is dropped, so the next key decodes on its own.
  void Timeout();
  // True while bytes of an unfinished sequence wait for more input or a Timeout.
  bool AwaitingMore() const;
  // How many bytes wait; it stays small whatever the line brings.
  std::size_t PendingSize() const { return pending_.size(); }

  // The next decoded key, if any; mouse events before it are passed over.
  std::optional<KeyStroke> Next();
  // The next decoded key or mouse event, if any.
  std::optional<InputEvent> NextInput();
  bool HasKey() const;
  bool HasInput() const { return !events_.empty(); }
  // Drops every complete key and mouse event, keeping a half-received sequence, and
  // returns the keys it dropped.
  std::vector<KeyStroke> DropKeys();
  // Replies to the start-up query: a kitty keyboard protocol report (CSI ? flags u)
  // and the primary device attributes (CSI ? ... c).
  bool SawKittyReply() const { return sawKittyReply_; }
  bool SawDeviceAttributes() const { return sawDeviceAttributes_; }

 private:
  // Decodes every complete unit of pending_, leaving an unfinished one.
  void Decode();
  void Accept(std::optional<KeyStroke> key);
  std::string pending_;
  std::deque<InputEvent> events_;
  std::optional<std::chrono::milliseconds> arrival_;
  ClickCounter clicks_;
  bool sawKittyReply_ = false;
  bool sawDeviceAttributes_ = false;
};

}  // namespace zorvan::platform
