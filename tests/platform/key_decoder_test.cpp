/*
 * Feeds byte sequences as terminals send them to a KeyDecoder and compares the resulting keys with
 * pairs of character and scan code. Bytes() turns a readable notation into raw bytes, and
 * ExpectKeys() runs them through a fresh decoder for each way of cutting them in two. Large tables
 * drive most tests: grey against keypad keys, plain sequences, modifiers and Ctrl letters. The
 * later tests work a decoder by hand, because they depend on the order of Feed(), Timeout() and
 * DropKeys(), or on what the decoder still holds back.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace zorvan::platform {
namespace {

// Byte sequences are written as the terminals' measurements note them: "ESC [2~",
// "ESC OH", "^M" (0x0D), "DEL" (0x7F). Blanks are only for reading; "SP" is a blank.
std::string Bytes(std::string_view notation) {
  std::string bytes;
  // The words ESC, SP and DEL are tried before single characters, so a notation cannot spell those
  // letters as typed text. "ESC [2SPq" becomes the five bytes ESC, [, 2, blank and q.
  for (std::size_t at = 0; at < notation.size(); ++at) {
    std::string_view rest = notation.substr(at);
    if (rest[0] == ' ') continue;
    if (rest.starts_with("ESC")) {
      bytes += '\x1b';
      // The loop's own step adds one more, which makes three letters for ESC. The branches below
      // count the same way.
      at += 2;
    } else if (rest.starts_with("SP")) {
      bytes += ' ';
      at += 1;
    } else if (rest.starts_with("DEL")) {
      bytes += '\x7f';
      at += 2;
    } else if (rest.size() > 1 && rest[0] == '^' && rest[1] >= '@' && rest[1] <= '_') {
      // Caret notation is the character less 0x40: M is 0x4D, so ^M gives 0x0D, and ^^ gives 0x1E.
      // A caret before anything outside @ to _ stays a plain caret.
      bytes += static_cast<char>(rest[1] - '@');
      ++at;
    } else {
      // Anything else goes in byte by byte, so UTF-8 text and deliberately malformed bytes reach
      // the decoder unchanged.
      bytes += rest[0];
    }
  }
  return bytes;
}

// Drains the decoder: Next() hands out one key per call and returns nothing once the queue is
// empty. A second call without new input therefore gives an empty list.
std::vector<KeyStroke> TakeKeys(KeyDecoder& decoder) {
  std::vector<KeyStroke> keys;
  while (std::optional<KeyStroke> key = decoder.Next()) keys.push_back(*key);
  return keys;
}

// Decodes the bytes in one piece and split into two feeds at every byte boundary;
// each way must give the same keys and leave nothing waiting.
void ExpectKeys(std::string_view notation, const std::vector<KeyStroke>& expected) {
  SCOPED_TRACE("bytes: " + std::string(notation));
  std::string bytes = Bytes(notation);
  // Split 0 feeds an empty piece and then the whole, which is the one-feed case. A sequence of n
  // bytes makes n passes, so the notation must give at least one byte for anything to be checked.
  for (std::size_t split = 0; split < bytes.size(); ++split) {
    SCOPED_TRACE(split == 0 ? std::string("in one feed") : "split after " + std::to_string(split));
    KeyDecoder decoder;
    decoder.Feed(std::string_view(bytes).substr(0, split));
    // A cut between feeds is not a pause. Only Timeout() ends a waiting sequence, so ESC in one
    // feed and "a" in the next must still give Alt+A.
    decoder.Feed(std::string_view(bytes).substr(split));
    EXPECT_EQ(TakeKeys(decoder), expected);
    // A key that came out correctly could still leave bytes behind that would spoil the next one.
    EXPECT_FALSE(decoder.AwaitingMore());
  }
}

void ExpectKey(std::string_view notation, KeyStroke expected) { ExpectKeys(notation, {expected}); }

struct Case {
  std::string_view bytes;
  // The first byte is the character, the second the scan code. Keys without a character have 0x00
  // or 0xE0 first, and that byte tells twins apart: grey Home is E0 47, Home on the keypad is 00
  // 47.
  KeyStroke expected;
};

using namespace keys;

// Main-row pairs of the characters the keypad shares with it.
constexpr KeyStroke kMain0{0x30, 0x0B}, kMain1{0x31, 0x02}, kMain2{0x32, 0x03},
    kMain3{0x33, 0x04}, kMain4{0x34, 0x05}, kMain5{0x35, 0x06}, kMain6{0x36, 0x07},
    kMain7{0x37, 0x08}, kMain8{0x38, 0x09}, kMain9{0x39, 0x0A}, kMainDot{0x2E, 0x34},
    kMainSlash{0x2F, 0x35}, kMainStar{0x2A, 0x09}, kMainMinus{0x2D, 0x0C},
    kMainPlus{0x2B, 0x0D};
// Keypad keys as only kitty with its protocol tells them apart.
constexpr KeyStroke kPadEnd{0x00, 0x4F}, kPadPgDn{0x00, 0x51}, kPadLeft{0x00, 0x4B},
    kPad5Off{0x00, 0x4C}, kPadRight{0x00, 0x4D}, kPadHome{0x00, 0x47}, kPadUp{0x00, 0x48},
    kPadPgUp{0x00, 0x49}, kPadDel{0x00, 0x53};
// With NumLock on, a keypad digit carries the digit's character but the keypad's scan code: 7 is
// 37 47 here and 37 08 on the main row.
constexpr KeyStroke kPad1{0x31, 0x4F}, kPad2{0x32, 0x50}, kPad3{0x33, 0x51}, kPad4{0x34, 0x4B},
    kPad5{0x35, 0x4C}, kPad6{0x36, 0x4D}, kPad7{0x37, 0x47}, kPad8{0x38, 0x48},
    kPad9{0x39, 0x49};
// The same pair as kPad5Off: the middle key has no grey twin, so its sequences give this pair in
// each terminal column when NumLock is off.
constexpr KeyStroke kKeypad5{0x00, 0x4C};

// Grey keys against keypad keys, the same physical key in every terminal and mode.
struct CruxRow {
  std::string_view key;
  bool numLock;
  // Entry i belongs to the terminal named in kColumns[i]. The names are used only in failure
  // messages, so a change of order in one place alone would not fail a test but would report the
  // wrong terminal.
  std::array<Case, 7> columns;
};

// The order that the entries of each CruxRow follow.
constexpr std::array<std::string_view, 7> kColumns = {
    "xterm-default", "xterm-deckpam", "kitty-default", "kitty-k1",
    "kitty-k9",      "tmux-default",  "tmux-deckpam"};

// clang-format off
const CruxRow kCrux[] = {
  {"Insert", false, {{{"ESC [2~", kInsert}, {"ESC [2~", kInsert}, {"ESC [2~", kInsert}, {"ESC [2~", kInsert}, {"ESC [2~", kInsert}, {"ESC [2~", kInsert}, {"ESC [2~", kInsert}}}},
  {"Insert", true, {{{"ESC [2~", kInsert}, {"ESC [2~", kInsert}, {"ESC [2~", kInsert}, {"ESC [2;129~", kInsert}, {"ESC [2;129~", kInsert}, {"ESC [2~", kInsert}, {"ESC [2~", kInsert}}}},
  {"Delete", false, {{{"ESC [3~", kDelete}, {"ESC [3~", kDelete}, {"ESC [3~", kDelete}, {"ESC [3~", kDelete}, {"ESC [3~", kDelete}, {"ESC [3~", kDelete}, {"ESC [3~", kDelete}}}},
  {"Delete", true, {{{"ESC [3~", kDelete}, {"ESC [3~", kDelete}, {"ESC [3~", kDelete}, {"ESC [3;129~", kDelete}, {"ESC [3;129~", kDelete}, {"ESC [3~", kDelete}, {"ESC [3~", kDelete}}}},
  {"Home", false, {{{"ESC [H", kHome}, {"ESC OH", kHome}, {"ESC [H", kHome}, {"ESC [H", kHome}, {"ESC [H", kHome}, {"ESC [1~", kHome}, {"ESC [1~", kHome}}}},
  {"Home", true, {{{"ESC [H", kHome}, {"ESC OH", kHome}, {"ESC [H", kHome}, {"ESC [1;129H", kHome}, {"ESC [1;129H", kHome}, {"ESC [1~", kHome}, {"ESC [1~", kHome}}}},
  {"End", false, {{{"ESC [F", kEnd}, {"ESC OF", kEnd}, {"ESC [F", kEnd}, {"ESC [F", kEnd}, {"ESC [F", kEnd}, {"ESC [4~", kEnd}, {"ESC [4~", kEnd}}}},
  {"End", true, {{{"ESC [F", kEnd}, {"ESC OF", kEnd}, {"ESC [F", kEnd}, {"ESC [1;129F", kEnd}, {"ESC [1;129F", kEnd}, {"ESC [4~", kEnd}, {"ESC [4~", kEnd}}}},
  {"PgUp", false, {{{"ESC [5~", kPageUp}, {"ESC [5~", kPageUp}, {"ESC [5~", kPageUp}, {"ESC [5~", kPageUp}, {"ESC [5~", kPageUp}, {"ESC [5~", kPageUp}, {"ESC [5~", kPageUp}}}},
  {"PgUp", true, {{{"ESC [5~", kPageUp}, {"ESC [5~", kPageUp}, {"ESC [5~", kPageUp}, {"ESC [5;129~", kPageUp}, {"ESC [5;129~", kPageUp}, {"ESC [5~", kPageUp}, {"ESC [5~", kPageUp}}}},
  {"PgDn", false, {{{"ESC [6~", kPageDown}, {"ESC [6~", kPageDown}, {"ESC [6~", kPageDown}, {"ESC [6~", kPageDown}, {"ESC [6~", kPageDown}, {"ESC [6~", kPageDown}, {"ESC [6~", kPageDown}}}},
  {"PgDn", true, {{{"ESC [6~", kPageDown}, {"ESC [6~", kPageDown}, {"ESC [6~", kPageDown}, {"ESC [6;129~", kPageDown}, {"ESC [6;129~", kPageDown}, {"ESC [6~", kPageDown}, {"ESC [6~", kPageDown}}}},
  {"Up", false, {{{"ESC [A", kUp}, {"ESC OA", kUp}, {"ESC [A", kUp}, {"ESC [A", kUp}, {"ESC [A", kUp}, {"ESC [A", kUp}, {"ESC OA", kUp}}}},
  {"Up", true, {{{"ESC [A", kUp}, {"ESC OA", kUp}, {"ESC [A", kUp}, {"ESC [1;129A", kUp}, {"ESC [1;129A", kUp}, {"ESC [A", kUp}, {"ESC OA", kUp}}}},
  {"Down", false, {{{"ESC [B", kDown}, {"ESC OB", kDown}, {"ESC [B", kDown}, {"ESC [B", kDown}, {"ESC [B", kDown}, {"ESC [B", kDown}, {"ESC OB", kDown}}}},
  {"Down", true, {{{"ESC [B", kDown}, {"ESC OB", kDown}, {"ESC [B", kDown}, {"ESC [1;129B", kDown}, {"ESC [1;129B", kDown}, {"ESC [B", kDown}, {"ESC OB", kDown}}}},
  {"Left", false, {{{"ESC [D", kLeft}, {"ESC OD", kLeft}, {"ESC [D", kLeft}, {"ESC [D", kLeft}, {"ESC [D", kLeft}, {"ESC [D", kLeft}, {"ESC OD", kLeft}}}},
  {"Left", true, {{{"ESC [D", kLeft}, {"ESC OD", kLeft}, {"ESC [D", kLeft}, {"ESC [1;129D", kLeft}, {"ESC [1;129D", kLeft}, {"ESC [D", kLeft}, {"ESC OD", kLeft}}}},
  {"Right", false, {{{"ESC [C", kRight}, {"ESC OC", kRight}, {"ESC [C", kRight}, {"ESC [C", kRight}, {"ESC [C", kRight}, {"ESC [C", kRight}, {"ESC OC", kRight}}}},
  {"Right", true, {{{"ESC [C", kRight}, {"ESC OC", kRight}, {"ESC [C", kRight}, {"ESC [1;129C", kRight}, {"ESC [1;129C", kRight}, {"ESC [C", kRight}, {"ESC OC", kRight}}}},
  {"KP0 (Ins)", false, {{{"ESC [2~", kInsert}, {"ESC [2~", kInsert}, {"ESC [2~", kInsert}, {"ESC [57425u", kKeypadInsNumLockOff}, {"ESC [57425u", kKeypadInsNumLockOff}, {"ESC [2~", kInsert}, {"ESC [2~", kInsert}}}},
  {"KP0 (Ins)", true, {{{"0", kMain0}, {"0", kMain0}, {"0", kMain0}, {"0", kMain0}, {"ESC [57399;129u", kKeypadIns}, {"0", kMain0}, {"0", kMain0}}}},
  {"KP1 (End)", false, {{{"ESC [F", kEnd}, {"ESC OF", kEnd}, {"ESC [F", kEnd}, {"ESC [57424u", kPadEnd}, {"ESC [57424u", kPadEnd}, {"ESC [4~", kEnd}, {"ESC [4~", kEnd}}}},
  {"KP1 (End)", true, {{{"1", kMain1}, {"1", kMain1}, {"1", kMain1}, {"1", kMain1}, {"ESC [57400;129u", kPad1}, {"1", kMain1}, {"1", kMain1}}}},
  {"KP2 (Down)", false, {{{"ESC [B", kDown}, {"ESC OB", kDown}, {"ESC [B", kDown}, {"ESC [57420u", kKeypadDown}, {"ESC [57420u", kKeypadDown}, {"ESC [B", kDown}, {"ESC OB", kDown}}}},
  {"KP2 (Down)", true, {{{"2", kMain2}, {"2", kMain2}, {"2", kMain2}, {"2", kMain2}, {"ESC [57401;129u", kPad2}, {"2", kMain2}, {"2", kMain2}}}},
  {"KP3 (PgDn)", false, {{{"ESC [6~", kPageDown}, {"ESC [6~", kPageDown}, {"ESC [6~", kPageDown}, {"ESC [57422u", kPadPgDn}, {"ESC [57422u", kPadPgDn}, {"ESC [6~", kPageDown}, {"ESC [6~", kPageDown}}}},
  {"KP3 (PgDn)", true, {{{"3", kMain3}, {"3", kMain3}, {"3", kMain3}, {"3", kMain3}, {"ESC [57402;129u", kPad3}, {"3", kMain3}, {"3", kMain3}}}},
  {"KP4 (Left)", false, {{{"ESC [D", kLeft}, {"ESC OD", kLeft}, {"ESC [D", kLeft}, {"ESC [57417u", kPadLeft}, {"ESC [57417u", kPadLeft}, {"ESC [D", kLeft}, {"ESC OD", kLeft}}}},
  {"KP4 (Left)", true, {{{"4", kMain4}, {"4", kMain4}, {"4", kMain4}, {"4", kMain4}, {"ESC [57403;129u", kPad4}, {"4", kMain4}, {"4", kMain4}}}},
  {"KP5", false, {{{"ESC [E", kPad5Off}, {"ESC OE", kPad5Off}, {"ESC [E", kPad5Off}, {"ESC [E", kPad5Off}, {"ESC [E", kPad5Off}, {"ESC OE", kPad5Off}, {"ESC OE", kPad5Off}}}},
  {"KP5", true, {{{"5", kMain5}, {"5", kMain5}, {"5", kMain5}, {"5", kMain5}, {"ESC [57404;129u", kPad5}, {"5", kMain5}, {"5", kMain5}}}},
  {"KP6 (Right)", false, {{{"ESC [C", kRight}, {"ESC OC", kRight}, {"ESC [C", kRight}, {"ESC [57418u", kPadRight}, {"ESC [57418u", kPadRight}, {"ESC [C", kRight}, {"ESC OC", kRight}}}},
  {"KP6 (Right)", true, {{{"6", kMain6}, {"6", kMain6}, {"6", kMain6}, {"6", kMain6}, {"ESC [57405;129u", kPad6}, {"6", kMain6}, {"6", kMain6}}}},
  {"KP7 (Home)", false, {{{"ESC [H", kHome}, {"ESC OH", kHome}, {"ESC [H", kHome}, {"ESC [57423u", kPadHome}, {"ESC [57423u", kPadHome}, {"ESC [1~", kHome}, {"ESC [1~", kHome}}}},
  {"KP7 (Home)", true, {{{"7", kMain7}, {"7", kMain7}, {"7", kMain7}, {"7", kMain7}, {"ESC [57406;129u", kPad7}, {"7", kMain7}, {"7", kMain7}}}},
  {"KP8 (Up)", false, {{{"ESC [A", kUp}, {"ESC OA", kUp}, {"ESC [A", kUp}, {"ESC [57419u", kPadUp}, {"ESC [57419u", kPadUp}, {"ESC [A", kUp}, {"ESC OA", kUp}}}},
  {"KP8 (Up)", true, {{{"8", kMain8}, {"8", kMain8}, {"8", kMain8}, {"8", kMain8}, {"ESC [57407;129u", kPad8}, {"8", kMain8}, {"8", kMain8}}}},
  {"KP9 (PgUp)", false, {{{"ESC [5~", kPageUp}, {"ESC [5~", kPageUp}, {"ESC [5~", kPageUp}, {"ESC [57421u", kPadPgUp}, {"ESC [57421u", kPadPgUp}, {"ESC [5~", kPageUp}, {"ESC [5~", kPageUp}}}},
  {"KP9 (PgUp)", true, {{{"9", kMain9}, {"9", kMain9}, {"9", kMain9}, {"9", kMain9}, {"ESC [57408;129u", kPad9}, {"9", kMain9}, {"9", kMain9}}}},
  {"KP. (Del)", false, {{{"ESC [3~", kDelete}, {"ESC [3~", kDelete}, {"ESC [3~", kDelete}, {"ESC [57426u", kPadDel}, {"ESC [57426u", kPadDel}, {"ESC [3~", kDelete}, {"ESC [3~", kDelete}}}},
  {"KP. (Del)", true, {{{".", kMainDot}, {".", kMainDot}, {".", kMainDot}, {".", kMainDot}, {"ESC [57409;129u", kKeypadDecimal}, {".", kMainDot}, {".", kMainDot}}}},
  {"KP/", false, {{{"/", kMainSlash}, {"ESC Oo", kKeypadSlash}, {"/", kMainSlash}, {"/", kMainSlash}, {"ESC [57410u", kKeypadSlash}, {"/", kMainSlash}, {"ESC Oo", kKeypadSlash}}}},
  {"KP/", true, {{{"/", kMainSlash}, {"/", kMainSlash}, {"/", kMainSlash}, {"/", kMainSlash}, {"ESC [57410;129u", kKeypadSlash}, {"/", kMainSlash}, {"/", kMainSlash}}}},
  {"KP*", false, {{{"*", kMainStar}, {"ESC Oj", kKeypadStar}, {"*", kMainStar}, {"*", kMainStar}, {"ESC [57411u", kKeypadStar}, {"*", kMainStar}, {"ESC Oj", kKeypadStar}}}},
  {"KP*", true, {{{"*", kMainStar}, {"*", kMainStar}, {"*", kMainStar}, {"*", kMainStar}, {"ESC [57411;129u", kKeypadStar}, {"*", kMainStar}, {"*", kMainStar}}}},
  {"KP-", false, {{{"-", kMainMinus}, {"ESC Om", kKeypadMinus}, {"-", kMainMinus}, {"-", kMainMinus}, {"ESC [57412u", kKeypadMinus}, {"-", kMainMinus}, {"ESC Om", kKeypadMinus}}}},
  {"KP-", true, {{{"-", kMainMinus}, {"-", kMainMinus}, {"-", kMainMinus}, {"-", kMainMinus}, {"ESC [57412;129u", kKeypadMinus}, {"-", kMainMinus}, {"-", kMainMinus}}}},
  {"KP+", false, {{{"+", kMainPlus}, {"ESC Ok", kKeypadPlus}, {"+", kMainPlus}, {"+", kMainPlus}, {"ESC [57413u", kKeypadPlus}, {"+", kMainPlus}, {"ESC Ok", kKeypadPlus}}}},
  {"KP+", true, {{{"+", kMainPlus}, {"+", kMainPlus}, {"+", kMainPlus}, {"+", kMainPlus}, {"ESC [57413;129u", kKeypadPlus}, {"+", kMainPlus}, {"+", kMainPlus}}}},
  {"KPEnter", false, {{{"^M", kEnter}, {"ESC OM", kKeypadEnter}, {"^M", kEnter}, {"ESC [57414u", kKeypadEnter}, {"ESC [57414u", kKeypadEnter}, {"^J", kEnter}, {"ESC OM", kKeypadEnter}}}},
  {"KPEnter", true, {{{"^M", kEnter}, {"^M", kEnter}, {"^M", kEnter}, {"ESC [57414;129u", kKeypadEnter}, {"ESC [57414;129u", kKeypadEnter}, {"^M", kEnter}, {"^M", kEnter}}}},
  {"Enter", false, {{{"^M", kEnter}, {"^M", kEnter}, {"^M", kEnter}, {"^M", kEnter}, {"ESC [13u", kEnter}, {"^M", kEnter}, {"^M", kEnter}}}},
  {"Enter", true, {{{"^M", kEnter}, {"^M", kEnter}, {"^M", kEnter}, {"ESC [13;129u", kEnter}, {"ESC [13;129u", kEnter}, {"^M", kEnter}, {"^M", kEnter}}}},
};
// clang-format on

TEST(KeyDecoder, GreyAndKeypadKeysOfEveryMeasuredTerminal) {
  // The table shows how much a terminal can tell. For keypad 1 with NumLock on, six columns send a
  // plain "1" and give the main-row pair 31 02; only kitty-k9 sends 57400;129u and gives 31 4F.
  // The 129 is 1 plus NumLock's 128.
  for (const CruxRow& row : kCrux) {
    for (std::size_t column = 0; column < kColumns.size(); ++column) {
      SCOPED_TRACE(std::string(row.key) + (row.numLock ? " NumLock on, " : " NumLock off, ") +
                   std::string(kColumns[column]));
      ExpectKey(row.columns[column].bytes, row.columns[column].expected);
    }
  }
}

// The sequences of all terminals the programs meet, each form of each key.
const Case kSequences[] = {
    {"ESC [A", kUp}, {"ESC OA", kUp}, {"ESC [1;1A", kUp},
    {"ESC [B", kDown}, {"ESC OB", kDown}, {"ESC [1;1B", kDown},
    {"ESC [C", kRight}, {"ESC OC", kRight}, {"ESC [1;1C", kRight},
    {"ESC [D", kLeft}, {"ESC OD", kLeft}, {"ESC [1;1D", kLeft},
    {"ESC [H", kHome}, {"ESC OH", kHome}, {"ESC [1~", kHome}, {"ESC [1;1H", kHome},
    {"ESC [7~", kHome},  // rxvt
    {"ESC [F", kEnd}, {"ESC OF", kEnd}, {"ESC [4~", kEnd}, {"ESC [1;1F", kEnd},
    {"ESC [8~", kEnd},
    {"ESC [2~", kInsert}, {"ESC [3~", kDelete}, {"ESC [5~", kPageUp}, {"ESC [6~", kPageDown},
    {"ESC [2;1~", kInsert}, {"ESC [6;129~", kPageDown},
    {"ESC [E", kKeypad5}, {"ESC OE", kKeypad5}, {"ESC [1;129E", kKeypad5},
    {"ESC [G", kKeypad5},  // Linux console
    {"ESC OP", kF1}, {"ESC OQ", kF2}, {"ESC OR", kF3}, {"ESC OS", kF4},
    {"ESC [P", kF1}, {"ESC [Q", kF2}, {"ESC [R", kF3}, {"ESC [S", kF4},
    {"ESC [1;1P", kF1}, {"ESC [1;129S", kF4}, {"ESC [13~", kF3},
    {"ESC [[A", kF1}, {"ESC [[E", kF5},  // Linux console
    {"ESC [11~", kF1}, {"ESC [14~", kF4},
    {"ESC [15~", kF5}, {"ESC [17~", kF6}, {"ESC [18~", {0x00, 0x41}}, {"ESC [19~", {0x00, 0x42}},
    {"ESC [20~", {0x00, 0x43}}, {"ESC [21~", {0x00, 0x44}}, {"ESC [23~", {0x00, 0x85}},
    {"ESC [24~", {0x00, 0x86}}, {"ESC [24;129~", {0x00, 0x86}},
    {"ESC [Z", {0x00, 0x0F}}, {"ESC [9;2u", {0x00, 0x0F}},
    {"ESC OM", kKeypadEnter}, {"ESC O5M", {0x0A, 0xE0}},
    {"ESC Oo", kKeypadSlash}, {"ESC Oj", kKeypadStar}, {"ESC Om", kKeypadMinus},
    {"ESC Ok", kKeypadPlus}, {"ESC O3k", {0x00, 0x4E}},
    {"ESC Ol", kKeypadPlus},  // Linux console
    {"ESC Op", kKeypadIns}, {"ESC Oq", {0x31, 0x4F}}, {"ESC Or", {0x32, 0x50}},
    {"ESC Os", {0x33, 0x51}}, {"ESC Ot", {0x34, 0x4B}}, {"ESC Ou", {0x35, 0x4C}},
    {"ESC Ov", {0x36, 0x4D}}, {"ESC Ow", {0x37, 0x47}}, {"ESC Ox", {0x38, 0x48}},
    {"ESC Oy", {0x39, 0x49}}, {"ESC On", kKeypadDecimal},
    {"ESC [57399u", kKeypadIns}, {"ESC [57400u", {0x31, 0x4F}}, {"ESC [57401u", {0x32, 0x50}},
    {"ESC [57402u", {0x33, 0x51}}, {"ESC [57403u", {0x34, 0x4B}}, {"ESC [57404u", {0x35, 0x4C}},
    {"ESC [57405u", {0x36, 0x4D}}, {"ESC [57406u", {0x37, 0x47}}, {"ESC [57407u", {0x38, 0x48}},
    {"ESC [57408u", {0x39, 0x49}}, {"ESC [57409u", kKeypadDecimal},
    {"ESC [57410u", kKeypadSlash}, {"ESC [57411u", kKeypadStar}, {"ESC [57412u", kKeypadMinus},
    {"ESC [57413u", kKeypadPlus}, {"ESC [57413;;43u", kKeypadPlus}, {"ESC [57414u", kKeypadEnter},
    {"ESC [57417u", {0x00, 0x4B}}, {"ESC [57418u", {0x00, 0x4D}}, {"ESC [57419u", {0x00, 0x48}},
    {"ESC [57420u", {0x00, 0x50}}, {"ESC [57421u", {0x00, 0x49}}, {"ESC [57422u", {0x00, 0x51}},
    {"ESC [57423u", {0x00, 0x47}}, {"ESC [57424u", {0x00, 0x4F}}, {"ESC [57425u", {0x00, 0x52}},
    {"ESC [57426u", {0x00, 0x53}}, {"ESC [57427u", kKeypad5},
    {"ESC [9u", kTab}, {"ESC [13u", kEnter}, {"ESC [27u", kEsc}, {"ESC [127u", kBackspace},
    {"ESC [9;1u", kTab}, {"ESC [27;129u", kEsc}, {"ESC [127;65u", kBackspace},
    // Unicode keys with modifiers and text, and xterm's modifyOtherKeys
    {"ESC [97;2;65u", {0x41, 0x1E}}, {"ESC [97u", {0x61, 0x1E}}, {"ESC [97;;97u", {0x61, 0x1E}},
    {"ESC [97;2u", {0x41, 0x1E}}, {"ESC [49;2u", {0x21, 0x02}}, {"ESC [97;65;65u", {0x41, 0x1E}},
    {"ESC [120;3u", {0x00, 0x2D}}, {"ESC [97;1:1u", {0x61, 0x1E}}, {"ESC [97;1:2u", {0x61, 0x1E}},
    {"ESC [233;;233u", {0x82, 0x00}}, {"ESC [101;;233u", {0x82, 0x00}},
    {"ESC [27;2;65~", {0x41, 0x1E}}, {"ESC [27;3;120~", {0x00, 0x2D}},
    {"ESC [27;5;13~", {0x0A, 0x1C}}, {"ESC [27;2;9~", {0x00, 0x0F}},
    // Control bytes
    {"^M", kEnter}, {"^J", kEnter}, {"^I", kTab}, {"DEL", kBackspace}, {"^H", kBackspace},
    {"^A", {0x01, 0x1E}}, {"^Z", {0x1A, 0x2C}}, {"^@", {0x00, 0x03}}, {"^\\", {0x1C, 0x2B}},
    {"^]", {0x1D, 0x1B}}, {"^^", {0x1E, 0x07}}, {"^_", {0x1F, 0x0C}},
    // Alt with a character in the same read
    {"ESC a", {0x00, 0x1E}}, {"ESC A", {0x00, 0x1E}}, {"ESC 1", {0x00, 0x78}},
    {"ESC 0", {0x00, 0x81}}, {"ESC =", {0x00, 0x83}}, {"ESC +", {0x00, 0x83}},
    {"ESC -", {0x00, 0x82}}, {"ESC ^M", {0x00, 0x1C}}, {"ESC DEL", {0x00, 0x0E}},
    {"ESC ^I", {0x00, 0xA5}}, {"ESC ^D", {0x00, 0x20}}, {"ESC ESC [A", {0x00, 0x98}},
    {"ESC ESC OP", {0x00, 0x68}},
    // Digits and operators typed as text are the main row
    {"8", kMain8}, {"+", kMainPlus}, {"-", kMainMinus}, {"*", kMainStar}, {"/", kMainSlash},
    {".", kMainDot}, {"a", {0x61, 0x1E}}, {"SP", {0x20, 0x39}}, {"~", {0x7E, 0x29}},
};

// Some rows pin finer rules. A modifier of 1 means none, so ESC [1;1A is plain Up. Text in the
// third parameter wins over the key's code: 101;;233 is é, not e. Event type 2, a repeat as in
// 97;1:2, counts as a press. In the form ESC [27;2;65~ the modifier comes before the character,
// here Shift and A.
TEST(KeyDecoder, SequencesOfEveryTerminalGiveTheirPcPair) {
  for (const Case& row : kSequences) ExpectKey(row.bytes, row.expected);
}

// A key and its combinations with Shift, Ctrl and Alt, as the keyboard read gives them.
struct ModifiedKey {
  std::string_view name;
  std::string_view before, after;  // the sequence is before + modifier + after
  // The keys expected for each modifier alone; kNoKey stands where the combination must give
  // nothing.
  KeyStroke plain, shift, ctrl, alt;
};

// A marker for the tables, not a pair that a test expects from the decoder: KeysOrNone() turns it
// into an empty list.
constexpr KeyStroke kNoKey{0x00, 0x00};

// clang-format off
const ModifiedKey kModifiedKeys[] = {
  {"Insert", "ESC [2;", "~", {0xE0, 0x52}, {0xE0, 0x52}, {0xE0, 0x92}, {0x00, 0xA2}},
  {"Delete", "ESC [3;", "~", {0xE0, 0x53}, {0xE0, 0x53}, {0xE0, 0x93}, {0x00, 0xA3}},
  {"Home", "ESC [1;", "H", {0xE0, 0x47}, {0xE0, 0x47}, {0xE0, 0x77}, {0x00, 0x97}},
  {"End", "ESC [1;", "F", {0xE0, 0x4F}, {0xE0, 0x4F}, {0xE0, 0x75}, {0x00, 0x9F}},
  {"PgUp", "ESC [5;", "~", {0xE0, 0x49}, {0xE0, 0x49}, {0xE0, 0x84}, {0x00, 0x99}},
  {"PgDn", "ESC [6;", "~", {0xE0, 0x51}, {0xE0, 0x51}, {0xE0, 0x76}, {0x00, 0xA1}},
  {"Up", "ESC [1;", "A", {0xE0, 0x48}, {0xE0, 0x48}, {0xE0, 0x8D}, {0x00, 0x98}},
  {"Down", "ESC [1;", "B", {0xE0, 0x50}, {0xE0, 0x50}, {0xE0, 0x91}, {0x00, 0xA0}},
  {"Left", "ESC [1;", "D", {0xE0, 0x4B}, {0xE0, 0x4B}, {0xE0, 0x73}, {0x00, 0x9B}},
  {"Right", "ESC [1;", "C", {0xE0, 0x4D}, {0xE0, 0x4D}, {0xE0, 0x74}, {0x00, 0x9D}},
  // kitty reports the key unshifted with Shift, which swaps the keypad's two forms
  {"KP0 (Ins)", "ESC [57425;", "u", {0x00, 0x52}, {0x30, 0x52}, {0x00, 0x92}, kNoKey},
  {"KP1 (End)", "ESC [57424;", "u", {0x00, 0x4F}, {0x31, 0x4F}, {0x00, 0x75}, {0x01, 0x00}},
  {"KP2 (Down)", "ESC [57420;", "u", {0x00, 0x50}, {0x32, 0x50}, {0x00, 0x91}, {0x02, 0x00}},
  {"KP3 (PgDn)", "ESC [57422;", "u", {0x00, 0x51}, {0x33, 0x51}, {0x00, 0x76}, {0x03, 0x00}},
  {"KP4 (Left)", "ESC [57417;", "u", {0x00, 0x4B}, {0x34, 0x4B}, {0x00, 0x73}, {0x04, 0x00}},
  {"KP5", "ESC [1;", "E", {0x00, 0x4C}, {0x35, 0x4C}, {0x00, 0x8F}, {0x05, 0x00}},
  {"KP6 (Right)", "ESC [57418;", "u", {0x00, 0x4D}, {0x36, 0x4D}, {0x00, 0x74}, {0x06, 0x00}},
  {"KP7 (Home)", "ESC [57423;", "u", {0x00, 0x47}, {0x37, 0x47}, {0x00, 0x77}, {0x07, 0x00}},
  {"KP8 (Up)", "ESC [57419;", "u", {0x00, 0x48}, {0x38, 0x48}, {0x00, 0x8D}, {0x08, 0x00}},
  {"KP9 (PgUp)", "ESC [57421;", "u", {0x00, 0x49}, {0x39, 0x49}, {0x00, 0x84}, {0x09, 0x00}},
  {"KP. (Del)", "ESC [57426;", "u", {0x00, 0x53}, {0x2C, 0x53}, {0x00, 0x93}, kNoKey},
  {"KP0", "ESC [57399;", "u", {0x30, 0x52}, {0x00, 0x52}, {0x00, 0x92}, kNoKey},
  {"KP5 NumLock on", "ESC [57404;", "u", {0x35, 0x4C}, {0x00, 0x4C}, {0x00, 0x8F}, {0x05, 0x00}},
  {"KP.", "ESC [57409;", "u", {0x2C, 0x53}, {0x00, 0x53}, {0x00, 0x93}, kNoKey},
  {"KP/", "ESC [57410;", "u", {0x2F, 0xE0}, {0x2F, 0xE0}, {0x00, 0x95}, {0x00, 0xA4}},
  {"KP*", "ESC [57411;", "u", {0x2A, 0x37}, {0x2A, 0x37}, {0x00, 0x96}, {0x00, 0x37}},
  {"KP-", "ESC [57412;", "u", {0x2D, 0x4A}, {0x2D, 0x4A}, {0x00, 0x8E}, {0x00, 0x4A}},
  {"KP+", "ESC [57413;", "u", {0x2B, 0x4E}, {0x2B, 0x4E}, {0x00, 0x90}, {0x00, 0x4E}},
  {"KPEnter", "ESC [57414;", "u", {0x0D, 0xE0}, {0x0D, 0xE0}, {0x0A, 0xE0}, {0x00, 0xA6}},
  {"F1", "ESC [1;", "P", {0x00, 0x3B}, {0x00, 0x54}, {0x00, 0x5E}, {0x00, 0x68}},
  {"F2", "ESC [1;", "Q", {0x00, 0x3C}, {0x00, 0x55}, {0x00, 0x5F}, {0x00, 0x69}},
  {"F3", "ESC [1;", "R", {0x00, 0x3D}, {0x00, 0x56}, {0x00, 0x60}, {0x00, 0x6A}},
  {"F4", "ESC [1;", "S", {0x00, 0x3E}, {0x00, 0x57}, {0x00, 0x61}, {0x00, 0x6B}},
  {"F5", "ESC [15;", "~", {0x00, 0x3F}, {0x00, 0x58}, {0x00, 0x62}, {0x00, 0x6C}},
  {"F6", "ESC [17;", "~", {0x00, 0x40}, {0x00, 0x59}, {0x00, 0x63}, {0x00, 0x6D}},
  {"F7", "ESC [18;", "~", {0x00, 0x41}, {0x00, 0x5A}, {0x00, 0x64}, {0x00, 0x6E}},
  {"F8", "ESC [19;", "~", {0x00, 0x42}, {0x00, 0x5B}, {0x00, 0x65}, {0x00, 0x6F}},
  {"F9", "ESC [20;", "~", {0x00, 0x43}, {0x00, 0x5C}, {0x00, 0x66}, {0x00, 0x70}},
  {"F10", "ESC [21;", "~", {0x00, 0x44}, {0x00, 0x5D}, {0x00, 0x67}, {0x00, 0x71}},
  {"F11", "ESC [23;", "~", {0x00, 0x85}, {0x00, 0x87}, {0x00, 0x89}, {0x00, 0x8B}},
  {"F12", "ESC [24;", "~", {0x00, 0x86}, {0x00, 0x88}, {0x00, 0x8A}, {0x00, 0x8C}},
  {"Tab", "ESC [9;", "u", {0x09, 0x0F}, {0x00, 0x0F}, {0x00, 0x94}, {0x00, 0xA5}},
  {"Backspace", "ESC [127;", "u", {0x08, 0x0E}, {0x08, 0x0E}, {0x7F, 0x0E}, {0x00, 0x0E}},
  {"Esc", "ESC [27;", "u", {0x1B, 0x01}, {0x1B, 0x01}, {0x1B, 0x01}, {0x00, 0x01}},
  {"Enter", "ESC [13;", "u", {0x0D, 0x1C}, {0x0D, 0x1C}, {0x0A, 0x1C}, {0x00, 0x1C}},
  {"a", "ESC [97;", "u", {0x61, 0x1E}, {0x41, 0x1E}, {0x01, 0x1E}, {0x00, 0x1E}},
  {"1", "ESC [49;", "u", {0x31, 0x02}, {0x21, 0x02}, kNoKey, {0x00, 0x78}},
  {"=", "ESC [61;", "u", {0x3D, 0x0D}, {0x2B, 0x0D}, kNoKey, {0x00, 0x83}},
};
// clang-format on

std::vector<KeyStroke> KeysOrNone(KeyStroke key) {
  // Lets "no key" and "this key" go through the same ExpectKeys() call, which also checks that
  // nothing is left waiting in either case.
  return key == kNoKey ? std::vector<KeyStroke>{} : std::vector<KeyStroke>{key};
}

TEST(KeyDecoder, ModifiersGiveThePairsOfTheKeyboardRead) {
  // Modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4; CapsLock 64 and NumLock 128 are masked.
  for (const ModifiedKey& key : kModifiedKeys) {
    SCOPED_TRACE(key.name);
    // Neither lock, CapsLock, NumLock, then both. The result must not depend on them, even for
    // letters and keypad keys: CapsLock does not turn "a" into "A" here.
    for (int locks : {0, 64, 128, 192}) {
      auto sequence = [&](int bits) {
        // Ctrl with NumLock gives 1 + 4 + 128 = 133, so Ctrl+Up is then sent as ESC [1;133A.
        return std::string(key.before) + std::to_string(1 + bits + locks) + std::string(key.after);
      };
      // The keypad's decimal key gives 2C, a comma, with scan code 53, unlike a typed period,
      // which gives 2E 34.
      ExpectKeys(sequence(0), KeysOrNone(key.plain));
      // For Tab, Shift changes the pair from 09 0F to 00 0F. Grey keys such as Home have no pair
      // of their own for Shift and repeat the plain one.
      ExpectKeys(sequence(1), KeysOrNone(key.shift));
      ExpectKeys(sequence(4), KeysOrNone(key.ctrl));
      // Alt with a keypad digit from 1 to 9 gives that number as the character and scan code 0, so
      // keypad 5 is 05 00. Keypad 0 gives no key.
      ExpectKeys(sequence(2), KeysOrNone(key.alt));
      // Parameter 6 without locks. For F1 this must give Ctrl's 00 5E and not Shift's 00 54.
      ExpectKeys(sequence(1 + 4), KeysOrNone(key.ctrl));  // Ctrl before Shift
      // Parameter 7 without locks. For F1 the result is Alt's 00 68, so the full order is Alt,
      // Ctrl, Shift.
      ExpectKeys(sequence(2 + 4), KeysOrNone(key.alt));   // Alt before Ctrl
      // The bit is ignored, not treated as an unknown combination: the key still arrives, as if
      // pressed alone.
      ExpectKeys(sequence(8), KeysOrNone(key.plain));     // Super is no PC key
    }
  }
}

// Ctrl letters come as typed, in the legacy control byte and in kitty's reports
// (alone, with NumLock, after the Ctrl key's own report): the screens decide what
// they do.
struct CtrlCombination {
  std::string_view byte;
  // The code of the lower-case letter, as the numbered reports carry it; the Ctrl bit in the
  // modifier makes the control character of it.
  int letter;
  KeyStroke expected;
};

// The character is the letter's code less 0x60: "a" is 0x61 and gives 01, with the scan code 1E
// that the plain letter has. The letters h, i, j and m are absent because their control bytes are
// read as Backspace, Tab and Enter.
const CtrlCombination kCtrlCombinations[] = {
    {"^D", 'd', kCtrlD}, {"^T", 't', kCtrlT}, {"^E", 'e', kCtrlE}, {"^U", 'u', kCtrlU},
    {"^G", 'g', kCtrlG}, {"^O", 'o', kCtrlO}, {"^X", 'x', kCtrlX}, {"^N", 'n', kCtrlN},
    // kitty tells Ctrl+H from Ctrl+Backspace
    {"^A", 'a', {0x01, 0x1E}}, {"^Q", 'q', {0x11, 0x10}}, {"^K", 'k', {0x0B, 0x25}},
};

TEST(KeyDecoder, CtrlCombinationsComeAsTyped) {
  for (const CtrlCombination& row : kCtrlCombinations) {
    // The code in decimal digits, "100" for d, since the parameters of these sequences are decimal
    // text.
    std::string code = std::to_string(row.letter);
    ExpectKey(row.byte, row.expected);
    // Modifier 5 is 1 plus Ctrl's 4; the 133 in the next line adds NumLock's 128.
    ExpectKey("ESC [" + code + ";5u", row.expected);
    ExpectKey("ESC [" + code + ";133u", row.expected);
    ExpectKey("ESC [" + code + ";6u", row.expected);  // with Shift
    // xterm's modifyOtherKeys form, which ends in ~ and has the modifier before the letter.
    ExpectKey("ESC [27;5;" + code + "~", row.expected);
    // The Ctrl key's own press comes first and its release, event type 3, last. Neither may add a
    // key, so only the letter is left.
    ExpectKeys("ESC [57442u ESC [" + code + ";5u ESC [57442;5:3u", {row.expected});
  }
  ExpectKey("ESC [104;5u", {0x08, 0x23});
  ExpectKey("ESC [105;5u", {0x09, 0x17});
}

// Ctrl+L is a key like the other Ctrl letters; what it does is the screens' matter.
TEST(KeyDecoder, CtrlLIsTheKeyOfItsLetter) {
  for (std::string_view notation : {"^L", "ESC [108;5u", "ESC [108;133u", "ESC [27;5;108~"}) {
    SCOPED_TRACE(notation);
    KeyDecoder decoder;
    // The "x" behind it shows that Ctrl+L neither swallows the next key nor adds one of its own.
    decoder.Feed(Bytes(notation) + "x");
    EXPECT_EQ(TakeKeys(decoder), (std::vector<KeyStroke>{keys::kCtrlL, {0x78, 0x2D}}));
  }
}

// Two entries are less plain than they look. 4294967393 is 2 to the power of 32 plus 97, so a
// number that wrapped at 32 bits would come out as the letter a. 8364 is the euro sign, which code
// page 437 does not have.
TEST(KeyDecoder, NonKeysAreConsumedWithoutTouchingTheirNeighbours) {
  // Modifier keys alone, release events, F13 and media keys, tmux's internal key
  // numbers, cursor reports, unknown finals: nothing, but the keys around them stay.
  for (std::string_view notation :
       {"ESC [57441u", "ESC [57442u", "ESC [57443;3u", "ESC [57452u", "ESC [97;1:3u",
        "ESC [57376u", "ESC [57428u", "ESC [1106352;5u", "ESC [1106352u", "ESC [24;80R",
        "ESC [0u", "ESC [200~", "ESC [99~", "ESC [2SPq", "ESC [>1;2c", "ESC OX", "ESC [[Z",
        "ESC [1;5x", "ESC [8364u", "ESC [4294967393u"}) {
    // A sequence read too short would leave some of its bytes as typed characters between a and b;
    // one read too long would eat the b. ESC [24;80R is a cursor report, although ESC [1;5R, with
    // the same final letter, is Ctrl+F3.
    ExpectKeys("a" + std::string(notation) + "b", {{0x61, 0x1E}, {0x62, 0x30}});
  }
}

TEST(KeyDecoder, QueryRepliesAreNotedAndKeysBetweenThemKept) {
  KeyDecoder decoder;
  // The cut falls inside the reply: "x" is already a finished key while ESC [? waits for its end.
  decoder.Feed(Bytes("x ESC [?"));
  EXPECT_TRUE(decoder.AwaitingMore());
  decoder.Feed(Bytes("1u"));
  // The reply ESC [?1u sets a flag instead of giving a key. The question mark sets it apart from
  // key reports, which also end in u.
  EXPECT_TRUE(decoder.SawKittyReply());
  EXPECT_FALSE(decoder.SawDeviceAttributes());
  // The second reply ends in c and sits between two typed letters, which must both come through.
  decoder.Feed(Bytes("y ESC [?62;22c z"));
  EXPECT_TRUE(decoder.SawDeviceAttributes());
  // Three letters in the order typed and nothing for the two replies. The keys stayed queued while
  // the flags were being read.
  EXPECT_EQ(TakeKeys(decoder),
            (std::vector<KeyStroke>{{0x78, 0x2D}, {0x79, 0x15}, {0x7A, 0x2C}}));

  KeyDecoder plain;  // a terminal without the protocol answers only the attributes
  plain.Feed(Bytes("ESC [?64;1;2;6;9;15;18;21;22c"));
  EXPECT_FALSE(plain.SawKittyReply());
  EXPECT_TRUE(plain.SawDeviceAttributes());
  // An attributes reply alone must leave the queue empty, or a start-up query would look like
  // typing.
  EXPECT_FALSE(plain.HasKey());
}

// The first byte is the character's code in code page 437, not its Unicode number: é is U+00E9 and
// becomes 82. The scan code is 0 for these characters.
TEST(KeyDecoder, Utf8TextBecomesCodePage437OrNothing) {
  ExpectKey("é", {0x82, 0x00});
  ExpectKey("ü", {0x81, 0x00});
  ExpectKey("£", {0x9C, 0x00});
  ExpectKey("ñ", {0xA4, 0x00});
  // Box-drawing characters take three bytes in UTF-8, so ExpectKey() also cuts them after the
  // first and the second byte.
  ExpectKey("─", {0xC4, 0x00});
  ExpectKey("╬", {0xCE, 0x00});
  ExpectKey("░", {0xB0, 0x00});
  ExpectKey("ß", {0xE1, 0x00});
  // Characters the code page lacks, and the glyphs of control codes, are dropped.
  ExpectKeys("a€b😀c☺d", {{0x61, 0x1E}, {0x62, 0x30}, {0x63, 0x2E}, {0x64, 0x20}});
  // Malformed UTF-8 loses only the bad bytes.
  for (std::string_view bad : {"\x80", "\xC3", "\xC0\xAF", "\xE0\x80\x80", "\xED\xA0\x80",
                               "\xF5\x80", "\xF0\x9F", "\xFF", "\xE2\x94"}) {
    // Prints the bytes in readable form, since they are not valid text for a failure message.
    SCOPED_TRACE(::testing::PrintToString(std::string(bad)));
    // The é begins with the byte C3 and follows the bad bytes directly. A cut-off lead such as E2
    // 94 must be given up at that C3 without taking it along, or the é would be lost too.
    ExpectKeys("a" + std::string(bad) + "é", {{0x61, 0x1E}, {0x82, 0x00}});
  }
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  KeyDecoder decoder;
  decoder.Feed("\x1b");
  // ESC alone may be the Esc key, the start of a sequence or the Alt prefix, so no key is given
  // until more bytes or a timeout decide.
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_TRUE(decoder.AwaitingMore());
  // Tells the decoder that a pause has passed; the waiting ESC then becomes the Esc key.
  decoder.Timeout();
  EXPECT_FALSE(decoder.AwaitingMore());
  EXPECT_EQ(TakeKeys(decoder), std::vector<KeyStroke>{kEsc});
  decoder.Timeout();  // nothing waiting: nothing happens
  EXPECT_FALSE(decoder.HasKey());

  decoder.Feed("\x1b");
  // Without this call the same two feeds would give the single key Alt+A.
  decoder.Timeout();
  decoder.Feed("a");  // after the pause a character is no longer Alt
  EXPECT_EQ(TakeKeys(decoder), (std::vector<KeyStroke>{kEsc, {0x61, 0x1E}}));

  // Two ESC bytes wait as well, because ESC ESC [A is Alt+Up. Only the pause settles them as
  // Alt+Esc, which is one key and not two.
  decoder.Feed("\x1b\x1b");
  decoder.Timeout();
  EXPECT_EQ(TakeKeys(decoder), (std::vector<KeyStroke>{{0x00, 0x01}}));  // Alt+Esc
  // Kitty's Esc needs no pause.
  decoder.Feed(Bytes("ESC [27u"));
  // ESC [27u is complete with its final u, so no timeout is involved.
  EXPECT_FALSE(decoder.AwaitingMore());
  EXPECT_EQ(TakeKeys(decoder), std::vector<KeyStroke>{kEsc});
}

TEST(KeyDecoder, HalfSequencesNeverSwallowTheKeysAfterThem) {
  struct Half {
    std::string_view bytes;
    // What the incomplete bytes give when the pause comes. ESC [ and ESC O can also be read as Alt
    // with that character; once a parameter or another byte has followed, no key fits and the
    // bytes are dropped.
    std::vector<KeyStroke> onTimeout;
  };
  const Half halves[] = {
      {"ESC [", {{0x00, 0x1A}}},  // Alt+[
      {"ESC O", {{0x00, 0x18}}},  // Alt+O
      {"ESC [1;", {}}, {"ESC [57442", {}}, {"ESC O5", {}}, {"ESC [[", {}},
      {"ESC [?1", {}}, {"ESC ESC [", {}}, {"\xC3", {}}, {"ESC \xE2\x94", {}},
  };
  for (const Half& half : halves) {
    SCOPED_TRACE(half.bytes);
    KeyDecoder decoder;
    decoder.Feed(Bytes(half.bytes));
    // Each entry must be held back entirely: something is waiting and no key has been given too
    // early.
    EXPECT_TRUE(decoder.AwaitingMore());
    EXPECT_FALSE(decoder.HasKey());
    decoder.Timeout();
    EXPECT_FALSE(decoder.AwaitingMore());
    // The "a" arrives after the pause, so it must be a key of its own and not the end of the
    // sequence just given up. After ESC [1; it would otherwise be taken as the final letter.
    decoder.Feed("a");
    std::vector<KeyStroke> expected = half.onTimeout;
    expected.push_back({0x61, 0x1E});
    EXPECT_EQ(TakeKeys(decoder), expected);
  }
  // Without a pause, a byte that cannot continue the sequence ends it and is a key.
  ExpectKeys("ESC [1;^M", {kEnter});
  // The second ESC starts a new sequence. The unfinished first one is dropped without a key, and
  // Up still arrives.
  ExpectKeys("ESC [1; ESC [A", {kUp});
  ExpectKeys("ESC O5 DEL", {kBackspace});
  // Here no parameter has been read yet, so ESC [ is still Alt+[ and is given before Enter. In ESC
  // [1;^M above, the half sequence gives nothing.
  ExpectKeys("ESC [^M", {{0x00, 0x1A}, kEnter});
  // The same rule for ESC O: Alt+O is given, then ESC OA is read from its start as Up.
  ExpectKeys("ESC O ESC OA", {{0x00, 0x18}, kUp});
  // The two ESC bytes pair up as Alt+Esc and x stays a plain letter. The other reading, Esc
  // followed by Alt+X, is not the one taken.
  ExpectKeys("ESC ESC x", {{0x00, 0x01}, {0x78, 0x2D}});
}

TEST(KeyDecoder, DropKeysKeepsAHalfReceivedSequence) {
  KeyDecoder decoder;
  // Leaves two finished keys in the queue and the front part of Ctrl+Up waiting behind them.
  decoder.Feed(Bytes("ab ESC [1;5"));
  // Empties the queue of finished keys only. Were the waiting bytes dropped too, the A fed next
  // would be read as a typed letter.
  decoder.DropKeys();
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_TRUE(decoder.AwaitingMore());
  decoder.Feed("A");
  EXPECT_EQ(TakeKeys(decoder), (std::vector<KeyStroke>{{0xE0, 0x8D}}));  // Ctrl+Up
}

TEST(KeyDecoder, RunawaySequenceIsDroppedAndDecodingGoesOn) {
  KeyDecoder decoder;
  // A parameter that never ends: no final byte comes, so a decoder that simply waited would store
  // all 5000 digits.
  decoder.Feed(Bytes("ESC [") + std::string(5000, '1'));
  EXPECT_LT(decoder.PendingSize(), 100u);
  // Ends whatever part of the runaway is still waiting, so that the next ESC meets a decoder in
  // its starting state.
  decoder.Timeout();
  // Throws away any keys the overlong input may have given; the test makes no demand on them, only
  // on the key that follows.
  TakeKeys(decoder);
  decoder.Feed(Bytes("ESC [B"));
  EXPECT_EQ(TakeKeys(decoder), std::vector<KeyStroke>{kDown});
}

}  // namespace
}  // namespace zorvan::platform
