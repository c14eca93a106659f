// Ground handling: three wheel legs with retraction geometry, spring-damper
// struts, tyre friction, rolling resistance, brakes and nose-wheel steering;
// five airframe contact points; and the travel of the gear.
#include <algorithm>
#include <cmath>

#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/flightmodel/fm_models.h"

namespace {

// Velocity (world) and position (world) of a body point.
void PointMotion(const AircraftState* s, const float point[3], float velocity[3], float position[3]) {
  const float negOmega[3] = {-s->rollRate, -s->pitchRate, -s->yawRate};
  float v[3];
  vecCross_(v, negOmega, point);
  vecAdd_(s->bodyGroundVelocity, v, v);
  matApply_(s->attitude, v, velocity);
  matApply_(s->attitude, point, position);
  vecAdd_(position, s->position, position);
}

// Adds a world force acting at a body point: F += W, M += (Mᵀ·W) × point.
void Apply(const AircraftState* s, const float world[3], const float point[3], float force[3], float moment[3]) {
  vecAdd_(force, world, force);
  float body[3], arm[3];
  matApplyTransposed_(s->attitude, world, body);
  vecCross_(arm, body, point);
  vecAdd_(moment, arm, moment);
}

}  // namespace

float fmWheelbaseX_(int32_t leg, const FlightModelRecord* r) {
  return r->gearLegs[leg].attachment[0] + r->gearLegs[leg].strutVector[0];
}

void fmWheelPosition_(int32_t leg, const AircraftState* s, const FlightModelRecord* r, float out[3]) {
  const fmGearLeg& g = r->gearLegs[leg];
  float strut[3];
  vecRotate_(g.strutVector, g.retractionAxis, (1.0f - s->gearPosition[leg]) * g.retractionAngle, strut);
  vecAdd_(g.attachment, strut, out);
}

float fmTyreSideForce_(float normal, float needed, float sideSpeed, float stiffness, float staticFriction,
                       float slidingFriction) {
  const float slip = std::fabs(sideSpeed);
  const float limit = (slip > 1.0f ? slidingFriction : staticFriction) * normal;
  if (slip <= 0.01f) return limit > std::fabs(needed) ? -needed : -limit * static_cast<float>(fmSign_(needed));
  if (slip > 1.0f) return -limit * static_cast<float>(fmSign_(sideSpeed));
  // Between the two the tyre behaves as a lateral spring; friction does not
  // bound it here.
  if (fmSign_(sideSpeed) == fmSign_(needed)) return -needed - stiffness * sideSpeed;
  return -stiffness * sideSpeed;
}

void fmGear_(const float bodyForce[3], float yawMoment, AircraftState* s, FlightInputs* in,
             const FlightModelRecord* r, float force[3], float moment[3]) {
  // The side load the wheels must carry against the body's side force and
  // yawing moment, shared between the nose leg and the two main legs.
  const float x0 = fmWheelbaseX_(0, r), x1 = fmWheelbaseX_(1, r);
  const float k = 1.0f / (x1 - x0);
  float needed[FM_LEGS];
  needed[0] = (-x0 * k - 1.0f) * bodyForce[1] - k * yawMoment;
  needed[1] = needed[2] = (-needed[0] - bodyForce[1]) * 0.5f;

  for (int i = 0; i < 3; ++i) force[i] = moment[i] = 0.0f;
  if (s->gearPosition[1] < 0.2f) in->brakeLeg1 = 200.0f;
  if (s->gearPosition[2] < 0.2f) in->brakeLeg2 = 200.0f;
  const float left[3] = {s->attitude[1], s->attitude[4], s->attitude[7]};  // body y axis in the world

  for (int leg = 0; leg < FM_LEGS; ++leg) {
    const fmGearLeg& g = r->gearLegs[leg];
    fmWheelGround& ground = in->wheelGround[leg];
    float wheel[3], v[3];
    fmWheelPosition_(leg, s, r, wheel);
    PointMotion(s, wheel, v, ground.wheelPosition);
    const float h = ground.wheelPosition[2] - ground.groundHeight;
    s->wheelOnGround[leg] = 0;
    const float reach = g.strutLength * s->gearPosition[leg];
    if (!(h < reach)) continue;

    const float* n = ground.groundNormal;
    float along[3], across[3];
    vecCross_(along, left, n);   // forward along the ground
    vecCross_(across, n, along);  // sideways along the ground
    s->wheelOnGround[leg] = 1;
    const float strut = std::clamp((reach - h) * g.springRate - v[2] * g.damping, 0.0f, 30000.0f);
    const float rolling = vecDot_(v, along);
    float side = vecDot_(v, across);

    float brake = 0.0f, stiffness = g.lateralStiffness, staticFriction = g.staticFriction,
          slidingFriction = g.slidingFriction;
    if (g.steeringLimit != 0.0f) {
      if (in->steeringMode == 1)
        side += static_cast<float>(
                    std::sin(g.steeringLimit * static_cast<float>(in->rudderInput) * 0.01f * FM_DEG_TO_RAD)) *
                rolling;
      if (in->steeringMode == 2) {
        stiffness = 10.0f;
        staticFriction = 0.2f;
        slidingFriction = 0.1f;
      }
    } else if (leg == 1) {
      brake = r->brakeForce * in->brakeLeg1;
    } else if (leg == 2) {
      brake = r->brakeForce * in->brakeLeg2;
    }
    const float lateral = fmTyreSideForce_(strut, needed[leg], side, stiffness, staticFriction, slidingFriction);
    const float resistance = g.rollingResistance + brake;
    const float roll = std::fabs(rolling) < 1.0f ? -resistance * rolling
                                                 : -resistance * static_cast<float>(fmSign_(rolling));
    float world[3];
    for (int i = 0; i < 3; ++i) world[i] = n[i] * strut + along[i] * roll + across[i] * lateral;
    Apply(s, world, wheel, force, moment);
  }
}

void fmContactPoints_(float force[3], float moment[3], AircraftState* s, const FlightInputs* in,
                      const FlightModelRecord* r) {
  for (const fmContactPoint& c : r->contactPoints) {
    float v[3], p[3];
    PointMotion(s, c.position, v, p);
    const float h = p[2] - in->wheelGround[0].groundHeight;
    if (!(h < 0.0f)) continue;
    const float normal = std::clamp(-h * c.springRate - v[2] * c.damping, 0.0f, 10000.0f);
    // Friction against the point's motion; a point at rest feels none (and
    // its direction of motion gives no NaN).
    float direction[3] = {v[0], v[1], v[2]};
    vecNormalise_(direction);
    const float world[3] = {-c.friction * direction[0], -c.friction * direction[1], normal};
    Apply(s, world, c.position, force, moment);
  }
}

void fmGearTravel_(const FlightInputs* in, AircraftState* s, const FlightModelRecord* r) {
  for (int leg = 0; leg < FM_LEGS; ++leg) {
    float& position = s->gearPosition[leg];
    const float travel = fmStepLength / r->gearTravelTime[leg];
    if (in->gearLever[leg] == 1 && position < 1.0f) {
      position = std::min(position + travel, 1.0f);
    } else if (in->gearLever[leg] == 0 && s->weightOnWheels < 0.25f && position > 0.0f) {
      position = std::max(position - travel, 0.0f);
    }
  }
}
