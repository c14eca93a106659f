// Flight-control laws (commanded angle of attack, sideslip and roll rate) of
// the aircraft types that have them, and the two flap models.
#include <algorithm>
#include <cmath>

#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/flightmodel/fm_models.h"

namespace {

// One lever at 1 is enough here, while GearUp needs all three at 0. A lever at any other value can
// make both false, so neither is the negation of the other.
bool GearDown(const FlightInputs* in) { return in->gearLever[0] == 1 || in->gearLever[1] == 1 || in->gearLever[2] == 1; }

bool GearUp(const FlightInputs* in) { return in->gearLever[0] == 0 && in->gearLever[1] == 0 && in->gearLever[2] == 0; }

}  // namespace

int32_t fmFlapNotchIndex_(int32_t notch) { return std::clamp(notch, 0, FM_FLAP_STEPS - 1); }

// Works in degrees throughout and converts to radians only on return. A target is chosen from
// stick and gear, then narrowed by load factor, stall and fixed limits, and replaced outright in a
// deep stall. It also writes alphaRateGain into the record.
float fmPitchLaw_(const FlightInputs* in, const AircraftState* s, FlightModelRecord* r, float weight) {
  const float degrees = s->alpha * 57.29578f;
  const float stick = static_cast<float>(in->pitchInput + in->pitchTrim);
  const float n = s->normalLoadFactor;
  const float flapLift = fmFlapTable_(s->flapAngle, r->flapLift);
  // Angle of attack (degrees) that gives a load factor at this speed.
  auto alphaFor = [&](float loadFactor) {
    // The required lift coefficient less the flaps' share. At 1 g, 1000 lb, 100 lb/ft² and 100 ft²
    // it is 0.1 before the flaps are subtracted.
    return fmTrimSearch_(-13, 32, loadFactor * weight / (s->dynamicPressure * r->referenceArea) - flapLift, r);
  };

  // The upper load factor shrinks as the angle of attack grows: 9 up to 15 degrees, 8.01 at 18,
  // 5.172 at 22, and below zero from about 25.9.
  float gMax;
  if (degrees < 15.0f) gMax = 9.0f;
  else if (degrees < 20.4f) gMax = 9.0f - (degrees - 15.0f) * 0.33f;
  else gMax = 7.3f - (degrees - 20.4f) * 1.33f;

  float limit = 25.5f;
  if (in->pitchLawMode != 0)
    limit = static_cast<float>(((weight - 25000.0f) * 0.0002 + 0.5) * n * 0.11764705882352942 + 15.5);

  float target;
  if (GearDown(in)) {
    const float u = s->bodyAirspeed[0];
    // The zero test avoids a division by zero when the aircraft stands still. At 1.5 g and 200
    // ft/s the correction is about 4.61 degrees.
    const float loadCorrection = u == 0.0f ? 0.0f : (n - 1.0f) * 57.29f * 32.2f / u;
    const float x = stick * 0.1f - loadCorrection + degrees;
    const float y = static_cast<float>((stick + 20.0f) * limit * 0.008333333333333333);
    // The blend starts at 10 degrees and is complete at 25.2, since the factor is 1/15.2. In y, a
    // stick of 100 asks for exactly the limit.
    const float f = degrees < 10.0f ? 0.0f : static_cast<float>((degrees - 10.0f) * 0.06578947368421052);
    target = (1.0f - f) * std::min(x, limit) + f * y;
  } else {
    const float k = 1.0f + 0.08f * stick;
    float threshold, y;
    if (in->pitchLawMode == 0) {
      threshold = 15.0f;
      y = stick * 25.5f * 0.01f;
    } else {
      const float knots = s->trueAirspeedKnots;
      // Rises by 0.025 degrees per knot, from 7 at 100 kt to 15 at 420 kt, so it meets both fixed
      // ends without a jump.
      threshold = static_cast<float>((knots - 100.0f) * 8.0f * 0.003125 + 7.0);
      if (knots < 100.0f) threshold = 7.0f;
      if (knots > 420.0f) threshold = 15.0f;
      y = stick * limit * 0.01f;
    }
    const float f = degrees < threshold ? 0.0f : (degrees - threshold) / (limit - threshold);
    target = (1.0f - f) * std::min(alphaFor(k), limit) + f * y;
  }

  const float knots = s->trueAirspeedKnots;
  // Between 100 and 250 kt the lower limit runs from 0 down to -3, with -1.5 at 175; below 100 kt
  // it is -1.
  float gMin = -3.0f;
  if (knots < 100.0f) gMin = -1.0f;
  else if (knots < 250.0f) gMin = (250.0f - knots) * 0.02f - 3.0f;

  // The order sets the priority, as a later limit overrides an earlier one: the stall angle for
  // the flap notch wins over gMin, and -25.5 has the last word.
  target = std::min(target, alphaFor(gMax));
  target = std::max(target, alphaFor(gMin));
  target = std::min(target, static_cast<float>(r->stallAngle[fmFlapNotchIndex_(in->flapNotch)] * FM_RAD_TO_DEG));
  target = std::max(target, -25.5f);

  // Past ±40 degrees the law gives up on the stick and recovers from the
  // deep stall, with the override switch lending the stick a little say.
  const float overrideStick = static_cast<float>(in->pitchInput) * 0.05f * static_cast<float>(in->overrideSwitch);
  if (degrees > 40.0f || degrees < -40.0f) {
    target = overrideStick + (degrees > 40.0f ? 60.0f : -60.0f);
    r->alphaRateGain = 1500.0f;
  } else {
    // The gain persists in the record between calls, so the normal branch has to put it back after
    // a recovery.
    r->alphaRateGain = 11458.0f;
  }
  return static_cast<float>(target * 0.01745329237161969);
}

float fmYawLaw_(const FlightInputs* in, const AircraftState* s) {
  float beta = static_cast<float>(in->rudderInput) * 0.1f;
  if (in->overrideSwitch == 0) {
    const float degrees = s->alpha * 57.29578f;
    // The fade takes 12 degrees: at 20 half the command is left, from 26 on nothing. A nonzero
    // override switch skips it.
    if (degrees > 26.0f) beta = 0.0f;
    else if (degrees > 14.0f) beta = static_cast<float>(beta * (1.0 - (degrees - 14.0f) * 0.08333333333333333));
  }
  return beta * 0.0174532f;
}

// Overwrites rollInput with the computed command, so the stick must be set afresh before each call
// or the law would take its own output as input.
void fmRollLaw_(const AircraftState* s, FlightInputs* in, const FlightModelRecord* r) {
  const float gain = GearDown(in) ? 2.0f : 3.97f;
  float commanded = static_cast<float>(-in->rollInput - in->rollTrim) * 0.01f * gain;
  if (in->pitchLawMode == 1) commanded *= 0.4f;
  // The error is made an integer before the acceleration term is added, so its fraction is lost
  // first. With a gain of -40, stick 50 and gear up, -1.985 becomes 79.4 and then 79.
  const int32_t error = fmTrunc_((commanded - s->rollRate) * r->rollRateGain);
  const int32_t command =
      fmTrunc_(static_cast<float>(error) + s->rollAcceleration * r->rollAccelerationGain);
  in->rollInput = std::clamp(command, -100, 100);
}

void fmAutoFlaps_(FlightInputs* in, AircraftState* s, const FlightModelRecord* r) {
  const float knots = s->trueAirspeedKnots;
  float& flap = s->flapAngle;
  const float before = flap;
  if (GearDown(in) || in->altFlapSwitch != 0) {
    if (knots < 240.0f) {
      if (flap < 20.0f) flap = std::min(flap + r->flapRate * fmStepLength, 20.0f);
    } else {
      // From 240 kt up the angle follows the speed directly, not at flapRate: 10.769 degrees at
      // 300 kt and 0 at 370.
      flap = std::max(static_cast<float>((240.0f - knots) * 0.15385 + 20.0), 0.0f);
    }
  } else if (GearUp(in) && flap > 0.0f) {
    flap = std::max(flap - r->flapRate * fmStepLength, 0.0f);
  }
  // The lever follows the flaps only when they moved.
  if (flap != before) in->flapNotch = fmTrunc_(std::floor(flap * 0.1f));
  // Catches angles already out of range on entry. With gear down at 200 kt, a flap at 30 degrees
  // is moved by neither branch above and is set to 20 here.
  if (flap < 0.0f) {
    flap = 0.0f;
    in->flapNotch = 0;
  } else if (flap > 20.0f) {
    flap = 20.0f;
    in->flapNotch = 2;
  }
}

void fmManualFlaps_(FlightInputs* in, AircraftState* s, const FlightModelRecord* r) {
  const float target = static_cast<float>(in->flapNotch) * 10.0f;
  float& flap = s->flapAngle;
  // Both tests run in each call, so an extending step that passes the target is taken back by the
  // next line. From 19.9 toward 20, a step of 0.15625 leads to 20.056 and back to 19.9.
  if (flap < target && flap < 50.0f) flap = std::min(flap + r->flapRate * fmStepLength, 50.0f);
  if (flap > target && flap > 0.0f) flap = std::max(flap - r->flapRate * fmStepLength, 0.0f);
  flap = std::clamp(flap, 0.0f, 50.0f);
}
