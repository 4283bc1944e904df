#pragma once

#include <string_view>
#include <utility>

namespace zorvan::platform {

// Bytes that come in pieces, in order, so that a long input is never held whole.
class BytePieces {
 public:
  // The next piece, valid until the next call; empty at the end, and from then on.
  virtual std::string_view Next() = 0;

 protected:
  ~BytePieces() = default;
};

// A text already in memory, as one piece.
class WholeText final : public BytePieces {
 public:
  explicit WholeText(std::string_view text) : text_(text) {}
  std::string_view Next() override { return std::exchange(text_, {}); }

 private:
  std::string_view text_;
};

}  // namespace zorvan::platform
