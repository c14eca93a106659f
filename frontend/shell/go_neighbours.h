// What the toolkit uses of the program around it and of the engine: the data
// library record and its lookups (go_resources.cpp), the pointer state and the
// active widget of the window procedure (go_pointer.cpp), and the engine's
// interface sounds (a stand-in until the engine offers them).
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

struct pelDataFileRecord;
struct GoWidget;
class IDirectSoundBuffer;

// The data library, opened at start-up.
extern pelDataFileRecord* goDataFile;

// The bytes of the data library's FILE resource of that name, or none. Its
// size in bytes goes to *bytes when asked for, so that pictures and fonts are
// read only as far as the resource reaches.
const void* goFindFileResource(HMODULE module, const char* name, uint32_t* bytes = nullptr);
// The text of a string id, or none for an empty entry; it stays valid until
// eight further texts have been fetched.
const char* goGetString(HMODULE module, int32_t id);
// The data library's module, or none while it is not open.
HMODULE goDataModule();
// The language the lookups use: the user's when its primary language is
// German, English or French (sublanguage kept), else English.
LANGID goChooseLanguage();
// Forgets the texts of the ring (their memory went with goFreeAll).
void goResetStringRing();

// The pointer as the window procedure keeps it: positions in the 640 x 480
// display and the button bits.
struct GoMouse {
  int32_t x, y;
  int32_t previousX, previousY;
  uint8_t buttons;
};
constexpr uint8_t GO_MOUSE_LEFT = 1;
constexpr uint8_t GO_MOUSE_RIGHT = 2;
constexpr uint8_t GO_MOUSE_SHIFT = 4;
extern GoMouse goMouse;
// The widget that took the last mouse-down or Enter press, or none.
extern GoWidget* goActiveWidget;

extern "C" {
// The engine's interface sound: releases the previous one, loads the named
// sound from the data library and plays it once (an empty name only stops).
void smPlayInterfaceSoundFromMoxDLL_(pelDataFileRecord* dataFile, const char* name);
IDirectSoundBuffer* scLoadSoundFromMoxDLL_(pelDataFileRecord* dataFile, const char* name);
}
