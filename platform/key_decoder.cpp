#include "platform/key_decoder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace zorvan::platform {

namespace {

constexpr char kEscByte = 0x1B;

// Longest escape sequence waited for; anything longer is noise on the line.
constexpr std::size_t kMaxSequence = 64;

// The keys the terminal names by sequence rather than by the character they type.
// Keypad keys come in the two forms the terminal tells apart: the navigation keys
// (NumLock off) and the digits (NumLock on).
enum class Key : std::uint8_t {
  kCharacter,
  kInsert, kDelete, kHome, kEnd, kPageUp, kPageDown, kUp, kDown, kLeft, kRight,
  kPadInsert, kPadEnd, kPadDown, kPadPageDown, kPadLeft, kPadBegin, kPadRight, kPadHome,
  kPadUp, kPadPageUp, kPadDelete,
  kPad0, kPad1, kPad2, kPad3, kPad4, kPad5, kPad6, kPad7, kPad8, kPad9, kPadDecimal,
  kPadDivide, kPadMultiply, kPadSubtract, kPadAdd, kPadEnter,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kTab, kBackspace, kEsc, kEnter,
  kCount,
};

Key Offset(Key first, int steps) {
  return static_cast<Key>(static_cast<int>(first) + steps);
}

// A pair the keyboard read never delivers: the key has no code in that combination.
constexpr KeyStroke kNone{0x00, 0x00};

// The keyboard read's pairs for a key alone and with Shift, Ctrl or Alt.
struct BiosPairs {
  KeyStroke plain, shift, ctrl, alt;
};

constexpr BiosPairs kBiosPairs[] = {
    {},  // kCharacter: typed characters have their own rules
    {{0xE0, 0x52}, {0xE0, 0x52}, {0xE0, 0x92}, {0x00, 0xA2}},  // Insert
    {{0xE0, 0x53}, {0xE0, 0x53}, {0xE0, 0x93}, {0x00, 0xA3}},  // Delete
    {{0xE0, 0x47}, {0xE0, 0x47}, {0xE0, 0x77}, {0x00, 0x97}},  // Home
    {{0xE0, 0x4F}, {0xE0, 0x4F}, {0xE0, 0x75}, {0x00, 0x9F}},  // End
    {{0xE0, 0x49}, {0xE0, 0x49}, {0xE0, 0x84}, {0x00, 0x99}},  // PgUp
    {{0xE0, 0x51}, {0xE0, 0x51}, {0xE0, 0x76}, {0x00, 0xA1}},  // PgDn
    {{0xE0, 0x48}, {0xE0, 0x48}, {0xE0, 0x8D}, {0x00, 0x98}},  // Up
    {{0xE0, 0x50}, {0xE0, 0x50}, {0xE0, 0x91}, {0x00, 0xA0}},  // Down
    {{0xE0, 0x4B}, {0xE0, 0x4B}, {0xE0, 0x73}, {0x00, 0x9B}},  // Left
    {{0xE0, 0x4D}, {0xE0, 0x4D}, {0xE0, 0x74}, {0x00, 0x9D}},  // Right
    // Keypad, NumLock off, and then NumLock on. Shift swaps the two, as NumLock does;
    // Alt with a keypad digit is the digit's code. The decimal key with NumLock on
    // gives the comma of the programs' keyboards.
    {{0x00, 0x52}, {0x30, 0x52}, {0x00, 0x92}, kNone},         // keypad Ins
    {{0x00, 0x4F}, {0x31, 0x4F}, {0x00, 0x75}, {0x01, 0x00}},  // keypad End
    {{0x00, 0x50}, {0x32, 0x50}, {0x00, 0x91}, {0x02, 0x00}},  // keypad Down
    {{0x00, 0x51}, {0x33, 0x51}, {0x00, 0x76}, {0x03, 0x00}},  // keypad PgDn
    {{0x00, 0x4B}, {0x34, 0x4B}, {0x00, 0x73}, {0x04, 0x00}},  // keypad Left
    {{0x00, 0x4C}, {0x35, 0x4C}, {0x00, 0x8F}, {0x05, 0x00}},  // keypad 5
    {{0x00, 0x4D}, {0x36, 0x4D}, {0x00, 0x74}, {0x06, 0x00}},  // keypad Right
    {{0x00, 0x47}, {0x37, 0x47}, {0x00, 0x77}, {0x07, 0x00}},  // keypad Home
    {{0x00, 0x48}, {0x38, 0x48}, {0x00, 0x8D}, {0x08, 0x00}},  // keypad Up
    {{0x00, 0x49}, {0x39, 0x49}, {0x00, 0x84}, {0x09, 0x00}},  // keypad PgUp
    {{0x00, 0x53}, {0x2C, 0x53}, {0x00, 0x93}, kNone},         // keypad Del
    {{0x30, 0x52}, {0x00, 0x52}, {0x00, 0x92}, kNone},         // keypad 0
    {{0x31, 0x4F}, {0x00, 0x4F}, {0x00, 0x75}, {0x01, 0x00}},
    {{0x32, 0x50}, {0x00, 0x50}, {0x00, 0x91}, {0x02, 0x00}},
    {{0x33, 0x51}, {0x00, 0x51}, {0x00, 0x76}, {0x03, 0x00}},
    {{0x34, 0x4B}, {0x00, 0x4B}, {0x00, 0x73}, {0x04, 0x00}},
    {{0x35, 0x4C}, {0x00, 0x4C}, {0x00, 0x8F}, {0x05, 0x00}},
    {{0x36, 0x4D}, {0x00, 0x4D}, {0x00, 0x74}, {0x06, 0x00}},
    {{0x37, 0x47}, {0x00, 0x47}, {0x00, 0x77}, {0x07, 0x00}},
    {{0x38, 0x48}, {0x00, 0x48}, {0x00, 0x8D}, {0x08, 0x00}},
    {{0x39, 0x49}, {0x00, 0x49}, {0x00, 0x84}, {0x09, 0x00}},  // keypad 9
    {{0x2C, 0x53}, {0x00, 0x53}, {0x00, 0x93}, kNone},         // keypad decimal
    {{0x2F, 0xE0}, {0x2F, 0xE0}, {0x00, 0x95}, {0x00, 0xA4}},  // keypad /
    {{0x2A, 0x37}, {0x2A, 0x37}, {0x00, 0x96}, {0x00, 0x37}},  // keypad *
    {{0x2D, 0x4A}, {0x2D, 0x4A}, {0x00, 0x8E}, {0x00, 0x4A}},  // keypad -
    {{0x2B, 0x4E}, {0x2B, 0x4E}, {0x00, 0x90}, {0x00, 0x4E}},  // keypad +
    {{0x0D, 0xE0}, {0x0D, 0xE0}, {0x0A, 0xE0}, {0x00, 0xA6}},  // keypad Enter
    {{0x00, 0x3B}, {0x00, 0x54}, {0x00, 0x5E}, {0x00, 0x68}},  // F1
    {{0x00, 0x3C}, {0x00, 0x55}, {0x00, 0x5F}, {0x00, 0x69}},
    {{0x00, 0x3D}, {0x00, 0x56}, {0x00, 0x60}, {0x00, 0x6A}},
    {{0x00, 0x3E}, {0x00, 0x57}, {0x00, 0x61}, {0x00, 0x6B}},
    {{0x00, 0x3F}, {0x00, 0x58}, {0x00, 0x62}, {0x00, 0x6C}},
    {{0x00, 0x40}, {0x00, 0x59}, {0x00, 0x63}, {0x00, 0x6D}},
    {{0x00, 0x41}, {0x00, 0x5A}, {0x00, 0x64}, {0x00, 0x6E}},
    {{0x00, 0x42}, {0x00, 0x5B}, {0x00, 0x65}, {0x00, 0x6F}},
    {{0x00, 0x43}, {0x00, 0x5C}, {0x00, 0x66}, {0x00, 0x70}},
    {{0x00, 0x44}, {0x00, 0x5D}, {0x00, 0x67}, {0x00, 0x71}},  // F10
    {{0x00, 0x85}, {0x00, 0x87}, {0x00, 0x89}, {0x00, 0x8B}},  // F11
    {{0x00, 0x86}, {0x00, 0x88}, {0x00, 0x8A}, {0x00, 0x8C}},  // F12
    {{0x09, 0x0F}, {0x00, 0x0F}, {0x00, 0x94}, {0x00, 0xA5}},  // Tab
    {{0x08, 0x0E}, {0x08, 0x0E}, {0x7F, 0x0E}, {0x00, 0x0E}},  // Backspace
    {{0x1B, 0x01}, {0x1B, 0x01}, {0x1B, 0x01}, {0x00, 0x01}},  // Esc
    {{0x0D, 0x1C}, {0x0D, 0x1C}, {0x0A, 0x1C}, {0x00, 0x1C}},  // Enter
};
static_assert(std::size(kBiosPairs) == static_cast<std::size_t>(Key::kCount));

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// The modifier parameter is 1 + a bit set: 1 Shift, 2 Alt, 4 Ctrl. Super, CapsLock
// and NumLock (8, 64, 128) and the rest change nothing on the PC.
Modifiers ModifiersOf(std::uint32_t parameter) {
  std::uint32_t bits = parameter > 0 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

// One key as the terminal reported it, before it becomes a PC pair.
struct Press {
  Key key = Key::kCharacter;
  char32_t character = 0;  // with kCharacter
  Modifiers modifiers;
};

Press KeyPress(Key key, Modifiers modifiers = {}) { return {key, 0, modifiers}; }
Press CharacterPress(char32_t character, Modifiers modifiers = {}) {
  return {Key::kCharacter, character, modifiers};
}

// What a press gives: a key, or nothing.
struct Outcome {
  std::optional<KeyStroke> key = std::nullopt;
};

Outcome Deliver(KeyStroke key) {
  if (key == kNone) return {};
  return {key};
}

// The BIOS looks at Alt first, then Ctrl, then Shift.
Outcome NamedKey(Key key, Modifiers modifiers) {
  const BiosPairs& pairs = kBiosPairs[static_cast<int>(key)];
  if (modifiers.alt) return Deliver(pairs.alt);
  if (modifiers.ctrl) return Deliver(pairs.ctrl);
  if (modifiers.shift) return Deliver(pairs.shift);
  return Deliver(pairs.plain);
}

// A Ctrl letter (Ctrl+A is 1) comes as typed.
Outcome CtrlLetter(std::uint8_t code) {
  return {KeyStroke{code, MainRowKey('a' + code - 1).scan}};
}

Outcome CtrlCharacter(char32_t character) {
  const auto letter = [](char32_t first, char32_t c) { return static_cast<std::uint8_t>(c - first + 1); };
  if (character >= 'a' && character <= 'z') return CtrlLetter(letter('a', character));
  if (character >= 'A' && character <= 'Z') return CtrlLetter(letter('A', character));
  switch (character) {
    case '@': case '2': return {KeyStroke{0x00, 0x03}};
    case '[': return {KeyStroke{0x1B, 0x1A}};
    case '\\': return {KeyStroke{0x1C, 0x2B}};
    case ']': return {KeyStroke{0x1D, 0x1B}};
    case '^': case '6': return {KeyStroke{0x1E, 0x07}};
    case '_': case '-': return {KeyStroke{0x1F, 0x0C}};
    case ' ': return {MainRowKey(' ')};
    default: return {};
  }
}

// Alt with a key of the main keyboard gives its scan code alone; the number row
// has codes of its own (Alt+1 is 0x78 ... Alt+= is 0x83).
Outcome AltCharacter(char32_t character) {
  if (character < 0x20 || character > 0x7E) return {};
  if (character == ' ') return {MainRowKey(' ')};
  std::uint8_t scan = MainRowKey(static_cast<std::uint8_t>(character)).scan;
  if (scan >= 0x02 && scan <= 0x0D) scan += 0x76;
  return {KeyStroke{0x00, scan}};
}

// Shift of the US layout, for reports that name the unshifted key and no text.
char32_t Shifted(char32_t character) {
  constexpr std::string_view kPlain = "`1234567890-=[]\\;',./";
  constexpr std::string_view kShift = "~!@#$%^&*()_+{}|:\"<>?";
  if (character >= 'a' && character <= 'z') return character - 'a' + 'A';
  if (character < 0x80) {
    std::size_t at = kPlain.find(static_cast<char>(character));
    if (at != std::string_view::npos) return static_cast<unsigned char>(kShift[at]);
  }
  return character;
}

Outcome TypedCharacter(char32_t character, Modifiers modifiers) {
  if (modifiers.alt) return AltCharacter(character);
  if (modifiers.ctrl) return CtrlCharacter(character);
  if (modifiers.shift) character = Shifted(character);
  std::optional<std::uint8_t> code = UnicodeToCp437(character);
  if (!code) return {};
  return {MainRowKey(*code)};
}

Outcome Translate(const Press& press) {
  if (press.key == Key::kCharacter) return TypedCharacter(press.character, press.modifiers);
  return NamedKey(press.key, press.modifiers);
}

// A legacy control byte (or DEL): the key that sends it.
Press ControlBytePress(std::uint8_t byte) {
  const Modifiers ctrl{.ctrl = true};
  switch (byte) {
    case 0x00: return CharacterPress('@', ctrl);
    // Terminals set to send ^H for Backspace must still delete and clear; kitty's
    // protocol tells a real Ctrl+Backspace apart.
    case 0x08: return KeyPress(Key::kBackspace);
    case 0x09: return KeyPress(Key::kTab);
    case 0x0A: return KeyPress(Key::kEnter);  // tmux's keypad Enter; Ctrl+J is rare
    case 0x0D: return KeyPress(Key::kEnter);
    case 0x7F: return KeyPress(Key::kBackspace);
    default: break;
  }
  if (byte <= 0x1A) return CharacterPress(U'a' + byte - 1, ctrl);
  return CharacterPress(U"\\]^_"[byte - 0x1C], ctrl);
}


// What a reply to the start-up query says.
enum class Reply : std::uint8_t { kNone, kKittyFlags, kDeviceAttributes };

// One unit of the byte stream: a character, a control byte or an escape sequence.
struct Unit {
  std::size_t length = 0;  // 0: the bytes are the start of a unit still arriving
  std::vector<Press> presses;
  Reply reply = Reply::kNone;
  std::optional<MouseEvent> mouse = std::nullopt;
};

Unit Unfinished() { return {}; }
Unit Dropped(std::size_t length) { return {length, {}, Reply::kNone}; }
Unit Pressed(std::size_t length, Press press) { return {length, {press}, Reply::kNone}; }
Unit Clicked(std::size_t length, std::optional<MouseEvent> event) {
  return {length, {}, Reply::kNone, event};
}

std::uint8_t ByteAt(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

// UTF-8: well-formed characters only; a bad byte is dropped and decoding goes on
// with the byte after the last good one.
Unit ReadUtf8(std::string_view bytes) {
  const Utf8Unit unit = ReadUtf8Unit(bytes);
  if (unit.length == 0) return Unfinished();
  if (unit.malformed) return Dropped(unit.length);
  return Pressed(unit.length, CharacterPress(unit.character));
}

// The numbers of a parameter string "a:b;c;d:e" as groups split by ';', each split by ':'.
using Parameters = std::vector<std::vector<std::uint32_t>>;

Parameters ParseParameters(std::string_view text) {
  Parameters groups(1, std::vector<std::uint32_t>(1, 0));
  for (char c : text) {
    if (c == ';') {
      groups.emplace_back(1, 0);
    } else if (c == ':') {
      groups.back().push_back(0);
    } else if (c >= '0' && c <= '9') {
      std::uint32_t& value = groups.back().back();
      value = value > 100000000 ? value : value * 10 + (c - '0');  // saturate, never wrap
    }
  }
  return groups;
}

// The first number of group `index`, or `absent` when the group is missing or empty.
std::uint32_t ParameterAt(const Parameters& groups, std::size_t index, std::uint32_t absent) {
  if (index >= groups.size() || groups[index].front() == 0) return absent;
  return groups[index].front();
}

// Final bytes naming a key after CSI or SS3: cursor keys, Home, End, keypad 5, F1-F4.
std::optional<Key> CursorFinalKey(char final) {
  switch (final) {
    case 'A': return Key::kUp;
    case 'B': return Key::kDown;
    case 'C': return Key::kRight;
    case 'D': return Key::kLeft;
    case 'H': return Key::kHome;
    case 'F': return Key::kEnd;
    case 'E': return Key::kPadBegin;
    case 'G': return Key::kPadBegin;  // the Linux console's keypad 5
    case 'P': return Key::kF1;
    case 'Q': return Key::kF2;
    case 'R': return Key::kF3;
    case 'S': return Key::kF4;
    default: return std::nullopt;
  }
}

// SS3 finals of the keypad in application mode.
std::optional<Key> KeypadFinalKey(char final) {
  if (final >= 'p' && final <= 'y') return Offset(Key::kPad0, final - 'p');
  switch (final) {
    case 'M': return Key::kPadEnter;
    case 'j': return Key::kPadMultiply;
    case 'k': return Key::kPadAdd;
    case 'l': return Key::kPadAdd;  // the Linux console's keypad +
    case 'm': return Key::kPadSubtract;
    case 'n': return Key::kPadDecimal;
    case 'o': return Key::kPadDivide;
    default: return CursorFinalKey(final);
  }
}

// CSI number ~ (VT220, xterm, tmux, the Linux console, rxvt).
std::optional<Key> TildeKey(std::uint32_t number) {
  switch (number) {
    case 1: case 7: return Key::kHome;
    case 2: return Key::kInsert;
    case 3: return Key::kDelete;
    case 4: case 8: return Key::kEnd;
    case 5: return Key::kPageUp;
    case 6: return Key::kPageDown;
    case 11: case 12: case 13: case 14: case 15: return Offset(Key::kF1, number - 11);
    case 17: case 18: case 19: case 20: case 21: return Offset(Key::kF6, number - 17);
    case 23: return Key::kF11;
    case 24: return Key::kF12;
    default: return std::nullopt;
  }
}

// The key of a Unicode key code (CSI code u, CSI 27;m;code ~): kitty's codes for
// named keys in the private use area, or a character.
std::optional<Press> CodePress(std::uint32_t code, Modifiers modifiers) {
  constexpr std::uint32_t kPadFirst = 57399;  // KP_0
  switch (code) {
    case 9: return KeyPress(Key::kTab, modifiers);
    case 13: return KeyPress(Key::kEnter, modifiers);
    case 27: return KeyPress(Key::kEsc, modifiers);
    case 127: return KeyPress(Key::kBackspace, modifiers);
    default: break;
  }
  // KP_0..KP_9, KP_DECIMAL, KP_DIVIDE, KP_MULTIPLY, KP_SUBTRACT, KP_ADD, KP_ENTER
  if (code >= kPadFirst && code <= kPadFirst + 15) {
    return KeyPress(Offset(Key::kPad0, code - kPadFirst), modifiers);
  }
  // KP_LEFT, RIGHT, UP, DOWN, PAGE_UP, PAGE_DOWN, HOME, END, INSERT, DELETE, BEGIN
  constexpr Key kPadNavigation[] = {
      Key::kPadLeft, Key::kPadRight, Key::kPadUp,   Key::kPadDown,
      Key::kPadPageUp, Key::kPadPageDown, Key::kPadHome, Key::kPadEnd,
      Key::kPadInsert, Key::kPadDelete, Key::kPadBegin};
  if (code >= 57417 && code < 57417 + std::size(kPadNavigation)) {
    return KeyPress(kPadNavigation[code - 57417], modifiers);
  }
  // Other named keys (modifier keys alone, F13 and up, media keys), control codes
  // and numbers beyond Unicode are no keys for the PC.
  bool named = code >= 0xE000 && code <= 0xF8FF;
  if (named || code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0x10FFFF) {
    return std::nullopt;
  }
  return CharacterPress(code, modifiers);
}

// CSI code ; modifiers[:event] ; text u (kitty, xterm formatOtherKeys, tmux).
Unit KittyKey(std::size_t length, const Parameters& groups) {
  constexpr std::uint32_t kReleased = 3;
  if (groups.size() > 1 && groups[1].size() > 1 && groups[1][1] == kReleased) {
    return Dropped(length);
  }
  Modifiers modifiers = ModifiersOf(ParameterAt(groups, 1, 1));
  std::optional<Press> press = CodePress(groups[0].front(), modifiers);
  if (!press) return Dropped(length);
  // The text is what the key typed, with Shift and the layout applied.
  bool typed = press->key == Key::kCharacter && !modifiers.ctrl && !modifiers.alt;
  if (typed && groups.size() > 2) {
    Unit unit = Dropped(length);
    for (std::uint32_t character : groups[2]) {
      if (character != 0) unit.presses.push_back(CharacterPress(character));
    }
    return unit;
  }
  return Pressed(length, *press);
}

// A complete CSI sequence: `parameters` between CSI and `final`, which may start
// with a private marker.
Unit InterpretCsi(std::size_t length, std::string_view parameters, std::string_view intermediates,
                  char final) {
  if (!parameters.empty() && parameters.front() >= '<' && parameters.front() <= '?') {
    if (parameters.front() == '<' && intermediates.empty()) {
      return Clicked(length, SgrMouseReport(parameters.substr(1), final));
    }
    if (parameters.front() == '?' && intermediates.empty()) {
      if (final == 'u') return {length, {}, Reply::kKittyFlags};
      if (final == 'c') return {length, {}, Reply::kDeviceAttributes};
    }
    return Dropped(length);
  }
  if (!intermediates.empty()) return Dropped(length);
  Parameters groups = ParseParameters(parameters);
  Modifiers modifiers = ModifiersOf(ParameterAt(groups, 1, 1));
  if (final == 'u') return KittyKey(length, groups);
  if (final == '~') {
    std::uint32_t number = groups[0].front();
    if (number == 27 && groups.size() > 2) {  // xterm modifyOtherKeys
      std::optional<Press> press = CodePress(groups[2].front(), modifiers);
      return press ? Pressed(length, *press) : Dropped(length);
    }
    std::optional<Key> key = TildeKey(number);
    return key ? Pressed(length, KeyPress(*key, modifiers)) : Dropped(length);
  }
  if (final == 'Z') {
    modifiers.shift = true;
    return Pressed(length, KeyPress(Key::kTab, modifiers));
  }
  // A count other than 1 before a cursor final is a report (cursor position), no key.
  std::optional<Key> key = CursorFinalKey(final);
  if (!key || ParameterAt(groups, 0, 1) != 1) return Dropped(length);
  return Pressed(length, KeyPress(*key, modifiers));
}

bool IsParameterByte(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediateByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool IsFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// `bytes` starts with ESC [ M: a mouse report of the older form, three bytes more,
// any value each.
Unit ReadLegacyMouseReport(std::string_view bytes) {
  constexpr std::size_t kLength = 6;
  if (bytes.size() < kLength) return Unfinished();
  return Clicked(kLength, LegacyMouseReport(ByteAt(bytes, 3), ByteAt(bytes, 4), ByteAt(bytes, 5)));
}

// `bytes` starts with ESC [. A byte that cannot belong to a sequence ends it
// unfinished: the sequence is dropped and the byte decoded on its own.
Unit ReadCsi(std::string_view bytes) {
  std::size_t at = 2;
  if (at < bytes.size() && bytes[at] == 'M') return ReadLegacyMouseReport(bytes);
  if (at < bytes.size() && bytes[at] == '[') {  // the Linux console's F1-F5: ESC [ [ A..E
    if (at + 1 >= bytes.size()) return Unfinished();
    char final = bytes[at + 1];
    if (final >= 'A' && final <= 'E') return Pressed(4, KeyPress(Offset(Key::kF1, final - 'A')));
    return Dropped(IsFinalByte(final) ? 4 : 3);
  }
  while (at < bytes.size() && IsParameterByte(ByteAt(bytes, at))) ++at;
  std::size_t parametersEnd = at;
  while (at < bytes.size() && IsIntermediateByte(ByteAt(bytes, at))) ++at;
  if (at >= bytes.size()) return at > kMaxSequence ? Dropped(at) : Unfinished();
  if (!IsFinalByte(ByteAt(bytes, at))) {
    // ESC [ and something else: Alt+[ was typed.
    return at == 2 ? Pressed(2, CharacterPress('[', {.alt = true})) : Dropped(at);
  }
  return InterpretCsi(at + 1, bytes.substr(2, parametersEnd - 2),
                      bytes.substr(parametersEnd, at - parametersEnd), bytes[at]);
}

// `bytes` starts with ESC O: SS3, with an optional modifier (xterm's ESC O 5 M).
Unit ReadSs3(std::string_view bytes) {
  std::size_t at = 2;
  while (at < bytes.size() && IsParameterByte(ByteAt(bytes, at))) ++at;
  if (at >= bytes.size()) return at > kMaxSequence ? Dropped(at) : Unfinished();
  if (!IsFinalByte(ByteAt(bytes, at))) {
    // ESC O and something else: Alt+O was typed.
    return at == 2 ? Pressed(2, CharacterPress('O', {.alt = true})) : Dropped(at);
  }
  Parameters groups = ParseParameters(bytes.substr(2, at - 2));
  Modifiers modifiers = ModifiersOf(groups.back().front());
  std::optional<Key> key = KeypadFinalKey(bytes[at]);
  return key ? Pressed(at + 1, KeyPress(*key, modifiers)) : Dropped(at + 1);
}

Unit ReadUnit(std::string_view bytes);

// ESC followed by more: a sequence, or Alt with the key that follows.
Unit ReadEscape(std::string_view bytes) {
  if (bytes.size() < 2) return Unfinished();
  std::uint8_t next = ByteAt(bytes, 1);
  if (next == '[') return ReadCsi(bytes);
  if (next == 'O') return ReadSs3(bytes);
  if (next == kEscByte) {
    // ESC ESC [ ... is Alt with a cursor or function key; ESC ESC alone Alt+Esc.
    if (bytes.size() < 3) return Unfinished();
    if (bytes[2] != '[' && bytes[2] != 'O') return Pressed(2, KeyPress(Key::kEsc, {.alt = true}));
  }
  Unit unit = ReadUnit(bytes.substr(1));
  if (unit.length == 0) return unit;
  ++unit.length;
  for (Press& press : unit.presses) press.modifiers.alt = true;
  return unit;
}

Unit ReadUnit(std::string_view bytes) {
  std::uint8_t first = ByteAt(bytes, 0);
  if (first == kEscByte) return ReadEscape(bytes);
  if (IsControlCode(first)) return Pressed(1, ControlBytePress(first));
  if (first < 0x80) return Pressed(1, CharacterPress(first));
  return ReadUtf8(bytes);
}

// What the rest of the input means when nothing more came within the Esc pause.
// Everything but a lone ESC or a short ESC prefix is an unfinished sequence, dropped.
std::optional<Press> ResolveUnfinished(std::string_view bytes) {
  if (bytes == "\x1b") return KeyPress(Key::kEsc);
  if (bytes == "\x1b\x1b") return KeyPress(Key::kEsc, {.alt = true});
  if (bytes == "\x1b[") return CharacterPress('[', {.alt = true});
  if (bytes == "\x1bO") return CharacterPress('O', {.alt = true});
  return std::nullopt;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::optional<std::chrono::milliseconds> arrival) {
  arrival_ = arrival;
  pending_ += bytes;
  Decode();
}

void KeyDecoder::Timeout() {
  std::optional<Press> press = ResolveUnfinished(pending_);
  pending_.clear();
  if (!press) return;
  Accept(Translate(*press).key);
}

bool KeyDecoder::AwaitingMore() const { return !pending_.empty(); }

std::optional<KeyStroke> KeyDecoder::Next() {
  while (std::optional<InputEvent> event = NextInput()) {
    if (const KeyStroke* key = std::get_if<KeyStroke>(&*event)) return *key;
  }
  return std::nullopt;
}

std::optional<InputEvent> KeyDecoder::NextInput() {
  if (events_.empty()) return std::nullopt;
  InputEvent event = events_.front();
  events_.pop_front();
  return event;
}

bool KeyDecoder::HasKey() const {
  return std::any_of(events_.begin(), events_.end(), [](const InputEvent& event) {
    return std::holds_alternative<KeyStroke>(event);
  });
}

std::vector<KeyStroke> KeyDecoder::DropKeys() {
  std::vector<KeyStroke> dropped;
  for (const InputEvent& event : events_) {
    if (const KeyStroke* key = std::get_if<KeyStroke>(&event)) dropped.push_back(*key);
  }
  events_.clear();
  return dropped;
}

void KeyDecoder::Accept(std::optional<KeyStroke> key) {
  if (key) events_.push_back(*key);
}

void KeyDecoder::Decode() {
  std::string_view bytes = pending_;
  std::size_t start = 0;
  while (start < bytes.size()) {
    Unit unit = ReadUnit(bytes.substr(start));
    if (unit.length == 0) break;
    start += unit.length;
    if (unit.mouse) events_.push_back(clicks_.Count(*unit.mouse, arrival_));
    if (unit.reply == Reply::kKittyFlags) sawKittyReply_ = true;
    if (unit.reply == Reply::kDeviceAttributes) sawDeviceAttributes_ = true;
    for (const Press& press : unit.presses) {
      Accept(Translate(press).key);
    }
  }
  pending_.erase(0, start);
}

}  // namespace zorvan::platform
