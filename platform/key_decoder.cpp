#include "platform/key_decoder.h"

namespace zorvan::platform {

void KeyDecoder::Feed(std::string_view bytes) {
  pending_ += bytes;
  Decode();
}

void KeyDecoder::Timeout() {}
bool KeyDecoder::AwaitingMore() const { return !pending_.empty(); }

std::optional<KeyStroke> KeyDecoder::Next() {
  if (keys_.empty()) return std::nullopt;
  KeyStroke key = keys_.front();
  keys_.pop_front();
  return key;
}

bool KeyDecoder::TakeRepaintRequest() {
  bool requested = repaintRequested_;
  repaintRequested_ = false;
  return requested;
}

void KeyDecoder::Decode() {}

}  // namespace zorvan::platform
