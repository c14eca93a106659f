// The software device's exports and its device operations: description,
// opening, display modes, palettes and the pixel format.
#include <algorithm>
#include <cstring>

#include "devices/software/software.h"
#include "devices/software/surfaces.h"

#define DEVSOFT_EXPORT extern "C" __attribute__((visibility("default")))

namespace soft {

namespace {

// The context is the device record. Returning DDENUMRET_OK keeps the enumeration going even for a
// mode that was not listed.
HRESULT ListMode(DDSURFACEDESC* mode, void* context) {
  const dev::SurfaceDesc desc = Describe(*mode);
  dev::ListDisplayMode(static_cast<pelDeviceRecord*>(context), &desc);
  return DDENUMRET_OK;
}

// The returned text becomes the record's name and is freed along with the record.
char* DeviceName(const uintptr_t* table) {
  char software[256], directDraw[256], lower[256];
  dev::LoadText(dev::TEXT_SOFTWARE, software);
  dev::LoadText(dev::TEXT_DIRECTDRAW, directDraw);
  if (!kHalfResolution) return dev::FormatText(table, "%s : %s", software, directDraw);
  dev::LoadText(dev::TEXT_LOWER_RESOLUTION, lower);
  return dev::FormatText(table, "%s : %s (%s)", software, directDraw, lower);
}

void ReleaseEverySurface(pelDeviceRecord* d) {
  dev::ReleaseSurfaces(d);
  for (DeviceWord word : {BACK, FRONT}) {
    auto* record = reinterpret_cast<pelSurface*>(State(d)[word]);
    // The word is cleared before the release, so code reached from there cannot find the surface
    // through the device state.
    State(d)[word] = 0;
    if (record) record->header.release(record);
  }
}

// Leaves full-screen mode for the window.
void Windowed(pelDeviceRecord* d) {
  IDirectDraw* dd = DirectDrawOf(d);
  State(d)[FULL_SCREEN] = 0;
  dd->RestoreDisplayMode();
  dd->SetCooperativeLevel(reinterpret_cast<HWND>(State(d)[WINDOW]), DDSCL_NORMAL);
  UseSavedPixelFormat();
}

void* GivePalette(pelDeviceRecord* d, void* palette, bool newDisplay);

// A mode the display refuses, or a flip chain it cannot build, leaves the
// device windowed, and the caller gets null instead of the palette.
void* SetDisplayMode(pelDeviceRecord* d, pelDisplayMode* mode, void* palette) {
  // Must come first: GetScreenSurface hands back a linked surface with the same target, so an old
  // screen surface would be reused in the new mode.
  ReleaseEverySurface(d);
  IDirectDraw* dd = DirectDrawOf(d);
  bool refused = false;
  // Set before the screen surface is requested, since it decides between a flip chain and the
  // windowed placeholder.
  State(d)[FULL_SCREEN] = mode != nullptr;
  if (mode) {
    dd->SetCooperativeLevel(reinterpret_cast<HWND>(State(d)[WINDOW]), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    if (dd->SetDisplayMode(mode->width, mode->height, mode->depth) == DD_OK) {
      UsePixelFormatOfMode(mode->depth);
    } else {
      refused = true;
    }
  }
  if (!mode || refused) Windowed(d);
  // If the flip chain fails, whatever was built of it is released and the request is repeated in
  // the window, where it yields a placeholder. The palette is still applied afterwards, though the
  // caller gets null.
  if (!d->getScreenSurface(d, nullptr) && FullScreen(d)) {
    ReleaseEverySurface(d);
    Windowed(d);
    d->getScreenSurface(d, nullptr);
    refused = true;
  }
  // The palette goes to the new display even when it is the one saved.
  void* inUse = GivePalette(d, palette, true);
  return refused ? nullptr : inUse;
}

void* GivePalette(pelDeviceRecord* d, void* palette, bool newDisplay) {
  if (!palette) return nullptr;
  const Library lib = Of(d);
  uintptr_t* state = State(d);
  void*& saved = d->header.ownedBlocks[SAVED_PALETTE];
  // The saved copy holds the entries as rewritten below, and the caller's palette is rewritten in
  // place, so giving the same one again matches and does no work. The pointer returned is that of
  // the palette in use, which may differ from the one passed.
  if (!newDisplay && saved && std::memcmp(saved, palette, kPaletteBytes) == 0)
    return reinterpret_cast<void*>(state[PALETTE_IN_USE]);
  auto* p = static_cast<pelPalette*>(palette);
  for (int i = 0; i < 256; ++i) {
    pelPaletteEntry& e = p->entries[i];
    // Entries 0 to 9 and 246 to 255 are turned black; the 236 between keep their colours and
    // change only their flags.
    if (i < 10 || i >= 246) e = pelPaletteEntry{0, 0, 0, 2};
    else e.flags = 4;
  }
  // Allocated once and overwritten from then on. It sits in an owned slot, so FreeRecord frees it.
  if (!saved) saved = dev::Alloc(lib.table, kPaletteBytes);
  if (saved) std::memcpy(saved, palette, kPaletteBytes);
  if (FullScreen(d)) SetDisplayPalette(d, p);
  else lib.Call<void (*)(const void*)>(PEL_SLOT_SET_PALETTE)(palette);
  state[PALETTE_IN_USE] = reinterpret_cast<uintptr_t>(palette);
  return palette;
}

void* SetPalette(pelDeviceRecord* d, void* palette) { return GivePalette(d, palette, false); }

// There is one surface for each target, found again by comparing the target word. A new one is
// made only when the search fails: null stands for the device's own screen, a value with all the
// memory-surface bits set for a memory surface, and anything else for a window handle.
pelSurface* GetScreenSurface(pelDeviceRecord* d, void* target) {
  const auto wanted = reinterpret_cast<uintptr_t>(target);
  for (pelSurface* s = d->surfaces; s; s = s->next)
    if (State(s)[TARGET] == wanted) return s;
  if (!target) return FullScreen(d) ? BuildFlipChain(d) : NewWindowedPlaceholder(d);
  if ((wanted & DEV_MEMORY_SURFACE_BITS) == DEV_MEMORY_SURFACE_BITS) return NewMemorySurface(d, target);
  return NewWindowSurface(d, static_cast<HWND>(target));
}

void DoNothingWithWindow(pelDeviceRecord*, HWND) {}
void DoNothingWithLevel(pelDeviceRecord*, int32_t) {}
void DoNothingWithCallback(pelDeviceRecord*, devProgressFn) {}

}  // namespace

}  // namespace soft

using namespace soft;

// Returns the record's address on success and 1 for failure or a sub-index other than 0. The
// DirectDraw object serves only for the queries and is released before returning.
DEVSOFT_EXPORT uintptr_t _GetInfo(pelDeviceRecord* record, int32_t subIndex) {
  const uintptr_t* table = record->header.libraryTable;
  if (subIndex != 0 || !table) return 1;
  IDirectDraw* dd = nullptr;
  if (DirectDrawCreate(nullptr, &dd, nullptr) != DD_OK) return 1;
  record->header.flags = DEV_FLAG_DEVICE;
  record->header.name = DeviceName(table);
  DDSCAPS video{DDSCAPS_VIDEOMEMORY};
  DWORD total = 0, free = 0;
  dd->GetAvailableVidMem(&video, &total, &free);
  record->textureMemory = 0xFFFFFFFFu;
  DDSURFACEDESC desktop{};
  dd->GetDisplayMode(&desktop);
  // The desktop's own screen is added to the free memory: 1024x768 at 32 bits adds 3,145,728
  // bytes.
  uint64_t memory = uint64_t{free} + uint64_t{desktop.dwWidth} * desktop.dwHeight *
                                         desktop.ddpfPixelFormat.dwRGBBitCount / 8;
  record->videoMemory = static_cast<uint32_t>(std::min<uint64_t>(memory, 0xFFFFFFFFu));
  // Runs after the video memory is stored, because ListDisplayMode compares every mode with it.
  dd->EnumDisplayModes(0, nullptr, record, ListMode);
  dd->Release();
  // The head of the list, which is the last mode accepted.
  record->currentMode = record->header.modes;
  return reinterpret_cast<uintptr_t>(record);
}

DEVSOFT_EXPORT const char* _Init(pelDeviceRecord* record, HWND window) {
  if (!record->header.libraryTable) return DEV_NO_TABLE_TEXT;
  // DirectDraw first, so that a refusal leaves the record as it was.
  IDirectDraw* dd = nullptr;
  if (DirectDrawCreate(nullptr, &dd, nullptr) != DD_OK) return "Unable to create DirectDraw object";
  dev::AllocPrivateState(&record->header, DEVICE_WORDS, 1, nullptr, nullptr, dev::RestoreNothing);
  // AllocPrivateState reports no failure, so both pointers are tested before anything uses them.
  if (!record->header.privateState || !record->header.ownedBlocks) {
    dd->Release();
    return "Out of memory";
  }
  record->header.systemObject = dd;
  record->setDisplayMode = SetDisplayMode;
  record->setPalette = SetPalette;
  record->getScreenSurface = GetScreenSurface;
  record->getTexture = GetTexture;
  record->setWindow = DoNothingWithWindow;
  record->setTextureReduction = DoNothingWithLevel;
  record->choosePixelFormat = ChoosePixelFormat;
  record->setProgressCallback = DoNothingWithCallback;
  // Needed before SetDisplayMode below, which reads the window from the state to set the
  // cooperative level.
  State(record)[WINDOW] = reinterpret_cast<uintptr_t>(window);
  SaveRenderFunctions(Of(record), State(record) + DEVICE_FUNCTIONS);
  dev::SetUpPixelFormats();
  if (!PixelFormatChosen()) ChoosePixelFormat(record, 0);
  // Starts in the window without a palette. Its null result is not an error here, since null is
  // also what it returns for a missing palette.
  SetDisplayMode(record, nullptr, nullptr);
  return nullptr;
}

DEVSOFT_EXPORT int32_t _Release(pelDeviceRecord* record) {
  if (!record->header.libraryTable) return 0;
  IDirectDraw* dd = DirectDrawOf(record);
  // The private state is missing if the record was described but never opened; there are then no
  // surfaces or display mode to undo.
  if (State(record)) {
    ReleaseEverySurface(record);
    if (dd && FullScreen(record)) {
      dd->RestoreDisplayMode();
      dd->SetCooperativeLevel(reinterpret_cast<HWND>(State(record)[WINDOW]), DDSCL_NORMAL);
    }
    if (auto* palette = reinterpret_cast<IDirectDrawPalette*>(State(record)[DD_PALETTE])) palette->Release();
  }
  FreePipeline(Of(record));
  // DirectDraw is released after the surfaces and the palette made through it.
  if (dd) dd->Release();
  ForgetPixelFormat();
  // Frees the record itself as well, so the caller's pointer is dead after this.
  dev::FreeRecord(&record->header);
  return 0;
}
