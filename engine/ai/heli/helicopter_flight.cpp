// The Helicopter's tick: the behaviour step once per evaluation period with
// the look-ahead and the area search that feed it, then the kinematic flight
// both helicopters share (rotor_motion.h: speed, heading, yaw and vertical
// speed controllers, tilt, rotors, move), the gun and the shadow.
#include "engine/ai/ai_neighbours.h"
#include "engine/ai/heli/helicopter.h"
#include "engine/ai/heli/helicopter_internal.h"
#include "engine/ai/heli/rotor_motion.h"
#include "engine/units/weapons/weapons.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

using heli::Body;

constexpr int32_t kCeiling = -436000;
constexpr int32_t kMapLow = 65536;
constexpr int32_t kMapHigh = 33488896;
constexpr int32_t kLookAheadSteps = 10;
constexpr int32_t kNearSteps = 5;         // rising terrain this near stops the helicopter
constexpr int32_t kContourNearSteps = 3;  // ... or, above the ceiling, makes it climb and stop
constexpr int32_t kScanRange = 50000;
constexpr int32_t kFloorHeight = 2000;

void Evaluate(HelicopterData* h, int32_t limit) {
  h->fireFlag = 0;
  h->thinkTimer = static_cast<int16_t>(h->evaluationPeriod);
  Helicopter_RunState(h);
  if (h->desiredVerticalSpeed < limit) h->desiredVerticalSpeed = limit;
  if (h->desiredVerticalSpeed > -limit) h->desiredVerticalSpeed = -limit;
  if (h->state == HS_GOING_DOWN) return;
  Helicopter_LookAhead(h);
  h->nearestEnemy = 0xFFFFFFFFu;
  h->obstacleTop = 0;
  lookInAreaForTypes_(nullptr, &Body(h), kScanRange, 0xFFFF, nullptr);
}

// The height-map sample of a cell index, wrapped into the map.
int32_t Sample(int64_t cell) {
  if (!_HeightData || !_HeightTable) return 0;
  return _HeightTable[_HeightData[cell & 0x3FFFF]];
}

}  // namespace

extern "C" {

OM_Word Helicopter_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  HelicopterData* h = heli::Me();
  GameObject3D& g = h->object->game;
  pelObject& o = g.object;
  const int32_t tick = OM_TickLength;

  // 1 to 3. Between evaluations a helicopter low over its reference does not
  // sink, unless it is going down.
  const int32_t limit = heli::ClimbLimit(tick);
  const int32_t ground = HeightAt(o.x, o.z);
  if (h->thinkTimer > 0) {
    h->thinkTimer = static_cast<int16_t>(h->thinkTimer - tick);
    const int32_t reference = ground < h->obstacleTop ? ground : h->obstacleTop;
    if (int64_t{reference} - o.y < kFloorHeight && h->desiredVerticalSpeed > 0 && h->state != HS_GOING_DOWN)
      h->desiredVerticalSpeed = 0;
  } else {
    Evaluate(h, limit);
  }

  // 4 to 7. The controllers.
  rotor::Accelerate(h->speed, h->targetSpeed, h->maxSpeed, tick);
  rotor::Steer(rotor::kHeadingRule, h->desiredHeading, h->pathAngles[1], h->headingRate);
  rotor::Steer(rotor::kYawRule, h->desiredYaw, o.yaw, h->yawRate);
  rotor::Climb(h->verticalSpeed, h->desiredVerticalSpeed, -limit);

  // 8. Attitude, rotors and motion.
  rotor::Turn(h->pathAngles, h->headingRate, o, h->yawRate, tick);
  rotor::Tilt(o, h->pathAngles[1], h->speed);
  const int32_t spin = rotor::Spin(tick);
  if (h->mainRotor) {
    h->mainRotor->yaw = static_cast<uint16_t>(h->mainRotor->yaw - spin);
    h->mainRotor->data |= rotor::kRotorMark;
  }
  if (h->tailRotor) {
    h->tailRotor->pitch = static_cast<uint16_t>(h->tailRotor->pitch - spin);
    h->tailRotor->data |= rotor::kRotorMark;
  }
  rotor::Move(o, h->object->previousPosition, h->verticalSpeed, h->pathAngles, h->speed, tick);

  // 9. The gun hears of the target only while the last evaluation let it
  // fire.
  if (h->fireFlag) {
    if (OM_IsLive(h->target)) gunSetTarget_(&h->gun, h->target);
  } else {
    gunSetTarget_(&h->gun, OM_NO_OBJECT);
  }
  gunUpdate_(&h->gun);

  // 10.
  AddShadow_(&o, _SunLight);
  return 0;
}

void Helicopter_LookAhead(HelicopterData* h) {
  pelObject& o = Body(h);
  const int32_t limit = heli::ClimbLimit(OM_TickLength);
  int32_t u[3] = {0, 0, 0};
  PELPROJECTPOINT(u, h->pathAngles, 32767);
  const int64_t s = h->speed / 10;
  // One step covers about 0.82 s of flight.
  const int32_t v[3] = {pel::Low32(u[0] * 204 * s / 8388608), 0, pel::Low32(u[2] * 204 * s / 8388608)};
  int32_t p[3] = {o.x, o.y, o.z};
  const int64_t extent = 2 * int64_t{Helicopter_ShapeHeight(&o)};
  for (int32_t i = 0; i < kLookAheadSteps; ++i) {
    for (int k = 0; k < 3; ++k) p[k] = pel::Add32(p[k], v[k]);
    const int32_t ahead = HeightAt(p[0], p[2]);
    if (int64_t{p[1]} + h->verticalSpeed + 20 > ahead + extent) {
      if (int64_t{o.y} + limit >= kCeiling) {
        // Climb over it, stopping while it is near.
        const int64_t climb = ahead + extent - o.y;
        h->desiredVerticalSpeed = climb < limit ? limit : static_cast<int32_t>(climb);
        if (i < kNearSteps) h->targetSpeed = 0;
      } else {
        // Too high to climb further: go round it.
        Helicopter_SteerAlongContour(h, p, v);
        if (i < kContourNearSteps) {
          const int64_t climb = int64_t{ahead} - 500 - o.y;
          h->desiredVerticalSpeed = climb < limit ? limit : static_cast<int32_t>(climb);
          h->targetSpeed = 0;
        }
      }
      return;
    }
    if (p[0] < kMapLow || p[2] < kMapLow || p[0] > kMapHigh || p[2] > kMapHigh) {
      h->desiredHeading = static_cast<uint16_t>(h->desiredHeading + 32768);
      return;
    }
  }
}

void Helicopter_SteerAlongContour(HelicopterData* h, const int32_t* p, const int32_t* v) {
  const int64_t c = int64_t{p[0] / 65536} + int64_t{p[2] / 65536} * 512;
  const int32_t h00 = Sample(c), h01 = Sample(c + 1), h10 = Sample(c + 512), h11 = Sample(c + 513);
  const int32_t gx = pel::Mul32(((h11 - h10) >> 4) - ((h00 - h01) >> 4), 4096);
  const int32_t gz = pel::Mul32(((h11 - h01) >> 4) - ((h00 - h10) >> 4), 4096);
  const int32_t g = PELATAN(gx, gz);
  const int32_t a = PELATAN(v[0], v[2]);
  const int32_t d = (a & 0xFFFF) - (g & 0xFFFF);
  int32_t turn = 0;
  if (d > 0 && d < 32768) turn = 16384 - d;
  else if (d >= 32768) turn = 49152 - d;
  else if (d < 0 && d > -32768) turn = -(d + 16384);
  else if (d <= -32768) turn = -(d + 49152);
  h->desiredHeading = static_cast<uint16_t>(h->desiredHeading + turn);
  h->desiredYaw = static_cast<uint16_t>(h->desiredYaw + turn);
}

}  // extern "C"
