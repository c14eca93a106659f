// The cockpit's frame: after the world has been rendered, lay the displays
// out for the screen, place them for the pilot's look position, draw their
// pages, paint the moving map, set the lamps and gauges, draw the panel
// model over the frame with its own short draw list, the display lists over
// the model, and last the HUD.
#include <cmath>
#include <cstring>

#include "devices/devices.h"
#include "engine/loader/loader.h"
#include "engine/objects/dvector_maths.h"
#include "engine/objects/objects.h"
#include "engine/player/cockpit/cockpit.h"
#include "engine/player/glass/failures.h"
#include "engine/player/player_common.h"
#include "engine/view/game_view.h"
#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/pel.h"

namespace {

constexpr uint32_t kListBytes = 8192;
constexpr double kAngleToRadians = 6.283185307179586 / 65536.0;
// About 9.5 degrees of pitch, in units of 65536 to the turn. It is given to the panel model each
// time the model is drawn.
constexpr int32_t kPanelPitchUnits = 1729;
// The two angle-of-attack limits are 15 and 11 degrees in radians.
constexpr double kIndexerSlow = 0.2617993877991666;
constexpr double kIndexerFast = 0.1919862177193889;
constexpr int32_t kLowHeight = 5000;
constexpr int kMapPage = 6;

struct View {
  dVector eye;
  double angles[3];  // radians: pitch, heading, bank
};

// Whether the pilot looks straight ahead: the centre look position with no
// view offsets.
bool StraightAhead(const CockpitRecord* c, const uint16_t* offsets) {
  // All three offsets count, the bank too: one unit in any of them ends the straight-ahead case,
  // and with it the eye step and the flat displays.
  return c->lookIndex == 0 && offsets[0] == 0 && offsets[1] == 0 && offsets[2] == 0;
}

void ReadOffsets(Camera* camera, uint16_t* offsets) {
  // Without angles from the camera the offsets become zero, which the callers treat as no turn of
  // the head.
  if (!bCamera_GetAngles_(camera, offsets)) offsets[0] = offsets[1] = offsets[2] = 0;
}

// The eye height is 32 hundredths of the offset, rounded toward zero. The sign is that of the
// model's y axis: an offset of -500 gives -160, which cockpitPlaceDisplays_ negates to an eye 160
// up.
int32_t EyeHeight(const CockpitRecord* c) { return static_cast<int32_t>(c->viewOffset * 32 / 100); }

// The narrowing to 16 bits makes the angle signed, so an unsigned offset of 60000 reads as -5536
// units, about -0.53 radians.
double Radians(int32_t angle) { return static_cast<double>(static_cast<int16_t>(angle)) * kAngleToRadians; }

void SetEye(DisplayContext* context, const View& view) {
  dispSetEye_(context, &view.eye, view.angles[0], view.angles[1], view.angles[2]);
}

void LayOut(DisplayContext* context, uint32_t width, uint32_t height) {
  // The focal scales are the library's own, so the displays are projected with the same
  // perspective as the panel model they lie on.
  dispSetScreen_(context, static_cast<int32_t>(width / 2), static_cast<int32_t>(height / 2), pelState.focalScaleX,
                 pelState.focalScaleY);
}

const int32_t* Waypoint(const PlayerData* d, int index) {
  // An index outside the route is moved to its nearest end, so the result always points into the
  // waypoint array.
  if (index < 0) index = 0;
  if (index >= PLAYER_WAYPOINTS) index = PLAYER_WAYPOINTS - 1;
  return d->waypoints[index];
}

// Seen from the eye the HUD is placed for, the glass's lower edge lies below
// the panel's top edge: the glass's lower part stands over the instrument
// panel. The HUD's clip window ends where the panel's top edge lies on the
// glass, so that a line clipped to the glass is never drawn over the panel.
// Lines the HUD draws unclipped are left as they are. A model without the
// edge's point keeps the whole glass.
void ClipHudAbovePanel(CockpitRecord* c) {
  const int32_t* edge = c->panelTop;
  if (!edge[0] && !edge[1] && !edge[2]) return;
  dVector point;
  dVectorFromWorld_(edge, &point);
  DispPoint2 onGlass;
  DisplayContext& glass = c->hud.context;
  // The edge only ever tightens the window: a point that cannot be projected, or one at or beyond
  // either limit, leaves the window as it was.
  if (bDispProjectPoint_(&glass, &point, &onGlass) && onGlass.y > glass.windowYMin && onGlass.y < glass.windowYMax)
    glass.windowYMin = onGlass.y;
}

}  // namespace

extern "C" {

// Indexed by lookIndex. Angles are in units of 65536 to the turn, so 6000 is about 33 degrees and
// 8922 about 49. Entry 0 only fills the place of straight ahead, as the readers use the table for
// indices 1 to 9. Model y has the opposite sign to display y, so a change here reaches both the
// model's camera and the displays.
const CockpitLook cockpitLookTable[10] = {
    {{0, 0, 0}, {0, 0, 0}},
    {{0, 0, 0}, {6000, -8922, 2730}},
    {{0, -1000, -2500}, {5200, 0, 0}},
    {{0, 0, 0}, {6000, 8922, -2730}},
    {{-1500, 2750, 3200}, {4400, 0, 0}},
    {{0, 1800, 1300}, {10000, 0, 0}},
    {{1500, 2750, 3200}, {4400, 0, 0}},
    {{-1400, 1800, 2800}, {1700, -2000, 0}},
    {{0, 0, -100}, {3200, 0, 0}},
    {{1400, 1800, 2800}, {1700, 2000, 0}},
};

// Bits 0 and 1 are left clear here because cockpitRender_ uses them for the moving map on the left
// and right MFD and joins the two sets.
uint32_t cockpitLampBits_(const CockpitRecord* c, const PlayerData* d) {
  uint32_t bits = 0;
  const AircraftState& s = d->state;
  if (s.stallWarning != 0) bits |= 1u << 2;
  if (d->failures[FAIL_ENGINE]) bits |= 1u << 3;
  bool anyFailure = (d->sensors.systemFlags & TARGETING_DAMAGED) != 0;
  // The loop covers every failure word, the engine's included, so an engine failure lights both
  // bit 3 and bit 4.
  for (uint32_t word : d->failures) anyFailure = anyFailure || word != 0;
  if (anyFailure) bits |= 1u << 4;
  if (d->inputs.speedBrake != 0 || d->inputs.brakeLeg1 != 0.0f || d->inputs.brakeLeg2 != 0.0f) bits |= 1u << 5;
  if (d->autopilot.apMode != 0 && d->autopilot.apMode != 4) bits |= 1u << 6;
  if (d->controlWord & (1u << 4)) bits |= 1u << 7;
  if (d->controlWord & (1u << 3)) bits |= 1u << 8;
  if (d->heightAboveGround < kLowHeight) bits |= 1u << 9;
  if (c->hud.mode == HUD_LND && (c->navigation.ilsFlags & 2)) {
    const double alpha = s.alpha;
    // Exactly one of the three bits is set. An angle of 0.27 radians sets bit 20, 0.20 sets bit 21
    // and 0.15 sets bit 22; exactly 15 degrees counts as bit 20 and exactly 11 degrees as bit 22.
    if (alpha >= kIndexerSlow) bits |= 1u << 20;
    else if (alpha > kIndexerFast) bits |= 1u << 21;
    else bits |= 1u << 22;
  }
  if (bPlayerCommon_StoppedOnGround_(d)) bits |= 1u << 24;
  // The mask keeps one bit of the brake value, so that no other bit of it spills above bit 25.
  bits |= (uiPlayerCommon_WheelBrakes_(d) & 1u) << 25;
  return bits;
}

void cockpitPlaceLibraryCamera_(const CockpitRecord* c, pelObject* libraryCamera, const uint16_t* offsets) {
  if (c->lookIndex > 0 && c->lookIndex < 10) {
    const CockpitLook& look = cockpitLookTable[c->lookIndex];
    _pelMoveTo(libraryCamera, look.position[0], look.position[1], look.position[2]);
    _pelRotateTo(libraryCamera, look.angles[0], look.angles[1], look.angles[2]);
  } else {
    // The eye step applies only straight ahead. This must agree with the eye chosen in
    // cockpitPlaceDisplays_, or the pages would slide off their screens on the panel model.
    if (StraightAhead(c, offsets)) _pelMoveTo(libraryCamera, 0, EyeHeight(c), c->viewOffset);
    else _pelMoveTo(libraryCamera, 0, 0, 0);
    _pelRotateTo(libraryCamera, offsets[0], offsets[1], 0);
  }
}

int32_t cockpitDraw_(CockpitRecord* c, PlayerData* d, Camera* camera) {
  const ObjectId followed = Camera_idGetTarget_(camera);
  if (!OM_IsLive(followed)) return 0;
  cockpitIlsUpdate_(&c->navigation, d);
  // The pose is stored before the calls below because the history reset, the contact list, the
  // target cue and the waypoint values read it. If the jet has no view object, the pose of the
  // last frame stays.
  if (pelObject* view = OM_p_GetViewObject_(followed)) {
    c->display.eyePosition[0] = view->x;
    c->display.eyePosition[1] = view->y;
    c->display.eyePosition[2] = view->z;
    c->display.eyeAngles[0] = view->pitch;
    c->display.eyeAngles[1] = view->yaw;
    c->display.eyeAngles[2] = view->roll;
  }
  Camera_Select_(camera);
  cockpitSyncDisplays_(c, d, camera);
  return cockpitRender_(c, d, camera);
}

void cockpitSyncDisplays_(CockpitRecord* c, PlayerData* d, Camera* camera) {
  (void)d;
  (void)camera;
  const bool requested = (c->cockpitFlags & CKP_LAYOUT_REQUESTED) != 0;
  if (requested) {
    HudRecord& hud = c->hud;
    hud.historyIndex = 0;
    hud.historyAge = 0;
    // Every sample gets the present pose, so the histories hold no position from before the layout
    // request.
    for (HudOwnSample& sample : hud.history) {
      sample.step = 16;
      std::memcpy(sample.position, c->display.eyePosition, sizeof sample.position);
      std::memcpy(sample.angles, c->display.eyeAngles, sizeof sample.angles);
    }
  }
  // A change of screen size alone lays the displays out again but keeps the HUD's histories; only
  // a request resets those.
  if (requested || pelScreen.width != c->screenWidth || pelScreen.height != c->screenHeight) {
    c->screenWidth = pelScreen.width;
    c->screenHeight = pelScreen.height;
    for (DisplayContext* context : {&c->hud.context, &c->left.context, &c->right.context, &c->twi.context,
                                    &c->lcd.context})
      LayOut(context, c->screenWidth, c->screenHeight);
    c->cockpitFlags &= ~CKP_LAYOUT_REQUESTED;
  }
  // Copied on every call, since these can change while the screen size stays the same.
  c->screenPixels = pelScreen.pixels;
  c->screenPitch = pelScreen.pitch;
}

void cockpitPlaceDisplays_(CockpitRecord* c, Camera* camera, PlayerData* d) {
  uint16_t offsets[3];
  ReadOffsets(camera, offsets);
  const bool ahead = StraightAhead(c, offsets);

  View view{};
  if (ahead) view.eye = {0.0, -static_cast<double>(EyeHeight(c)), static_cast<double>(c->viewOffset)};
  // Taken before a look position replaces view.eye: the HUD's design eye is the stepped eye
  // straight ahead and the origin otherwise, never the table's position.
  dVector hudEye = view.eye;
  if (c->lookIndex > 0 && c->lookIndex < 10) {
    const CockpitLook& look = cockpitLookTable[c->lookIndex];
    // The sign of y changes from model to display axes, as it does for the eye step above.
    view.eye = {static_cast<double>(look.position[0]), -static_cast<double>(look.position[1]),
                static_cast<double>(look.position[2])};
    for (int i = 0; i < 3; ++i) view.angles[i] = Radians(look.angles[i]);
  } else {
    for (int i = 0; i < 3; ++i) view.angles[i] = Radians(offsets[i]);
  }
  SetEye(&c->hud.context, view);
  // The HUD's symbols are placed for the pilot's design eye, which rises and
  // moves back with the eye step; the glass placement below uses it.
  dispSetViewpoint_(&c->hud.context, &hudEye);
  SetEye(&c->lcd.context, view);

  // A fixed eye pitched 28 degrees, used for both MFDs and the threat display in flat mode. The
  // HUD and the message display keep the real view, and so do all displays once the pilot looks
  // aside.
  View flat{{0.0, -1000.0, 1900.0}, {0.48869219055844, 0.0, 0.0}};
  const View& glass = (c->cockpitFlags & CKP_FLAT_DISPLAYS) && ahead ? flat : view;
  SetEye(&c->left.context, glass);
  SetEye(&c->right.context, glass);
  SetEye(&c->twi.context, glass);

  if (c->cockpitFlags & CKP_DISPLAYS_ENABLED) {
    cockpitBuildContactList_(c, d);
    mfdSetPlane_(&c->left, c->mfdAnchors[0], c->mfdAnchors[1], c->mfdAnchors[2]);
    mfdSetPlane_(&c->right, c->mfdAnchors[3], c->mfdAnchors[4], c->mfdAnchors[5]);
    threatDisplaySetPlane_(&c->twi, c->twiAnchors[0], c->twiAnchors[1], c->twiAnchors[2]);
    messageDisplaySetPlane_(&c->lcd, c->lcdAnchors[0], c->lcdAnchors[1], c->lcdAnchors[2]);
    // Clears the two map bits of the panel model; cockpitRender_ writes the whole word again once
    // it knows which pages are shown.
    if (c->display.shape) c->display.shape->data &= ~3u;
  }
  if (c->cockpitFlags & CKP_HUD_SHOWN) {
    // The last argument is the distance from the eye to the glass along z: with the glass at 2000
    // and an offset of -500 it is 2500.
    hudSetPlane_(&c->hud, c->hudAnchors[0], c->hudAnchors[1], c->hudAnchors[2],
                 static_cast<double>(c->hudAnchors[0][2] - c->viewOffset));
    if (c->viewFlags & CKP_PANEL_DRAWN) ClipHudAbovePanel(c);
  }
}

int32_t cockpitRender_(CockpitRecord* c, PlayerData* d, Camera* camera) {
  cockpitPlaceDisplays_(c, camera, d);
  uint16_t offsets[3];
  ReadOffsets(camera, offsets);
  // All early returns stand before the library camera is moved. A return added further down would
  // have to restore the saved pose first.
  if (!camera || !camera->pelCamera || !c->display.shape) return 0;
  pelSurface* surface = p_Camera_Surface_(camera);
  if (!surface) return 0;
  c->screenSurface = surface;
  pelObject* libraryCamera = camera->pelCamera;
  const int32_t saved[3] = {libraryCamera->x, libraryCamera->y, libraryCamera->z};
  const uint16_t savedAngles[3] = {libraryCamera->pitch, libraryCamera->yaw, libraryCamera->roll};

  const bool ahead = StraightAhead(c, offsets);
  if (ahead && (c->cockpitFlags & CKP_FLAT_DISPLAYS)) c->cockpitFlags |= CKP_FLAT_STRAIGHT_AHEAD;
  else c->cockpitFlags &= ~CKP_FLAT_STRAIGHT_AHEAD;

  const int16_t viewAngles[3] = {static_cast<int16_t>(c->display.eyeAngles[0]),
                                 static_cast<int16_t>(c->display.eyeAngles[1]),
                                 static_cast<int16_t>(c->display.eyeAngles[2])};
  dMatrixFromAnglesInverse_(viewAngles, &c->display.eyeMatrix);
  targetUpdateCue_(&d->sensors, c->display.eyePosition, viewAngles, static_cast<int32_t>(camera->frameDelta));

  c->display.waypointIndex = d->currentWaypoint;
  const int32_t* to = Waypoint(d, d->currentWaypoint);
  // Waypoint 0 has no predecessor, so its leg is measured from waypoint 1; waypoint 3 is measured
  // from waypoint 2.
  const int32_t* from = Waypoint(d, d->currentWaypoint == 0 ? 1 : d->currentWaypoint - 1);
  c->display.waypointDistance = dVectorDistanceXZ_(c->display.eyePosition, to);
  c->display.waypointBearing = dAtan2_(static_cast<double>(to[2]) - c->display.eyePosition[2],
                                       static_cast<double>(to[0]) - c->display.eyePosition[0]);
  courseDeviation_(from, to, c->display.eyePosition, c->display.courseDeviation);

  uint32_t lamps = 0;
  const bool pages = (c->cockpitFlags & CKP_DISPLAYS_ENABLED) &&
                     ((c->viewFlags & CKP_PANEL_DRAWN) || (c->cockpitFlags & CKP_FLAT_DISPLAYS));
  if (pages) {
    // From look position 5 the inner edges of both MFDs are cut in, the left one at 0.3 and the
    // right one at -0.3. The limits must be set before the pages are drawn, as they clip what goes
    // into the lists.
    if (c->lookIndex == 5) c->left.context.windowXMax = 0.3;
    // The list is allocated only for a visible display. If it is not visible or the allocation
    // fails, the page is skipped and its map bit stays clear.
    if (bDispVisible_(&c->left.context) && bDispAllocList_(&c->left.context, kListBytes)) {
      mfdDraw_(c, &c->left, d, camera);
      if (c->left.page == kMapPage) lamps |= 1u << 0;
    }
    if (c->lookIndex == 5) c->right.context.windowXMin = -0.3;
    if (bDispVisible_(&c->right.context) && bDispAllocList_(&c->right.context, kListBytes)) {
      mfdDraw_(c, &c->right, d, camera);
      if (c->right.page == kMapPage) lamps |= 1u << 1;
    }
    if (c->lookIndex == 8 || (c->lookIndex == 0 && !ahead)) c->twi.context.windowXMax = 0.4;
    if (bDispVisible_(&c->twi.context) && bDispAllocList_(&c->twi.context, kListBytes)) {
      // With the threat warning failed the list stays empty, so no threat symbols are drawn.
      if (!d->failures[FAIL_THREAT_WARNING]) threatDisplayDraw_(c, &c->twi, d);
    }
    if (bDispVisible_(&c->lcd.context) && bDispAllocList_(&c->lcd.context, kListBytes))
      messageDisplayDraw_(c, &c->lcd, d);
  }

  // The map goes into the panel texture before the model that wears the texture is drawn. At this
  // point lamps holds only the two map bits.
  cockpitPaintMap_(c, surface, lamps);

  if (c->viewFlags & CKP_PANEL_DRAWN) {
    lamps |= cockpitLampBits_(c, d);
    c->display.shape->data = lamps;
    cockpitUpdateAltimeterNeedle_(c, d);
    cockpitUpdateAirspeedNeedle_(c, d);
    cockpitUpdateAttitude_(c, d);
    cockpitUpdateControls_(c, d);
    cockpitUpdateDials_(c, d);
    cockpitUpdateLamps_(c, d);
    cockpitDrawPanelGauges_(c, d, camera);
    // The object list is emptied after the gauges are set, so that the draw below holds just the
    // panel and its light and does not draw the world again over the frame.
    _pelClearObjects();
    Camera_Select_(camera);
    // The panel stays at the origin and the camera moves around it, which is why the look
    // positions are in the model's units.
    _pelMoveTo(c->display.shape, 0, 0, 0);
    _pelRotateTo(c->display.shape, kPanelPitchUnits, 0, 0);
    cockpitPlaceLibraryCamera_(c, libraryCamera, offsets);
    _pelInsertObject(c->display.shape);
    _pelInsertObject(c->light);
    _pelSelectCamera(libraryCamera);
    _pelDrawObjects();
  } else {
    c->display.shape->data = lamps;
  }

  if (pages) {
    pelSurface* panel = cockpitPanelTexture_(c, CKP_TEX_PANEL2, surface);
    // In the flat view the model does not carry the map to where the page is drawn, so a
    // quadrilateral does. It goes before the page's list, leaving the symbols on top of the map.
    if (c->left.page == kMapPage && (c->cockpitFlags & CKP_FLAT_STRAIGHT_AHEAD))
      cockpitDrawMapQuad_(&c->left.context, surface, panel);
    dispRenderList_(&c->left.context);
    if (c->right.page == kMapPage && (c->cockpitFlags & CKP_FLAT_STRAIGHT_AHEAD))
      cockpitDrawMapQuad_(&c->right.context, surface, panel);
    dispRenderList_(&c->right.context);
    dispRenderList_(&c->twi.context);
    dispRenderList_(&c->lcd.context);
  }
  // Runs whether or not the pages were drawn, so it also meets contexts that got no list this
  // frame.
  for (DisplayContext* context : {&c->left.context, &c->right.context, &c->twi.context, &c->lcd.context})
    dispFreeList_(context);

  if (c->cockpitFlags & CKP_HUD_SHOWN) {
    // The first display switch (the J key) is the altimeter's ground-height
    // mode: the HUD shows the height above the ground ("R") while it is on.
    c->hud.altitudeSource = c->displaySwitches[0] ? 0 : 1;
    hudDraw_(&c->hud, d, camera);
    hudEjectOffGlass_(&c->hud, d);
  }

  // The camera object is the one the caller's view uses, so its pose from before the cockpit pass
  // is put back.
  _pelMoveTo(libraryCamera, saved[0], saved[1], saved[2]);
  _pelRotateTo(libraryCamera, savedAngles[0], savedAngles[1], savedAngles[2]);
  return 1;
}

}  // extern "C"
