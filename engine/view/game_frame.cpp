// The frame of a game view.
//
// The overlay is drawn onto the frame rendered by the previous call and that
// frame is presented; only then is the next frame rendered into the surface,
// where it waits, unpresented, for the next call. The frame also switches
// between windowed and full-screen display on request. It never steps the
// simulation.
#include "devices/devices.h"
#include "engine/loader/loader.h"
#include "engine/view/game_frame_internal.h"
#include "engine/view/glide/glide.h"
#include "platform/clock.h"

extern "C" {

uint32_t GameView_TracerPixel;

}  // extern "C"

namespace {

constexpr uint32_t kTracerColour = 0xFFFFFF0A;
constexpr uint32_t kOptionCockpitFlag = 1u << 3;
constexpr uint32_t kOptionCockpitDrawn = 1u << 5;
constexpr uint32_t kCockpitFlagBit = 1u << 1;
constexpr uint32_t kCockpitOptionBit = 1u << 3;
constexpr uint32_t kViewDrawnBit = 1u << 1;
constexpr uint32_t kViewOutsideBit = 1u << 4;
constexpr uint8_t kDisplayModeRequest = 0x08;

bool OptionBit(const GameView* view, int bit) { return (view->options >> bit) & 1; }

// Whether the Glide back end draws (switched to its routines).
bool GlideDrawing() { return glidebackend::Current().switched != 0; }

// The detail settings handed to the renderer every frame, in this order.
void HandOverDetail(const GameView* view) {
  RenderDetail& d = rendererDetail;
  const bool cockpit = gameframe::InCockpit(view);
  SetRenderDetail_(&d.clouds, OptionBit(view, 6));
  SetRenderDetail_(&d.landTextureDetail8, OptionBit(view, 7));
  SetRenderDetail_(&d.landPerspective8, OptionBit(view, 8));
  SetRenderDetail_(&d.lights, OptionBit(view, 9));
  SetRenderDetail_(&d.lensFlare, OptionBit(view, 10) && !cockpit ? 1 : 0);
  SetRenderDetail_(&d.staticObjectsDistance, OptionBit(view, 12) ? 16 : 0);
  SetRenderDetail_(&d.staticShadowsDistance, OptionBit(view, 11) ? 16 : 0);
  SetRenderDetail_(&d.movingObjectsDistance, OptionBit(view, 13) ? 16 : 0);
  SetRenderDetail_(&d.roadsDistance, OptionBit(view, 15) ? 24 : 0);
  SetRenderDetail_(&d.shadowsDistance, OptionBit(view, 14) ? 16 : 0);
  SetRenderDetail_(&d.viewingDistance, int32_t{view->viewDistance} << 18);
}

// Serves a pending display-mode request: full screen becomes windowed and
// the other way round.
void SwitchDisplay(GameView* view) {
  Camera* camera = view->camera;
  if (!(camera->displayRequest & kDisplayModeRequest)) return;
  pelDeviceRecord* device = _pelGetPresentDevice();
  if (view->viewFlags & GVF_FULLSCREEN) {
    GameView_FullScreenCamera = nullptr;
    view->viewFlags &= static_cast<uint8_t>(~GVF_FULLSCREEN);
    if (device && device->setDisplayMode) device->setDisplayMode(device, nullptr, renderer_palette);
  } else {
    GameView_FullScreenCamera = camera;
    view->viewFlags |= GVF_FULLSCREEN;
    if (device && device->setDisplayMode) device->setDisplayMode(device, device->currentMode, renderer_palette);
  }
  camera->displayRequest &= static_cast<uint8_t>(~kDisplayModeRequest);
}

// The g-effect of the local player's jet, or the front end's fade.
void SetGEffect(const GameView* view, PlayerData* player) {
  const bool local = view->camera->targetId == GameView_LocalPlayerId;
  if (local && player && (view->viewFlags & GVF_G_TINT)) {
    rendererBlackOut = static_cast<int32_t>(uiPlayerCommon_SubState_(player));
    rendererRedOut = static_cast<int32_t>(uiPlayerCommon_State_(player));
  } else {
    rendererBlackOut = rendererRedOut = 0;
  }
  if (view->fade) {
    rendererBlackOut = view->fade;
    rendererRedOut = 0;
  }
}

}  // namespace

namespace gameframe {

// The cockpit view is the pilot's eye and each of its glances: in both the
// cockpit is drawn over the world and the jet's own model leaves out the
// parts the cockpit stands in for.
bool InCockpit(const GameView* view) {
  return view->camera && (view->camera->mode == CAMERA_COCKPIT || view->camera->mode == CAMERA_GLANCE);
}

uint32_t ColourToPixel(pelSurface* surface, uint32_t colour) {
  const pelDisplayMode* format = surface ? surface->header.modes : nullptr;
  if (!format) return 0;
  if (format->depth == 8) return surface->surfColourToPixel ? surface->surfColourToPixel(surface, colour) : 0;
  return colour;
}

}  // namespace gameframe

extern "C" {

void GameView_RenderFrame_(GameView* view, int32_t time) {
  pelSurface* surface = view->camera->surface;
  PlayerData* player = p_PlayerCommon_PlayerData_(view->followedId);
  auto* cockpit = static_cast<CockpitRecord*>(p_PlayerCommon_NavRecord_(player));
  const bool inCockpit = gameframe::InCockpit(view);

  // Only the half-resolution device draws the landscape at half size.
  surface->surfSetOption(surface, 1, 1);
  surface->surfBegin(surface);
  GameView_TracerPixel = gameframe::ColourToPixel(surface, kTracerColour);
  RenderScene_(view->camera, time);
  rendererDrawCloudHaze_(surface, inCockpit ? 1 : 0);
  // Without Glide drawing the flare goes straight onto the scene.
  if (!GlideDrawing() && !renderer_nightFlag) rendererDrawLensFlare_(surface);
  surface->surfSetOption(surface, 1, 0);
  surface->surfBegin(surface);

  if (cockpit && inCockpit) {
    cockpitSetFlagBits_(cockpit, kCockpitFlagBit, (view->options & kOptionCockpitFlag) ? 1 : 0);
    cockpitSetColours_(cockpit, gameframe::ColourToPixel(surface, view->hudColour),
                       gameframe::ColourToPixel(surface, view->mfdColour));
    cockpitSetViewOffset_(cockpit, view->cockpitOffsetLevel * 100);
    cockpitSetFlagBits_(cockpit, kCockpitOptionBit, view->cockpitOption & 1);
    cockpitDrawView_(cockpit, player, view->camera);
  }
  rendererApplyGTint_(surface);
}

void _GAMEVIEWUpdate(GameView* view, int32_t time, int32_t soundFlag) {
  // The network's receive threads read the frame time as they take packets.
  __atomic_store_n(&GameView_FrameTime, GetTickCount(), __ATOMIC_RELAXED);
  bool presenting = true;
  if (!view || !view->camera || (view->viewFlags & GVF_MINIMISED)) return;
  if (GameView_FullScreenCamera && GameView_FullScreenCamera != view->camera) return;
  Camera* camera = view->camera;

  if (soundFlag) smProcess3D_(camera->mode == CAMERA_FLYBY ? 1 : 0);
  SwitchDisplay(view);

  pelDeviceRecord* device = _pelGetPresentDevice();
  if (!device || !device->getScreenSurface) return;
  pelSurface* surface = device->getScreenSurface(device, GameView_FullScreenCamera ? nullptr : view->window);
  if (!surface) return;
  p_Camera_SetSurface_(camera, surface);
  surface->surfSetClearColour(surface, rendererFogColour);

  if (time == -2) {
    time = 0;
    presenting = false;
  } else if (time == -1) {
    time = 0;
  }

  const uint32_t now = GetTickCount();
  view->frameDelta = view->hasLastTick ? now - view->lastTick : 0;
  view->lastTick = now;
  view->hasLastTick = true;

  PlayerData* player = p_PlayerCommon_PlayerData_(view->followedId);
  if (auto* cockpit = static_cast<CockpitRecord*>(p_PlayerCommon_NavRecord_(player))) {
    cockpitSetFlagBits_(cockpit, kCockpitFlagBit, (view->options & kOptionCockpitFlag) ? 1 : 0);
    cockpitSetViewBits_(cockpit, kViewDrawnBit, (view->options & kOptionCockpitDrawn) ? 1 : 0);
    cockpitSetViewBits_(cockpit, kViewOutsideBit, gameframe::InCockpit(view) ? 0 : 1);
  }

  Camera_Update_(camera, view->frameDelta);
  Camera_Select_(camera);

  if (GameView_FullScreenCamera && GameView_FullScreenWindow && !GameView_SoundWindowGiven) {
    smSelectWindow_(GameView_FullScreenWindow);
    GameView_SoundWindowGiven = 1;
  }
  HandOverDetail(view);
  SetGEffect(view, player);
  PlayerCommon_SetViewBit_(player, gameframe::InCockpit(view) ? 0 : 1);

  // With Glide drawing the flare goes onto the finished previous frame.
  if (GlideDrawing() && !renderer_nightFlag) rendererDrawLensFlare_(surface);
  GameView_DrawOverlay_(view);
  if (presenting) surface->surfPresent(surface, 0);
  surface->surfBegin(surface);
  GameView_RenderFrame_(view, time);
  if (view->followedId == GameView_LocalPlayerId) QorPlayer_ViewUpdate_(player, camera);
  surface->surfEnd(surface);
  smUpdateSounds_();
}

}  // extern "C"
