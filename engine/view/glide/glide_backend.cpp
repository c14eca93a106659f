// The Glide back end's life: opening the board, the start-up with its
// resolution list, texture types and slots, switching the 3D library's
// render functions to the board's routines and back, closing, and the
// assertion report.
#include <cstdio>
#include <cstdlib>

#include "engine/view/glide/glide.h"
#include "pel/core/hooks.h"
#include "pel/core/memory.h"
#include "pel/fill/fill_methods.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/window.h"

namespace {

constexpr int32_t kDefaultResolution = 7;  // 640 x 480
constexpr int32_t kNoResolution = 0xFF;
// The memory areas whose blocks `_glideInit` walks and converts. A block in another area gets a
// record only through the texture hook or a direct load call.
constexpr uint32_t kTextureAreas[2] = {8, 10};

// The texture hook's form: the handle attached, or 0.
uint32_t TextureHook(void* block) { return _glideLoadTexture(block); }

}  // namespace

namespace glidebackend {

State& Current() {
  static State state;
  return state;
}

// The switch back to software must come before the state is replaced, because the library's saved
// routines live in that state and would be lost with it. The hook is cleared only when it is this
// back end's own.
void ResetForTesting() {
  State& s = Current();
  if (s.switched) _glideUseSoftware();
  if (pelHooks.textureHook == TextureHook) pelHooks.textureHook = nullptr;
  s = State{};
  glideTextureType = 0;
}

const GlideBoard& Board() { return *GlideBoard_Current(); }

}  // namespace glidebackend

using glidebackend::Board;
using glidebackend::Current;

extern "C" {

int32_t glideTextureType;

// Gives 1 at once while a window is open, so `_glideInit` followed by `_glideEnable` opens the
// board only once. Otherwise `opened` is cleared first, so that an attempt failing at any later
// step leaves it 0 and the switches keep refusing.
int32_t glideOpen(void) {
  auto& s = Current();
  if (s.enabled || s.windowOpen) return 1;
  s.opened = 0;
  const GlideBoard& b = Board();
  char version[80] = {};
  b.grGlideGetVersion(version);
  b.grGlideInit();
  GrHwConfiguration hardware{};
  if (!b.grSstQueryHardware(&hardware)) return 0;
  b.grSstSelect(0);
  int32_t open;
  if (hardware.sst[0].type == 1) {
    // A board that draws into a window needs one; the game gives none.
    if (!s.window) return 0;
    GLIDE_ASSERT(IsWindow(s.window));
    open = b.grSstWinOpen(s.window, kNoResolution, 0, 1, 0, 2, 1);
  } else {
    open = b.grSstWinOpen(nullptr, s.resolution, 0, 1, 0, 2, 1);
  }
  if (!open) return 0;
  b.grColorCombine(3, 8, 1, 1, 0);
  b.grTexFilterMode(0, 1, 1);
  b.grTexMipMapMode(0, 1, 0);
  s.opened = s.windowOpen = 1;
  s.width = b.grSstScreenWidth();
  s.height = b.grSstScreenHeight();
  return 1;
}

GlideResolution* _glideGetResolutions(void) {
  auto& s = Current();
  return s.opened ? s.resolutions : nullptr;
}

void _glideSetResolution(int32_t code) { Current().resolution = code; }

// The order matters: the board must be open before its size can be listed, a texture type must
// exist before slots are built for it, and the types must be there before the loop at the end
// converts blocks. Types registered before the call are kept, and the default one is then not
// added.
int32_t _glideInit(void) {
  auto& s = Current();
  s.resolution = kDefaultResolution;
  if (!glideOpen()) {
    s.resolutions[0] = {};
    return 0;
  }
  // With a 640 by 480 screen the list reads {7, 640, 480, 1}, and the zeroed second record ends
  // it.
  s.resolutions[0] = {static_cast<uint32_t>(kDefaultResolution), static_cast<uint32_t>(s.width),
                      static_cast<uint32_t>(s.height), 1};
  s.resolutions[1] = {};
  Board().grClipWindow(0, 0, 640, 480);
  // A full 256-to-1 mip chain of square YIQ 4:2:2 textures, sharing the memory.
  if (s.types.empty()) glideTextureType = glideAddTextureType(8, 0, 3, 1, 256, 256, 0);
  glideBuildSlots();
  pelHooks.textureHook = TextureHook;
  _glideEnable();
  // Convert what the library loaded before the back end started.
  for (uint32_t area : kTextureAreas)
    for (void* b = _pelMemGetArea(area); b; b = _pelMemGetArea(reinterpret_cast<uintptr_t>(b))) _glideLoadTexture(b);
  return 1;
}

// Does nothing when already switched. A second pass would save the board's routines as the
// library's own, and `_glideUseSoftware` could then never bring the originals back.
void _glideUseHardware(void) {
  auto& s = Current();
  if (!s.opened || s.switched) return;
  pelRenderFunctions& f = _pelrender_function;
  s.savedGetPixel = f.getPixel;
  s.savedPlot = f.plot;
  s.savedLine = f.drawLine;
  s.savedPolygon = f.rasterisePoly;
  s.savedSprite = f.rasteriseKindPoly;
  s.savedBits = pelPixelDepthIndex == 2 ? 32 : 8;
  if (!s.clipSaved) {
    s.savedClip = pelClipArea;
    s.clipSaved = true;
  }
  f.getPixel = glideGetPixel;
  f.plot = glidePlot;
  f.drawLine = glideLine;
  f.rasterisePoly = glidePolygon;
  f.rasteriseKindPoly = glideSprite;
  _pelSetBitsPerPixel(32);
  _pelSetMyClipArea(0, 0, 800, 600);
  _PolygonHardwareOverride = 1;
  s.switched = 1;
}

void _glideUseSoftware(void) {
  auto& s = Current();
  if (!s.opened || !s.switched) return;
  _PolygonHardwareOverride = 0;
  pelRenderFunctions& f = _pelrender_function;
  if (s.savedGetPixel) f.getPixel = s.savedGetPixel;
  if (s.savedPlot) f.plot = s.savedPlot;
  if (s.savedLine) f.drawLine = s.savedLine;
  if (s.savedPolygon) f.rasterisePoly = s.savedPolygon;
  if (s.savedSprite) f.rasteriseKindPoly = s.savedSprite;
  _pelSetMyClipArea(s.savedClip.left, s.savedClip.top, s.savedClip.right, s.savedClip.bottom);
  _pelSetBitsPerPixel(s.savedBits);
  s.switched = 0;
}

// `enabled` outlasts `_glideUseSoftware`, so after a switch to software this gives 1 without
// switching back; `_glideUseHardware` does that.
int32_t _glideEnable(void) {
  auto& s = Current();
  if (s.enabled) return 1;
  if (!glideOpen()) return 0;
  _glideUseHardware();
  s.enabled = 1;
  return 1;
}

// `opened` stays 1, since `_glideUseSoftware` returns early without it and would leave the board's
// routines installed. Clearing `windowOpen` and `enabled` lets the next `glideOpen` open the board
// again.
void _glideDisable(void) {
  auto& s = Current();
  if (!s.enabled || !s.opened) return;
  s.windowOpen = 0;
  glideForgetResident();
  Board().grSstWinClose();
  _glideUseSoftware();
  s.enabled = 0;
}

// The reported file name is fixed, while the line is that of the failing GLIDE_ASSERT. `snprintf`
// cuts a long expression to the buffer, and the abort keeps the promise that this never returns.
void glideAssertFailed(const char* expression, int32_t line) {
  char text[512];
  std::snprintf(text, sizeof text, "Assertion failed: %s, file %s, line %d\n", expression, "glide.c",
                static_cast<int>(line));
  OutputDebugStringA(text);
  char breakReturn[32];
  std::snprintf(breakReturn, sizeof breakReturn, "!BREAKRETURN %3d\n", static_cast<int>(line));
  OutputDebugStringA(breakReturn);
  MessageBoxA(nullptr, text, "Assertion Failed!", MB_TASKMODAL);
  std::abort();
}

}  // extern "C"
