#include "engine/objects/startup.h"

#include <cstdlib>

#include "engine/objects/engine_files.h"
#include "engine/objects/start_services.h"
#include "pel/pel.h"
#include "platform/dib.h"
#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "platform/msgbox.h"

namespace {

HMODULE g_memoryLibrary = nullptr;  // loaded at most once per process
HMODULE g_messageModule = nullptr;

template <typename F>
void* Entry(F* f) {
  return reinterpret_cast<void*>(f);
}

// The memory library's functions when it is loaded and exports both,
// otherwise the runtime heap's.
void InitSystemWithMemoryFunctions() {
  pelAllocFn allocate = std::malloc;
  pelFreeFn free = std::free;
  if (g_memoryLibrary) {
    auto kroAlloc = reinterpret_cast<pelAllocFn>(GetProcAddress(g_memoryLibrary, "KroAlloc"));
    auto kroFree = reinterpret_cast<pelFreeFn>(GetProcAddress(g_memoryLibrary, "KroFreeMem"));
    if (kroAlloc && kroFree) {
      allocate = kroAlloc;
      free = kroFree;
    }
  }
  _pelInitSystem(allocate, free, PELLOADFILE);
}

}  // namespace

extern "C" {

int32_t mvDifficultyLevel = 1;

int32_t _mvSetupSightAndSound(HWND window, HMODULE engineModule) {
  // A library set up afresh holds none of the textures a run before it
  // loaded (a second run of the program in one process).
  explosion2Textures.loaded = 0;
  if (!g_memoryLibrary) g_memoryLibrary = LoadLibraryA("ravoda.dll");
  mv::HandSystemFunctionsToLibrary();
  InitSystemWithMemoryFunctions();
  rendererSetBitsPerPixel_(32);
  g_messageModule = engineModule;
  // Without sound the flight runs silent; the box says why.
  if (const char* text = mv::SoundErrorText(smSoundInit_())) MessageBoxA(window, text, "Sound error:", MB_OK);
  smSelectWindow_(window);
  _pelInitRenderer();
  return 0;
}

void _mvInitialiseTheThreeDeeLibrary(void) {
  // The textures' memory went with the reset of the library.
  explosion2Textures.loaded = 0;
  mv::CloseAllEngineFiles();
  mv::HandSystemFunctionsToLibrary();
  InitSystemWithMemoryFunctions();
  _pelInitRenderer();
}

// Deliberately empty: see the header.
void _mvCleanUpSightAndSound(void) {}

void SetDifficulty_(int32_t level) { mvDifficultyLevel = level; }

}  // extern "C"

namespace mv {

const char* SoundErrorText(uint8_t result) {
  switch (result) {
    case 1: return "No sound card, or sound already in use.";
    case 2: return "Wrong sound drivers, check direct X 3 is installed";
    case 5: return "Could not find selected sounds";
    case 6: return "Unknown error";
    default: return nullptr;
  }
}

void HandSystemFunctionsToLibrary() {
  pelSetSystemFunctions(PEL_SYSTEM_FUNCTION_COUNT, Entry(CreateDCA), Entry(CreatePalette), Entry(DeleteDC),
                        Entry(DeleteObject), Entry(DispatchMessageA), Entry(GetDC), Entry(GetSystemPaletteEntries),
                        Entry(PeekMessageA), Entry(PostMessageA), Entry(RealizePalette), Entry(ReleaseDC),
                        Entry(SelectPalette), Entry(SetDIBitsToDevice), Entry(StretchDIBits),
                        Entry(UnrealizeObject), Entry(_lopen), Entry(_lclose), Entry(_lcreat), Entry(_lread),
                        Entry(_lwrite), Entry(_llseek));
}

HMODULE MessageTableModule() {
  if (!g_messageModule) g_messageModule = GetModuleHandleA("pelcore.dll");
  return g_messageModule;
}

HMODULE MemoryLibrary() { return g_memoryLibrary; }

void ForgetMemoryLibraryForTesting() {
  if (g_memoryLibrary) FreeLibrary(g_memoryLibrary);
  g_memoryLibrary = nullptr;
}

}  // namespace mv
