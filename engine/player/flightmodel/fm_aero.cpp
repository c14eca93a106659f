// Aerodynamics: the eight lifting surfaces panel by panel from their local
// flow, body drag and side force, and the tail moments of the aircraft flown
// without flight-control laws.
#include <algorithm>
#include <cmath>

#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/flightmodel/fm_models.h"

// Adds up the lift, drag and pitching moment of the panels in body axes. The force leaves in world
// axes, the moment stays in body axes, and the state's two coefficients are rewritten as a
// by-product. bodyAirspeed, dynamicPressure, airDensity and attitude must already be current.
void fmSurfaces_(AircraftState* s, const FlightInputs* in, const FlightModelRecord* r, float force[3],
                 float moment[3]) {
  s->liftCoefficient = 0.0f;
  s->dragCoefficient = 0.0f;
  float liftSum[3] = {0, 0, 0}, dragSum[3] = {0, 0, 0}, forceSum[3] = {0, 0, 0}, momentSum[3] = {0, 0, 0};
  // Positive roll rate takes the left wing down, the reverse of a right-handed turn about x.
  // Negating the rates makes the cross product give the panel's own motion: roll rate 0.5 at y = 3
  // adds -1.5 ft/s to its z velocity.
  const float negOmega[3] = {-s->rollRate, -s->pitchRate, -s->yawRate};
  const float flap = s->flapAngle;
  // Trim counts a tenth of the stick here, against an eighth in the tail functions.
  const float aileron = (static_cast<float>(in->rollInput) + 0.1f * static_cast<float>(in->rollTrim)) * r->aileronScale;
  // The induced drag's least-drag lift and divisor depend on the flaps alone.
  const float minDragLift = fmFlapTable_(flap, r->minDragLift);
  const float inducedDivisor = 3.1415927f * r->aspectRatio * fmFlapTable_(flap, r->spanEfficiency);

  for (const fmLiftingSurface& surface : r->surfaces) {
    // Local flow at the panel: the aircraft's airspeed plus the rotation.
    float v[3];
    vecCross_(v, negOmega, surface.position);
    vecAdd_(s->bodyAirspeed, v, v);
    const float q = 0.5f * s->airDensity * vecLengthSquared_(v);
    float dir[3] = {v[0], v[1], v[2]};
    vecNormalise_(dir);
    // Rounding can push the dot product just past 1, where acos would return NaN.
    const float cosine = std::clamp(vecDot_(dir, surface.normal), -1.0f, 1.0f);
    // Angle between flow and panel plane: zero when the flow runs along the panel, 5 degrees when
    // it meets a downward normal from 5 degrees below.
    const float angle = static_cast<float>(1.5707963267949 - std::acos(static_cast<double>(cosine)));
    const float degrees = angle * 57.29578f;

    // Opposite signs of y deflect opposite ways, and a panel at y = 0 gets none. Only the lift
    // lookup is shifted; drag and moment are read at the undeflected angle.
    const float deflection =
        static_cast<float>(fmSign_(surface.position[1])) * aileron * surface.aileronDeflection;
    const float cl = fmAngleTable_(degrees + deflection, surface.liftTable) +
                     fmFlapTable_(flap, surface.liftIncrements) + r->groundEffectLift * s->groundEffect;
    float liftDir[3];
    vecCross_(liftDir, dir, surface.spanDirection);
    float lift[3];
    vecScale_(liftDir, q * surface.area * cl, lift);

    // The absolute value keeps pow from a negative base, which gives NaN for a fractional
    // exponent. With cl 0.5, least-drag lift 0, exponent 2 and divisor 4π this adds about 0.0199.
    const float induced = static_cast<float>(
        std::pow(std::fabs(static_cast<double>(cl - minDragLift)), double{r->inducedDragExponent}) / inducedDivisor);
    const float cd = fmAngleTable_(degrees, surface.dragTable) + fmFlapTable_(flap, surface.dragIncrements) + induced;
    float drag[3];
    vecScale_(dir, -q * surface.area * cd, drag);

    const float m = (fmAngleTable_(degrees, surface.momentTable) + fmFlapTable_(flap, surface.momentIncrements)) * q *
                    surface.area * surface.chord;

    float total[3];
    vecAdd_(lift, drag, total);
    vecAdd_(liftSum, lift, liftSum);
    vecAdd_(dragSum, drag, dragSum);
    vecAdd_(forceSum, total, forceSum);
    float arm[3];
    // Force cross position, not the usual reverse, matches the sign of the rates: lift on the left
    // wing gives a negative rolling moment, which raises that wing.
    vecCross_(arm, total, surface.position);
    vecAdd_(momentSum, arm, momentSum);
    float pitching[3];
    vecScale_(surface.spanDirection, m, pitching);
    vecAdd_(momentSum, pitching, momentSum);
  }

  // Guards the division; the coefficients then keep the zeros set at the top, while the forces
  // still follow from the local flow.
  if (s->dynamicPressure != 0.0f) {
    const float reference = s->dynamicPressure * r->referenceArea;
    s->liftCoefficient = static_cast<float>(fmSign_(liftSum[2])) * vecLength_(liftSum) / reference;
    s->dragCoefficient = vecLength_(dragSum) / reference;
  }
  matApply_(s->attitude, forceSum, force);
  for (int i = 0; i < 3; ++i) moment[i] = momentSum[i];
}

void fmBodyDrag_(const float airspeedVector[3], float airspeed, float cd, float density, const FlightModelRecord* r,
                 float out[3]) {
  // The vector carries one factor of speed and airspeed the other, so drag grows with speed
  // squared and comes out in the vector's own axes.
  vecScale_(airspeedVector, -0.5f * density * r->referenceArea * cd * airspeed, out);
}

void fmSideForce_(const float airspeedVector[3], const float m[9], float airspeed, float coefficient, float density,
                  const FlightModelRecord* r, float out[3]) {
  // The third column of the body-to-world matrix is the aircraft's up axis in world axes.
  const float bodyZ[3] = {m[2], m[5], m[8]};
  float across[3];
  vecCross_(across, airspeedVector, bodyZ);
  vecScale_(across, 0.5f * density * (r->sideArea1 + r->sideArea2) * coefficient * airspeed, out);
}

// Returns dynamic pressure times the table value, with no area or arm applied here.
float fmHorizontalTail_(const AircraftState* s, const FlightInputs* in, const float* tableF, const float wash[3],
                        const float body[3], float liftCoefficient, float tailTerm, float tailEfficiency,
                        const FlightModelRecord* r) {
  if (std::fabs(s->trueAirspeed) < 1.0f) return 0.0f;
  const float lag = std::fabs(s->alphaRate) <= 0.296f ? tailTerm : 0.0f;
  const float downwash = tailEfficiency * liftCoefficient;
  const float wake = std::fabs(downwash * 57.29577951308) == 90.0
                         ? 0.0f
                         : static_cast<float>(std::tan(static_cast<double>(downwash)) * body[0]);
  const float u = body[0] + wash[0];
  // Vertical flow at the tail: pitch rate 0.1, arm -15 and gain 2 give -3 ft/s, added to the
  // body's own flow and the downwash.
  const float damping = s->pitchRate * r->tailArm * r->pitchRateGain + (body[2] + wash[2]) + wake;
  float w, degrees;
  if (std::fabs(u) < 0.02f) {
    // Without flow along the tail the table is read at ±1.5707964 itself.
    degrees = s->pitchRate >= 0.0f ? 1.5707964f : -1.5707964f;
    w = damping;
  } else {
    // Dividing by u is why nearly still flow takes the other branch.
    w = damping + s->alphaRate * lag / u;
    const float elevator =
        (0.125f * static_cast<float>(in->pitchTrim) + static_cast<float>(in->pitchInput)) * r->elevatorScale;
    // Elevator and flow angle are in radians and are converted together; the incidence is already
    // in degrees, so it is added afterwards.
    degrees = static_cast<float>((elevator - std::atan2(static_cast<double>(w), static_cast<double>(u))) *
                                     57.29577951308 + r->tailIncidence);
  }
  return -0.5f * s->airDensity * (u * u + w * w) * fmAngleTable_(degrees, tableF);
}

// Sideways counterpart of fmHorizontalTail_, with sidewash in place of downwash and a positive
// result.
float fmVerticalTail_(const AircraftState* s, const FlightInputs* in, const float* tableG, const float wash[3],
                      const float body[3], float sidewashLag, float sidewash, const FlightModelRecord* r) {
  if (std::fabs(s->trueAirspeed) < 1.0f) return 0.0f;
  // Sidewash is cut off by the sideslip angle, the lag below by its rate; exactly 0.296 still
  // counts.
  const float sigma = std::fabs(s->beta) <= 0.296f ? sidewash : 0.0f;
  const float lag = std::fabs(s->betaRate) <= 0.296f ? sidewashLag : 0.0f;
  const float t = static_cast<float>(std::tan(static_cast<double>(sigma * s->beta)));
  const float u = body[0] + wash[0];
  const float damping = (body[1] + wash[1]) - s->yawRate * r->finArm * r->finDamping + t * body[0];
  float v, degrees;
  if (std::fabs(u) < 0.02f) {
    // A yaw rate of zero takes the negative entry, unlike the pitch case.
    degrees = s->yawRate > 0.0f ? 1.5707964f : -1.5707964f;
    v = damping;
  } else {
    v = damping + s->betaRate * lag / u;
    const float rudder =
        (0.125f * static_cast<float>(in->yawTrim) + static_cast<float>(in->rudderInput)) * r->rudderScale;
    // Rudder adds to the flow angle, where the elevator has it subtracted.
    degrees = static_cast<float>((rudder + std::atan2(static_cast<double>(v), static_cast<double>(u))) *
                                 57.29577951308);
  }
  return 0.5f * s->airDensity * (u * u + v * v) * fmAngleTable_(degrees, tableG);
}
