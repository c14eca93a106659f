// Where each view mode puts the camera object and where it looks, from the
// followed object's pose, the camera's angles and distance and the frame
// time.
//
// Positions are the world's 32-bit integers and angles 16-bit turns that
// wrap; integer divisions and shifts truncate as written.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/objects/dvector_maths.h"
#include "engine/objects/vector_maths.h"
#include "engine/view/camera_internal.h"
#include "pel/core/memory.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"

namespace camera {

namespace {

constexpr int32_t kWorldMax = 0x1FFFFFF;
constexpr int32_t kGroundClearance = 64;

int32_t GroundLimit(const int32_t* p) { return HeightAt(p[0], p[2]) - kGroundClearance; }

// The library's sine table has 4096 steps and takes an angle's step from its
// top twelve bits, so a bank a hair below a step is drawn a whole step (0.088
// degrees) further round: a jet a hair off level to one side saw the world
// tilted by that much, the horizon and each of the sky's bands crossing the
// screen with a one-pixel step. The camera's roll goes to the nearest step.
uint16_t NearestStep(uint16_t a) { return static_cast<uint16_t>((a + 8) & 0xFFF0); }

void MoveAndRotate(Camera* c, const int32_t* p, const uint16_t* a) {
  PELMOVETO(c->pelCamera, p[0], p[1], p[2]);
  PELROTATETO(c->pelCamera, a[0], a[1], NearestStep(a[2]));
}

// The eye point of the cockpit views: a player aircraft's own exact position,
// else the view object's.
void EyePosition(const Camera* c, int32_t* p) {
  PlayerData* data = p_PlayerCommon_PlayerData_(c->targetId);
  if (data) bPlayerCommon_GetPosition_(data, p);
}

void Orientation(const uint16_t* angles, dMatrix* out) {
  dMatrixOfObjectAngles(reinterpret_cast<const int16_t*>(angles), out);
}

// The angles of a view turned by `relative` in the frame of a target at
// `target`: the target's orientation times the offsets', so that no offsets
// give the target's own angles and a look to the side turns about the
// target's own up axis, however it is banked.
void CombineAngles(const uint16_t* relative, const uint16_t* target, uint16_t* out) {
  dMatrix offsets, pose;
  Orientation(relative, &offsets);
  Orientation(target, &pose);
  dMatrixMultiply_(&pose, &offsets, &pose);
  int16_t angles[3];
  dMatrixToAngles_(&pose, angles);
  for (int i = 0; i < 3; ++i) out[i] = static_cast<uint16_t>(angles[i]);
}

uint32_t Distance(const int32_t* a, const int32_t* b) { return static_cast<uint32_t>(dVectorDistance_(a, b)); }

void SetPoint(TrailPoint& point, uint32_t distance, const int32_t* p, const uint16_t* a) {
  point = {distance, p[0], p[1], p[2], a[0], a[1], a[2]};
}

// The target's pose for a placement, kept as the camera's target position.
bool PlacementPose(Camera* c, int32_t* position, uint16_t* angles) {
  if (!TargetPose(c, position, angles)) return false;
  std::memcpy(c->targetPosition, position, 3 * sizeof(int32_t));
  return true;
}

}  // namespace

bool TargetPose(const Camera* c, int32_t* position, uint16_t* angles) {
  pelObject* view = OM_p_GetViewObject_(c->targetId);
  if (!view) return false;
  PELGETWORLDPOSITION(view, position);
  PELGETWORLDANGLES(view, angles);
  return true;
}

void WorldClamp(Camera* c) {
  int32_t p[3];
  PELGETWORLDPOSITION(c->pelCamera, p);
  p[0] = std::clamp(p[0], 0, kWorldMax);
  p[2] = std::clamp(p[2], 0, kWorldMax);
  if (c->cameraFlags & CAMERA_ABOVE_GROUND) p[1] = std::min(p[1], GroundLimit(p));
  PELMOVETO(c->pelCamera, p[0], p[1], p[2]);
}

int32_t PlaceFree(Camera* c) {
  if (c->lastFreeCameraFrame == c->frameCounter) return 1;
  const double dt = c->frameDelta;
  int32_t p[3];
  PELGETWORLDPOSITION(c->pelCamera, p);
  uint16_t a[3] = {c->viewAngles[0], c->viewAngles[1], c->viewAngles[2]};

  const double v = c->freeCameraSpeed;
  double v2 = v, travelled = 0.0;
  if (c->freeCameraMotion == 0) {
    if (v != 0.0) {
      // Drag always works against the motion; it stops the camera but never
      // turns it round.
      const double drag = v > 0.0 ? c->freeCameraDrag : std::fabs(c->freeCameraDrag);
      v2 = v + drag * dt;
      travelled = v2 * dt + drag * dt * dt / 2.0;
      if ((v > 0.0) != (v2 > 0.0) || (v > 0.0) != (travelled > 0.0)) v2 = travelled = 0.0;
    }
  } else {
    v2 = c->freeCameraMotion == 1 ? v + c->freeCameraAcceleration * dt : v - c->freeCameraAcceleration * dt;
    v2 = std::clamp(v2, c->freeCameraMinSpeed, c->freeCameraMaxSpeed);
    travelled = (v + v2) / 2.0 * dt;
  }
  c->freeCameraSpeed = v2;

  int32_t bank = static_cast<int16_t>(a[2]);
  if (c->freeCameraFlags & 1) {
    bank = (bank + (bank >> 1) + (bank >> 2)) / 3;
    if (bank > -64 && bank < 64) bank = 0;
    a[1] = static_cast<uint16_t>(a[1] - (bank >> 2));
    a[2] = static_cast<uint16_t>(bank);
  } else {
    a[1] = static_cast<uint16_t>(a[1] - (bank >> 3));
  }
  if (travelled != 0.0) PELPROJECTPOINT(p, a, static_cast<int32_t>(travelled));

  MoveAndRotate(c, p, a);
  std::memcpy(c->viewAngles, a, sizeof a);
  c->lastFreeCameraFrame = c->frameCounter;
  return 1;
}

int32_t PlaceOrbit(Camera* c) {
  int32_t p[3];
  uint16_t a[3];
  if (!PlacementPose(c, p, a)) return 0;
  const int32_t focus[3] = {p[0] + c->focusOffset[0], p[1] + c->focusOffset[1], p[2] + c->focusOffset[2]};
  PELPOSITIONAT(c->pelCamera, focus, c->viewAngles, static_cast<int32_t>(c->distance));
  if (!(c->cameraFlags & CAMERA_ABOVE_GROUND)) return 1;

  int32_t eye[3];
  PELGETWORLDPOSITION(c->pelCamera, eye);
  const int32_t ground = GroundLimit(eye);
  if (eye[1] <= ground) return 1;
  // Below the ground: lift the camera and aim it at the focus again. Looking
  // from straight above, the aim comes out half a turn round.
  eye[1] = ground;
  uint16_t aim[3] = {0, 0, 0};
  PELALIGN(aim, eye, focus);
  if (static_cast<int16_t>(c->viewAngles[0]) < -16380) {
    aim[0] = static_cast<uint16_t>(aim[0] + 0x7FFF);
    aim[1] = static_cast<uint16_t>(aim[1] + 0x7FFF);
  }
  aim[2] = 0;
  std::memcpy(c->viewAngles, aim, sizeof aim);
  MoveAndRotate(c, eye, aim);
  return 1;
}

int32_t PlaceChase(Camera* c) {
  int32_t p[3];
  uint16_t a[3];
  if (!PlacementPose(c, p, a)) return 0;
  if (c->cameraFlags & CAMERA_LEVEL_FOLLOW) a[0] = 0;

  int32_t view[9], target[9];
  PELGENERATE3DMATRIX(view, c->viewAngles);
  PELGENERATE3DMATRIX(target, a);
  int32_t side[3] = {0x8000, 0, 0}, forward[3] = {0, 0, 0x8000};
  for (int32_t* v : {side, forward}) {
    PELROTATEVECTOR(v, view);
    PELROTATEVECTOR(v, target);
  }
  uint16_t angles[3];
  vectorAnglesTo_(side, forward, angles);

  int32_t offset[3] = {c->focusOffset[0], c->focusOffset[1], c->focusOffset[2]};
  PELROTATEVECTOR(offset, target);
  const int32_t focus[3] = {p[0] + offset[0], p[1] + offset[1], p[2] + offset[2]};
  PELPOSITIONAT(c->pelCamera, focus, angles, static_cast<int32_t>(c->distance));
  return 1;
}

int32_t ChooseFlybyAnchor(Camera* c) {
  int32_t p[3];
  uint16_t a[3];
  if (!TargetPose(c, p, a)) return 0;
  // The anchor sits beside the middle of the stretch the target covers in
  // the next half second, so that it flies past the camera.
  const int32_t half = static_cast<int32_t>(OM_Send(c->targetId, OMSlot::MySpeed)) / 2;
  int32_t q[3] = {p[0], p[1], p[2]};
  PELPROJECTPOINT(q, a, half);
  vectorInterpolate_(p, q, 2, 1, c->flybyAnchor);
  c->flybyAnchorAngles[0] = 0;
  c->flybyAnchorAngles[1] = static_cast<uint16_t>(_pelAtan(p[2] - q[2], q[0] - p[0]));
  c->flybyAnchorAngles[2] = 0;
  c->flybyRangeSq = std::max(dVectorDistanceSq_(c->flybyAnchor, p), dVectorDistanceSq_(c->flybyAnchor, q));
  return PlaceFlyby(c);
}

int32_t PlaceFlyby(Camera* c) {
  int32_t p[3];
  uint16_t a[3];
  if (!PlacementPose(c, p, a)) return 0;
  if (dVectorDistanceSq_(p, c->flybyAnchor) > c->flybyRangeSq) return ChooseFlybyAnchor(c);

  int32_t eye[3] = {c->flybyAnchor[0], c->flybyAnchor[1], c->flybyAnchor[2]};
  PELPROJECTPOINT(eye, c->flybyAnchorAngles, static_cast<int32_t>(c->distance));
  eye[1] = std::min(eye[1], GroundLimit(eye));
  uint16_t aim[3] = {0, 0, 0};
  PELALIGN(aim, eye, p);
  aim[2] = 0;
  MoveAndRotate(c, eye, aim);
  return 1;
}

int32_t BuildTrail(Camera* c) {
  // Without a target no trail is made, so that the failed switch leaves none.
  int32_t p[3];
  uint16_t a[3];
  if (!TargetPose(c, p, a)) return 0;
  if (!c->trail) {
    c->trail = static_cast<TrailPoint*>(PELMEMALLOC(c->trailLength * sizeof(TrailPoint)));
    if (!c->trail) return 0;
  }
  // A straight line of points 1000 apart behind the target.
  SetPoint(c->trail[0], 0, p, a);
  for (uint32_t i = 1; i < c->trailLength; ++i) {
    const TrailPoint& newer = c->trail[i - 1];
    int32_t q[3] = {newer.x, newer.y, newer.z};
    PELPROJECTPOINT(q, a, -1000);
    const int32_t n[3] = {newer.x, newer.y, newer.z};
    SetPoint(c->trail[i], Distance(q, n), q, a);
  }
  c->trailIndex = 0;
  return PlaceTrail(c);
}

void RecordTrail(Camera* c) {
  int32_t p[3];
  uint16_t a[3];
  if (!c->trail || !TargetPose(c, p, a)) return;
  if (dVectorDistanceSq_(p, c->targetPosition) < 10000.0) return;
  std::memcpy(c->targetPosition, p, sizeof p);
  const int32_t old = c->trailIndex;
  c->trailIndex = old == 0 ? static_cast<int32_t>(c->trailLength) - 1 : old - 1;
  SetPoint(c->trail[c->trailIndex], 0, p, a);
  TrailPoint& previous = c->trail[old];
  const int32_t q[3] = {previous.x, previous.y, previous.z};
  previous.distance = Distance(q, p);
}

int32_t PlaceTrail(Camera* c) {
  int32_t p[3];
  uint16_t a[3];
  if (!c->trail || !PlacementPose(c, p, a)) return 0;
  const uint32_t length = c->trailLength;
  TrailPoint& newest = c->trail[c->trailIndex];
  const int32_t n[3] = {newest.x, newest.y, newest.z};
  newest.distance = Distance(n, p);

  // Walk from the newest point towards older ones until the points behind
  // the target add up to the camera's distance.
  int32_t newer[3] = {p[0], p[1], p[2]};
  int32_t eye[3] = {0, 0, 0};
  uint16_t aim[3] = {0, 0, 0};
  double sum = 0.0;
  uint32_t index = static_cast<uint32_t>(c->trailIndex);
  for (uint32_t k = 0; k + 1 < length; ++k, index = (index + 1) % length) {
    const TrailPoint& point = c->trail[index];
    const int32_t here[3] = {point.x, point.y, point.z};
    sum += point.distance;
    if (sum >= c->distance && point.distance > 0) {
      const double t = (sum - c->distance) / point.distance;
      for (int i = 0; i < 3; ++i) eye[i] = here[i] + static_cast<int32_t>((newer[i] - here[i]) * t);
      PELALIGN(aim, here, newer);
      aim[2] = 0;
      MoveAndRotate(c, eye, aim);
      return 1;
    }
    std::memcpy(eye, here, sizeof eye);
    aim[0] = point.pitch;
    aim[1] = point.heading;
    std::memcpy(newer, here, sizeof newer);
  }
  aim[2] = 0;
  MoveAndRotate(c, eye, aim);
  return 1;
}

int32_t PlaceCockpit(Camera* c) {
  int32_t p[3];
  uint16_t a[3];
  if (!PlacementPose(c, p, a)) return 0;
  EyePosition(c, p);
  std::memcpy(c->targetPosition, p, sizeof p);
  uint16_t angles[3];
  CombineAngles(c->viewAngles, a, angles);
  MoveAndRotate(c, p, angles);
  return 1;
}

int32_t PlaceGlance(Camera* c) {
  const GlancePreset* glance = c->currentGlance;
  int32_t p[3];
  uint16_t a[3];
  if (!glance || !PlacementPose(c, p, a)) return 0;
  EyePosition(c, p);
  std::memcpy(c->targetPosition, p, sizeof p);
  int32_t offset[3] = {glance->offset[0], glance->offset[1], glance->offset[2]};
  vectorTurnAsDrawn(offset, reinterpret_cast<const int16_t*>(a));
  int32_t eye[3];
  for (int i = 0; i < 3; ++i) eye[i] = p[i] + static_cast<int32_t>(offset[i] * c->glanceScale);
  uint16_t angles[3];
  CombineAngles(glance->angles, a, angles);
  MoveAndRotate(c, eye, angles);
  return 1;
}

void OrbitStep(Camera* c) {
  // A lost target leaves the orbit turning about where it was last seen.
  int32_t p[3];
  uint16_t a[3];
  PlacementPose(c, p, a);
  c->viewAngles[1] = static_cast<uint16_t>(c->viewAngles[1] + c->orbitStep);
  PELPOSITIONAT(c->pelCamera, c->targetPosition, c->viewAngles, static_cast<int32_t>(c->distance));
  WorldClamp(c);
}

}  // namespace camera
