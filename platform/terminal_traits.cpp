#include "platform/terminal_traits.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

// The terminfo interface defines a macro for every capability name; it comes last
// and only here.
#include <term.h>

namespace zorvan::platform {

namespace {

constexpr int kLeastColours = 8;

// A capability string without its padding ("$<5>"), which only slow terminals on a
// serial line needed; "" where the terminal has none.
std::string StringCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
  std::string text;
  for (std::string_view rest(value); !rest.empty();) {
    const std::size_t padding = rest.starts_with("$<") ? rest.find('>') : std::string_view::npos;
    if (padding != std::string_view::npos) {
      rest.remove_prefix(padding + 1);
    } else {
      text += rest.front();
      rest.remove_prefix(1);
    }
  }
  return text;
}

bool NoColourAsked() {
  const char* noColour = std::getenv("NO_COLOR");
  return noColour != nullptr && *noColour != '\0';
}

bool NamesUtf8(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// The name of the locale for characters, as the C library chooses it.
std::string_view LocaleName() {
  for (const char* value : {std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")}) {
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

// The character set of the locale the environment names, without changing the
// program's own locale (which would change how its text functions treat bytes). A
// locale not installed here (as ssh often passes one on) goes by its name.
bool LocaleIsUtf8() {
  const locale_t chosen = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (chosen == static_cast<locale_t>(0)) return NamesUtf8(LocaleName());
  const bool utf8 = NamesUtf8(nl_langinfo_l(CODESET, chosen));
  freelocale(chosen);
  return utf8;
}

// Reads the entry of TERM; false where there is none.
bool ReadTerminfo(TerminalTraits& traits) {
  int status = 0;
  if (std::getenv("TERM") == nullptr ||
      setupterm(nullptr, STDOUT_FILENO, &status) != 0) {
    return false;
  }
  traits.erasesInBackground = tigetflag("bce") > 0;
  traits.colours = tigetnum("colors") >= kLeastColours;
  traits.lineDrawingSetup = StringCapability("enacs");
  traits.lineDrawingOn = StringCapability("smacs");
  traits.lineDrawingOff = StringCapability("rmacs");
  traits.lineDrawingPairs = StringCapability("acsc");
  del_curterm(cur_term);
  return true;
}

}  // namespace

TerminalTraits DescribeTerminal() {
  TerminalTraits traits;
  const bool known = ReadTerminfo(traits);
  if (NoColourAsked()) traits.colours = false;
  if (!LocaleIsUtf8()) {
    const bool lineDrawing = known && !traits.lineDrawingOn.empty() &&
                             !traits.lineDrawingOff.empty() && !traits.lineDrawingPairs.empty();
    traits.characters = lineDrawing ? CharacterSet::kLineDrawing : CharacterSet::kAscii;
  }
  return traits;
}

}  // namespace zorvan::platform
