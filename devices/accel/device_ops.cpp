// The hardware device's operations: display modes with the texture budget,
// the palette, surfaces, and the settings the front end hands it.
#include <algorithm>
#include <cstring>

#include "devices/accel/accel.h"
#include "devices/software/surfaces.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace accel {

namespace {

HWND WindowOf(pelDeviceRecord* d) { return reinterpret_cast<HWND>(State(d)[soft::WINDOW]); }

void Windowed(pelDeviceRecord* d) {
  IDirectDraw* dd = soft::DirectDrawOf(d);
  State(d)[soft::FULL_SCREEN] = 0;
  ReleaseTextureBlocks(d);
  dd->RestoreDisplayMode();
  dd->SetCooperativeLevel(WindowOf(d), DDSCL_NORMAL);
}

// The exclusive full-screen mode for the device window; false when the
// display refuses it.
bool SetMode(pelDeviceRecord* d, const pelDisplayMode& mode) {
  IDirectDraw* dd = soft::DirectDrawOf(d);
  dd->SetCooperativeLevel(WindowOf(d), DDSCL_SETFOCUSWINDOW);
  dd->SetCooperativeLevel(WindowOf(d),
                          DDSCL_SETDEVICEWINDOW | DDSCL_EXCLUSIVE | DDSCL_NOWINDOWCHANGES | DDSCL_FULLSCREEN);
  if (dd->SetDisplayMode(mode.width, mode.height, mode.depth) != DD_OK) return false;
  HDC screen = GetDC(nullptr);
  BitBlt(screen, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, 0, 0, BLACKNESS);
  ReleaseDC(nullptr, screen);
  const int64_t bytes = int64_t{mode.width} * mode.height * mode.depth / 8;
  const BudgetRow row = BudgetRowFor(TextureBudget(dd, bytes));
  if (static_cast<intptr_t>(State(d)[REQUESTED_REDUCTION]) == -1) {
    for (int i = 0; i < 4; ++i) State(d)[SWITCH_TILED_LLLL + i] = row.switches[i];
    devSetTextureReduction(d, row.level);
    // Still automatic: the level was chosen, not asked for.
    State(d)[REQUESTED_REDUCTION] = static_cast<uintptr_t>(-1);
  }
  return true;
}

// The darkening texture of the frame's tint overlay: the 8-bit alpha
// picture when the card can blend it, else the true-colour file when there
// is one.
void LoadDarkeningTexture(pelDeviceRecord* d, pelSurface* frame) {
  const Library lib = Of(d);
  void*& owned = d->header.ownedBlocks[DARKENING_TEXTURE];
  if (!owned && AlphaFormatBits(frame) > 1 && ModulatesAlpha(frame) && TwoDimensionalInScene(frame))
    owned = lib.Call<void* (*)(const char*)>(PEL_SLOT_TEXTURE_LOAD)("Alpha2@.tm");
  if (!owned) {
    const auto open = lib.Call<intptr_t (*)(const char*, int32_t)>(PEL_SLOT_FOPEN);
    const intptr_t file = open("bout@.t32", 0);
    if (!file) return;
    lib.Call<int32_t (*)(intptr_t)>(PEL_SLOT_FCLOSE)(file);
    // A named block without pixels: its texture is loaded from the file.
    owned = dev::Alloc(lib.table, 4);
    if (!owned) return;
    lib.Call<void (*)(void*, const char*)>(PEL_SLOT_MEM_SET_NAME)(owned, "bout@.t32");
  }
  // Made again after every mode change, which releases all textures.
  devGetTexture(d, owned);
}

}  // namespace

void ReleaseEverySurface(pelDeviceRecord* d) {
  dev::ReleaseSurfaces(d);
  for (soft::DeviceWord word : {soft::BACK, soft::FRONT}) {
    auto* record = reinterpret_cast<pelSurface*>(State(d)[word]);
    State(d)[word] = 0;
    if (record) record->header.release(record);
  }
}

// A mode the display refuses, or a frame surface it cannot give, leaves the
// device windowed, and the caller gets null. Otherwise the frame surface in
// full screen, the palette in use in a window.
void* devSetDisplayMode(pelDeviceRecord* d, pelDisplayMode* mode, void* palette) {
  ReleaseEverySurface(d);
  bool refused = mode && !SetMode(d, *mode);
  State(d)[soft::FULL_SCREEN] = mode && !refused;
  if (!mode || refused) Windowed(d);
  pelSurface* frame = devGetScreenSurface(d, nullptr);
  if (!frame && soft::FullScreen(d)) {
    ReleaseEverySurface(d);
    Windowed(d);
    frame = devGetScreenSurface(d, nullptr);
    refused = true;
  }
  if (!soft::FullScreen(d)) {
    void* inUse = devSetPalette(d, palette);
    return refused ? nullptr : inUse;
  }
  LoadDarkeningTexture(d, frame);
  ConvertTextures(d, frame);
  frame->surfClearRect(frame, nullptr, 0);
  frame->surfPresent(frame, 0);
  frame->surfClearRect(frame, nullptr, 0);
  return frame;
}

void* devSetPalette(pelDeviceRecord* d, void* palette) {
  if (!palette) return nullptr;
  const Library lib = Of(d);
  void*& saved = d->header.ownedBlocks[soft::SAVED_PALETTE];
  if (saved && std::memcmp(saved, palette, soft::kPaletteBytes) == 0)
    return reinterpret_cast<void*>(State(d)[soft::PALETTE_IN_USE]);
  if (!saved) saved = dev::Alloc(lib.table, soft::kPaletteBytes);
  if (saved) std::memcpy(saved, palette, soft::kPaletteBytes);
  lib.Call<void (*)(const void*)>(PEL_SLOT_SET_PALETTE)(palette);
  State(d)[soft::PALETTE_IN_USE] = reinterpret_cast<uintptr_t>(palette);
  return palette;
}

pelSurface* devGetScreenSurface(pelDeviceRecord* d, void* target) {
  const auto wanted = reinterpret_cast<uintptr_t>(target);
  for (pelSurface* s = d->surfaces; s; s = s->next)
    if (State(s)[soft::TARGET] == wanted) return s;
  if (!target) {
    pelSurface* frame = soft::FullScreen(d) ? BuildFrameSurface(d) : soft::NewWindowedPlaceholder(d);
    if (frame) frame->surfSetFiltering(frame, 1);
    return frame;
  }
  if ((wanted & DEV_MEMORY_SURFACE_BITS) == DEV_MEMORY_SURFACE_BITS) return NewMemorySurface(d, target);
  return NewWindowSurface(d, static_cast<HWND>(target));
}

void devSetWindow(pelDeviceRecord* d, HWND window) { State(d)[soft::WINDOW] = reinterpret_cast<uintptr_t>(window); }

void devSetTextureReduction(pelDeviceRecord* d, int32_t level) {
  if (level == -1) {
    State(d)[REQUESTED_REDUCTION] = static_cast<uintptr_t>(-1);
    State(d)[REDUCTION_LEVEL] = 0;
    return;
  }
  level = std::clamp(level, 0, 3);
  State(d)[REQUESTED_REDUCTION] = static_cast<uintptr_t>(level);
  State(d)[REDUCTION_LEVEL] = static_cast<uintptr_t>(level);
}

void devSetProgressCallback(pelDeviceRecord* d, devProgressFn callback) {
  State(d)[PROGRESS] = reinterpret_cast<uintptr_t>(callback);
}

}  // namespace accel
