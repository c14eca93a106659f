// The hardware device's full-screen frame surface: the back buffer of a flip
// chain in video memory, with the Direct3D sub-device that renders into it.
#include <bit>

#include "devices/accel/accel.h"
#include "devices/software/surfaces.h"

namespace accel {

// Set by Begin and Lock, and cleared when the scene, the lock or the surface ends. It does not own
// the surface.
pelSurface* g_currentFrame;

namespace {

constexpr DWORD kPrimaryCaps = DDSCAPS_LOCALVIDMEM | DDSCAPS_VIDEOMEMORY | DDSCAPS_3DDEVICE |
                               DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;

// The flipping primary: two back buffers when textures have memory of their
// own, else one; one when two are refused.
IDirectDrawSurface* CreatePrimary(IDirectDraw* dd) {
  // Equal totals are taken to mean that textures share the local video memory, so a second back
  // buffer would cost them room.
  DWORD textures = 0, video = 0;
  DDSCAPS texture{DDSCAPS_TEXTURE};
  DDSCAPS local{DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM};
  dd->GetAvailableVidMem(&texture, &textures, nullptr);
  dd->GetAvailableVidMem(&local, &video, nullptr);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.dwBackBufferCount = textures == video ? 1 : 2;
  desc.ddsCaps.dwCaps = kPrimaryCaps;
  IDirectDrawSurface* primary = nullptr;
  if (dd->CreateSurface(&desc, &primary, nullptr) == DD_OK) return primary;
  desc.dwBackBufferCount = 1;
  return dd->CreateSurface(&desc, &primary, nullptr) == DD_OK ? primary : nullptr;
}

// Releases through the record's own operation, so SetFrameSurfaceOperations must have run on the
// frame before this is used.
pelSurface* Fail(pelSurface* frame) {
  if (frame) frame->header.release(frame);
  return nullptr;
}

}  // namespace

// Builds the flip chain, the frame record and the sub-device in that order, since each is made
// from the one before. Gives null if a step fails.
pelSurface* BuildFrameSurface(pelDeviceRecord* d) {
  IDirectDraw* dd = soft::DirectDrawOf(d);
  IDirectDrawSurface* primary = CreatePrimary(dd);
  if (!primary) return nullptr;
  pelSurface* front = soft::WrapDirectDraw(d, primary, kPrimaryCaps, false);
  if (!front) return nullptr;
  State(d)[soft::FRONT] = reinterpret_cast<uintptr_t>(front);
  DDBLTFX black{sizeof black, 0, 0};
  // Clears the visible surface, whose memory may hold anything after creation.
  primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &black);

  IDirectDrawSurface* back = nullptr;
  DDSCAPS backCaps{DDSCAPS_BACKBUFFER};
  if (primary->GetAttachedSurface(&backCaps, &back) != DD_OK) return nullptr;
  pelSurface* frame = soft::NewRecord(d, 0, nullptr, true);
  if (!frame) {
    // GetAttachedSurface added a reference, and no record holds it yet, so it is given back here.
    back->Release();
    return nullptr;
  }
  frame->header.systemObject = back;
  DDSURFACEDESC desc{};
  back->GetSurfaceDesc(&desc);
  const dev::SurfaceDesc described = soft::Describe(desc);
  frame->header.modes = dev::ModeFromSurfaceDesc(d->header.libraryTable, nullptr, &described);
  State(frame)[soft::CAPABILITIES] = DDSCAPS_BACKBUFFER;
  SetFrameSurfaceOperations(frame);
  dev::LinkSurface(d, frame);
  // Tested only now because Fail needs the release operation installed above.
  if (!frame->header.modes) return Fail(frame);

  IDirect3DDevice* device = nullptr;
  back->QueryInterface(IID_IDirect3DHALDevice, reinterpret_cast<void**>(&device));
  const char* error = nullptr;
  SubDevice* sub = SetUpSubDevice(d, device, &error);
  if (!sub) return Fail(frame);
  frame->subDevice = sub;
  DDCAPS caps{sizeof(DDCAPS), 0, 0, 0, 0};
  dd->GetCaps(&caps, nullptr);
  // Added before the flags are copied to the device record, so both carry it.
  // TwoDimensionalInScene reads it to decide on the blend overlay and on when textures are
  // uploaded.
  if (caps.dwCaps2 & DDCAPS2_NO2DDURING3DSCENE) sub->header.flags |= CAP_NO_2D_IN_SCENE;
  d->header.flags = sub->header.flags | DEV_FLAG_DEVICE;

  frame->state |= DEV_STATE_HARDWARE;
  const pelDisplayMode& f = *frame->header.modes;
  D3DVIEWPORT viewport{};
  viewport.dwSize = sizeof viewport;
  viewport.dwWidth = f.width;
  viewport.dwHeight = f.height;
  // Half the size maps the range from -1 to 1 onto the whole screen: a width of 640 gives a scale
  // of 320.
  viewport.dvScaleX = 0.5f * float(f.width);
  viewport.dvScaleY = 0.5f * float(f.height);
  viewport.dvMaxX = viewport.dvMaxY = 1.0f;
  viewport.dvMaxZ = 1.0f;
  reinterpret_cast<IDirect3DViewport*>(sub->header.privateState[VIEWPORT])->SetViewport(&viewport);
  // A first lock stores the buffer's real pitch in the mode before anything uses it.
  frame->surfLock(frame);
  frame->surfUnlock(frame);
  // Must follow the sub-device's assignment to the frame, so that the fog colour is set as well.
  frame->surfSetClearColour(frame, 0xC0C0C0);
  // Full level, so Present draws no darkening until a grey tint lowers it.
  State(frame)[GREY] = 255;
  return frame;
}

// Ending the scene flushes through the sub-device, so that comes before the sub-device is
// released; the surface it renders into goes last. The globals are cleared so that no drawing
// routine finds the freed record.
int32_t ReleaseFrameSurface(void* record) {
  auto* s = static_cast<pelSurface*>(record);
  soft::EndAndUnlock(s);
  if (g_currentFrame == s) g_currentFrame = nullptr;
  if (g_pixelSurface == s) g_pixelSurface = nullptr;
  if (soft::g_lockedSurface == s) soft::g_lockedSurface = nullptr;
  ReleaseSubDevice(SubDeviceOf(s));
  s->subDevice = nullptr;
  return soft::ReleaseSurface(s);
}

// True means the surface was lost and a restore was tried, not that it worked; callers learn that
// by repeating their own call. The contents are not brought back, only the memory.
bool RestoreLostSurfaces(pelSurface* s) {
  IDirectDrawSurface* dds = soft::DirectDrawOf(s);
  if (!dds || dds->IsLost() != DDERR_SURFACELOST) return false;
  // The back buffer comes back with its primary.
  if (auto* front = reinterpret_cast<pelSurface*>(State(s->owner)[soft::FRONT]))
    soft::DirectDrawOf(front)->Restore();
  dds->Restore();
  return true;
}

// Ends any scene or lock first. The result is a message when a restore was tried and null when the
// surface was not lost.
const char* RestoreFrameSurface(void* record) {
  auto* s = static_cast<pelSurface*>(record);
  soft::EndAndUnlock(s);
  return RestoreLostSurfaces(s) ? "Restored" : nullptr;
}

// Counts the set bits of the mask: 0xF000 gives 4. Without a frame, a sub-device or an alpha
// format the count is 0.
uint32_t AlphaFormatBits(pelSurface* frame) {
  SubDevice* sub = frame ? SubDeviceOf(frame) : nullptr;
  return sub && (sub->header.flags & CAP_ALPHA_FORMAT) ? std::popcount(sub->alphaFormat.alphaMask) : 0;
}

bool ModulatesAlpha(pelSurface* frame) {
  SubDevice* sub = frame ? SubDeviceOf(frame) : nullptr;
  return sub && (DescriptionOf(sub).dpcTriCaps.dwTextureBlendCaps & D3DPTBLENDCAPS_MODULATEALPHA);
}

// False also when there is no frame or sub-device, so callers need no test of their own before
// asking.
bool TwoDimensionalInScene(pelSurface* frame) {
  SubDevice* sub = frame ? SubDeviceOf(frame) : nullptr;
  return sub && !(sub->header.flags & CAP_NO_2D_IN_SCENE);
}

}  // namespace accel
