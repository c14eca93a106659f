// Engine start-up. The front end starts the engine in two steps: once at
// program start (_mvSetupSightAndSound: the 3D library's system part, the
// renderer depth and the sound manager), and before every fresh mission load
// (_mvInitialiseTheThreeDeeLibrary), after _OM_CleanUp(0) has freed all
// tracked memory and reset the 3D library.
//
// Both hand the 3D library its memory functions: those of the outside memory
// library "ravoda.dll" ("KroAlloc", "KroFreeMem") when it sits in the
// program's folder, otherwise the runtime heap's.
#pragma once

#include <cstdint>

#include "pel/pel_api.h"
#include "platform/win32_types.h"

extern "C" {

// Always returns 0; a sound start failure is shown in a box and start-up goes
// on without sound.
PEL_API int32_t _mvSetupSightAndSound(HWND window, HMODULE engineModule);
PEL_API void _mvInitialiseTheThreeDeeLibrary(void);
// Does nothing, deliberately: the library, the sound manager and the objects
// are released by their own calls (PELRESTOREALL, smSoundClose_,
// _OM_CleanUp); the front end's end of a flight still calls it.
PEL_API void _mvCleanUpSightAndSound(void);
PEL_API void SetDifficulty_(int32_t level);

// The difficulty level, 1 until SetDifficulty_ changes it; the weapon
// stations read it.
extern int32_t mvDifficultyLevel;

}  // extern "C"

namespace mv {

// Hands the platform layer's 21 window, GDI and file entry points to the 3D
// library, in the order its Win32 screen device expects them. The one list of
// them; tools and tests that set the library up use it too.
void HandSystemFunctionsToLibrary();

// The text of the box a sound start-up result shows, null for none.
const char* SoundErrorText(uint8_t result);

// The module whose message tables the engine reads: the one given to
// _mvSetupSightAndSound, else the engine library found by name.
HMODULE MessageTableModule();

// The memory library's handle, null when none was found.
HMODULE MemoryLibrary();
// Unloads the memory library and forgets it, so that the next start-up looks
// for it again. Only for tests, after the library's blocks have all been freed.
void ForgetMemoryLibraryForTesting();

}  // namespace mv
