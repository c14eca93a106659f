// aircraftPhysics_: load, step, reset and after-step of the flight model.
//
// A step integrates the rigid body in a fixed order: engines, control laws,
// surfaces and tails, drag and side force, gear, then yaw and pitch with the
// Adams-Bashforth scheme, translation likewise, roll with plain Euler, and
// the attitude last. Every peer runs the same order on the same inputs.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/flightmodel/fm_models.h"

namespace {

// Turns a weight into a mass and an acceleration into a load factor. It must match the −32.2 that
// Load stores in fmGravity.
constexpr double kPerWeight = 0.031055900621118012;  // 1/32.2

float Weight(const AircraftState* s, const FlightModelRecord* r) {
  return s->totalFuel * r->fuelWeight + r->emptyWeight;
}

// Step calls this for pitch before it updates the load factor and for roll after, so the pitch
// moment uses the previous step's value.
float FuelMoment(const AircraftState* s, const FlightModelRecord* r, std::initializer_list<int> tanks) {
  float sum = 0.0f;
  for (int t : tanks) sum += r->tankArm[t] * s->tankFuel[t];
  return sum * s->normalLoadFactor * r->fuelWeight;
}

// Returns 1 if the step was longer than 0.1, else 0; the state has been advanced either way.
// Attitude and airspeeds must already stand when it starts.
int32_t Step(FlightInputs* in, AircraftState* s, FlightModelRecord* r) {
  const float dt = fmStepLength;
  const bool laws = r->flightControlSystem != 0;
  const float ixx = r->rollInertia, iyy = r->pitchInertia, izz = r->yawInertia, ixz = r->productOfInertia;

  // 1-4: time, atmosphere, weight, airspeed.
  fmStepLengthSquared = dt * dt;
  fmSimTime += dt;
  s->flightTime += dt;
  fmAtmosphere_(s);
  const float weight = Weight(s, r);
  s->weightForce = -weight;
  s->weightOnWheels = 0.0f;
  const float airspeed = vecLength_(s->airspeedVector);
  const float sigma = s->densityRatio;
  s->trueAirspeed = airspeed;
  s->mach = airspeed / s->speedOfSound;
  s->dynamicPressure = 0.5f * s->airDensity * airspeed * airspeed;
  const float p = s->rollRate, q = s->pitchRate, rr = s->yawRate;

  // 5: engines, their torque, moments and gyroscopic terms.
  float engineBody[3] = {0, 0, 0}, engineMoment[3] = {0, 0, 0};
  float torqueRoll = 0.0f, gyroPitch = 0.0f, gyroYaw = 0.0f;
  for (int32_t e = 0; e < r->engineCount; ++e) {
    const float power = fmEngine_(e, in, s, r);
    // A stopped engine is skipped because its speed is the divisor. Horsepower times 550 is
    // foot-pounds per second, and a sixtieth of the speed turns revolutions per minute into
    // revolutions per second.
    if (s->engineSpeed[e] != 0.0f)
      torqueRoll += static_cast<float>(r->rotation[e] * r->torqueFactor * power * 550.0f /
                                       (s->engineSpeed[e] * 0.016666666666666666));
    float m[3];
    vecCross_(m, r->thrustPoint[e], s->engineForce[e]);
    vecAdd_(engineMoment, m, engineMoment);
    // 2π / 60 turns the speed into radians per second: 2400 gives about 251 before gearing.
    const float spin = static_cast<float>(s->engineSpeed[e] * 0.1047197551197 * r->gearRatio);
    gyroPitch -= r->propInertia * r->rotation[e] * spin * rr;
    gyroYaw += r->propInertia * r->rotation[e] * spin * q;
    vecAdd_(engineBody, s->engineForce[e], engineBody);
  }
  float engineWorld[3];
  matApply_(s->attitude, engineBody, engineWorld);
  const float thrust = engineBody[0];

  // 6: propwash over the tails.
  float wash[3] = {0, 0, 0};
  if (r->engineType != FM_ENGINE_JET) {
    wash[0] = 0.04f * thrust;
    if (r->engineCount == 1) wash[1] = r->rotation[0] * thrust * 0.001f * r->thrustLine;
  }

  // 7: the pitch and roll laws.
  float tailPitch = 0.0f, tailLift = 0.0f;
  if (laws) {
    s->alphaTarget = fmPitchLaw_(in, s, r, weight);
    // fmPitchLaw_ must run first because it sets alphaRateGain as well as the target. The rates of
    // angle of attack and pitch are subtracted as damping.
    const float command = fmAngleTable_(s->alphaTarget - s->alpha, r->tableF) * r->pitchGain -
                          r->alphaRateGain * s->alphaRate - r->pitchRateGain * q;
    // The dynamic pressure is capped so that the moment stops growing with speed; at a density of
    // 0.002377 the cap of 40 is reached near 183 ft/s.
    tailPitch = command * std::min(s->dynamicPressure, 40.0f);
    s->pitchCommand = command / r->pitchGain;
    fmRollLaw_(s, in, r);
  }

  // 8-10: surfaces, horizontal tail, pitching moment.
  float surfaceForce[3], surfaceMoment[3];
  fmSurfaces_(s, in, r, surfaceForce, surfaceMoment);
  const int32_t notch = fmFlapNotchIndex_(in->flapNotch);
  float surfacePitch = 0.0f;
  // Without control laws the surfaces and the tail make the pitching moment, and dividing by the
  // arm gives the tail's lift. With them the law's moment takes the place of both.
  if (!laws) {
    surfacePitch = surfaceMoment[1] + surfaceForce[2] * r->wingCentre;  // (F × (x_ac, 0, 0)).y
    tailPitch = fmHorizontalTail_(s, in, r->tableF, wash, s->bodyAirspeed, s->liftCoefficient, r->tailTerm[notch],
                                  r->tailDownwash, r);
    tailLift = tailPitch / r->tailArm;
  }
  float pitching = tailPitch + surfacePitch + (-rr * p * (izz - ixx) - (rr * rr - p * p) * ixz) + engineMoment[1] +
                   gyroPitch + in->externalPitchMoment + FuelMoment(s, r, {0, 5});
  // Starts from 0 at the critical Mach number and grows with the excess: with a limit of 0.8, Mach
  // 0.9 adds −0.1 × machMoment.
  if (s->mach >= r->criticalMach) pitching += (r->criticalMach - s->mach) * r->machMoment;

  // 11-13: ground effect, body drag, stall warning.
  const float altitude = s->position[2], groundBelow = in->wheelGround[0].groundHeight;
  // Fades with height above the ground under wheel 0, to 0.37 at 10 ft, and is cut to 0 from one
  // span upwards.
  s->groundEffect = altitude < groundBelow + r->span
                        ? static_cast<float>(std::exp(-0.1 * static_cast<double>(altitude - groundBelow)))
                        : 0.0f;
  // Mach 0.837 picks entry 83, and above the table's range entry 159 is held.
  const int32_t machIndex = std::clamp(fmTrunc_(s->mach * 100.0f), 0, 159);
  const float bodyDrag = r->machDrag[machIndex] +
                         (s->gearPosition[0] + s->gearPosition[1] + s->gearPosition[2]) * r->gearDrag +
                         static_cast<float>(std::sin(std::fabs(static_cast<double>(s->beta)))) * r->sideslipDrag +
                         r->groundEffectDrag * s->groundEffect +
                         static_cast<float>(in->speedBrake) * 0.01f * r->speedBrakeDrag;
  // Must follow fmSurfaces_, which sets the surfaces' share. fmBodyDrag_ later gets bodyDrag
  // alone, as the surfaces' drag is already in surfaceForce.
  s->dragCoefficient += bodyDrag;
  const float stall = r->stallAngle[notch], absAlpha = std::fabs(s->alpha);
  // The warning starts 0.05 rad, about 2.9°, below the stall angle and works alike for negative
  // angles.
  s->stallWarning = absAlpha > stall ? 3 : (absAlpha > stall - 0.05f ? 1 : 0);

  // 14: yawing moment.
  float tailForce[3] = {0, 0, 0};
  float yawing;
  if (!laws) {
    const float finYaw = fmVerticalTail_(s, in, r->tableG, wash, s->bodyAirspeed, r->finSidewashLag, r->finSidewash, r) *
                         fmAngleTable_(static_cast<float>(s->alpha * FM_RAD_TO_DEG), r->tableH);
    const float tailBody[3] = {0.0f, finYaw / r->finArm, tailLift};
    matApply_(s->attitude, tailBody, tailForce);
    // rollAcceleration is still the previous step's here, since roll is solved last.
    yawing = finYaw + (s->alpha - r->wingIncidence) * -thrust * r->thrustLine +
             (-p * q * (ixx - iyy) - (s->rollAcceleration - q * rr) * ixz) + engineMoment[2] + gyroYaw +
             surfaceMoment[2];
  } else {
    const float betaTarget = fmYawLaw_(in, s);
    yawing = ((betaTarget - s->beta) * r->sideslipGain - r->sideslipRateGain * s->betaRate) *
             std::min(s->dynamicPressure, 27.0f);
  }
  yawing += in->externalYawMoment;

  // 15-16: mass and the sum of the air, engine and weight forces.
  const float mass = static_cast<float>(weight * kPerWeight);
  float drag[3], side[3];
  fmBodyDrag_(s->airspeedVector, airspeed, bodyDrag, s->airDensity, r, drag);
  fmSideForce_(s->airspeedVector, s->attitude, airspeed,
               static_cast<float>(std::sin(static_cast<double>(s->beta))) * r->sideForceCoefficient, s->airDensity, r,
               side);
  float force[3];
  matApply_(s->attitude, in->externalForce, force);
  for (const float* f : {surfaceForce, tailForce, side, drag, engineWorld}) vecAdd_(force, f, force);
  force[2] += s->weightForce;
  float bodyForce[3];
  // fmGear_ needs the load on the legs in body axes, so the air, engine, external and weight
  // forces must be summed by now.
  matApplyTransposed_(s->attitude, force, bodyForce);

  // 17: landing gear and contact points.
  float gearForce[3], gearMoment[3];
  fmGear_(bodyForce, yawing, s, in, r, gearForce, gearMoment);
  // Adds to the arrays that fmGear_ fills, so it must come second.
  fmContactPoints_(gearForce, gearMoment, s, in, r);
  s->weightOnWheels = gearForce[2] / weight;
  yawing += gearMoment[2];
  vecAdd_(force, gearForce, force);

  // 18: the nose wheel holds the heading at low speed.
  if (s->bodyGroundVelocity[0] <= 1.0f) {
    const float wheelbase = fmWheelbaseX_(0, r) - fmWheelbaseX_(1, r);
    // The wheel turns the heading by speed × sin(steering angle) / wheelbase. A rudder input of
    // 100 with steering mode 1 and a limit of 30° gives a sine of 0.5.
    s->steeringHeading += static_cast<float>(std::sin(static_cast<double>(in->steeringMode) * in->rudderInput * 0.01 *
                                                      r->gearLegs[0].steeringLimit * FM_DEG_TO_RAD)) *
                          dt * s->bodyGroundVelocity[0] / wheelbase;
    float d = s->steeringHeading - s->heading;
    if (std::fabs(d) > 3.1415926535898f) d = 0.0f;
    // Replaces the moment summed so far: after division by izz the yaw acceleration is the heading
    // error less the yaw rate, which draws the nose to the steered heading.
    yawing = (d - rr) * izz;
  } else {
    s->steeringHeading = s->heading;
  }

  // 19: yaw.
  fmIntegrateAxis_(s->yawIntegrator, izz, yawing);
  const float* body = s->bodyAirspeed;
  // bodyAirspeed still dates from the start of the step. With almost no forward speed the angle
  // means little and is held at 0. The rate below is taken before the old beta is overwritten.
  const float beta = std::fabs(body[0]) < 0.1f ? 0.0f : static_cast<float>(std::atan2(double{body[1]}, double{body[0]}));
  s->betaRate = (beta - s->beta) / dt;
  s->beta = beta;
  s->yawRate = s->yawIntegrator[1];

  // 20: pitch.
  pitching += gearMoment[1];
  fmIntegrateAxis_(s->pitchIntegrator, iyy, pitching);
  const float flow =
      std::fabs(body[0]) < 0.000001f ? 0.0f : static_cast<float>(std::atan2(double{body[2]}, double{body[0]}));
  // Undoes the conversion in SetSteadyFlight: an alpha of 0.1 with an incidence of 0.03 gives a
  // flow angle of −0.07 there and 0.1 again here.
  const float alpha = r->wingIncidence - flow;
  s->alphaRate = (alpha - s->alpha) / dt;
  s->alpha = alpha;
  s->pitchRate = s->pitchIntegrator[1];

  // 21-22: translation, with the ground as a floor.
  fmIntegrate3_(s->acceleration, s->velocity, s->position, mass, force);
  // Clearing the acceleration too keeps the impact out of the next Adams-Bashforth step, which
  // reads it as the previous value. Horizontal motion goes on.
  if (s->position[2] <= 0.0f) {
    s->acceleration[2] = 0.0f;
    s->velocity[2] = 0.0f;
    s->position[2] = 0.1f;
  }

  // 24: load factors and the body's new velocities.
  float accelerationBody[3], gravityBody[3];
  matApplyTransposed_(s->attitude, s->acceleration, accelerationBody);
  matApplyTransposed_(s->attitude, fmGravity, gravityBody);
  // Gravity is subtracted, so standing level and still gives (0 + 32.2) / 32.2 = 1 and free fall
  // gives 0. The attitude is still the one from the start of the step.
  s->normalLoadFactor = static_cast<float>((accelerationBody[2] - gravityBody[2]) * kPerWeight);
  s->longitudinalLoadFactor = static_cast<float>((accelerationBody[0] - gravityBody[0]) * kPerWeight);
  const float lateral = accelerationBody[1] - gravityBody[1];
  matApplyTransposed_(s->attitude, s->velocity, s->bodyGroundVelocity);
  vecSub_(s->velocity, s->windVector, s->airspeedVector);
  matApplyTransposed_(s->attitude, s->airspeedVector, s->bodyAirspeed);

  // 25-26: roll, by plain Euler, with the pitch and yaw rates just found.
  const float q1 = s->pitchRate, r1 = s->yawRate;
  // Roll comes after yaw and pitch because it uses their new rates, the new yaw acceleration and
  // the new load factor.
  const float rolling = torqueRoll + engineMoment[0] + (-(iyy - izz) * q1 * r1 - (p * q1 + s->yawIntegrator[0]) * ixz) +
                        surfaceMoment[0] + in->externalRollMoment + FuelMoment(s, r, {2, 3, 4, 5}) + gearMoment[0];
  s->rollAcceleration = rolling / ixx;
  s->rollRate += s->rollAcceleration * dt;
  if (laws) {
    if (s->weightOnWheels < 0.25f) {
      // Roll about the flight path rather than the body's x axis.
      const float newP = s->rollRate;
      const double a = s->alpha;
      // At an angle of attack of 0.2 rad a roll rate of 1 becomes 0.98 of roll and 0.20 of yaw.
      // The yaw share goes to yawRate and not to the integrator, from which the next step sets
      // yawRate afresh, so it does not build up there.
      s->rollRate = static_cast<float>(newP * std::cos(a));
      s->yawRate = static_cast<float>(newP * std::sin(a) + s->yawRate);
    }
    s->normalLoadFactor = std::min(s->normalLoadFactor, 9.0f);
  }

  // 27-28: attitude and outputs.
  fmStepAttitude_(s);
  s->verticalSpeed = s->velocity[2];
  s->yawRateOutput = s->yawRate;
  s->trueAirspeedKnots = airspeed * 0.5925f;
  s->lateralLoadFactor = static_cast<float>(-lateral * kPerWeight);
  const float root = std::sqrt(sigma);
  s->indicatedAirspeedKnots = s->bodyAirspeed[0] * root * 0.5925f;
  // Scales with the root of the density ratio: a ratio of 0.25 halves it. The factor 0.5925 turns
  // ft/s into knots.
  s->equivalentAirspeedKnots = airspeed * root * 0.5925f;

  // 29: gear and flaps.
  fmGearTravel_(in, s, r);
  if (laws) fmAutoFlaps_(in, s, r);
  else fmManualFlaps_(in, s, r);
  return dt > 0.1f ? 1 : 0;
}

// Angle of attack for the current airspeed: the lift of the weight without
// control laws, the pitch law's target with them.
void Trim(FlightInputs* in, AircraftState* s, FlightModelRecord* r) {
  const float v = s->trueAirspeed;
  const float weight = Weight(s, r);
  if (!r->flightControlSystem) {
    // The coefficient whose lift equals the weight: 2000 lb at 200 ft/s, density 0.002377 and area
    // 170 gives about 0.25. The squared speed in the divisor is why the callers skip the trim at
    // 20 ft/s or less.
    s->liftCoefficient = 2.0f * weight / (s->airDensity * v * v * r->referenceArea);
    s->alpha = static_cast<float>(
        fmTrimSearch_(0, 25, s->liftCoefficient - r->flapLift[fmFlapNotchIndex_(in->flapNotch)], r) * FM_DEG_TO_RAD);
  } else {
    // Set here as Step sets them before calling the pitch law, since Load trims before its first
    // step has run.
    s->dynamicPressure = 0.5f * s->airDensity * v * v;
    s->weightForce = -weight;
    s->alpha = s->alphaTarget = fmPitchLaw_(in, s, r, weight);
    s->pitchRate = 0.0f;
    s->pitchCommand = (s->alphaTarget - s->alpha) * r->pitchGain - r->alphaRateGain * s->alphaRate -
                      r->pitchRateGain * s->pitchRate;
  }
}

// The body in steady flight along its airspeed: roll and yaw rates and the
// integrators' rates zero, airspeed from the angle of attack. The pitch rate
// is left to the caller: load has cleared it and the trim under control laws
// clears it, while a reset without a trim keeps it for its first step.
void SetSteadyFlight(AircraftState* s, const FlightModelRecord* r) {
  s->alphaRate = s->betaRate = 0.0f;
  s->reserved2 = s->reserved3 = 0.0f;
  const double angle = static_cast<double>(s->alpha) - r->wingIncidence;
  const float v = s->trueAirspeed;
  s->bodyAirspeed[0] = static_cast<float>(v * std::cos(angle));
  s->bodyAirspeed[1] = 0.0f;
  s->bodyAirspeed[2] = static_cast<float>(-v * std::sin(angle));
  s->rollRate = s->yawRate = 0.0f;
  s->pitchIntegrator[0] = s->pitchIntegrator[1] = 0.0f;
  s->yawIntegrator[0] = s->yawIntegrator[1] = 0.0f;
  s->steeringHeading = s->heading;
  for (int e = 0; e < FM_MAX_ENGINES; ++e) s->carburettorFuel[e] = r->carburettorCapacity;
}

// Returns 1 if loading the description fails, before the inputs are touched; otherwise the result
// of the step it ends with.
int32_t Load(FlightInputs* in, AircraftState* s, FlightModelRecord* r) {
  if (fmLoadDescription_(fmBasePath, s, r) != 0) return 1;

  s->trueAirspeedKnots = fmInitialAirspeed;
  s->trueAirspeed = fmInitialAirspeed * 1.688f;
  s->verticalSpeed = 0.0f;
  fmBuildAttitude_(s);
  for (float& a : s->acceleration) a = 0.0f;
  s->position[0] = fmInitialX;
  s->position[1] = fmInitialY;
  s->position[2] = fmInitialAltitude;
  fmGravity[0] = fmGravity[1] = 0.0f;
  fmGravity[2] = -32.2f;

  // Clears first, then sets the inputs for which 0 would not do: a ground normal must have a
  // length, and steeringMode multiplies the rudder in Step.
  std::memset(in, 0, sizeof *in);
  for (fmWheelGround& g : in->wheelGround) g.groundNormal[2] = 1.0f;
  for (int32_t& lever : in->gearLever) lever = 1;
  for (int e = 0; e < FM_MAX_ENGINES; ++e) {
    in->mixture[e] = 100;
    in->superchargerSwitch[e] = 2;
    in->speedLever[e] = fmTrunc_(r->maxEngineSpeed);
  }
  in->steeringMode = 1;

  for (int32_t e = 0; e < r->engineCount; ++e) {
    s->engineSpeed[e] = 0.0f;
    s->reserved0[e] = 0.0f;
    s->manifoldPressure[e] = 29.92f;
    s->stageShift[e] = 100.0f;
    for (float& f : s->engineForce[e]) f = 0.0f;
    s->enginePressureC[e] = s->enginePressureB[e] = 0.0f;
    s->engineTemperatureA[e] = s->engineTemperatureB[e] = s->engineTemperatureC[e] = s->engineTemperatureD[e] = 15.0f;
    s->superchargerStage[e] = s->position[2] > r->stageUpAltitude ? 1 : 0;
  }
  s->enginePressureA = 0.0f;
  // Must be set before the first step, whose pitching fuel moment reads it before it is computed.
  s->normalLoadFactor = 1.0f;
  s->reserved1 = 0.0f;
  s->reserved6[0] = s->reserved6[1] = 0.0f;
  s->rollAcceleration = s->lateralLoadFactor = s->yawRateOutput = s->longitudinalLoadFactor = 0.0f;
  s->flightTime = 0.0f;
  fmSimTime = 0.0f;

  fmAtmosphere_(s);
  fmManualFlaps_(in, s, r);
  s->alpha = 0.0f;
  s->pitchRate = 0.0f;
  s->liftCoefficient = 0.0f;
  if (s->trueAirspeed > 20.0f) Trim(in, s, r);

  SetSteadyFlight(s, r);
  matApply_(s->attitude, s->bodyAirspeed, s->velocity);
  matApplyTransposed_(s->attitude, s->velocity, s->bodyGroundVelocity);
  vecSub_(s->velocity, s->windVector, s->airspeedVector);

  // The gear stands as its levers, which the defaults above put down.
  for (float& g : s->gearPosition) g = 1.0f;
  // This step fills the outputs and leaves both clocks one step past 0.
  return Step(in, s, r);
}

int32_t Reset(FlightInputs* in, AircraftState* s, FlightModelRecord* r) {
  fmInitialX = s->position[0];
  fmInitialY = s->position[1];
  fmInitialAltitude = s->position[2];
  fmInitialAirspeed = s->trueAirspeedKnots * 1.688f;
  fmAtmosphere_(s);
  s->trueAirspeed = fmInitialAirspeed;
  fmBuildAttitude_(s);
  for (int leg = 0; leg < FM_LEGS; ++leg) {
    float wheel[3];
    fmWheelPosition_(leg, s, r, wheel);
    float* world = in->wheelGround[leg].wheelPosition;
    matApply_(s->attitude, wheel, world);
    vecAdd_(world, s->position, world);
  }
  s->normalLoadFactor = 1.0f;
  if (s->trueAirspeed > 20.0f) Trim(in, s, r);

  SetSteadyFlight(s, r);
  // The order matters: SetSteadyFlight gives the body airspeed, this line the world airspeed,
  // fmResetPosition_ adds the wind, and the body's ground velocity follows from that.
  matApply_(s->attitude, s->bodyAirspeed, s->airspeedVector);
  fmResetPosition_(s);  // the initial conditions hold the current position
  matApplyTransposed_(s->attitude, s->velocity, s->bodyGroundVelocity);
  // The next step's yawing moment can read this before roll is solved, so a leftover would yaw the
  // aircraft.
  s->rollAcceleration = 0.0f;
  return 0;
}

}  // namespace

// Load replaces the inputs with defaults, Step advances by fmStepLength, and Reset restarts steady
// flight at the current position without taking a step. A result of 1 reports a failed load or a
// step longer than 0.1.
int32_t aircraftPhysics_(FlightInputs* inputs, AircraftState* state, FlightModelRecord* record, int32_t mode) {
  switch (mode) {
    case FM_MODE_LOAD: return Load(inputs, state, record);
    case FM_MODE_STEP: return Step(inputs, state, record);
    case FM_MODE_RESET: return Reset(inputs, state, record);
    default: return 0;  // after-step and any other mode change nothing
  }
}
