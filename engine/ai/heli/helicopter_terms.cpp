/*
 * Turns the helicopter's own state and its target's into small values for flying and shooting.
 * Positions are copied out first, then reduced to differences, distances, headings and dot
 * products. Results go to the caller or into the shared HelicopterData as desired heading, yaw,
 * speeds, state and fire flag. Y grows downward, so a smaller y is higher, and a full turn is
 * 65536 angle units.
 */
#include "engine/ai/heli/helicopter_terms.h"

#include "engine/ai/ai_neighbours.h"
#include "engine/ai/heli/helicopter_internal.h"
#include "engine/objects/vector_maths.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace heli {

namespace {

constexpr int32_t kDashSpeed = 71110;
constexpr int64_t kGunRangeSquared = 3600000000;  // 60000 squared

void PositionOf(const pelObject& o, int32_t* out) {
  out[0] = o.x;
  out[1] = o.y;
  out[2] = o.z;
}

}  // namespace

void DestinationPoint(HelicopterData* h, int32_t* out) {
  if (OM_IsLive(h->destination)) {
    PositionOf(Object3DOf(h->destination)->object, out);
  } else {
    for (int i = 0; i < 3; ++i) out[i] = h->fallback[i];
  }
}

bool TargetPosition(HelicopterData* h, int32_t* out) {
  // On either false return out is left untouched, so callers must test the result before reading
  // it.
  if (!OM_IsLive(h->target)) return false;
  const GameObject3D* t = Object3DOf(h->target);
  if (!t) return false;
  PositionOf(t->object, out);
  return true;
}

bool StoredTargetPosition(HelicopterData* h, int32_t* out) {
  if (!h->target3D) return false;
  PositionOf(h->target3D->object, out);
  return true;
}

int64_t HeightOverTerrain(HelicopterData* h) {
  const pelObject& o = Body(h);
  // The subtraction is done in 64 bits; terrain at -1000 and a body at -5000 give 4000, positive
  // while airborne.
  return int64_t{HeightAt(o.x, o.z)} - o.y;
}

int32_t ReferenceHeight(HelicopterData* h) {
  const pelObject& o = Body(h);
  const int32_t ground = HeightAt(o.x, o.z);
  return ground < h->obstacleTop ? ground : h->obstacleTop;
}

void HoldAboveReference(HelicopterData* h, int32_t height) {
  // Negative means climb: reference -1000, height 3000 and y -3500 give -4000 + 3500 = -500.
  h->desiredVerticalSpeed = pel::Sub32(pel::Sub32(ReferenceHeight(h), height), Body(h).y);
}

void ToPoint(HelicopterData* h, const int32_t* q, int32_t* out) {
  const pelObject& o = Body(h);
  out[0] = pel::Sub32(q[0], o.x);
  out[1] = pel::Sub32(q[1], o.y);
  out[2] = pel::Sub32(q[2], o.z);
}

int32_t Distance(HelicopterData* h, const int32_t* q) {
  int32_t at[3];
  PositionOf(Body(h), at);
  return vectorDistance_(at, q);
}

int32_t HorizontalDistance(HelicopterData* h, const int32_t* q) {
  int32_t at[3];
  PositionOf(Body(h), at);
  return vectorDistanceXZ_(at, q);
}

int32_t HeadingTo(HelicopterData* h, const int32_t* q) {
  int32_t r[3];
  ToPoint(h, q, r);
  return PELATAN(r[0], r[2]);
}

void HeadAndFace(HelicopterData* h, const int32_t* q) {
  // The cast wraps the signed angle into 0 to 65535, so -16384 is stored as 49152.
  h->desiredHeading = h->desiredYaw = static_cast<uint16_t>(HeadingTo(h, q));
}

void LeaveToRoute(HelicopterData* h) {
  h->state = HS_ROUTE;
  h->target = h->destination;
}

void Forward(const pelObject& body, int32_t* out) {
  // The projection adds to the point it is given, so the vector must start at zero.
  out[0] = out[1] = out[2] = 0;
  const uint16_t angles[3] = {body.pitch, body.yaw, 0};
  PELPROJECTPOINT(out, angles, 32767);
}

void TargetForward(HelicopterData* h, int32_t* out) {
  GameObject3D* t = MainObject3DOf(h->target);
  if (!t || !PELGETWORLDMATRIX(&t->object)) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  objectForwardVector_(out, &t->object);
}

int64_t SideDot(uint16_t heading, const int32_t* v) {
  int32_t s[3] = {0, 0, 0};
  // A quarter turn back, wrapped: heading 0 gives 49152.
  const uint16_t angles[3] = {0, static_cast<uint16_t>(heading - 16384), 0};
  PELPROJECTPOINT(s, angles, 32767);
  return int64_t{s[0]} * v[0] + int64_t{s[1]} * v[1] + int64_t{s[2]} * v[2];
}

bool GunCheck(HelicopterData* h, const int32_t* axis, const int32_t* r, int32_t targetY, uint32_t flags) {
  if (!bVectorInCone45_(axis, r)) return false;
  if (targetY <= Body(h).y) return false;
  const int64_t squared = int64_t{r[0]} * r[0] + int64_t{r[1]} * r[1] + int64_t{r[2]} * r[2];
  if (squared >= kGunRangeSquared) return false;
  if (!(flags & kEnableNotTested) && h->gunEnable <= 0) return false;
  // Asked last, so the controller hears of the target only when every other condition already
  // holds.
  if ((flags & kAsking) && Report(h, OMSlot::EnemySighted, h->target) == 0) return false;
  h->fireFlag = 1;
  return true;
}

void Sidestep(HelicopterData* h) {
  int32_t tf[3];
  TargetForward(h, tf);
  // The turn goes away from the side the target's forward vector points to; a zero dot product, as
  // with a missing target object, takes -16384. It adds to the present desired heading, so
  // repeated calls accumulate.
  h->desiredHeading = static_cast<uint16_t>(h->desiredHeading + (SideDot(h->pathAngles[1], tf) > 0 ? 16384 : -16384));
  h->targetSpeed = kDashSpeed;
}

bool LineOfSight(HelicopterData* h, const int32_t* from) {
  int32_t at[3];
  PositionOf(Body(h), at);
  // The ray runs from the given point to the body; zero means that no terrain stopped it.
  return TerrainRayCast_(from, at, nullptr) == 0;
}

}  // namespace heli
