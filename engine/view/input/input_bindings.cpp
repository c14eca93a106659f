// The default binding lists of the game view's input layers: constant data,
// each list ended by a flags word of 0xFFFF (keys) or a mask of 0x7FFFFFFF
// (mouse). No list holds two bindings with equal key and flags.
#include "engine/view/input/input_handler.h"

namespace {

// Event flags of the bindings.
constexpr uint16_t D = KEY_DOWN, U = KEY_UP, S = KEY_SHIFT, C = KEY_CTRL, A = KEY_ALT, R = KEY_REPEAT;

// Virtual-key codes.
constexpr uint32_t kTab = 0x09, kEnter = 0x0D, kPause = 0x13, kEsc = 0x1B, kSpace = 0x20;
// The handler keeps these arrow and insert codes only for keys sent with the extended bit. The
// same codes from the number pad become Num() codes first, so kLeft and Num(4) can be bound apart.
// Delete has no such mapping and arrives as kDelete from either place.
constexpr uint32_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kInsert = 0x2D, kDelete = 0x2E;
// Takes 0 to 9; Num(10) would already be kNumMultiply. With Num Lock off,
// GVInputHandler_MapNavigationKey_ turns the pad's navigation codes back into these, so one
// binding serves both states: pad Home becomes 0x67, which is Num(7).
constexpr uint32_t Num(int n) { return 0x60 + static_cast<uint32_t>(n); }
constexpr uint32_t kNumMultiply = 0x6A, kNumPlus = 0x6B, kNumMinus = 0x6D;
// Counts from 1, so F(1) is 0x70 and F(10) is 0x79. Windows sends F10 as a system key, which the
// handler also reports as KEY_DOWN, with Alt set only if the context bit is.
constexpr uint32_t F(int n) { return 0x6F + static_cast<uint32_t>(n); }
// These are key codes, not characters: a shifted key keeps its code and differs only by the S
// flag.
constexpr uint32_t kEquals = 0xBB, kComma = 0xBC, kMinus = 0xBD, kPeriod = 0xBE, kSlash = 0xBF;
constexpr uint32_t kBackQuote = 0xC0, kOpenBracket = 0xDB, kCloseBracket = 0xDD, kOem8 = 0xDF;
// Key codes of the top-row digits equal their ASCII codes, as those of the letters equal the
// capitals; that is why 'P' stands for a key whether or not Shift is held.
constexpr uint32_t Digit(int n) { return '0' + static_cast<uint32_t>(n); }

// GVInputHandler_FindBinding_ compares the whole flags word with 0xFFFF before it tests single
// bits. A list without this entry would be read past its end.
constexpr KeyBinding kEnd{0xFFFF, 0, 0};
constexpr MouseBinding kMouseEnd{0x7FFFFFFF, 0, 0, 0, 0, 0};

}  // namespace

extern "C" {

// Qualifiers must match exactly, so {D, 'P'} does not answer Ctrl+P. Bindings without R answer
// only the first key-down, while those with R also answer auto-repeat. Alt with any digit leads to
// slot 43, whose function can tell them apart by the event's key: Alt+3 arrives with key 0x33.
const KeyBinding GeneralKeyBindings[] = {
    {D, 'P', 35}, {D, kPause, 35}, {D, 'I', 32}, {D | S, 'A', 25}, {D | C, 'N', 26},
    {D, F(1), 1}, {D, F(2), 2}, {D, F(3), 7}, {D, F(4), 8}, {D, F(5), 10},
    {D | C, kUp, 3}, {D | C, kDown, 4}, {D | C, kRight, 5}, {D | C, kLeft, 6},
    {D | R, Num(1), 11}, {D | R, Num(2), 12}, {D | R, Num(3), 13}, {D | R, Num(4), 14},
    {D | R, Num(6), 15}, {D | R, Num(7), 16}, {D | R, Num(8), 17}, {D | R, Num(9), 18},
    {D | R, kNumPlus, 19}, {D | R, kNumMinus, 20},
    {D | S, kPeriod, 22}, {D | S, kComma, 23}, {D | S, 'N', 24},
    {D | C, 'Q', 33}, {D | A, 'M', 34}, {D | A, 'F', 36},
    {D, kSpace, 37}, {U, kSpace, 38},
    {D | A, 'L', 39}, {D | A, 'O', 40}, {D | A, 'R', 41}, {D | A, 'S', 42},
    {D | A, Digit(1), 43}, {D | A, Digit(2), 43}, {D | A, Digit(3), 43}, {D | A, Digit(4), 43},
    {D | A, Digit(5), 43}, {D | A, Digit(6), 43}, {D | A, Digit(7), 43}, {D | A, Digit(8), 43},
    {D | A, Digit(9), 43}, {D | A, Digit(0), 43},
    kEnd,
};

// Some keys here are also in GeneralKeyBindings with other slots, such as F1 with 124 here and 1
// there. When both lists are in the chain, the newer layer is asked first, and the older one only
// if that function returns 0 and no layer stops the walk.
const KeyBinding ViewKeyBindings[] = {
    {D, F(1), 124}, {D, F(6), 78}, {D, F(7), 79},
    {D, Num(0), 74}, {D, Num(1), 74}, {D, Num(2), 74}, {D, Num(3), 74}, {D, Num(4), 74},
    {D, Num(5), 74}, {D, Num(6), 74}, {D, Num(7), 74}, {D, Num(8), 74}, {D, Num(9), 74},
    {D | C, 'Q', 80},
    kEnd,
};

// The flight keys: ALL bindings belong to both flight lists, COCKPIT ones only
// to the full list of the cockpit view.
#define QOR_FLIGHT_KEYS(ALL, COCKPIT)                                                                   \
  ALL(D, kLeft, 82) ALL(D, kRight, 84) ALL(D, kUp, 86) ALL(D, kDown, 88)                                \
  ALL(U, kLeft, 81) ALL(U, kRight, 83) ALL(U, kUp, 85) ALL(U, kDown, 87)                                \
  ALL(D, kComma, 90) ALL(D, kPeriod, 92) ALL(U, kComma, 89) ALL(U, kPeriod, 91)                         \
  ALL(D, 'Z', 64) ALL(D, 'X', 65)                                                                       \
  ALL(D | S, kOem8, 51) ALL(D | S, kBackQuote, 51)                                                      \
  ALL(D | S, Digit(1), 54) ALL(D | S, Digit(2), 55) ALL(D | S, Digit(3), 56) ALL(D | S, Digit(4), 57)   \
  ALL(D | S, Digit(5), 58) ALL(D | S, Digit(6), 59) ALL(D | S, Digit(7), 60) ALL(D | S, Digit(8), 61)   \
  ALL(D | S, Digit(9), 62) ALL(D | S, Digit(0), 63)                                                     \
  ALL(D, kMinus, 52) ALL(D | S, kMinus, 52) ALL(D, kEquals, 53) ALL(D | S, kEquals, 53)                 \
  ALL(U, kMinus, 50) ALL(U, kEquals, 50) ALL(U | S, kMinus, 50) ALL(U | S, kEquals, 50)                 \
  ALL(D | S, 'E', 66)                                                                                   \
  COCKPIT(D, Digit(0), 75) COCKPIT(D, Digit(1), 75) COCKPIT(D, Digit(2), 75) COCKPIT(D, Digit(3), 75)   \
  COCKPIT(D, Digit(4), 75) COCKPIT(D, Digit(5), 75) COCKPIT(D, Digit(6), 75) COCKPIT(D, Digit(7), 75)   \
  COCKPIT(D, Digit(8), 75) COCKPIT(D, Digit(9), 75)                                                     \
  COCKPIT(D, 'H', 77) COCKPIT(D | S, 'H', 76)                                                           \
  ALL(D, 'M', 47) ALL(U, 'M', 46) ALL(D, kSpace, 48) ALL(U, kSpace, 49)                                 \
  ALL(D, 'C', 44) ALL(D, 'F', 45) ALL(D, 'B', 93) ALL(D, kSlash, 94) ALL(D, 'G', 95) ALL(D, 'W', 97)    \
  ALL(D, kEsc, 122)                                                                                     \
  COCKPIT(D, 'D', 98) COCKPIT(D, 'R', 96) COCKPIT(D, 'V', 99)                                           \
  COCKPIT(D, kTab, 100) COCKPIT(D | S, kTab, 101)                                                       \
  COCKPIT(D | C, 'H', 67) COCKPIT(D | C, 'M', 68) COCKPIT(D | S, 'F', 70)                               \
  COCKPIT(D, kInsert, 102) COCKPIT(D, kDelete, 103)                                                     \
  COCKPIT(D, kOpenBracket, 104) COCKPIT(D | S, kOpenBracket, 105)                                       \
  COCKPIT(D, kCloseBracket, 106) COCKPIT(D | S, kCloseBracket, 107)                                     \
  COCKPIT(D, kEnter, 108) COCKPIT(D | S, kEnter, 109)                                                   \
  COCKPIT(D, 'U', 110) COCKPIT(D | S, 'U', 111) COCKPIT(D, 'J', 120)                                    \
  COCKPIT(D | R, kNumMinus, 117) COCKPIT(D | R, kNumPlus, 118) COCKPIT(D, kNumMultiply, 119)            \
  COCKPIT(D | S | R, kLeft, 112) COCKPIT(D | S | R, kRight, 113) COCKPIT(D | S | R, kUp, 114)           \
  COCKPIT(D | S | R, kDown, 115)                                                                        \
  COCKPIT(D | S, 'T', 116) COCKPIT(D, 'I', 123) ALL(D, 'A', 72) ALL(D, 'L', 73)                         \
  ALL(D | C, F(1), 132) ALL(D | C, F(2), 133) ALL(D | C, F(3), 134) ALL(D | C, F(4), 135)               \
  ALL(D | C, F(5), 125) ALL(D | C, F(6), 126) ALL(D | C, F(7), 127) ALL(D | C, F(8), 128)               \
  ALL(D | C, F(9), 129) ALL(D | C, F(10), 130) ALL(D | C, F(11), 131)                                   \
  COCKPIT(D, F(9), 71) COCKPIT(D | C, 'A', 121) COCKPIT(D | C, 'B', 69)

// The trailing comma is part of the expansion, so entries can follow one another directly and kEnd
// can close the list.
#define QOR_BINDING(flags, key, slot) {static_cast<uint16_t>(flags), key, slot},
// Expands to nothing, comma included, so a left-out binding leaves no blank entry.
#define QOR_SKIP(flags, key, slot)

// The U entries also serve ReleaseHeldKeys, which sends a made-up release when another view
// becomes active: a held left arrow then reaches slot 81. Minus and equals have releases with and
// without S, so letting go of Shift first still finds slot 50.
const KeyBinding FlightKeyBindings[] = {QOR_FLIGHT_KEYS(QOR_BINDING, QOR_BINDING) kEnd};
// Plain digits are absent here but shifted ones remain: 5 finds nothing and may pass to an older
// layer, while Shift+5 still gives slot 58.
const KeyBinding ReducedFlightKeyBindings[] = {QOR_FLIGHT_KEYS(QOR_BINDING, QOR_SKIP) kEnd};

#undef QOR_SKIP
#undef QOR_BINDING
#undef QOR_FLIGHT_KEYS

// The key 0 of the character entry is never compared. Shift and repeat are ignored for it too, so
// a typed capital gives 31, but a character with Ctrl or Alt held does not match.
const KeyBinding MenuKeyBindings[] = {
    {D, kEnter, 27}, {U, kEnter, 28}, {D, kTab, 29}, {D | S, kTab, 30}, {KEY_CHARACTER, 0, 31}, kEnd,
};

// Empty rectangles: these bindings react by their mask alone.
const MouseBinding GeneralMouseBindings[] = {
    {MOUSE_LEFT_DOWN, 0, 0, 0, 0, 9}, {MOUSE_LEFT_UP, 0, 0, 0, 0, 10},  {MOUSE_RIGHT_DOWN, 0, 0, 0, 0, 1},
    {MOUSE_RIGHT_UP, 0, 0, 0, 0, 2},  {MOUSE_MOVED, 0, 0, 0, 0, 3},     kMouseEnd,
};

// Slots index GVInputHandler_MouseFunctions, a table apart from the key functions, so 11 here is
// unrelated to key slot 11. Unlike a key lookup, the mouse walk goes on through the list after a
// match until a function returns nonzero.
const MouseBinding FlightMouseBindings[] = {
    {MOUSE_RIGHT_DOWN, 0, 0, 0, 0, 11}, {MOUSE_RIGHT_UP, 0, 0, 0, 0, 12}, {MOUSE_MOVED, 0, 0, 0, 0, 13}, kMouseEnd,
};

}  // extern "C"
