// The library frame: state block, system set-up, pixel depth, clip rectangle
// and the constant tables built at renderer initialisation.
#include "pel/core/state.h"

#include <cstdarg>
#include <cstring>

#include "pel/core/memory.h"
#include "pel/display/screen.h"
#include "pel/display/win32_device.h"
#include "pel/fill/colour_tables.h"
#include "pel/fill/generic_filler.h"
#include "pel/fill/landscape.h"
#include "pel/io/files.h"
#include "pel/shape/shading.h"

namespace {

int32_t g_reciprocals2048[2049];  // entry -1, then entries 0 to 2047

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
  uint8_t index = 0;
  while (v) {
    ++index;
    v >>= 1;
  }
  pelPixelDepthIndex = index;
}
void _pelSetBitsPerPixel(int32_t bits) { PELSETBITSPERPIXEL(bits); }

void PELSETMYCLIPAREA(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  pelClipArea.left = left;
  pelClipArea.top = top;
  pelClipArea.right = right;
  pelClipArea.bottom = bottom;
  // 24.8 bounds at pixel centres; wrapping like the 32-bit words they are.
  pelClipArea.left8 = static_cast<int32_t>(static_cast<uint32_t>(left) * 256u + 128u);
  pelClipArea.top8 = static_cast<int32_t>(static_cast<uint32_t>(top) * 256u + 128u);
  pelClipArea.right8 = static_cast<int32_t>(static_cast<uint32_t>(right) * 256u - 128u);
  pelClipArea.bottom8 = static_cast<int32_t>(static_cast<uint32_t>(bottom) * 256u - 128u);
}
void _pelSetMyClipArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  PELSETMYCLIPAREA(left, top, right, bottom);
}

void _pelInitRenderer(void) {
  // Integer reciprocals: entries 0, 1 and 2 saturate, entry n is 2^32 / n.
  g_reciprocals2048[0] = 0;
  for (int32_t n = 2047; n >= 3; --n)
    pelReciprocals2048[n] = static_cast<int32_t>((uint64_t{1} << 32) / static_cast<uint32_t>(n));
  pelReciprocals2048[0] = pelReciprocals2048[1] = pelReciprocals2048[2] = 2147483647;

  for (int32_t n = 2047; n >= 1; --n) pelFloatReciprocals2048[n] = 1.0f / static_cast<float>(n);
  pelFloatReciprocals2048[0] = 1.0f;

  PELSETMYCLIPAREA(0, 0, static_cast<int32_t>(pelScreen.width), static_cast<int32_t>(pelScreen.height));

  // No precision control to set to double precision: the arithmetic is SSE,
  // which rounds every float and double operation to its own type.
  const float one = 1.0f;
  const float twoTo24 = 16777216.0f;
  const float sixteen = 16.0f;
  pelFloatConstants.one = one;
  pelFloatConstants.oneOver2p24 = one / twoTo24;
  pelFloatConstants.textureScale = sixteen * twoTo24;
  pelFloatConstants.textureUnscale = one / sixteen / twoTo24;

  for (int k = 0; k < 16; ++k)
    for (int c = 0; c < 256; ++c) {
      int shade = (c & 15) - (15 - k);
      pelShadeDownTable[k][c] = static_cast<uint8_t>((c & 0xF0) + (shade > 0 ? shade : 0));
    }

  PELCREATEBLENDTABLE(32);
  rendererRegisterLandscapeFillers_();

  // The generic filler's shading: its true-colour flat and gouraud functions,
  // and for the other entries of 32-bit screens those of 8-bit ones.
  pelShadingTable[8] = pelShadeFlat32;
  pelShadingTable[9] = pelShadeGouraud32;
  for (int entry = 10; entry < PEL_SHADING_ENTRIES; ++entry) pelShadingTable[entry] = pelShadingTable[entry - 8];

  for (int l = 0; l < 16; ++l)
    for (int c = 0; c < 256; ++c) {
      pelBrightenTable[l][c] = static_cast<uint8_t>(c + (((255 - c) * l) >> 4));
      pelDarkenTable[l][c] = static_cast<uint8_t>((c * (16 - l)) >> 4);
    }
}

}  // extern "C"
