#pragma once

#include <optional>
#include <string>

namespace zorvan::platform {

// What a command started from a shell is given besides the data files.

// Makes the directory the current one; when it cannot, why ("No such file or
// directory").
std::optional<std::string> EnterDirectory(const std::string& path);

// The whole content of a file named on the command line, taken as given (relative to
// the current directory, no case folding); "-" is standard input. A file that cannot
// be read, or is larger than kLargestInput, ends the command with exit code 1 and a
// message naming it.
inline constexpr std::size_t kLargestInput = std::size_t{256} << 20;
std::string ReadInputFile(const std::string& path);

}  // namespace zorvan::platform
