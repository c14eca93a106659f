// The headless test device: its exports and its device operations.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devices/testdev/testdev.h"
#include "devices/testdev/testdev_internal.h"

// Exports a device that shows nothing and writes the calls to _Init, _Release and its operations
// into a journal. _GetInfo fills a record with name, memory figures and modes; _Init then adds
// private state and the operations, and _Release gives the record up. The operations meet in the
// state words: SetDisplayMode and ChoosePixelFormat set the pixel format there, and
// GetScreenSurface and GetTexture build surfaces from it. The journal is one list for the whole
// plug-in, so lines from several records would mix.
#define DEVTEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace testdev {

namespace {

std::vector<std::string> g_journal;

constexpr UINT kTextHeadless = 267;
constexpr UINT kText8Bit = 262;

// The display modes the device reports, in the display layer's order.
struct Reported {
  uint32_t width, height, depth;
} constexpr kReportedModes[] = {
    {320, 200, 8},  {512, 384, 8},   {640, 480, 8},  {640, 480, 16},  {640, 480, 32},   {800, 600, 8},
    {800, 600, 16}, {800, 600, 32},  {1024, 768, 8}, {1024, 768, 32}, {1280, 1024, 32},
};

dev::SurfaceDesc Describe(const Reported& r) {
  dev::SurfaceDesc d{};
  d.flags = dev::DESC_WIDTH | dev::DESC_HEIGHT;
  d.width = r.width;
  d.height = r.height;
  d.pitch = static_cast<int32_t>(r.width * r.depth / 8);
  d.bitCount = r.depth;
  if (r.depth == 8) {
    d.pixelFormatFlags = 0x20;
  } else {
    d.pixelFormatFlags = 0x40;
    bool wide = r.depth == 32;
    d.redMask = wide ? 0xFF0000 : 0xF800;
    d.greenMask = wide ? 0xFF00 : 0x7E0;
    d.blueMask = wide ? 0xFF : 0x1F;
  }
  return d;
}

uintptr_t* State(pelDeviceRecord* device) { return device->header.privateState; }

void* SetPalette(pelDeviceRecord* device, void* palette) {
  Note("devSetPalette " + Hex(reinterpret_cast<uintptr_t>(palette)));
  // Null leaves the stored palette in place, so SetDisplayMode without a palette keeps the earlier
  // one.
  if (!palette) return nullptr;
  State(device)[PALETTE] = reinterpret_cast<uintptr_t>(palette);
  return palette;
}

void* SetDisplayMode(pelDeviceRecord* device, pelDisplayMode* mode, void* palette) {
  Note(std::string("devSetDisplayMode ") + (mode ? mode->name : "windowed"));
  // Surfaces hold a copy of the format they were made with, so they go before the format changes;
  // pointers to them are dead after this call.
  dev::ReleaseSurfaces(device);
  uintptr_t* state = State(device);
  state[FULL_SCREEN] = mode != nullptr;
  if (mode) {
    // Only the step out of the window saves the format. Going from one full-screen mode to another
    // finds the word set and keeps it, so the windowed format is not replaced by a mode's.
    if (!state[SAVED_PIXEL_FORMAT]) state[SAVED_PIXEL_FORMAT] = state[PIXEL_FORMAT];
    // Every depth but 8 gets pixelFormat32, so the 640 x 480 x 16 mode does too.
    state[PIXEL_FORMAT] = reinterpret_cast<uintptr_t>(mode->depth == 8 ? &dev::pixelFormat8 : &dev::pixelFormat32);
    device->currentMode = mode;
  } else if (state[SAVED_PIXEL_FORMAT]) {
    state[PIXEL_FORMAT] = state[SAVED_PIXEL_FORMAT];
    state[SAVED_PIXEL_FORMAT] = 0;
  }
  return SetPalette(device, palette);
}

pelSurface* GetScreenSurface(pelDeviceRecord* device, void* target) {
  Note("devGetScreenSurface " + Hex(reinterpret_cast<uintptr_t>(target)));
  // One surface for each target: asking again gives the same record until it is released. Null is
  // a target like the others and means the frame.
  for (pelSurface* s = device->surfaces; s; s = s->next)
    if (s->header.privateState[TARGET] == reinterpret_cast<uintptr_t>(target)) return s;
  // Must come before the window case, which would take any nonzero target. With no format and no
  // pixels passed, the caller has to fill in both.
  if ((reinterpret_cast<uintptr_t>(target) & DEV_MEMORY_SURFACE_BITS) == DEV_MEMORY_SURFACE_BITS)
    return NewSurface(device, DEV_SURFACE_MEMORY, nullptr, nullptr, target);
  // The frame surface takes the size of the full-screen mode; window surfaces
  // and the windowed frame a fixed size, as there is no window to measure.
  const uintptr_t* state = State(device);
  pelDisplayMode format = *reinterpret_cast<const pelDisplayMode*>(state[PIXEL_FORMAT]);
  // currentMode keeps its value after a return to the window, so the FULL_SCREEN word is tested as
  // well.
  bool fullScreen = state[FULL_SCREEN] && !target && device->currentMode;
  format.width = fullScreen ? device->currentMode->width : DEVTEST_WINDOW_WIDTH;
  format.height = fullScreen ? device->currentMode->height : DEVTEST_WINDOW_HEIGHT;
  return NewSurface(device, target ? DEV_SURFACE_WINDOW : 0, &format, nullptr, target);
}

pelSurface* GetTexture(pelDeviceRecord* device, void* block) {
  Note("devGetTexture " + Hex(reinterpret_cast<uintptr_t>(block)));
  if (!block) return nullptr;
  for (pelSurface* s = device->textures; s; s = s->next)
    if (s->pixels == block) return s;
  const uintptr_t* table = device->header.libraryTable;
  const char* name = dev::Slot<const char* (*)(const void*)>(table, PEL_SLOT_MEM_NAME)(block);
  if (!name) name = "NONE";
  bool eightBit = std::strchr(name, '@') != nullptr;
  const auto* format = eightBit ? &dev::pixelFormat8
                                : reinterpret_cast<const pelDisplayMode*>(State(device)[PIXEL_FORMAT]);
  // The block is passed as the pixels, so none are allocated and the search above can find the
  // record by it.
  pelSurface* texture = NewSurface(device, DEV_SURFACE_TEXTURE | (eightBit ? DEV_SURFACE_TEXTURE8 : 0), format,
                                   block, nullptr);
  if (texture) texture->header.name = dev::FormatText(table, "%s", name);
  return texture;
}

void SetWindow(pelDeviceRecord* device, HWND window) {
  Note("devSetWindow " + Hex(reinterpret_cast<uintptr_t>(window)));
  State(device)[WINDOW] = reinterpret_cast<uintptr_t>(window);
}

void SetTextureReduction(pelDeviceRecord*, int32_t level) {
  Note("devSetTextureReduction " + std::to_string(level));
}

void ChoosePixelFormat(pelDeviceRecord* device, int32_t depth) {
  Note("devChoosePixelFormat " + std::to_string(depth));
  // The desktop of a device that offers only 8-bit modes is 8 bits deep.
  if (depth == 0) depth = (device->header.flags & DEV_FLAG_DEPTH32) ? 32 : 8;
  State(device)[PIXEL_FORMAT] = reinterpret_cast<uintptr_t>(depth == 8 ? &dev::pixelFormat8 : &dev::pixelFormat32);
}

void SetProgressCallback(pelDeviceRecord*, devProgressFn callback) {
  Note("devSetProgressCallback " + Hex(reinterpret_cast<uintptr_t>(callback)));
}

}  // namespace

void Note(const std::string& line) { g_journal.push_back(line); }

std::string Hex(uintptr_t value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "0x%jx", static_cast<uintmax_t>(value));
  return buffer;
}

}  // namespace testdev

using namespace testdev;

DEVTEST_EXPORT uintptr_t _GetInfo(pelDeviceRecord* record, int32_t subIndex) {
  const uintptr_t* table = record->header.libraryTable;
  // The result is 1 past number 2 or without a table, 0 for number 0, and otherwise the record's
  // own address.
  if (!table || subIndex > 2) return 1;
  if (subIndex == 0) return 0;
  bool eightBitOnly = subIndex == 2;
  char software[256], headless[256], eightBit[256];
  dev::LoadText(dev::TEXT_SOFTWARE, software);
  dev::LoadText(kTextHeadless, headless);
  dev::LoadText(kText8Bit, eightBit);
  record->header.name = eightBitOnly ? dev::FormatText(table, "%s : %s (%s)", software, headless, eightBit)
                                     : dev::FormatText(table, "%s : %s", software, headless);
  record->header.flags = DEV_FLAG_DEVICE;
  record->videoMemory = DEVTEST_FREE_VIDEO_MEMORY + DEVTEST_DESKTOP_BYTES;
  record->textureMemory = 0xFFFFFFFFu;
  for (const Reported& r : kReportedModes) {
    // Number 2 is left with five of the eleven modes.
    if (eightBitOnly && r.depth != 8) continue;
    dev::SurfaceDesc desc = Describe(r);
    dev::ListDisplayMode(record, &desc);
  }
  record->currentMode = record->header.modes;
  return reinterpret_cast<uintptr_t>(record);
}

DEVTEST_EXPORT const char* _Init(pelDeviceRecord* record, HWND window) {
  Note("_Init " + Hex(reinterpret_cast<uintptr_t>(window)));
  if (!record->header.libraryTable) return DEV_NO_TABLE_TEXT;
  dev::AllocPrivateState(&record->header, DEVICE_WORDS, 0, nullptr, nullptr, dev::RestoreNothing);
  if (!record->header.privateState) return "Out of memory";
  record->setDisplayMode = SetDisplayMode;
  record->setPalette = SetPalette;
  record->getScreenSurface = GetScreenSurface;
  record->getTexture = GetTexture;
  record->setWindow = SetWindow;
  record->setTextureReduction = SetTextureReduction;
  record->choosePixelFormat = ChoosePixelFormat;
  record->setProgressCallback = SetProgressCallback;
  State(record)[WINDOW] = reinterpret_cast<uintptr_t>(window);
  dev::SetUpPixelFormats();
  ChoosePixelFormat(record, 0);
  // Starts windowed. No format is saved yet, so the one just chosen stays. A fresh start leaves
  // four journal lines: _Init, devChoosePixelFormat, devSetDisplayMode and devSetPalette.
  SetDisplayMode(record, nullptr, nullptr);
  return nullptr;
}

DEVTEST_EXPORT int32_t _Release(pelDeviceRecord* record) {
  Note("_Release");
  if (!record->header.libraryTable) return 0;
  // _Release may follow an _Init that ran out of memory, when there is no state. Surfaces go
  // before the record because they point to it as their owner.
  if (record->header.privateState) dev::ReleaseSurfaces(record);
  dev::FreeRecord(&record->header);
  return 0;
}

DEVTEST_EXPORT int32_t devtestJournalCount(void) { return static_cast<int32_t>(g_journal.size()); }

// An index outside the journal gives null. The text belongs to the journal, so copy it before more
// lines are noted or the journal is cleared.
DEVTEST_EXPORT const char* devtestJournalLine(int32_t index) {
  return index >= 0 && index < devtestJournalCount() ? g_journal[static_cast<size_t>(index)].c_str() : nullptr;
}

DEVTEST_EXPORT void devtestJournalClear(void) { g_journal.clear(); }
