// The operations of the hardware device's full-screen frame surface.
//
// Between surfBegin and surfEnd a Direct3D scene is open and the library's
// render functions are the device's drawing routines, which turn what the
// library draws into execute buffers. surfLock instead gives the library the
// back buffer's pixels for direct access. Calls that a lost surface makes
// fail are repeated after restoring, at most kRetries times; a frame that
// still fails is skipped, never waited for.
#include <cstring>

#include "devices/accel/accel.h"
#include "pel/fill/lines.h"

namespace accel {

namespace {

// Counts the first try too, so a call is made at most four times.
constexpr int kRetries = 4;

const Library LibraryOf(pelSurface* s) { return Of(s); }

// Must follow SaveRenderFunctions, or the library's own routines could not be put back by End.
// Plotting does nothing here, since the pixels are not mapped during a scene.
void InstallSceneRoutines(const Library& lib) {
  pelRenderFunctions& r = lib.Render();
  r.getPixel = GetLockedPixel;
  r.plot = PlotNothing;
  r.drawLine = pelAsLineSlot(WriteLine);
  r.rasterisePoly = RasterisePolygon;
  r.drawPoly = soft::DevicePolygon;
  r.rasteriseKindPoly = WriteImage;
  r.vertexBlockHook = soft::VertexHook;
}

// While locked, only reading and plotting pixels have an effect; lines and polygons are dropped.
// The drawPoly and vertexBlockHook entries keep the values they had before the lock.
void InstallLockRoutines(const Library& lib) {
  pelRenderFunctions& r = lib.Render();
  r.getPixel = GetLockedPixel;
  r.plot = PlotLockedPixel;
  r.drawLine = LineNothing;
  r.rasterisePoly = RasteriseNothing;
  r.rasteriseKindPoly = RasteriseNothing;
}

// The other surface the plug-in drew into, ended and unlocked.
void LeaveOtherSurface(pelSurface* s) {
  // The list copies both pointers before the loop starts, so ending the first surface, which may
  // clear these globals, does not disturb the second step.
  for (pelSurface* other : {g_currentFrame, soft::g_lockedSurface})
    if (other && other != s) soft::EndAndUnlock(other);
}

// Opens the scene and makes this the frame that the drawing routines find through g_currentFrame.
// Gives 0 on success, also for a scene already open, and 1 on failure, with the drawing flag still
// clear.
int32_t Begin(pelSurface* s) {
  LeaveOtherSurface(s);
  // A lock and a scene save the render functions in the same place. The lock's must be put back
  // first, or its do-nothing routines would be saved as the library's own.
  if (s->state & DEV_STATE_LOCKED) s->surfUnlock(s);
  // An open scene goes on; the frame becomes the library's screen again, as a
  // texture drawn into meanwhile took that place.
  if (s->state & DEV_STATE_DRAWING) {
    soft::SelectAsScreen(s);
    return 0;
  }
  SubDevice* sub = SubDeviceOf(s);
  IDirect3DDevice* device = DeviceOf(sub);
  // Starting with the lost code lets the loop run. Only a lost surface is worth another try; any
  // other error ends the loop at once.
  HRESULT result = DDERR_SURFACELOST;
  for (int attempt = 0; attempt < kRetries && result != DD_OK; ++attempt) {
    result = device->BeginScene();
    if (result == DDERR_SURFACELOST) RestoreLostSurfaces(s);
    else if (result != DD_OK) break;
  }
  if (result != DD_OK) return 1;
  const Library lib = LibraryOf(s);
  soft::SaveRenderFunctions(lib, State(s) + soft::SURFACE_FUNCTIONS);
  InstallSceneRoutines(lib);
  g_currentFrame = s;
  soft::g_lockedSurface = s;
  soft::SelectAsScreen(s);
  // Fog fades to the clear colour with the tint applied. Remodulate keeps the two equal when
  // either changes later.
  sub->header.privateState[FOG_COLOUR] = State(s)[MODULATED_CLEAR];
  s->sceneSubDevice = sub;
  s->state |= DEV_STATE_DRAWING;
  return 0;
}

// Closes what Begin opened and does nothing when no scene is open, so it can be called twice.
int32_t End(pelSurface* s) {
  if (!(s->state & DEV_STATE_DRAWING)) return 0;
  SubDevice* sub = SubDeviceOf(s);
  // The staged instructions must be executed while the scene is still open, so the flush comes
  // before EndScene.
  sub->flush(sub);
  DeviceOf(sub)->EndScene();
  soft::PutBackRenderFunctions(LibraryOf(s), State(s) + soft::SURFACE_FUNCTIONS);
  if (g_currentFrame == s) g_currentFrame = nullptr;
  if (soft::g_lockedSurface == s) soft::g_lockedSurface = nullptr;
  s->sceneSubDevice = nullptr;
  s->state &= ~DEV_STATE_DRAWING;
  return 0;
}

// Maps the back buffer and installs the pixel routines, closing an open scene first. Gives 1 if
// the buffer cannot be locked. A second call on a locked surface only selects it again, so the
// saved render functions are not overwritten by the lock's own.
int32_t Lock(pelSurface* s) {
  LeaveOtherSurface(s);
  if (s->state & DEV_STATE_DRAWING) End(s);
  const Library lib = LibraryOf(s);
  if (!(s->state & DEV_STATE_LOCKED)) {
    IDirectDrawSurface* dds = soft::DirectDrawOf(s);
    DDSURFACEDESC desc{};
    HRESULT result = DDERR_SURFACELOST;
    for (int attempt = 0; attempt < kRetries && result == DDERR_SURFACELOST; ++attempt) {
      result = dds->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
      if (result == DDERR_SURFACELOST) RestoreLostSurfaces(s);
    }
    if (result != DD_OK) return 1;
    s->pixels = static_cast<uint8_t*>(desc.lpSurface);
    // The row length is known for certain only from the lock. PixelAt bounds its offsets with it.
    if (s->header.modes) s->header.modes->pitch = desc.lPitch;
    soft::SaveRenderFunctions(lib, State(s) + soft::SURFACE_FUNCTIONS);
    InstallLockRoutines(lib);
  }
  soft::SelectAsScreen(s);
  s->state |= DEV_STATE_LOCKED;
  g_currentFrame = s;
  g_pixelSurface = s;
  return 0;
}

// The pixels pointer is left as it was, so access must go by the locked flag and g_pixelSurface,
// both cleared here. A frame with an open scene stays current.
int32_t Unlock(pelSurface* s) {
  if (s->state & DEV_STATE_LOCKED) {
    soft::DirectDrawOf(s)->Unlock(nullptr);
    soft::PutBackRenderFunctions(LibraryOf(s), State(s) + soft::SURFACE_FUNCTIONS);
  }
  if (g_currentFrame == s && !(s->state & DEV_STATE_DRAWING)) g_currentFrame = nullptr;
  if (g_pixelSurface == s) g_pixelSurface = nullptr;
  s->state &= ~DEV_STATE_LOCKED;
  return 0;
}

// Callers store the new tint or clear colour first, since both are read back here. Without a
// sub-device only the surface's own value is updated.
void Remodulate(pelSurface* s) {
  State(s)[MODULATED_CLEAR] = Modulate(static_cast<uint32_t>(State(s)[soft::CLEAR_COLOUR]),
                                       static_cast<uint32_t>(State(s)[soft::TINT]));
  if (SubDevice* sub = SubDeviceOf(s)) sub->header.privateState[FOG_COLOUR] = State(s)[MODULATED_CLEAR];
}

int32_t SetTint(pelSurface* s, uint32_t colour) {
  const uint32_t tint = colour & 0xFFFFFF;
  State(s)[soft::TINT] = tint;
  const uint32_t red = tint >> 16, green = (tint >> 8) & 0xFF, blue = tint & 0xFF;
  // Only a grey tint sets the level that DrawOverlays darkens by: 0x808080 stores 128, while a
  // coloured tint leaves the old level.
  if (red == green && green == blue) State(s)[GREY] = red;
  if (SubDevice* sub = SubDeviceOf(s)) sub->header.privateState[MODULATION] = tint;
  Remodulate(s);
  return 0;
}

int32_t SetClearColour(pelSurface* s, uint32_t colour) {
  State(s)[soft::CLEAR_COLOUR] = colour & 0xFFFFFF;
  Remodulate(s);
  return 0;
}

// The switch affects magnification alone, and only the value 1 asks for linear. The minifying
// filter is the best the device offers, whatever the switch says.
int32_t SetFiltering(pelSurface* s, int32_t on) {
  SubDevice* sub = SubDeviceOf(s);
  if (!sub) return 0;
  const DWORD caps = DescriptionOf(sub).dpcTriCaps.dwTextureFilterCaps;
  // In order of preference: the first supported entry wins, and if none is supported the stored
  // filter stays.
  const std::pair<DWORD, DWORD> best[] = {
      {D3DPTFILTERCAPS_LINEARMIPLINEAR, D3DFILTER_LINEARMIPLINEAR},
      {D3DPTFILTERCAPS_LINEARMIPNEAREST, D3DFILTER_LINEARMIPNEAREST},
      {D3DPTFILTERCAPS_MIPLINEAR, D3DFILTER_MIPLINEAR},
      {D3DPTFILTERCAPS_MIPNEAREST, D3DFILTER_MIPNEAREST},
      {D3DPTFILTERCAPS_LINEAR, D3DFILTER_LINEAR},
      {D3DPTFILTERCAPS_NEAREST, D3DFILTER_NEAREST},
  };
  uintptr_t* w = sub->header.privateState;
  for (const auto& [cap, filter] : best)
    if (caps & cap) {
      w[MIN_FILTER] = filter;
      break;
    }
  w[MAG_FILTER] = on == 1 ? D3DFILTER_LINEAR : D3DFILTER_NEAREST;
  // One instruction header of 4 bytes and one render state of 8.
  sub->ensureSpace(sub, 12);
  StageStates(sub, {{D3DRENDERSTATE_TEXTUREMAG, static_cast<DWORD>(w[MAG_FILTER])}});
  return 0;
}

// The fill is a blit, so any scene or lock on the surface is ended first and the caller must begin
// again to go on drawing. An empty rectangle succeeds without a blit; 1 means the surface was
// still lost after the last try.
int32_t ClearRect(pelSurface* s, const RECT* rectangle, uint32_t colour) {
  soft::EndAndUnlock(s);
  const RECT r = soft::ConvertRect(s, rectangle);
  if (r.left >= r.right || r.top >= r.bottom) return 0;
  DDBLTFX fx{sizeof fx, 0, soft::ColourToPixel(s, colour)};
  for (int attempt = 0; attempt < kRetries; ++attempt) {
    const HRESULT result = soft::DirectDrawOf(s)->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    if (result != DDERR_SURFACELOST) return 0;
    RestoreLostSurfaces(s);
  }
  return 1;
}

// The four corners of the screen as a polygon of integer screen positions,
// with attributes for the overlays.
struct ScreenQuad {
  // The vertices point at one another inside this object, so a copy would still link to the
  // original; build it where it is used.
  pelVertex v[4]{};

  // The far corners lie at the full width and height, not one less. The ring closes by remainder:
  // vertex 0 has 1 as next and 3 as previous.
  explicit ScreenQuad(const pelDisplayMode& f) {
    const int32_t w = static_cast<int32_t>(f.width), h = static_cast<int32_t>(f.height);
    const int32_t corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i) {
      v[i].screenX = corners[i][0];
      v[i].screenY = corners[i][1];
      v[i].next = &v[(i + 1) % 4];
      v[i].previous = &v[(i + 3) % 4];
    }
  }
  devVertex* Ring() { return reinterpret_cast<devVertex*>(&v[0]); }
};

// The darkening of a grey tint and the blend colour, drawn over the frame.
void DrawOverlays(pelSurface* s) {
  const uint32_t grey = static_cast<uint32_t>(State(s)[GREY]);
  const uint32_t blend = static_cast<uint32_t>(State(s)[soft::BLEND]);
  void* darkening = s->owner->header.ownedBlocks[DARKENING_TEXTURE];
  // A level of 255 means no darkening. The blend is drawn only on devices that allow
  // two-dimensional work within a scene.
  const bool darken = grey < 255 && darkening;
  const bool tintBlend = blend != 0 && TwoDimensionalInScene(s);
  if (!darken && !tintBlend) return;
  if (!(s->state & DEV_STATE_DRAWING) && Begin(s) != 0) return;
  pelPolygonState& polygon = Of(s).Polygon();
  // WritePolygon takes its texture and colour from this shared state, so the library's values are
  // kept and put back at the end.
  const pelPolygonState kept = polygon;
  if (darken) {
    ScreenQuad quad(soft::Format(s));
    // Shifted to 16.16 and divided by 2^24 in WritePolygon, these cover u from 0.5 to about 0.996
    // and v from 0 to 0.5.
    const int32_t u[4] = {128, 255, 255, 128}, v[4] = {0, 0, 128, 128};
    for (int i = 0; i < 4; ++i) {
      quad.v[i].attributes[0] = u[i] << 16;
      quad.v[i].attributes[1] = v[i] << 16;
      // The darkening's alpha: a grey of 128 gives 127, about half. Flags 0xE00 mean class 3 with
      // transparency 2, which reads alpha from attribute 2.
      quad.v[i].attributes[2] = static_cast<int32_t>(255 - grey) << 16;
    }
    polygon.texture32 = polygon.texture8 = darkening;
    WritePolygon(quad.Ring(), 0xE00);
  }
  if (tintBlend) {
    ScreenQuad quad(soft::Format(s));
    // Flags 0x200 mean class 0 with transparency 2, which reads alpha from attribute 0. A blend of
    // 0x80FF0000 thus lays red over the frame at alpha 128.
    for (pelVertex& v : quad.v) v.attributes[0] = static_cast<int32_t>(blend >> 24) << 16;
    polygon.colour32 = blend;
    polygon.texture32 = polygon.texture8 = nullptr;
    WritePolygon(quad.Ring(), 0x200);
  }
  polygon = kept;
}

// The overlays go into the scene before it is ended, and the scene must be ended before the flip
// shows it. Gives 1 when there is no front surface or the flip fails.
int32_t Present(pelSurface* s, int32_t) {
  DrawOverlays(s);
  soft::EndAndUnlock(s);
  pelDeviceRecord* d = s->owner;
  auto* front = reinterpret_cast<pelSurface*>(State(d)[soft::FRONT]);
  if (!front) return 1;
  HRESULT result = DDERR_SURFACELOST;
  for (int attempt = 0; attempt < kRetries && result == DDERR_SURFACELOST; ++attempt) {
    result = soft::DirectDrawOf(front)->Flip(nullptr, DDFLIP_WAIT);
    if (result == DDERR_SURFACELOST) RestoreLostSurfaces(s);
  }
  // Devices that forbid two-dimensional work in a scene get their waiting textures here, where the
  // scene has just ended.
  if (SubDevice* sub = SubDeviceOf(s); sub && !TwoDimensionalInScene(s)) UploadPendingTextures(d);
  return result == DD_OK ? 0 : 1;
}

// Only stored; it shows at the next Present, and 0 turns it off.
int32_t SetBlendColour(pelSurface* s, uint32_t colour) {
  State(s)[soft::BLEND] = colour;
  return 0;
}

int32_t NoOption(pelSurface*, int32_t, int32_t) { return 0; }

}  // namespace

void SetFrameSurfaceOperations(pelSurface* s) {
  // The shared set comes first because the assignments below replace some of its entries.
  soft::SetSharedOperations(s);
  s->surfBegin = Begin;
  s->surfEnd = End;
  s->surfLock = Lock;
  s->surfUnlock = Unlock;
  s->surfSetTint = SetTint;
  s->surfSetClearColour = SetClearColour;
  s->surfSetFiltering = SetFiltering;
  s->surfClearRect = ClearRect;
  s->surfPresent = Present;
  s->surfDrawPolygon = soft::FrameDrawPolygon;
  s->surfProjectVertex = soft::FrameProjectVertex;
  s->surfCopyRect = soft::FrameCopyRect;
  s->surfSetBlendColour = SetBlendColour;
  s->surfSetOption = NoOption;
  s->header.release = ReleaseFrameSurface;
  s->header.restore = RestoreFrameSurface;
  State(s)[soft::TINT] = soft::kNoTint;
}

}  // namespace accel
