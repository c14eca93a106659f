/*
 * Keeps tables of device contexts and palettes and one 256-entry system palette, all guarded by
 * g_mutex. Handles are keys looked up in the tables, so an unknown or deleted one is refused
 * instead of being dereferenced. Colours travel in three steps: CreatePalette copies them,
 * SelectPalette attaches the palette to a context, and RealizePalette writes its middle entries to
 * the system palette, which GetSystemPaletteEntries reads back. Drawing is limited to BitBlt
 * filling a rectangle with black through a context that has no window.
 */
#include "platform/gdi.h"

#include <strings.h>

#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/ddraw_internal.h"
#include "platform/handles.h"
#include "platform/window.h"

namespace {

// Our own fixed colours: dark and bright primaries and a few greys, so that
// windowed 8-bit output keeps readable text colours at both ends.
const PALETTEENTRY kLowColours[10] = {
    {0, 0, 0, 0},     {112, 0, 0, 0},   {0, 112, 0, 0},     {112, 112, 0, 0},   {0, 0, 112, 0},
    {112, 0, 112, 0}, {0, 112, 112, 0}, {176, 176, 176, 0}, {48, 48, 48, 0},    {80, 96, 128, 0},
};
const PALETTEENTRY kHighColours[10] = {
    {232, 224, 208, 0}, {144, 144, 144, 0}, {96, 96, 96, 0},   {255, 48, 48, 0},   {48, 255, 48, 0},
    {255, 255, 48, 0},  {48, 48, 255, 0},   {255, 48, 255, 0}, {48, 255, 255, 0}, {255, 255, 255, 0},
};

struct Palette {
  std::vector<PALETTEENTRY> entries;
  // Marks the default palette, which DeleteObject refuses and RealizePalette does not map.
  bool stock;
};

struct DeviceContext {
  // Null for the shared screen context and for those made by CreateDCA.
  HWND window;
  // Names a palette still in g_palettes; DeleteObject keeps this true by resetting contexts that
  // use the deleted one.
  HPALETTE palette;
  bool created;  // by CreateDCA, ended by DeleteDC
};

// Not recursive: the helpers in this namespace expect it to be held, while plat::WindowOfDc and
// plat::ForgetWindowDc take it themselves and must be called without it.
std::mutex g_mutex;
std::unordered_map<uintptr_t, Palette> g_palettes;
std::unordered_map<uintptr_t, DeviceContext> g_dcs;
// One context for each window, kept across ReleaseDC until ForgetWindowDc drops it.
std::unordered_map<uintptr_t, HDC> g_windowDcs;
HDC g_screenDc = nullptr;
// Also tells SetUp that its work is done.
HPALETTE g_defaultPalette = nullptr;
PALETTEENTRY g_system[256];

// Called with the lock held.
void SetUp() {
  if (g_defaultPalette) return;
  // Only the fixed colours go in, one after another, so beyond the low end an index here is not
  // the same as in g_system.
  Palette stock{{}, true};
  for (int i = 0; i < 256; ++i) {
    if (i < plat::kFixedColoursPerEnd || i >= 256 - plat::kFixedColoursPerEnd) {
      g_system[i] = plat::FixedColour(i);
      stock.entries.push_back(g_system[i]);
    } else {
      g_system[i] = PALETTEENTRY{0, 0, 0, 0};
    }
  }
  g_defaultPalette = plat::ToHandle<HPALETTE>(plat::NewHandleValue());
  g_palettes.emplace(plat::HandleValue(g_defaultPalette), std::move(stock));
}

// Needs the lock and an earlier SetUp, as the new context starts with g_defaultPalette.
HDC NewDc(HWND window, bool created) {
  HDC dc = plat::ToHandle<HDC>(plat::NewHandleValue());
  g_dcs.emplace(plat::HandleValue(dc), DeviceContext{window, g_defaultPalette, created});
  return dc;
}

// The pointer holds only while the lock is held and the entry is not erased; adding other entries
// does not move it.
DeviceContext* FindDc(HDC dc) {
  auto it = g_dcs.find(plat::HandleValue(dc));
  return it == g_dcs.end() ? nullptr : &it->second;
}

Palette* FindPalette(HGDIOBJ object) {
  auto it = g_palettes.find(reinterpret_cast<uintptr_t>(object));
  return it == g_palettes.end() ? nullptr : &it->second;
}

}  // namespace

HDC CreateDCA(const char* driver, const char* device, const char* output, const void* init) {
  if (!driver || ::strcasecmp(driver, "DISPLAY") != 0) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  SetUp();
  return NewDc(nullptr, true);
}

BOOL DeleteDC(HDC dc) {
  std::lock_guard<std::mutex> lock(g_mutex);
  DeviceContext* d = FindDc(dc);
  // Contexts from GetDC are shared and stay listed in g_screenDc or g_windowDcs, so they cannot be
  // deleted here.
  if (!d || !d->created) return FALSE;
  g_dcs.erase(plat::HandleValue(dc));
  return TRUE;
}

HDC GetDC(HWND window) {
  // Asked before locking, so that no call into the window code is made with g_mutex held.
  if (window && !IsWindow(window)) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  SetUp();
  if (!window) {
    if (!g_screenDc) g_screenDc = NewDc(nullptr, false);
    return g_screenDc;
  }
  // The lookup inserts a null handle for a new window, filled on the next line. NewDc adds to
  // g_dcs, not to this map, so the reference stays good.
  HDC& dc = g_windowDcs[plat::HandleValue(window)];
  if (!dc) dc = NewDc(window, false);
  return dc;
}

int32_t ReleaseDC(HWND window, HDC dc) {
  std::lock_guard<std::mutex> lock(g_mutex);
  DeviceContext* d = FindDc(dc);
  // Nothing is freed: the answer only says whether the context belongs to this window, and the
  // next GetDC returns the same handle.
  return d && !d->created && d->window == window ? 1 : 0;
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palVersion != PALETTE_VERSION || palette->palNumEntries == 0 ||
      palette->palNumEntries > 256)
    return nullptr;
  const PALETTEENTRY* entries = palette->palPalEntry;
  std::lock_guard<std::mutex> lock(g_mutex);
  SetUp();
  HPALETTE handle = plat::ToHandle<HPALETTE>(plat::NewHandleValue());
  // The entries are copied, so the caller may discard its LOGPALETTE afterwards.
  g_palettes.emplace(plat::HandleValue(handle),
                     Palette{std::vector<PALETTEENTRY>(entries, entries + palette->palNumEntries), false});
  return handle;
}

BOOL DeleteObject(HGDIOBJ object) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Palette* p = FindPalette(object);
  if (!p || p->stock) return FALSE;
  g_palettes.erase(reinterpret_cast<uintptr_t>(object));
  // Without this, contexts would go on naming a palette that no longer exists.
  for (auto& [handle, dc] : g_dcs)
    if (dc.palette == object) dc.palette = g_defaultPalette;
  return TRUE;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background) {
  std::lock_guard<std::mutex> lock(g_mutex);
  DeviceContext* d = FindDc(dc);
  if (!d || !FindPalette(palette)) return nullptr;
  HPALETTE previous = d->palette;
  d->palette = palette;
  return previous;
}

UINT RealizePalette(HDC dc) {
  std::lock_guard<std::mutex> lock(g_mutex);
  DeviceContext* d = FindDc(dc);
  Palette* p = d ? FindPalette(d->palette) : nullptr;
  if (!p || p->stock) return 0;
  UINT mapped = 0;
  // Entry i goes to slot i, and the fixed colours at both ends stay. If kFixedColoursPerEnd is 10,
  // a full palette fills slots 10 to 245 and returns 236, and one of 12 entries returns 2.
  for (size_t i = plat::kFixedColoursPerEnd; i < p->entries.size() && i < 256 - plat::kFixedColoursPerEnd; ++i) {
    const PALETTEENTRY& e = p->entries[i];
    g_system[i] = PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0};
    ++mapped;
  }
  return mapped;
}

BOOL UnrealizeObject(HGDIOBJ object) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return FindPalette(object) ? TRUE : FALSE;
}

UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!FindDc(dc)) return 0;
  // Without a buffer the call reports the size of the table.
  if (!entries) return 256;
  UINT copied = 0;
  // Start 250 with count 10 copies slots 250 to 255 and returns 6; a start of 256 or more copies
  // none.
  for (UINT i = start; i < 256 && copied < count; ++i) entries[copied++] = g_system[i];
  return copied;
}

int GetDeviceCaps(HDC dc, int index) {
  {
    // The inner block releases the lock before DesktopMode is called.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!FindDc(dc)) return 0;
  }
  const plat::DisplayModeInfo desktop = plat::DesktopMode();
  switch (index) {
    case HORZRES: return static_cast<int>(desktop.width);
    case VERTRES: return static_cast<int>(desktop.height);
    case BITSPIXEL: return static_cast<int>(desktop.bitsPerPixel);
    case PLANES: return 1;
    default: return 0;
  }
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC, int, int, DWORD operation) {
  HWND window = nullptr;
  if (operation != BLACKNESS || !plat::WindowOfDc(dc, &window) || window) return FALSE;
  // RECT takes edges, not sizes: x 10 and width 20 give a right edge of 30.
  plat::dd::PaintBlack(RECT{x, y, x + width, y + height});
  return TRUE;
}

namespace plat {

PALETTEENTRY FixedColour(int index) {
  if (index >= 0 && index < kFixedColoursPerEnd) return kLowColours[index];
  // Shifts the top indices down to the start of the table, so that 255 gives kFixedColoursPerEnd -
  // 1.
  if (index >= 256 - kFixedColoursPerEnd && index < 256) return kHighColours[index - (256 - kFixedColoursPerEnd)];
  return PALETTEENTRY{0, 0, 0, 0};
}

bool WindowOfDc(HDC dc, HWND* window) {
  std::lock_guard<std::mutex> lock(g_mutex);
  DeviceContext* d = FindDc(dc);
  if (!d) return false;
  *window = d->window;
  return true;
}

void ForgetWindowDc(HWND window) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_windowDcs.find(HandleValue(window));
  if (it == g_windowDcs.end()) return;
  // Both tables must lose the context: the old handle is then refused, and a later GetDC for the
  // same window value makes a new one.
  g_dcs.erase(HandleValue(it->second));
  g_windowDcs.erase(it);
}

}  // namespace plat
