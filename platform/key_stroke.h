#pragma once

#include <cstdint>
#include <ostream>

namespace zorvan::platform {

// One key as the PC keyboard read delivers it: grey cursor and editing keys come
// with ASCII 0xE0, function keys and keypad keys with NumLock off with ASCII 0,
// keypad keys with NumLock on with their character.
struct KeyStroke {
  std::uint8_t ascii = 0;
  std::uint8_t scan = 0;

  friend bool operator==(KeyStroke, KeyStroke) = default;
};

// Prints "{0xE0 0x52}" so that a failed test reads as key codes.
std::ostream& operator<<(std::ostream& out, KeyStroke key);

}  // namespace zorvan::platform

namespace zorvan::platform {

// The pair a printable character or control byte gives on the main keyboard of a
// US layout: 'a' is (0x61, 0x1E), '2' is (0x32, 0x03), Ctrl+A (0x01) is (0x01, 0x1E).
KeyStroke MainRowKey(std::uint8_t character);

// The ASCII and scan codes the programs test, by name.
namespace codes {
inline constexpr std::uint8_t kBackspace = 0x08;
inline constexpr std::uint8_t kTab = 0x09;
inline constexpr std::uint8_t kEnter = 0x0D;
inline constexpr std::uint8_t kEsc = 0x1B;
inline constexpr std::uint8_t kGrey = 0xE0;  // the ASCII code of the grey keys
inline constexpr std::uint8_t kUpScan = 0x48;
inline constexpr std::uint8_t kDownScan = 0x50;
inline constexpr std::uint8_t kPageUpScan = 0x49;
inline constexpr std::uint8_t kPageDownScan = 0x51;
inline constexpr std::uint8_t kLeftScan = 0x4B;
inline constexpr std::uint8_t kRightScan = 0x4D;
inline constexpr std::uint8_t kDeleteScan = 0x53;
}  // namespace codes

// Named keys as the keyboard read delivers them.
namespace keys {
inline constexpr KeyStroke kEsc{0x1B, 0x01};
inline constexpr KeyStroke kEnter{0x0D, 0x1C};
inline constexpr KeyStroke kTab{0x09, 0x0F};
inline constexpr KeyStroke kBackspace{0x08, 0x0E};
inline constexpr KeyStroke kUp{0xE0, 0x48};
inline constexpr KeyStroke kDown{0xE0, 0x50};
inline constexpr KeyStroke kLeft{0xE0, 0x4B};
inline constexpr KeyStroke kRight{0xE0, 0x4D};
inline constexpr KeyStroke kHome{0xE0, 0x47};
inline constexpr KeyStroke kEnd{0xE0, 0x4F};
inline constexpr KeyStroke kPageUp{0xE0, 0x49};
inline constexpr KeyStroke kPageDown{0xE0, 0x51};
inline constexpr KeyStroke kInsert{0xE0, 0x52};
inline constexpr KeyStroke kDelete{0xE0, 0x53};
inline constexpr KeyStroke kF1{0x00, 0x3B};
inline constexpr KeyStroke kF2{0x00, 0x3C};
inline constexpr KeyStroke kF3{0x00, 0x3D};
inline constexpr KeyStroke kF4{0x00, 0x3E};
inline constexpr KeyStroke kF5{0x00, 0x3F};
inline constexpr KeyStroke kF6{0x00, 0x40};
inline constexpr KeyStroke kF7{0x00, 0x41};
inline constexpr KeyStroke kF9{0x00, 0x43};
inline constexpr KeyStroke kKeypadEnter{0x0D, 0xE0};
inline constexpr KeyStroke kKeypadPlus{0x2B, 0x4E};
inline constexpr KeyStroke kKeypadMinus{0x2D, 0x4A};
inline constexpr KeyStroke kKeypadStar{0x2A, 0x37};
inline constexpr KeyStroke kKeypadSlash{0x2F, 0xE0};
inline constexpr KeyStroke kKeypadIns{0x30, 0x52};       // keypad 0 with NumLock on
inline constexpr KeyStroke kKeypadDecimal{0x2C, 0x53};   // keypad decimal with NumLock on
inline constexpr KeyStroke kKeypadInsNumLockOff{0x00, 0x52};
inline constexpr KeyStroke kKeypadDown{0x00, 0x50};      // NumLock off
inline constexpr KeyStroke kLetterA{0x61, 0x1E};
inline constexpr KeyStroke kDigit0{0x30, 0x0B};
// Ctrl letters as the main keyboard gives them: the code 1-26 and the letter's scan.
inline constexpr KeyStroke kCtrlC{0x03, 0x2E};
inline constexpr KeyStroke kCtrlD{0x04, 0x20};
inline constexpr KeyStroke kCtrlE{0x05, 0x12};
inline constexpr KeyStroke kCtrlG{0x07, 0x22};
inline constexpr KeyStroke kCtrlL{0x0C, 0x26};
inline constexpr KeyStroke kCtrlN{0x0E, 0x31};
inline constexpr KeyStroke kCtrlO{0x0F, 0x18};
inline constexpr KeyStroke kCtrlT{0x14, 0x14};
inline constexpr KeyStroke kCtrlU{0x15, 0x16};
inline constexpr KeyStroke kCtrlX{0x18, 0x2D};
inline constexpr KeyStroke kCtrlZ{0x1A, 0x2C};
}  // namespace keys

// The letter of a Ctrl letter key (Ctrl+D gives 'D'); 0 for any other key.
char CtrlLetterOf(KeyStroke key);

// The bytes the character-stream read gives for a key: its ASCII code, or 0 and then
// its scan code for a key with ASCII 0 or 0xE0. The second is 0 when there is none.
struct CharacterCodes {
  std::uint8_t first;
  std::uint8_t second;
  std::uint8_t count;
};
CharacterCodes CharacterCodesOf(KeyStroke key);

}  // namespace zorvan::platform
