// The library frame: state block, system set-up, pixel depth, clip rectangle
// and the constant tables that renderer initialisation (pel/init_renderer.cpp)
// builds.
#include "pel/core/state.h"

#include <cstdarg>
#include <cstring>

#include "pel/core/memory.h"
#include "pel/display/screen.h"
#include "pel/display/win32_device.h"
#include "pel/io/files.h"

namespace {

int32_t g_reciprocals2048[2049];  // entry -1, then entries 0 to 2047

// The flag makes a repeated call return before any hook is touched, so new host functions are
// ignored until the flag is cleared. _pelSetMemoryFunctions has to follow the file hooks because
// it allocates the reciprocal table at once, and with the trace already on that allocation writes
// its lines through them.
void InitSystem(pelAllocFn allocate, pelFreeFn free, pelLoadFileFn loadFile, pelPumpMessagesFn pump) {
  if (pelState.flags & PEL_FLAG_SYSTEM_SET_UP) return;
  pelState.flags |= PEL_FLAG_SYSTEM_SET_UP;
  pelHooks.restoreHook = pelWin32Restore;
  PELSETFILEFUNCTIONS(pelWin32FileOpen, pelWin32FileClose, pelWin32FileCreate, pelWin32FileRead,
                      pelWin32FileWrite, pelWin32FileSeek, pelWin32FileSize, pelWin32FileExists);
  PELSETDISPLAYHOOKS(pelWin32DisplayNothing, pelWin32SetPalette, pelWin32ShowScreen,
                     pelWin32ShowScreenStretched, pump);
  _pelSetMemoryFunctions(allocate, free, loadFile);
  pelState.reservedColours = 10;
}

}  // namespace

extern "C" {

pelLibraryState pelState;
pelHookBlock pelHooks;
pelSystemFunctionSet pelSystemFunctions;
pelClipRect pelClipArea;
uint8_t pelPixelDepthIndex;
int32_t* const pelReciprocals2048 = g_reciprocals2048 + 1;
float pelFloatReciprocals2048[2048];
pelFloatConstantSet pelFloatConstants;
uint8_t pelShadeDownTable[16][256];
uint8_t pelBrightenTable[16][256];
uint8_t pelDarkenTable[16][256];

// Works on a copy of the present set, so slots from count upwards keep what they held and
// arguments past the 21st are ignored. Each argument is read as a void*, so an empty slot must be
// passed as nullptr, not as a plain 0.
void pelSetSystemFunctions(int32_t count, ...) {
  void* slots[PEL_SYSTEM_FUNCTION_COUNT];
  std::memcpy(slots, &pelSystemFunctions, sizeof slots);
  va_list args;
  va_start(args, count);
  for (int32_t i = 0; i < count && i < PEL_SYSTEM_FUNCTION_COUNT; ++i) slots[i] = va_arg(args, void*);
  va_end(args);
  std::memcpy(&pelSystemFunctions, slots, sizeof slots);
}

void _pelInitSystem(pelAllocFn allocate, pelFreeFn free, pelLoadFileFn loadFile) {
  InitSystem(allocate, free, loadFile, pelWin32PumpMessages);
}

void _pelInitSystemAlt(pelAllocFn allocate, pelFreeFn free, pelLoadFileFn loadFile) {
  InitSystem(allocate, free, loadFile, pelWin32PumpMessagesAlt);
}

void PELSETBITSPERPIXEL(int32_t bits) {
  // The number of significant bits of bits >> 4: 8 -> 0, 16 -> 1, 32 -> 2.
  uint32_t v = static_cast<uint32_t>(bits) >> 4;
  // Widths below 16 skip the loop and stay at 0; 24 >> 4 is 1, so 24 shares index 1 with 16.
  uint8_t index = 0;
  while (v) {
    ++index;
    v >>= 1;
  }
  pelPixelDepthIndex = index;
}
void _pelSetBitsPerPixel(int32_t bits) { PELSETBITSPERPIXEL(bits); }

// The bounds are stored as given, so an empty or reversed rectangle passes through unchanged.
void PELSETMYCLIPAREA(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  pelClipArea.left = left;
  pelClipArea.top = top;
  pelClipArea.right = right;
  pelClipArea.bottom = bottom;
  // 24.8 bounds at pixel centres; wrapping like the 32-bit words they are.
  pelClipArea.left8 = static_cast<int32_t>(static_cast<uint32_t>(left) * 256u + 128u);
  pelClipArea.top8 = static_cast<int32_t>(static_cast<uint32_t>(top) * 256u + 128u);
  // As right and bottom are exclusive, half a pixel comes off to reach the centre of the last
  // pixel inside: 640 gives 163712, which is 639.5 * 256.
  pelClipArea.right8 = static_cast<int32_t>(static_cast<uint32_t>(right) * 256u - 128u);
  pelClipArea.bottom8 = static_cast<int32_t>(static_cast<uint32_t>(bottom) * 256u - 128u);
}
void _pelSetMyClipArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  PELSETMYCLIPAREA(left, top, right, bottom);
}

}  // extern "C"
