#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_pieces.h"

namespace zorvan::platform {

// What a command started from a shell is given besides the data files.

// Makes the directory the current one; when it cannot, why ("No such file or
// directory").
std::optional<std::string> EnterDirectory(const std::string& path);

// A file named on the command line, taken as given (relative to the current
// directory, no case folding, links followed as RealFileName allows); "-" is standard
// input. It is opened and its first piece
// read when this is made, so that the name means what it meant where the command was
// started, whatever directory is entered later; the rest comes in pieces of 64 KiB. A
// file that cannot be opened or read, or holds more than `largest` bytes, ends the
// command with exit code 1 and a message naming it, once the first byte too many is
// read: an endless or sparse input is given up there.
class InputPieces final : public BytePieces {
 public:
  InputPieces(std::string path, std::size_t largest);
  ~InputPieces();
  InputPieces(const InputPieces&) = delete;
  InputPieces& operator=(const InputPieces&) = delete;

  const std::string& path() const { return path_; }
  std::string_view Next() override;

 private:
  std::string_view ReadPiece();

  std::string path_;
  int fd_;
  std::vector<char> block_;
  std::string_view first_;  // read when opened, not yet given
  std::size_t largest_;
  std::size_t total_ = 0;
  bool ended_ = false;
};

// All the pieces, joined.
std::string WholeInput(BytePieces& pieces);

}  // namespace zorvan::platform
