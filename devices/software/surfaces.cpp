// The software device's surfaces: making each kind, the flip chain, release
// and restore, and selecting a surface as the library's memory screen.
#include "devices/software/surfaces.h"

#include <algorithm>
#include <cstring>

#include "platform/window.h"

namespace soft {

// Makes the surface records of a device that draws in system memory and offers them to the library
// as its memory screen. NewRecord gives each kind its base; the maker then adds format, pixels and
// operations and links the record to the device, except that a flip chain's front and back records
// are only kept in the device's state words. ReleaseSurface and RestoreSurface are handed over as
// callbacks when a record is made, and both end drawing and unlock first. Release also clears
// g_lockedSurface when it names the record, so the pointer does not outlast it.
pelSurface* g_lockedSurface;

namespace {

// Position i here is position i in the saved words, so saving and putting back must share this
// list: words[3] holds entry 4, words[4] entry 6 and words[5] entry 5.
constexpr int kKeptEntries[7] = {0, 1, 2, 4, 6, 5, 10};
const pelDisplayMode kNoFormat{};
// Texture blocks and their records carry the same mark in their type words;
// marks start above the small values a texture block holds before.
uint32_t g_nextTextureMark = 0x100;

// The record that the library keeps as its current memory screen.
pelMemoryScreen g_screen;

int32_t SetClearColour(pelSurface* s, uint32_t colour) {
  State(s)[CLEAR_COLOUR] = colour & 0xFFFFFF;
  return 0;
}

int32_t SetFiltering(pelSurface*, int32_t) { return 0; }

void* SetFillColour(pelSurface* s, uint32_t colour) { return FillRoutine(Format(s).depth, ColourToPixel(s, colour)); }

const char* CheckTable(void* record, void*) {
  return static_cast<devObjectHeader*>(record)->libraryTable ? nullptr : DEV_NO_TABLE_TEXT;
}

}  // namespace

// A zeroed record of the device with its private state, tint off.
pelSurface* NewRecord(pelDeviceRecord* d, uint32_t flags, void* target, bool directDraw) {
  const uintptr_t* table = d->header.libraryTable;
  auto* s = static_cast<pelSurface*>(dev::Alloc(table, sizeof(pelSurface)));
  if (!s) return nullptr;
  s->header.libraryTable = table;
  s->header.flags = flags;
  s->owner = d;
  dev::AllocPrivateState(&s->header, kSurfaceWords, 1, CheckTable, ReleaseSurface,
                         directDraw ? RestoreSurface : dev::RestoreNothing);
  // The state words are written right after this, so a record short of either block is given back
  // here instead.
  if (!s->header.privateState || !s->header.ownedBlocks) {
    dev::FreeRecord(&s->header);
    return nullptr;
  }
  State(s)[TINT] = kNoTint;
  State(s)[TARGET] = reinterpret_cast<uintptr_t>(target);
  return s;
}

// A record around a DirectDraw surface, its pixel format from the surface's
// description; takes over the surface (released with the record).
pelSurface* WrapDirectDraw(pelDeviceRecord* d, IDirectDrawSurface* dds, uint32_t caps, bool all) {
  pelSurface* s = NewRecord(d, 0, nullptr, true);
  if (!s) {
    // The surface was handed over with the call, so a failure must release it here.
    dds->Release();
    return nullptr;
  }
  s->header.systemObject = dds;
  DDSURFACEDESC desc{};
  dds->GetSurfaceDesc(&desc);
  dev::SurfaceDesc described = Describe(desc);
  s->header.modes = dev::ModeFromSurfaceDesc(d->header.libraryTable, nullptr, &described);
  State(s)[CAPABILITIES] = caps;
  SetFrameOperations(s, all);
  return s;
}

dev::SurfaceDesc Describe(const DDSURFACEDESC& d) {
  dev::SurfaceDesc desc{};
  desc.flags = d.dwFlags & (dev::DESC_WIDTH | dev::DESC_HEIGHT);
  desc.width = d.dwWidth;
  desc.height = d.dwHeight;
  desc.pitch = d.lPitch;
  desc.pixelFormatFlags = d.ddpfPixelFormat.dwFlags;
  desc.bitCount = d.ddpfPixelFormat.dwRGBBitCount;
  desc.redMask = d.ddpfPixelFormat.dwRBitMask;
  desc.greenMask = d.ddpfPixelFormat.dwGBitMask;
  desc.blueMask = d.ddpfPixelFormat.dwBBitMask;
  desc.alphaMask = d.ddpfPixelFormat.dwRGBAlphaBitMask;
  return desc;
}

const pelDisplayMode& Format(const pelSurface* s) { return s->header.modes ? *s->header.modes : kNoFormat; }

// Drawing ends before the lock goes. The state is read afresh for the second test, so a surfEnd
// that already clears the locked bit is not followed by another unlock.
void EndAndUnlock(pelSurface* s) {
  if ((s->state & DEV_STATE_DRAWING) && s->surfEnd) s->surfEnd(s);
  if ((s->state & DEV_STATE_LOCKED) && s->surfUnlock) s->surfUnlock(s);
}

void SetSharedOperations(pelSurface* s) {
  s->surfSetClearColour = SetClearColour;
  s->surfSetFiltering = SetFiltering;
  s->surfColourToPixel = ColourToPixel;
  s->surfSetFillColour = SetFillColour;
}

// The caller's words need room for seven entries. The render table is read as an array of
// pointer-sized words, so a change to its layout changes what kKeptEntries picks.
void SaveRenderFunctions(const Library& lib, uintptr_t* words) {
  const auto* entries = reinterpret_cast<const uintptr_t*>(&lib.Render());
  for (int i = 0; i < 7; ++i) words[i] = entries[kKeptEntries[i]];
}

void PutBackRenderFunctions(const Library& lib, const uintptr_t* words) {
  auto* entries = reinterpret_cast<uintptr_t*>(&lib.Render());
  for (int i = 0; i < 7; ++i) entries[kKeptEntries[i]] = words[i];
}

void SelectAsScreen(pelSurface* s) {
  const Library lib = Of(s);
  const pelDisplayMode& f = Format(s);
  // A surface without pixels is not selected: the library would allocate a
  // screen of its own that nothing frees.
  if (!s->pixels || !f.depth) return;
  // The screen record has 16-bit sizes; without the cap a width of 65537 would wrap to 1.
  const auto width = static_cast<uint16_t>(std::min<uint32_t>(f.width, 0xFFFF));
  const auto height = static_cast<uint16_t>(std::min<uint32_t>(f.height, 0xFFFF));
  g_screen = pelMemoryScreen{width, height, width, height, s->pixels, nullptr};
  lib.Call<void (*)(pelMemoryScreen*)>(PEL_SLOT_SELECT_MEMORY_SCREEN)(&g_screen);
  // From bytes to pixels: a pitch of 2560 at 32 bits gives 2560 * 8 / 32 = 640. The depth test
  // above rules out a division by zero.
  lib.Screen().pitch = static_cast<uint32_t>(f.pitch) * 8 / f.depth;
  lib.Render().pixelShift = f.depth == 8 ? 0 : f.depth == 16 ? 1 : 2;
  const int32_t hardware = (s->state & DEV_STATE_HARDWARE) ? 1 : 0;
  // In the hardware state the library is told 32 bits whatever the surface has, while pitch and
  // shift above still follow the surface's own format.
  const auto depth = static_cast<int32_t>(hardware ? 32 : f.depth);
  if (lib.table[PEL_SLOT_POLYGON_HARDWARE_OVERRIDE]) *lib.Data<int32_t>(PEL_SLOT_POLYGON_HARDWARE_OVERRIDE) = hardware;
  if (lib.table[PEL_SLOT_RENDERER_DEPTH]) *lib.Data<int32_t>(PEL_SLOT_RENDERER_DEPTH) = depth;
  lib.Call<void (*)(int32_t)>(PEL_SLOT_SET_BITS_PER_PIXEL)(depth);
  // The library's clip rectangle excludes its right and bottom edges.
  lib.Call<void (*)(int32_t, int32_t, int32_t, int32_t)>(PEL_SLOT_SET_MY_CLIP_AREA)(0, 0, width, height);
}

// Tries a primary with one back buffer, then a lone primary, and returns a separate system-memory
// frame. A missing back buffer is no failure; a missing primary, front record or frame gives null.
pelSurface* BuildFlipChain(pelDeviceRecord* d) {
  IDirectDraw* dd = DirectDrawOf(d);
  const auto window = reinterpret_cast<HWND>(State(d)[WINDOW]);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.dwBackBufferCount = 1;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  IDirectDrawSurface* primary = nullptr;
  if (dd->CreateSurface(&desc, &primary, nullptr) != DD_OK) {
    dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    desc.dwFlags = DDSD_CAPS;
    desc.dwBackBufferCount = 0;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (dd->CreateSurface(&desc, &primary, nullptr) != DD_OK) return nullptr;
  }
  pelSurface* front = WrapDirectDraw(d, primary, desc.ddsCaps.dwCaps, false);
  if (!front) return nullptr;
  State(d)[FRONT] = reinterpret_cast<uintptr_t>(front);
  // Refills desc with the primary's size and pixel format, and the back buffer's description
  // replaces it if there is one. The frame below is made from what it then holds.
  primary->GetSurfaceDesc(&desc);
  // The palette the display had stays in use on the new primary.
  if (auto* palette = reinterpret_cast<IDirectDrawPalette*>(State(d)[DD_PALETTE])) primary->SetPalette(palette);

  IDirectDrawSurface* backBuffer = nullptr;
  DDSCAPS backCaps{DDSCAPS_BACKBUFFER};
  if (primary->GetAttachedSurface(&backCaps, &backBuffer) == DD_OK) {
    // GetAttachedSurface adds a reference, which passes to the back record.
    pelSurface* back = WrapDirectDraw(d, backBuffer, DDSCAPS_BACKBUFFER, false);
    State(d)[BACK] = reinterpret_cast<uintptr_t>(back);
    backBuffer->GetSurfaceDesc(&desc);
  }

  // The frame is drawn in system memory, in the screen's size and format.
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.dwBackBufferCount = 0;
  desc.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY;
  IDirectDrawSurface* frameSurface = nullptr;
  if (dd->CreateSurface(&desc, &frameSurface, nullptr) != DD_OK) return nullptr;
  pelSurface* frame = WrapDirectDraw(d, frameSurface, DDSCAPS_SYSTEMMEMORY, true);
  if (!frame) return nullptr;
  dev::LinkSurface(d, frame);
  frame->surfLock(frame);
  frame->surfUnlock(frame);
  return frame;
}

pelSurface* NewWindowedPlaceholder(pelDeviceRecord* d) {
  pelSurface* s = NewRecord(d, DEV_SURFACE_WINDOWED_FRAME, nullptr, false);
  if (!s) return nullptr;
  SetMemoryOperations(s);
  dev::LinkSurface(d, s);
  return s;
}

pelSurface* NewMemorySurface(pelDeviceRecord* d, void* target) {
  pelSurface* s = NewRecord(d, DEV_SURFACE_MEMORY, target, false);
  if (!s) return nullptr;
  s->header.modes = static_cast<pelDisplayMode*>(dev::Alloc(d->header.libraryTable, sizeof(pelDisplayMode)));
  SetMemoryOperations(s);
  dev::LinkSurface(d, s);
  return s;
}

pelSurface* NewWindowSurface(pelDeviceRecord* d, HWND window) {
  pelSurface* s = NewRecord(d, DEV_SURFACE_WINDOW, window, false);
  if (!s) return nullptr;
  RECT client{};
  GetClientRect(window, &client);
  pelDisplayMode format = *CurrentPixelFormat();
  // Rounds up to a multiple of 16: 641 becomes 656 and 640 stays 640.
  format.width = static_cast<uint32_t>((std::max(client.right, 0) + 15) & ~15);
  format.height = static_cast<uint32_t>(std::max(client.bottom, 0));
  const uintptr_t* table = d->header.libraryTable;
  s->header.modes = dev::CopyMode(table, nullptr, &format);
  const uint32_t bytes = s->header.modes ? static_cast<uint32_t>(s->header.modes->pitch) * s->header.modes->height : 0;
  if (bytes) s->pixels = static_cast<uint8_t*>(dev::Alloc(table, bytes));
  SetMemoryOperations(s);
  dev::LinkSurface(d, s);
  // Calls what SetMemoryOperations installed, so it cannot move above that call.
  s->surfClearRect(s, nullptr, 0);
  return s;
}

pelSurface* GetTexture(pelDeviceRecord* d, void* block) {
  if (!block) return nullptr;
  const Library lib = Of(d);
  const auto type = lib.Call<uint32_t (*)(const void*)>(PEL_SLOT_MEM_TYPE);
  const auto setType = lib.Call<void (*)(void*, uint32_t)>(PEL_SLOT_MEM_SET_TYPE);
  // The block's type word marks a record made before; the record is found
  // by its pixels, as a type word cannot hold an address here.
  if (type(block)) {
    // Either list may hold the record. When neither does, the code goes on and makes a new one.
    for (pelSurface* list : {d->textures, d->hardwareTextures})
      for (pelSurface* s = list; s; s = s->next)
        if (s->pixels == block) return s;
  }
  const char* name = lib.Call<const char* (*)(const void*)>(PEL_SLOT_MEM_NAME)(block);
  if (!name) name = "NONE";
  const bool eightBit = std::strchr(name, '@') != nullptr;
  pelSurface* s = NewRecord(d, DEV_SURFACE_TEXTURE | (eightBit ? DEV_SURFACE_TEXTURE8 : 0), nullptr, false);
  if (!s) return nullptr;
  s->header.modes = dev::CopyMode(lib.table, nullptr, eightBit ? &dev::pixelFormat8 : CurrentPixelFormat());
  s->header.name = dev::FormatText(lib.table, "%s", name);
  s->pixels = static_cast<uint8_t*>(block);
  SetMemoryOperations(s);
  dev::LinkSurface(d, s);
  const uint32_t mark = g_nextTextureMark++;
  // Both get the same nonzero mark, 0x100 for the first texture. The block's sends the next
  // request to the search above; the record's tells ReleaseSurface that the block's word must be
  // reset.
  setType(block, mark);
  setType(s, mark);
  return s;
}

int32_t ReleaseSurface(void* record) {
  auto* s = static_cast<pelSurface*>(record);
  const Library lib = Of(s);
  EndAndUnlock(s);
  if (g_lockedSurface == s) g_lockedSurface = nullptr;
  // Zeroing the block's type word lets the next GetTexture for it skip the search and make a fresh
  // record.
  if ((s->header.flags & DEV_SURFACE_TEXTURE) && lib.Call<uint32_t (*)(const void*)>(PEL_SLOT_MEM_TYPE)(s))
    lib.Call<void (*)(void*, uint32_t)>(PEL_SLOT_MEM_SET_TYPE)(s->pixels, 0);
  dev::UnlinkSurface(s);
  // A lost surface is released as well: the display keeps nothing for it.
  if (IDirectDrawSurface* dds = DirectDrawOf(s)) dds->Release();
  // Window pixels were allocated by NewWindowSurface and have no other owner; a texture's block
  // stays the library's. This must come before FreeRecord, as flags and pixels are read from the
  // record.
  if ((s->header.flags & DEV_SURFACE_WINDOW) == DEV_SURFACE_WINDOW) dev::Free(lib.table, s->pixels);
  dev::FreeRecord(&s->header);
  return 0;
}

const char* RestoreSurface(void* record) {
  auto* s = static_cast<pelSurface*>(record);
  EndAndUnlock(s);
  IDirectDrawSurface* dds = DirectDrawOf(s);
  // Restore gives back memory, not the picture, so the surface must be drawn again. Its result is
  // dropped; Restored asks IsLost afterwards to learn how it went.
  if (dds && dds->IsLost() == DDERR_SURFACELOST) dds->Restore();
  return nullptr;
}

bool Restored(pelSurface* s) {
  if (!s) return false;
  s->header.restore(s);
  return DirectDrawOf(s) && DirectDrawOf(s)->IsLost() == DD_OK;
}

}  // namespace soft
