// The display drivers of the 3D layer: enumeration, the capabilities of each
// and the 3D interface with its devices.
#include <cstring>
#include <optional>

#include "platform/d3d_internal.h"
#include "platform/gl_context.h"

namespace plat::dd {

namespace {

// Answers what display drivers exist and what they can do, from one list that is either found on
// the machine or supplied by a test. A driver's identifier is its index in that list: enumeration
// hands it out, display objects and the interfaces made from them carry it, and DriverOf turns it
// back into a record at each query. An identifier without a record means no 3D, so capability
// queries then report zeros and requests for the 3D interface are refused.
constexpr DWORD kShadeCaps = D3DPSHADECAPS_COLORFLATRGB | D3DPSHADECAPS_COLORGOURAUDRGB |
                             D3DPSHADECAPS_ALPHAFLATBLEND | D3DPSHADECAPS_ALPHAGOURAUDBLEND |
                             D3DPSHADECAPS_FOGGOURAUD;
constexpr DWORD kFilterCaps = D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR | D3DPTFILTERCAPS_MIPNEAREST |
                              D3DPTFILTERCAPS_MIPLINEAR | D3DPTFILTERCAPS_LINEARMIPNEAREST |
                              D3DPTFILTERCAPS_LINEARMIPLINEAR;
constexpr DWORD kBlendFactors =
    D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA;

// Lines and triangles share all capabilities but the shading, which the caller passes in.
D3DPRIMCAPS PrimitiveCaps(DWORD shade) {
  D3DPRIMCAPS p{};
  p.dwSize = sizeof p;
  p.dwRasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_SUBPIXEL | D3DPRASTERCAPS_FOGTABLE;
  p.dwSrcBlendCaps = kBlendFactors;
  p.dwDestBlendCaps = kBlendFactors;
  p.dwShadeCaps = shade;
  p.dwTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_ALPHA |
                    D3DPTEXTURECAPS_TRANSPARENCY;
  p.dwTextureFilterCaps = kFilterCaps;
  p.dwTextureBlendCaps = D3DPTBLENDCAPS_DECAL | D3DPTBLENDCAPS_MODULATE | D3DPTBLENDCAPS_MODULATEALPHA;
  p.dwTextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_CLAMP;
  return p;
}

D3DDEVICEDESC NoDevice() {
  D3DDEVICEDESC d{};
  d.dwSize = sizeof d;
  return d;
}

// Unset means the machine's own drivers are used. A set but empty list is different: it stands for
// a machine without 3D drivers.
std::optional<std::vector<Driver>> g_testDrivers;

// The list is built on the first call and kept for the life of the process, so GL availability is
// asked only then. Without GL it stays empty.
const std::vector<Driver>& MachineDrivers() {
  static const std::vector<Driver> drivers = [] {
    std::vector<Driver> list;
    if (!gl::Available()) return list;
    Driver d;
    d.description = gl::Renderer();
    d.name = "display";
    d.caps = DDCAPS{sizeof(DDCAPS), DDCAPS_3D, 0, 0, 0};
    d.hal = GlDeviceDescription();
    d.hel = NoDevice();
    d.gl = true;
    list.push_back(d);
    return list;
  }();
  return drivers;
}

struct Direct3D : IDirect3D {
  ULONG references = 1;
  uintptr_t driver = 0;
};

Direct3D* Impl(IDirect3D* d) { return static_cast<Direct3D*>(d); }

}  // namespace

const std::vector<Driver>& Drivers() { return g_testDrivers ? *g_testDrivers : MachineDrivers(); }

// With one driver, identifier 0 finds it and 1 gives null. The pointer leads into the current
// list, so it must not be kept across a change of the test drivers.
const Driver* DriverOf(uintptr_t id) {
  const std::vector<Driver>& drivers = Drivers();
  return id < drivers.size() ? &drivers[id] : nullptr;
}

}  // namespace plat::dd

using namespace plat::dd;

D3DDEVICEDESC plat::GlDeviceDescription() {
  D3DDEVICEDESC d{};
  d.dwSize = sizeof d;
  d.dwFlags = D3DDD_COLORMODEL | D3DDD_DEVCAPS | D3DDD_LINECAPS | D3DDD_TRICAPS | D3DDD_DEVICERENDERBITDEPTH;
  d.dcmColorModel = D3DCOLOR_RGB;
  d.dwDevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY;
  d.dpcLineCaps = PrimitiveCaps(D3DPSHADECAPS_COLORFLATRGB);
  d.dpcTriCaps = PrimitiveCaps(kShadeCaps);
  d.dwDeviceRenderBitDepth = DDBD_16 | DDBD_32;
  d.dwMaxBufferSize = 0x10000;
  d.dwMaxVertexCount = 0xFFFF;
  d.dwMinTextureWidth = d.dwMinTextureHeight = 1;
  d.dwMaxTextureWidth = d.dwMaxTextureHeight = 2048;
  return d;
}

bool plat::OpenGlAvailable() { return gl::Available(); }

std::string plat::OpenGlRenderer() { return gl::Renderer(); }

void plat::SetDirect3DDriversForTesting(const std::vector<Direct3DDriverForTesting>& drivers) {
  std::vector<Driver> list;
  for (const Direct3DDriverForTesting& t : drivers) {
    Driver d;
    d.description = t.description;
    d.name = t.name;
    d.caps = DDCAPS{sizeof(DDCAPS), t.caps, t.caps2, 0, 0};
    d.hal = t.hal;
    d.hel = NoDevice();
    d.textureMemory = t.textureMemory;
    // A test's wish for GL rendering takes effect only where GL is available.
    d.gl = t.rendersWithGl && gl::Available();
    list.push_back(d);
  }
  g_testDrivers = list;
  // The count belongs to the former drivers' pools, so the new list starts from zero.
  TheDisplay().textureMemoryUsed = 0;
}

void plat::ResetDirect3DDriversForTesting() {
  g_testDrivers.reset();
  TheDisplay().textureMemoryUsed = 0;
}

HRESULT DirectDrawEnumerateA(LPDDENUMCALLBACKA callback, void* context) {
  if (!callback) return DDERR_INVALIDPARAMS;
  const std::vector<Driver> drivers = Drivers();  // a copy: the callback may change the list
  for (size_t i = 0; i < drivers.size(); ++i) {
    GUID id{i};
    // The callback receives writable character pointers, so it gets strings of its own for each
    // driver.
    std::string description = drivers[i].description, name = drivers[i].name;
    // The first driver is announced with a null identifier and the second with 1. A callback
    // returning zero ends the enumeration, which still counts as a success.
    if (!callback(i == 0 ? nullptr : &id, description.data(), name.data(), context)) break;
  }
  return DD_OK;
}

HRESULT IDirectDraw::GetCaps(DDCAPS* driver, DDCAPS* emulation) {
  const Driver* d = DriverOf(Impl(this)->driver);
  DDCAPS caps = d ? d->caps : DDCAPS{sizeof(DDCAPS), 0, 0, 0, 0};
  DWORD total = 0, free = 0;
  DDSCAPS video{DDSCAPS_VIDEOMEMORY};
  // The memory figures come from the display's accounting and replace those in the driver's
  // record, which are set to zero when the lists are built.
  GetAvailableVidMem(&video, &total, &free);
  caps.dwVidMemTotal = total;
  caps.dwVidMemFree = free;
  if (driver) *driver = caps;
  if (emulation) *emulation = DDCAPS{sizeof(DDCAPS), 0, 0, 0, 0};
  return driver || emulation ? DD_OK : DDERR_INVALIDPARAMS;
}

HRESULT IDirectDraw::QueryInterface(const IID& iid, void** object) {
  if (!object) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  DirectDraw* self = Impl(this);
  if (iid.id == IID_IDirectDraw2.id) {
    // Both DirectDraw interfaces are served by the same object, so the caller gets another
    // reference to it, not a new object.
    AddRef();
    *object = this;
    return DD_OK;
  }
  const Driver* d = DriverOf(self->driver);
  if (iid.id != IID_IDirect3D.id || !d || !(d->caps.dwCaps & DDCAPS_3D)) return DDERR_UNSUPPORTED;
  auto* direct3D = new Direct3D;
  direct3D->driver = self->driver;
  *object = static_cast<IDirect3D*>(direct3D);
  return DD_OK;
}

ULONG IDirect3D::AddRef() { return ++Impl(this)->references; }

ULONG IDirect3D::Release() {
  Direct3D* d = Impl(this);
  if (--d->references) return d->references;
  delete d;
  return 0;
}

HRESULT IDirect3D::EnumDevices(LPD3DENUMDEVICESCALLBACK callback, void* context) {
  const Driver* d = DriverOf(Impl(this)->driver);
  if (!callback || !d) return DDERR_INVALIDPARAMS;
  GUID id{IID_IDirect3DHALDevice.id};
  D3DDEVICEDESC hal = d->hal, hel = d->hel;
  char description[] = "Direct3D HAL";
  char name[] = "HAL";
  // The descriptions and strings are local copies that last only for this call. With a single
  // device to report, the callback's answer has nothing to stop.
  callback(&id, description, name, &hal, &hel, context);
  return DD_OK;
}
