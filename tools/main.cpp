// zorfix: writes BBS directories of our own making for the demo and the tests.
//
//   zorfix demo DIR                      the demo BBS
//   zorfix build DIR DESCRIPTION-FILE    a BBS from a description ("-": standard input)
//   zorfix numbered DIR MESSAGES FILES   "Area 1" ... message and file areas

#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/fixture_builder.h"

namespace {

using zorvan::fixtures::BbsContents;

// Kept apart from kFailure so that a script can tell a malformed command line (2) from a command
// that threw while running (1).
constexpr int kUsageError = 2;
constexpr int kFailure = 1;

const char kUsage[] =
    "usage: zorfix demo DIR\n"
    "       zorfix build DIR DESCRIPTION-FILE   (- reads standard input)\n"
    "       zorfix numbered DIR MESSAGES FILES\n";

std::string ReadDescription(const std::string& name) {
  std::ostringstream text;
  // Empty input is no error here: inserting an empty buffer only sets the fail bit on the local
  // stream, and str() still returns "".
  if (name == "-") {
    text << std::cin.rdbuf();
  } else {
    std::ifstream file(name, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + name);
    text << file.rdbuf();
  }
  return text.str();
}

int ParseCount(const std::string& text) {
  int count = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  // from_chars stops at the first character that doesn't fit, so the end check is what rejects
  // "12x"; "-3" parses and falls to the sign check, "" and out-of-range numbers to the error code.
  // "0" passes.
  if (error != std::errc{} || end != text.data() + text.size() || count < 0) {
    throw std::invalid_argument("not a count: " + text);
  }
  return count;
}

// Groups and addresses stay empty, while both settings columns keep their default of 1.
BbsContents NumberedBbs(int messages, int files) {
  BbsContents bbs;
  bbs.messageAreas = zorvan::fixtures::NumberedMessageAreas(messages);
  bbs.fileAreas = zorvan::fixtures::NumberedFileAreas(files);
  return bbs;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    // The size is tested first, so args[0] isn't read when no arguments were given.
    if (args.size() == 2 && args[0] == "demo") {
      zorvan::fixtures::WriteBbsDirectory(args[1], zorvan::fixtures::DemoBbs());
    } else if (args.size() == 3 && args[0] == "build") {
      zorvan::fixtures::WriteBbsDirectory(
          args[1], zorvan::fixtures::ParseBbsDescription(ReadDescription(args[2])));
    } else if (args.size() == 4 && args[0] == "numbered") {
      // Both counts are parsed before the call, so a bad one throws before anything is written.
      zorvan::fixtures::WriteBbsDirectory(args[1],
                                          NumberedBbs(ParseCount(args[2]), ParseCount(args[3])));
    } else {
      std::cerr << kUsage;
      return kUsageError;
    }
  } catch (const std::exception& error) {
    std::cerr << "zorfix: " << error.what() << "\n";
    return kFailure;
  }
  return 0;
}
