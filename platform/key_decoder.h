#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/key_stroke.h"

namespace zorvan::platform {

// Turns the terminal's byte stream into KeyStrokes as the PC keyboard read delivers
// them. A pure function of the bytes fed and the timeouts signalled: it never reads
// a file descriptor or a clock.
class KeyDecoder {
 public:
  // Appends bytes read from the terminal and decodes every complete key in them.
  void Feed(std::string_view bytes);
  // The Esc pause ran out with nothing more received: a pending lone ESC is the
  // Esc key, ESC ESC is Alt+Esc, ESC [ and ESC O are Alt+[ and Alt+O; any other
  // half sequence is dropped, so the next key decodes on its own.
  void Timeout();
  // True while bytes of an unfinished sequence wait for more input or a Timeout.
  bool AwaitingMore() const;
  // How many bytes wait; it stays small whatever the line brings.
  std::size_t PendingSize() const { return pending_.size(); }

  // The next decoded key, if any.
  std::optional<KeyStroke> Next();
  bool HasKey() const { return !keys_.empty(); }
  // Drops every complete key, keeping a half-received sequence.
  void DropKeys() { keys_.clear(); }

  // Ctrl+L asks for the terminal to be repainted; taking the request clears it.
  bool TakeRepaintRequest();
  // Replies to the start-up query: a kitty keyboard protocol report (CSI ? flags u)
  // and the primary device attributes (CSI ? ... c).
  bool SawKittyReply() const { return sawKittyReply_; }
  bool SawDeviceAttributes() const { return sawDeviceAttributes_; }

 private:
  // Decodes every complete unit of pending_, leaving an unfinished one.
  void Decode();
  void Accept(std::optional<KeyStroke> key, bool repaint);
  std::string pending_;
  std::deque<KeyStroke> keys_;
  bool repaintRequested_ = false;
  bool sawKittyReply_ = false;
  bool sawDeviceAttributes_ = false;
};

}  // namespace zorvan::platform
