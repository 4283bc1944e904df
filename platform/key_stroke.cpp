#include "platform/key_stroke.h"

#include <cstdio>

namespace zorvan::platform {

std::ostream& operator<<(std::ostream& out, KeyStroke key) {
  char text[16];
  std::snprintf(text, sizeof text, "{0x%02X 0x%02X}", key.ascii, key.scan);
  return out << text;
}

}  // namespace zorvan::platform

namespace zorvan::platform {

namespace {

// Scan codes of the US layout, by character 0x20..0x7E.
constexpr std::uint8_t kPrintableScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 - 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

}  // namespace

KeyStroke MainRowKey(std::uint8_t character) {
  if (character >= 0x20 && character <= 0x7E) {
    return {character, kPrintableScan[character - 0x20]};
  }
  switch (character) {
    case 0x09: return keys::kTab;
    case 0x0D: return keys::kEnter;
    case 0x1B: return keys::kEsc;
    case 0x7F: return keys::kBackspace;
    default: break;
  }
  if (character >= 0x01 && character <= 0x1A) {  // Ctrl+letter
    return {character, kPrintableScan['a' - 0x20 + character - 1]};
  }
  // Other bytes (CP437 letters typed as UTF-8 among them) come without a scan code.
  return {character, 0};
}

}  // namespace zorvan::platform

namespace zorvan::platform {

char CtrlLetterOf(KeyStroke key) {
  if (key.ascii < 0x01 || key.ascii > 0x1A) return 0;
  if (MainRowKey(key.ascii) != key) return 0;
  return static_cast<char>('A' + key.ascii - 1);
}

CharacterCodes CharacterCodesOf(KeyStroke key) {
  if (key.ascii == 0 || key.ascii == codes::kGrey) return {0, key.scan, 2};
  return {key.ascii, 0, 1};
}

}  // namespace zorvan::platform
