// The hardware device's exports: describing a driver's device, opening and
// closing it.
#include <algorithm>
#include <cstring>
#include <string>

#include "devices/accel/accel.h"
#include "platform/registry.h"
#include "platform/system.h"

// Describes a display driver, opens a device on it and closes it again, all through one device
// record. _GetInfo enumerates the drivers up to the asked index and fills in the record's name,
// identifier, memory figures, capability flags and mode list. _Init turns that record into an open
// device: it installs the operations, puts the DirectDraw object where the identifier was and
// starts in windowed mode. _Release takes this down in the reverse direction, with surfaces going
// before the DirectDraw object and the record's own memory last.
#define DEVACCEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace accel {

namespace {

// After the enumeration count holds the number of all drivers, not the index of the match.
// _GetInfo relies on that to tell a lone driver from one of several.
struct DriverSearch {
  int32_t wanted = 0;
  int32_t count = 0;
  bool found = false;
  bool primary = false;
  GUID id{};
  std::string description;
};

// Returns TRUE even after the match so that the count runs to the end. With wanted 1 and two
// drivers, the second call compares 1 with 1 and leaves count at 2. A null id marks the primary
// display driver.
BOOL FindDriver(GUID* id, char* description, char*, void* context) {
  auto* search = static_cast<DriverSearch*>(context);
  if (search->count++ == search->wanted) {
    search->found = true;
    search->primary = id == nullptr;
    if (id) search->id = *id;
    search->description = description ? description : "";
  }
  return TRUE;
}

struct DeviceSearch {
  bool found = false;
  uint32_t bits = 0;
};

// The first device with a qualifying hardware description wins. Cancelling there keeps a later
// device from overwriting its bits.
HRESULT QualifyDevice(GUID*, char*, char*, D3DDEVICEDESC* hal, D3DDEVICEDESC*, void* context) {
  auto* search = static_cast<DeviceSearch*>(context);
  if (!hal || !Qualifies(*hal)) return D3DENUMRET_OK;
  search->found = true;
  search->bits = CapabilityBits(*hal);
  return D3DENUMRET_CANCEL;
}

HRESULT ListMode(DDSURFACEDESC* mode, void* context) {
  ListMode3D(static_cast<pelDeviceRecord*>(context), *mode);
  return DDENUMRET_OK;
}

// The driver hints of a PowerVR card, left where its driver reads them;
// nothing is written when the card's key does not exist.
void WritePowerVrHints() {
  HKEY cards = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\PowerVR\\PCX1&2\\App hints\\", 0, KEY_ALL_ACCESS, &cards) !=
      ERROR_SUCCESS)
    return;
  // Opened only to learn whether the key exists. RegCreateKeyExA makes missing parent keys too, so
  // without this check the whole path would appear on every machine.
  RegCloseKey(cards);
  HKEY hints = nullptr;
  DWORD disposition = 0;
  char keyClass[] = "MoxDevaccel";
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\PowerVR\\PCX1&2\\App hints\\qor.exe\\", 0, keyClass,
                      REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &hints, &disposition) != ERROR_SUCCESS)
    return;
  const std::pair<const char*, const char*> values[] = {
      {"Description", "Qor Halvane"}, {"AllowClamp", "1"}, {"TableFog", "1"}, {"VertexFog", "0"}};
  // The size of a REG_SZ value includes its terminating null, hence strlen + 1: "1" is stored as
  // two bytes.
  for (const auto& [name, text] : values)
    RegSetValueExA(hints, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1));
  RegCloseKey(hints);
}

// The record back as it was given: a driver that offers no device leaves
// nothing behind for the loader's next question.
void Forget(pelDeviceRecord* record) {
  const uintptr_t* table = record->header.libraryTable;
  dev::Free(table, record->header.name);
  dev::Free(table, record->header.systemObject);
  // The pointers are cleared along with the blocks, so that nothing later reads or frees them
  // through the record.
  record->header.name = nullptr;
  record->header.systemObject = nullptr;
  record->header.flags = 0;
  record->videoMemory = record->textureMemory = 0;
}

// Saturates instead of wrapping. 0xFFF00000 free bytes plus 0x600000 for a desktop make
// 0x100500000, which a plain cast would turn into 5 MiB.
uint32_t Clamped(uint64_t bytes) { return static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFFFu)); }

}  // namespace

// Either one of the two description flags is enough, but each of the other four capabilities is
// required.
bool Qualifies(const D3DDEVICEDESC& hal) {
  const D3DPRIMCAPS& tri = hal.dpcTriCaps;
  return (hal.dwFlags & (D3DDD_TRICAPS | D3DDD_DEVICERENDERBITDEPTH)) && (hal.dcmColorModel & D3DCOLOR_RGB) &&
         (tri.dwTextureCaps & D3DPTEXTURECAPS_PERSPECTIVE) && (tri.dwTextureBlendCaps & D3DPTBLENDCAPS_MODULATE) &&
         (tri.dwShadeCaps & D3DPSHADECAPS_COLORGOURAUDRGB);
}

// DEV_FLAG_DEVICE is not among these bits; _GetInfo adds it once a device has been found.
uint32_t CapabilityBits(const D3DDEVICEDESC& hal) {
  const D3DPRIMCAPS& tri = hal.dpcTriCaps;
  uint32_t bits = CAP_ALWAYS;
  if (hal.dwDeviceRenderBitDepth & DDBD_16) bits |= DEV_FLAG_DEPTH16;
  if (hal.dwDeviceRenderBitDepth & DDBD_24) bits |= DEV_FLAG_DEPTH24;
  if (hal.dwDeviceRenderBitDepth & DDBD_32) bits |= DEV_FLAG_DEPTH32;
  // Blended or stippled alpha will do; a card needs only one of them for the bit.
  if (tri.dwShadeCaps & (D3DPSHADECAPS_ALPHAGOURAUDBLEND | D3DPSHADECAPS_ALPHAGOURAUDSTIPPLED))
    bits |= CAP_GOURAUD_ALPHA;
  if (tri.dwShadeCaps & (D3DPSHADECAPS_ALPHAFLATBLEND | D3DPSHADECAPS_ALPHAFLATSTIPPLED)) bits |= CAP_FLAT_ALPHA;
  if (hal.dpcLineCaps.dwShadeCaps & D3DPSHADECAPS_COLORFLATRGB) bits |= CAP_LINE_RGB;
  if (tri.dwTextureCaps & D3DPTEXTURECAPS_TRANSPARENCY) bits |= CAP_TRANSPARENCY;
  if (tri.dwShadeCaps & D3DPSHADECAPS_FOGGOURAUD) bits |= CAP_GOURAUD_FOG;
  if (tri.dwTextureFilterCaps & D3DPTFILTERCAPS_MIPNEAREST) bits |= CAP_MIP_MAPS;
  return bits;
}

}  // namespace accel

using namespace accel;

// Returns the record's address on success, 1 when the index yields no named driver and 0 when the
// driver exists but offers no usable device. Past the first check, each failure goes through
// Forget.
DEVACCEL_EXPORT uintptr_t _GetInfo(pelDeviceRecord* record, int32_t subIndex) {
  const uintptr_t* table = record->header.libraryTable;
  if (!table || subIndex < 0) return 1;
  DriverSearch search;
  search.wanted = subIndex;
  DirectDrawEnumerateA(FindDriver, &search);
  char hardware[256], direct3DText[256];
  dev::LoadText(dev::TEXT_HARDWARE, hardware);
  if (search.found) {
    record->header.name = dev::FormatText(table, "%s : %s", hardware, search.description.c_str());
    if (!search.primary) {
      auto* copy = static_cast<GUID*>(dev::Alloc(table, sizeof(GUID)));
      if (copy) *copy = search.id;
      record->header.systemObject = copy;
    }
  }
  if (!search.found || !record->header.name) {
    Forget(record);
    return 1;
  }
  WritePowerVrHints();
  // A lone driver is named by the Direct3D text whatever its description says. The old name must
  // be freed before its pointer is overwritten.
  if (search.count == 1) {
    dev::LoadText(dev::TEXT_DIRECT3D, direct3DText);
    dev::Free(table, record->header.name);
    record->header.name = dev::FormatText(table, "%s : %s", hardware, direct3DText);
  }

  IDirectDraw* dd = nullptr;
  if (DirectDrawCreate(DriverOf(record), &dd, nullptr) != DD_OK) {
    Forget(record);
    return 0;
  }
  DWORD total = 0, video = 0, textures = 0;
  DDSCAPS local{DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM};
  DDSCAPS texture{DDSCAPS_TEXTURE};
  dd->GetAvailableVidMem(&local, &total, &video);
  dd->GetAvailableVidMem(&texture, &total, &textures);
  uint64_t memory = video;
  if (search.primary) {
    // The desktop's own surface, and its back buffer, are counted as used.
    DDSURFACEDESC desktop{};
    dd->GetDisplayMode(&desktop);
    // Widening the width first keeps the product in 64 bits. A 1024 x 768 desktop at 32 bits adds
    // 2 * 3145728 = 6291456 bytes.
    memory += 2 * (uint64_t{desktop.dwWidth} * desktop.dwHeight * desktop.ddpfPixelFormat.dwRGBBitCount / 8);
  }
  record->videoMemory = Clamped(memory);
  // Equal figures are taken as one shared pool and recorded as 0. The comparison uses the driver's
  // raw figure, before the desktop is added.
  record->textureMemory = textures != video ? textures : 0;

  DDCAPS caps{sizeof(DDCAPS), 0, 0, 0, 0};
  dd->GetCaps(&caps, nullptr);
  if (caps.dwCaps & DDCAPS_3D) {
    record->header.flags = 0;
    IDirect3D* direct3D = nullptr;
    DeviceSearch device;
    if (dd->QueryInterface(IID_IDirect3D, reinterpret_cast<void**>(&direct3D)) == DD_OK) {
      direct3D->EnumDevices(QualifyDevice, &device);
      direct3D->Release();
    }
    if (device.found) record->header.flags = device.bits | DEV_FLAG_DEVICE;
  }
  if (!(record->header.flags & DEV_FLAG_DEVICE)) {
    dd->Release();
    Forget(record);
    return 0;
  }
  DDSURFACEDESC targets{};
  targets.dwSize = sizeof targets;
  targets.dwFlags = DDSD_CAPS;
  targets.ddsCaps.dwCaps = DDSCAPS_3DDEVICE;
  // Comes after the memory figures and flags are filled in, because ListMode receives this record
  // as its context.
  dd->EnumDisplayModes(0, &targets, record, ListMode);
  dd->Release();
  record->currentMode = nullptr;
  return reinterpret_cast<uintptr_t>(record);
}

// Returns null on success and a message otherwise.
DEVACCEL_EXPORT const char* _Init(pelDeviceRecord* record, HWND window) {
  if (!record->header.libraryTable) return DEV_NO_TABLE_TEXT;
  // DirectDraw first, so that a refusal leaves the record as it was.
  IDirectDraw* dd = nullptr;
  if (DirectDrawCreate(DriverOf(record), &dd, nullptr) != DD_OK) return "Unable to create DirectDraw object";
  dev::AllocPrivateState(&record->header, ACCEL_DEVICE_WORDS, ACCEL_OWNED_BLOCKS, nullptr, nullptr,
                         dev::RestoreNothing);
  if (!record->header.privateState || !record->header.ownedBlocks) {
    dd->Release();
    return "Out of memory";
  }
  record->setDisplayMode = devSetDisplayMode;
  record->setPalette = devSetPalette;
  record->getScreenSurface = devGetScreenSurface;
  record->getTexture = devGetTexture;
  record->setWindow = devSetWindow;
  record->setTextureReduction = devSetTextureReduction;
  record->choosePixelFormat = soft::ChoosePixelFormat;
  record->setProgressCallback = devSetProgressCallback;
  uintptr_t* state = State(record);
  state[soft::WINDOW] = reinterpret_cast<uintptr_t>(window);
  state[REDUCTION_LEVEL] = 0;
  // -1 stands for automatic: SetMode then picks the level from the texture budget at each mode
  // change.
  state[REQUESTED_REDUCTION] = static_cast<uintptr_t>(-1);
  soft::SaveRenderFunctions(Of(record), state + soft::DEVICE_FUNCTIONS);
  dev::SetUpPixelFormats();
  // The identifier's copy is not needed once the driver's object exists.
  dev::Free(record->header.libraryTable, record->header.systemObject);
  // The record now owns this reference, which _Release gives back.
  record->header.systemObject = dd;
  if (!soft::PixelFormatChosen()) soft::ChoosePixelFormat(record, 0);
  // A null mode means windowed. This has to follow the lines above, since the switch uses the
  // window and the DirectDraw object stored there.
  devSetDisplayMode(record, nullptr, nullptr);
  return nullptr;
}

DEVACCEL_EXPORT int32_t _Release(pelDeviceRecord* record) {
  if (!record->header.libraryTable) return 0;
  const Library lib = Of(record);
  if (lib.table[PEL_SLOT_POLYGON_HARDWARE_OVERRIDE]) *lib.Data<int32_t>(PEL_SLOT_POLYGON_HARDWARE_OVERRIDE) = 0;
  IDirectDraw* dd = soft::DirectDrawOf(record);
  if (State(record)) {
    // Surfaces go while the DirectDraw object still exists, and before the display mode is
    // restored.
    ReleaseEverySurface(record);
    if (dd && soft::FullScreen(record)) {
      dd->RestoreDisplayMode();
      dd->SetCooperativeLevel(reinterpret_cast<HWND>(State(record)[soft::WINDOW]), DDSCL_NORMAL);
    }
  }
  soft::FreePipeline(lib);
  ForgetTextureHandles();
  if (dd) dd->Release();
  soft::ForgetPixelFormat();
  // Last, because the steps above still read the record and its state.
  dev::FreeRecord(&record->header);
  return 0;
}
