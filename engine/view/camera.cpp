// The camera of a game view: its record, the object it follows, its angles
// and distance, and the switch between view modes.
//
// Each mode has a set-up (run when the mode is entered), a placement (run by
// every selection and every change of angles, distance, offset or target)
// and, for some, a per-frame step; the geometry is in camera_geometry.cpp.
// The fixed, orbit and chase modes keep their settings while another mode
// runs, so that switching back finds the view as it was left.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "devices/devices.h"
#include "engine/sound/sound_neighbours.h"
#include "engine/view/camera_internal.h"
#include "pel/core/memory.h"
#include "pel/scene/draw_list.h"
#include "pel/scene/maths.h"

namespace {

// Creates a view camera, moves it from mode to mode and places it around the object it follows.
// Most setters change the record and then call Camera_Recompute_, which picks the placement for
// the current mode and clamps the result to the world. bCamera_SelectMode_ first keeps the
// settings of the mode being left, then sets up the new one, and only then changes the mode field.
// Camera_Update_ does the per-frame work, and Camera_Select_ places the camera and makes it
// current for drawing. The distance kept for the local player is one value shared by all cameras.
constexpr double kQuarterTurn = 1.57079632679489661923;

// The distance the local player's camera had when it last stopped following
// the jet or left a mode, given back when the camera follows the jet again.
uint32_t g_localPlayerDistance = 2500;

// The first test matters when there is no local player: if both ids were OM_NO_OBJECT, a camera
// without a target would otherwise count as following him.
bool FollowsLocalPlayer(const Camera* c) {
  return c->targetId != OM_NO_OBJECT && c->targetId == GameView_LocalPlayerId;
}

bool IsPlayerAircraft(ObjectId id) {
  // The live check comes first because the id is turned into an index into the handler heap right
  // after it.
  return OM_IsLive(id) && idFilterPlayer_(&_OM_HandlerHeap[OM_HeapIndexOf(id)]);
}

void Copy3(int32_t* to, const int32_t* from) { std::memcpy(to, from, 3 * sizeof(int32_t)); }
void Copy3(uint16_t* to, const uint16_t* from) { std::memcpy(to, from, 3 * sizeof(uint16_t)); }

// The orbit and chase views keep their offset, angles and distance.
void Keep(const Camera* c, int32_t* offset, uint16_t* angles, uint32_t* distance) {
  // The orbit and chase modes work on the same focusOffset, viewAngles and distance fields, so
  // their values have to be copied out before another mode's set-up overwrites them.
  Copy3(offset, c->focusOffset);
  Copy3(angles, c->viewAngles);
  *distance = c->distance;
}
void Restore(Camera* c, const int32_t* offset, const uint16_t* angles, uint32_t distance) {
  Copy3(c->focusOffset, offset);
  Copy3(c->viewAngles, angles);
  c->distance = distance;
  c->cameraFlags |= CAMERA_MODE_FLAG;
}

// Runs the set-up of a mode being entered; 0 leaves the old mode in place.
int32_t SetUp(Camera* c, int32_t mode) {
  // The mode field still holds the old mode while this runs, and the scene camera still stands
  // where that mode left it.
  switch (mode) {
    case CAMERA_FIXED:
      // The fixed mode has no placement of its own in Camera_Recompute_, so the scene camera is
      // put back directly here.
      PELMOVETO(c->pelCamera, c->keptFixedPosition[0], c->keptFixedPosition[1], c->keptFixedPosition[2]);
      PELROTATETO(c->pelCamera, c->keptFixedAngles[0], c->keptFixedAngles[1], c->keptFixedAngles[2]);
      return 1;
    case CAMERA_FREE:
      c->freeCameraSpeed = 0.0;
      c->freeCameraMotion = 0;
      // The free camera starts from the angles the scene camera has at this moment, so the
      // direction of view does not jump on the switch. It starts at rest, with its speed set to
      // zero.
      PELGETWORLDANGLES(c->pelCamera, c->viewAngles);
      std::memset(c->focusOffset, 0, sizeof c->focusOffset);
      c->cameraFlags |= CAMERA_MODE_FLAG;
      return 1;
    case CAMERA_ORBIT:
      Restore(c, c->keptOrbitOffset, c->keptOrbitAngles, c->keptOrbitDistance);
      return 1;
    case CAMERA_CHASE:
      Restore(c, c->keptChaseOffset, c->keptChaseAngles, c->keptChaseDistance);
      return 1;
    case CAMERA_FLYBY:
      // The fly-by, trail and glance set-ups can fail, and their 0 makes bCamera_SelectMode_
      // refuse the change.
      return camera::ChooseFlybyAnchor(c);
    case CAMERA_TRAIL:
      return camera::BuildTrail(c);
    case CAMERA_COCKPIT:
      std::memset(c->viewAngles, 0, sizeof c->viewAngles);
      std::memset(c->focusOffset, 0, sizeof c->focusOffset);
      return 1;
    case CAMERA_GLANCE:
      return camera::PlaceGlance(c);
    case CAMERA_SLOW_ORBIT:
      camera::OrbitStep(c);
      return 1;
    default:
      return 1;
  }
}

// The views that move with the followed object, whose listener takes the
// object's speed and orientation; the fixed and fly-by views stand still.
bool HearsTheTarget(int32_t mode) {
  switch (mode) {
    case CAMERA_ORBIT:
    case CAMERA_CHASE:
    case CAMERA_TRAIL:
    case CAMERA_COCKPIT:
    case CAMERA_GLANCE:
    case CAMERA_SLOW_ORBIT:
      return true;
    default:
      return false;
  }
}

// Keeps the settings of the mode being left.
void KeepSettings(Camera* c) {
  // A fixed view's position and angles live in the scene camera rather than in the record, so they
  // are read back from there. Modes not listed here lose their settings when they are left.
  switch (c->mode) {
    case CAMERA_FIXED:
      PELGETWORLDPOSITION(c->pelCamera, c->keptFixedPosition);
      PELGETWORLDANGLES(c->pelCamera, c->keptFixedAngles);
      break;
    case CAMERA_ORBIT:
      Keep(c, c->keptOrbitOffset, c->keptOrbitAngles, &c->keptOrbitDistance);
      break;
    case CAMERA_CHASE:
      Keep(c, c->keptChaseOffset, c->keptChaseAngles, &c->keptChaseDistance);
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" {

Camera* p_Camera_Create_(pelSurface* surface, int32_t range, int32_t zoomX, int32_t zoomY) {
  auto* c = static_cast<Camera*>(PELMEMALLOC(sizeof(Camera)));
  if (!c) return nullptr;
  // Zeroing leaves the trail and the glance table null and the kept fixed view at the origin,
  // which matches where the scene camera is placed below.
  std::memset(c, 0, sizeof *c);
  c->pelCamera = _pelCreateCamera(range, zoomX, zoomY);
  if (!c->pelCamera) {
    // The record is freed again when the scene camera cannot be made, so the caller gets either a
    // complete camera or null.
    PELMEMFREE(c);
    return nullptr;
  }
  PELMOVETO(c->pelCamera, 0, 0, 0);
  PELROTATETO(c->pelCamera, 0, 0, 0);
  c->surface = surface;
  c->mode = CAMERA_FIXED;
  c->targetId = OM_NO_OBJECT;
  c->distance = 2500;
  c->maxDistance = 50000;
  c->zoomDivisor = 32;
  c->trailLength = 32;
  c->glanceScale = 1.0;
  c->orbitStep = 200;
  c->freeCameraAcceleration = 0.01;
  c->freeCameraDrag = -0.4;
  c->freeCameraSpeed = 0.0;
  c->freeCameraMinSpeed = -400.0;
  c->freeCameraMaxSpeed = 1000.0;
  c->cameraFlags = CAMERA_ABOVE_GROUND;
  c->keptOrbitDistance = 2500;
  // In 16-bit angle units, with 65536 to the full turn, the first chase view is pitched by about
  // 29 degrees and turned by 27.
  c->keptChaseAngles[0] = 5310;
  c->keptChaseAngles[1] = 4915;
  c->keptChaseDistance = 2500;
  return c;
}

void Camera_Destroy_(Camera* camera) {
  if (!camera) return;
  PELDESTROYOBJECT(camera->pelCamera);
  // The trail buffer belongs to the camera and exists only in trail mode. The surface and the
  // glance table are borrowed pointers and are left to their owners.
  if (camera->trail) PELMEMFREE(camera->trail);
  PELMEMFREE(camera);
}

pelSurface* p_Camera_Surface_(Camera* camera) { return camera ? camera->surface : nullptr; }

pelSurface* p_Camera_SetSurface_(Camera* camera, pelSurface* surface) {
  if (!camera) return nullptr;
  pelSurface* previous = camera->surface;
  camera->surface = surface;
  return previous;
}

int32_t Camera_Recompute_(Camera* camera) {
  // Without a scene camera there is nothing to place, and 0 tells the caller so.
  if (!camera || !camera->pelCamera) return 0;
  int32_t placed = 0;
  switch (camera->mode) {
    // The fixed view counts as placed, so that a position given by Camera_MoveTo_ still goes
    // through the clamp below.
    case CAMERA_FIXED: placed = 1; break;
    case CAMERA_FREE: placed = camera::PlaceFree(camera); break;
    case CAMERA_ORBIT: placed = camera::PlaceOrbit(camera); break;
    case CAMERA_CHASE: placed = camera::PlaceChase(camera); break;
    case CAMERA_FLYBY: placed = camera::PlaceFlyby(camera); break;
    case CAMERA_TRAIL: placed = camera::PlaceTrail(camera); break;
    case CAMERA_COCKPIT: placed = camera::PlaceCockpit(camera); break;
    case CAMERA_GLANCE: placed = camera::PlaceGlance(camera); break;
    // The slow orbit ends up here and gives 0: it moves only by camera::OrbitStep, from its set-up
    // and from Camera_Update_.
    default: return 0;
  }
  if (placed) camera::WorldClamp(camera);
  return placed;
}

int32_t Camera_Select_(Camera* camera) {
  if (!camera) return 0;
  // The result is only passed on. Even when the placement gives 0, the surface is begun and the
  // camera is selected where it last stood.
  const int32_t placed = Camera_Recompute_(camera);
  if (camera->surface && camera->surface->surfBegin) camera->surface->surfBegin(camera->surface);
  rendererApplyDetail_();
  _pelSelectCamera(camera->pelCamera);
  return placed;
}

void Camera_Update_(Camera* camera, uint32_t milliseconds) {
  if (!camera || !camera->pelCamera) return;
  // The frame time and counter are stored before the mode's step runs, so a step that reads them
  // sees this frame's values.
  camera->frameDelta = milliseconds;
  ++camera->frameCounter;
  switch (camera->mode) {
    case CAMERA_FREE:
      if (camera::PlaceFree(camera)) camera::WorldClamp(camera);
      break;
    // The trail step only records; the camera itself is placed by the next Camera_Recompute_.
    case CAMERA_TRAIL: camera::RecordTrail(camera); break;
    case CAMERA_SLOW_ORBIT: camera::OrbitStep(camera); break;
    default: break;
  }
}

int32_t bCamera_SelectMode_(Camera* camera, int32_t mode) {
  if (!camera || !camera->pelCamera) return 0;
  // Asking for the current mode succeeds without running its set-up, so a trail is not rebuilt and
  // a free camera keeps its speed.
  if (mode == camera->mode) return 1;
  // The distance has to be noted before the set-up, because entering the orbit or chase view
  // replaces it with the kept one.
  if (FollowsLocalPlayer(camera)) g_localPlayerDistance = camera->distance;
  KeepSettings(camera);
  // On failure the mode and its trail stay as they are. What was kept above is just the current
  // state of the old mode, so nothing has to be undone.
  if (!SetUp(camera, mode)) return 0;
  camera->mode = static_cast<int8_t>(mode);
  // The mode change does not call Camera_Recompute_. Restored orbit or chase settings reach the
  // scene camera with the next Camera_Select_ or the next setter that places it.
  camera::WorldClamp(camera);
  // The buffer is freed only after the new mode has been accepted, and the pointer is cleared so
  // that neither Camera_Destroy_ nor a later switch frees it again.
  if (mode != CAMERA_TRAIL && camera->trail) {
    PELMEMFREE(camera->trail);
    camera->trail = nullptr;
  }
  return 1;
}

ObjectId Camera_idGetTarget_(Camera* camera) { return camera ? camera->targetId : OM_NO_OBJECT; }

ObjectId Camera_idSetTarget_(Camera* camera, ObjectId id) {
  if (!camera) return OM_NO_OBJECT;
  pelObject* view = OM_p_GetViewObject_(id);
  // An id without a view object changes nothing. The returned OM_NO_OBJECT also stands for "no
  // previous target", so a first successful call gives the same value.
  if (!view) return OM_NO_OBJECT;
  // This has to come before the target id changes, while the camera still counts as following the
  // local player.
  if (FollowsLocalPlayer(camera)) g_localPlayerDistance = camera->distance;
  const ObjectId previous = camera->targetId;
  camera->targetId = id;
  // Small objects are looked at from a little farther out than their size.
  camera->targetExtent = static_cast<uint32_t>(PELGETMAXEXTENT(view));
  // An object of extent 300 that is no player's aircraft is seen from at least 1200. The extent
  // also serves as the nearest distance in uiCamera_ZoomIn_.
  if (!IsPlayerAircraft(id)) camera->targetExtent *= 4;
  if (id == GameView_LocalPlayerId) camera->distance = g_localPlayerDistance;
  camera->distance = std::max(camera->distance, camera->targetExtent);
  // This keeps the farthest distance above the nearest. An extent of 80000 exceeds the initial
  // 50000 and raises the limit to 320001; a smaller target later does not lower it again.
  if (camera->targetExtent > camera->maxDistance) camera->maxDistance = 4 * camera->targetExtent + 1;
  Camera_Recompute_(camera);
  return previous;
}

int32_t bCamera_GetAngles_(Camera* camera, uint16_t* out) {
  if (!camera || !out) return 0;
  Copy3(out, camera->viewAngles);
  return 1;
}

int32_t Camera_SetAngles_(Camera* camera, int32_t pitch, int32_t heading, int32_t bank) {
  if (!camera) return 0;
  // Angles wrap to 16 bits, so -1000 is stored as 64536. The cockpit look limits are not applied
  // here, only in Camera_AddAngles_.
  camera->viewAngles[0] = static_cast<uint16_t>(pitch);
  camera->viewAngles[1] = static_cast<uint16_t>(heading);
  camera->viewAngles[2] = static_cast<uint16_t>(bank);
  return Camera_Recompute_(camera);
}

int32_t Camera_AddAngles_(Camera* camera, int32_t pitch, int32_t heading, int32_t bank) {
  if (!camera) return 0;
  uint16_t* a = camera->viewAngles;
  // The sum wraps at a full turn: 65000 plus 1000 gives 464.
  a[0] = static_cast<uint16_t>(a[0] + pitch);
  a[1] = static_cast<uint16_t>(a[1] + heading);
  a[2] = static_cast<uint16_t>(a[2] + bank);
  constexpr uint16_t kLimited = CAMERA_IN_COCKPIT | CAMERA_VIEW_LIMIT;
  // Both flags have to be set; with only one of them the angles turn freely.
  if ((camera->cameraFlags & kLimited) == kLimited) {
    // The pilot looks at most a quarter turn sideways, and less far up and
    // down the farther he looks to the side.
    const int32_t h = std::clamp<int32_t>(static_cast<int16_t>(a[1]), -16000, 16000);
    // Angles are read as signed for the clamp, so 60000 means -5536. Looking straight ahead allows
    // 9000 units of pitch, a heading of 8000 allows 6363, and at 16000 nothing is left. The bank
    // is not limited.
    const auto limit = static_cast<int32_t>(9000.0 * std::cos(h / 16000.0 * kQuarterTurn));
    const int32_t p = std::clamp<int32_t>(static_cast<int16_t>(a[0]), -limit, limit);
    a[0] = static_cast<uint16_t>(p);
    a[1] = static_cast<uint16_t>(h);
  }
  return Camera_Recompute_(camera);
}

void Camera_SetLookLimits_(Camera* camera, const uint16_t* low, const uint16_t* high) {
  if (!camera || !low || !high) return;
  Copy3(camera->lookLimitLow, low);
  Copy3(camera->lookLimitHigh, high);
}

int32_t Camera_SetFocusOffset_(Camera* camera, int32_t x, int32_t y, int32_t z) {
  if (!camera) return 0;
  camera->focusOffset[0] = x;
  camera->focusOffset[1] = y;
  camera->focusOffset[2] = z;
  return Camera_Recompute_(camera);
}

void Camera_SetViewLimit_(Camera* camera, int32_t on) {
  if (!camera) return;
  // Only the flag changes. Angles already beyond the limit stay until the next Camera_AddAngles_
  // clamps them.
  if (on) camera->cameraFlags |= CAMERA_VIEW_LIMIT;
  else camera->cameraFlags &= static_cast<uint16_t>(~CAMERA_VIEW_LIMIT);
}

int32_t Camera_MoveTo_(Camera* camera, int32_t x, int32_t y, int32_t z) {
  // The move is refused in the other modes, whose own placement or step decides where the camera
  // stands.
  if (!camera || !camera->pelCamera || camera->mode != CAMERA_FIXED) return 0;
  PELMOVETO(camera->pelCamera, x, y, z);
  return Camera_Recompute_(camera);
}

uint32_t uiCamera_ZoomIn_(Camera* camera) {
  if (!camera) return 0;
  // Each step is a fraction of the distance, so zooming slows down close to the target: with a
  // divisor of 32, 2500 loses 78 and becomes 2422. The target's extent is the lower bound.
  camera->distance = std::max(camera->distance - camera->distance / camera->zoomDivisor, camera->targetExtent);
  Camera_Recompute_(camera);
  return camera->distance;
}

uint32_t uiCamera_ZoomOut_(Camera* camera) {
  if (!camera) return 0;
  // Stepping out from 2500 gives 2578, and the distance stops at maxDistance.
  camera->distance = std::min(camera->distance + camera->distance / camera->zoomDivisor, camera->maxDistance);
  Camera_Recompute_(camera);
  return camera->distance;
}

const GlancePreset* Camera_SetGlanceTable_(Camera* camera, const GlancePreset* entries, int32_t count) {
  if (!camera) return nullptr;
  const GlancePreset* previous = camera->glanceTable;
  // The current glance points into the old table, so it is cleared with the change. The new table
  // is not copied and has to outlive its use by the camera.
  camera->currentGlance = nullptr;
  const bool given = entries && count > 0;
  camera->glanceTable = given ? entries : nullptr;
  camera->glanceCount = given ? static_cast<uint32_t>(count) : 0;
  return previous;
}

int32_t bCamera_SelectGlance_(Camera* camera, int32_t index) {
  // The negative check comes before the cast, which would turn -1 into a huge unsigned index.
  if (!camera || !camera->glanceTable || index < 0 || static_cast<uint32_t>(index) >= camera->glanceCount) return 0;
  camera->currentGlance = &camera->glanceTable[index];
  // Outside the glance mode the choice is only remembered, and it is there when that mode is
  // entered.
  return camera->mode == CAMERA_GLANCE ? Camera_Recompute_(camera) : 1;
}

void Camera_SetGlanceScale_(Camera* camera, double scale) {
  if (camera) camera->glanceScale = scale;
}

int32_t iCamera_ListenerSpeed_(Camera* camera) {
  if (!camera) return 0;
  if (HearsTheTarget(camera->mode))
    return OM_IsLive(camera->targetId) ? static_cast<int32_t>(OM_Send(camera->targetId, OMSlot::MySpeed)) : 0;
  // The free camera's own speed is scaled by 100, so 10.0 gives 1000; flying backwards gives a
  // negative speed.
  if (camera->mode == CAMERA_FREE) return static_cast<int32_t>(camera->freeCameraSpeed * 100.0);
  return 0;
}

const int32_t* p_Camera_ListenerMatrix_(Camera* camera) {
  if (!camera) return nullptr;
  uint16_t angles[3] = {0, 0, 0};
  // A missing or unready view object falls through with zero angles, so the listener gets an
  // unturned matrix instead of null. Fixed and fly-by views end the same way.
  if (HearsTheTarget(camera->mode)) {
    // A view object not yet set up in the scene has no world matrix to read.
    pelObject* view = OM_p_GetViewObject_(camera->targetId);
    if (view && view->internal) return PELGETWORLDMATRIX(view);
  } else if (camera->mode == CAMERA_FREE && camera->pelCamera) {
    PELGETWORLDANGLES(camera->pelCamera, angles);
  }
  // The matrix is built in the camera's own record, so the next call that gets here overwrites it
  // and it must not outlive the camera.
  return PELGENERATE3DMATRIX(camera->listenerMatrix, angles);
}

}  // extern "C"
