// Surfaces of the headless test device: pixels in library memory, selected as
// the library's memory screen while locked, cleared and copied in software,
// presented nowhere.
#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "devices/testdev/testdev_internal.h"
#include "pel/display/screen.h"
#include "pel/io/resources.h"

namespace testdev {

namespace {

// Makes and runs surfaces whose pixels are plain memory. NewSurface allocates the record with its
// state words and owned blocks, installs the operations and links it; ReleaseSurface unlinks and
// frees it. Clears and copies work on the pixels directly and need no lock, while Lock points the
// library at them as its memory screen. The operations note themselves in the journal, except for
// colour conversion and vertex projection.
uintptr_t* State(pelSurface* s) { return s->header.privateState; }
const pelDisplayMode& Format(const pelSurface* s) { return *s->header.modes; }
uint32_t BytesPerPixel(const pelSurface* s) { return Format(s).depth / 8; }
std::string Name(const pelSurface* s) { return Hex(reinterpret_cast<uintptr_t>(s)); }

int32_t Lock(pelSurface* s) {
  Note("surfLock " + Name(s));
  // Lock is also surfBegin, so a begin within a lock ends here. Locks are not counted: a single
  // Unlock, which is also surfEnd, ends them both.
  if (s->state & DEV_STATE_LOCKED) return 0;
  const uintptr_t* table = s->header.libraryTable;
  const pelDisplayMode& f = Format(s);
  auto* screen = static_cast<pelMemoryScreen*>(s->header.ownedBlocks[SCREEN_RECORD]);
  screen->width = screen->bufferWidth = static_cast<uint16_t>(f.width);
  screen->height = screen->bufferHeight = static_cast<uint16_t>(f.height);
  screen->pixels = s->pixels;
  // Only surfaces whose pixels NewSurface allocated have a depth buffer; a texture has none.
  screen->depth = static_cast<uint16_t*>(s->header.ownedBlocks[DEPTH]);
  // A memory surface starts without a depth; the library's setting is left alone until the caller
  // gives it one of these.
  if (f.depth == 8 || f.depth == 16 || f.depth == 32)
    dev::Slot<void (*)(int32_t)>(table, PEL_SLOT_SET_BITS_PER_PIXEL)(static_cast<int32_t>(f.depth));
  // Without pixels nothing is selected, yet the surface still counts as locked.
  if (s->pixels) dev::Slot<void (*)(pelMemoryScreen*)>(table, PEL_SLOT_SELECT_MEMORY_SCREEN)(screen);
  s->state |= DEV_STATE_LOCKED;
  return 0;
}

int32_t Unlock(pelSurface* s) {
  Note("surfUnlock " + Name(s));
  s->state &= ~DEV_STATE_LOCKED;
  return 0;
}

int32_t Store(pelSurface* s, const char* operation, SurfaceWord word, uintptr_t value) {
  Note(std::string(operation) + " " + Hex(value));
  State(s)[word] = value;
  return 0;
}

int32_t SetTint(pelSurface* s, uint32_t colour) { return Store(s, "surfSetTint", TINT, colour); }
int32_t SetClearColour(pelSurface* s, uint32_t colour) {
  // The journal shows the masked value: 0xFF102030 is noted as 0x102030.
  return Store(s, "surfSetClearColour", CLEAR_COLOUR, colour & 0xFFFFFF);
}
int32_t SetBlendColour(pelSurface* s, uint32_t colour) { return Store(s, "surfSetBlendColour", BLEND_COLOUR, colour); }
int32_t SetFiltering(pelSurface*, int32_t on) {
  Note("surfSetFiltering " + std::to_string(on));
  return 0;
}
int32_t SetOption(pelSurface* s, int32_t option, int32_t on) {
  Note("surfSetOption " + std::to_string(option) + " " + std::to_string(on));
  if (option == 1) State(s)[OPTION] = on != 0;
  return 0;
}

uint32_t ColourToPixel(pelSurface* s, uint32_t colour) {
  const pelDisplayMode& f = Format(s);
  if (f.depth == 8) {
    const uintptr_t* table = s->header.libraryTable;
    // The device's palette is read at each call, so a pixel value kept from before a devSetPalette
    // may name another colour. Without a palette the index is 0.
    auto* palette = reinterpret_cast<const pelPalette*>(s->owner->header.privateState[PALETTE]);
    if (!palette) return 0;
    auto nearest = dev::Slot<int32_t (*)(const pelPalette*, int32_t, int32_t, int32_t)>(table, PEL_SLOT_NEAREST_COLOUR);
    return static_cast<uint32_t>(nearest(palette, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
  }
  // Moves a channel down to its mask. With 5-6-5 masks and shifts of 8, 5 and 3, 0xFF8040 gives
  // 0xF800 | 0x400 | 0x8 = 0xFC08. A shift of 32 or more yields 0, since C++ leaves such a shift
  // undefined.
  auto channel = [colour](uint32_t shift, uint32_t mask) { return shift < 32 ? (colour >> shift) & mask : 0; };
  return channel(f.redShift, f.redMask) | channel(f.greenShift, f.greenMask) | channel(f.blueShift, f.blueMask) |
         channel(f.alphaShift, f.alphaMask);
}

// The rectangle clamped to the surface; null is the whole surface.
RECT Clamp(const pelSurface* s, const RECT* r) {
  const auto w = static_cast<LONG>(Format(s).width), h = static_cast<LONG>(Format(s).height);
  RECT c = r ? *r : RECT{0, 0, w, h};
  // Each edge is held within the surface: on 640 x 480, {-10, 5, 700, 500} becomes {0, 5, 640,
  // 480}.
  c.left = std::clamp(c.left, 0, w);
  c.right = std::clamp(c.right, 0, w);
  c.top = std::clamp(c.top, 0, h);
  c.bottom = std::clamp(c.bottom, 0, h);
  return c;
}

uint8_t* PixelAt(const pelSurface* s, LONG x, LONG y) {
  return s->pixels + static_cast<size_t>(y) * static_cast<size_t>(Format(s).pitch) + static_cast<size_t>(x) * BytesPerPixel(s);
}

int32_t ClearRect(pelSurface* s, const RECT* rectangle, uint32_t colour) {
  RECT r = Clamp(s, rectangle);
  Note("surfClearRect " + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
       "," + std::to_string(r.bottom) + " " + Hex(colour));
  if (!s->pixels) return 0;
  uint32_t pixel = ColourToPixel(s, colour);
  uint32_t bytes = BytesPerPixel(s);
  // Takes the low bytes of pixel, which come first on a little-endian machine: one at 8 bits, two
  // at 16.
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) std::memcpy(PixelAt(s, x, y), &pixel, bytes);
  return 0;
}

int32_t Present(pelSurface* s, int32_t value) {
  Note("surfPresent " + std::to_string(value));
  ++State(s)[FRAMES];
  return 0;
}

void* SetFillColour(pelSurface* s, uint32_t colour) {
  Store(s, "surfSetFillColour", FILL_COLOUR, colour);
  return nullptr;
}

int32_t DrawPolygon(pelSurface*, uint32_t flags, uintptr_t colour, int32_t count, ...) {
  Note("surfDrawPolygon " + Hex(flags) + " " + Hex(colour) + " " + std::to_string(count));
  return 0;
}

uint32_t ProjectVertex(pelSurface*, void*) { return 0; }

int32_t CopyRect(pelSurface* destination, const RECT* destinationRect, pelSurface* source, const RECT* sourceRect) {
  RECT d = Clamp(destination, destinationRect), r = Clamp(source, sourceRect);
  Note("surfCopyRect " + Name(destination) + " " + Name(source));
  // There is no conversion between depths; unlike pixel sizes copy nothing and still return 0.
  if (!destination->pixels || !source->pixels || BytesPerPixel(destination) != BytesPerPixel(source)) return 0;
  // No stretching: 100 x 50 pixels into an 80 x 60 rectangle copies 80 x 50.
  LONG w = std::min(d.right - d.left, r.right - r.left), h = std::min(d.bottom - d.top, r.bottom - r.top);
  for (LONG y = 0; y < h; ++y)
    std::memmove(PixelAt(destination, d.left, d.top + y), PixelAt(source, r.left, r.top + y),
                 static_cast<size_t>(w) * BytesPerPixel(source));
  return 0;
}

}  // namespace

pelSurface* NewSurface(pelDeviceRecord* device, uint32_t flags, const pelDisplayMode* format, void* pixels,
                       void* target) {
  const uintptr_t* table = device->header.libraryTable;
  auto* s = static_cast<pelSurface*>(dev::Alloc(table, sizeof(pelSurface)));
  if (!s) return nullptr;
  s->header.libraryTable = table;
  s->header.flags = flags;
  s->owner = device;
  dev::AllocPrivateState(&s->header, SURFACE_WORDS, SURFACE_BLOCKS, nullptr, ReleaseSurface, dev::RestoreNothing);
  s->header.modes = format ? dev::CopyMode(table, nullptr, format)
                           : static_cast<pelDisplayMode*>(dev::Alloc(table, sizeof(pelDisplayMode)));
  void** owned = s->header.ownedBlocks;
  // FreeRecord is given the record with whatever parts it got. Past this test State and Format may
  // be used without one.
  if (!s->header.privateState || !owned || !s->header.modes) {
    dev::FreeRecord(&s->header);
    return nullptr;
  }
  State(s)[TINT] = 0xFFFFFF;
  State(s)[TARGET] = reinterpret_cast<uintptr_t>(target);
  owned[SCREEN_RECORD] = dev::Alloc(table, sizeof(pelMemoryScreen));
  s->pixels = static_cast<uint8_t*>(pixels);
  const pelDisplayMode& f = Format(s);
  // Pixels handed in are borrowed, and a zero pitch allocates none. A 640 x 480 surface with a
  // pitch of 2560 takes 1228800 bytes, and its depth buffer, two bytes a pixel, 614400.
  if (!pixels && f.pitch > 0) {
    owned[PIXELS] = dev::Alloc(table, static_cast<uint32_t>(f.pitch) * f.height);
    owned[DEPTH] = dev::Alloc(table, f.width * f.height * 2);
    s->pixels = static_cast<uint8_t*>(owned[PIXELS]);
  }
  s->surfBegin = Lock;
  s->surfEnd = Unlock;
  s->surfLock = Lock;
  s->surfUnlock = Unlock;
  s->surfSetTint = SetTint;
  s->surfSetClearColour = SetClearColour;
  s->surfSetFiltering = SetFiltering;
  s->surfClearRect = ClearRect;
  s->surfPresent = Present;
  s->surfColourToPixel = ColourToPixel;
  s->surfSetFillColour = SetFillColour;
  s->surfDrawPolygon = DrawPolygon;
  s->surfProjectVertex = ProjectVertex;
  s->surfCopyRect = CopyRect;
  s->surfSetBlendColour = SetBlendColour;
  s->surfSetOption = SetOption;
  dev::LinkSurface(device, s);
  Note("new surface " + Name(s) + " " + (f.name ? f.name : "(no format)"));
  return s;
}

int32_t ReleaseSurface(void* record) {
  auto* s = static_cast<pelSurface*>(record);
  Note("release surface " + Name(s));
  // The device's list runs through this record, so it is taken out before the memory goes.
  dev::UnlinkSurface(s);
  dev::FreeRecord(&s->header);
  return 0;
}

}  // namespace testdev
