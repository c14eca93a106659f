// The autopilot's laws and modes. Every machine of a game runs it for every
// jet from the same state: no clock and no random numbers.
#include "engine/player/targeting/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/objects/class_registry.h"
#include "engine/objects/objects.h"
#include "engine/objects/vector_maths.h"
#include "engine/player/flightmodel/fm_maths.h"
#include "engine/units/ground/ils.h"
#include "pel/scene/maths.h"

namespace {

constexpr double kPi = 3.1415926535898;
constexpr double kTwoPi = 6.2831853071796;
constexpr double kAngleToRadians = kPi * 3.0517578125e-05;
constexpr int32_t kControlStep = 250;
constexpr int32_t kMapCentre = 16777216;
// The least distance ahead of the jet at which the landing steers onto the
// runway's centre line.
constexpr double kCentreLineLead = 100000;
// The distance ahead of the jet at which the roll-out steers onto the
// centre line.
constexpr double kRolloutLead = 60000;
// The final's bank per radian of heading error below the heading law's 10
// degrees.
constexpr double kFinalBankGain = 5.0;
// How far ahead, in seconds of flight, the final judges the jet's offset
// from the centre line.
constexpr double kFinalLookAhead = 4.0;
// World units a knot covers in a second.
constexpr double kUnitsPerKnotSecond = 1852.0 * 100.0 / 3600.0;

// Command bytes of the record's first word: 0 throttle, 1 roll, 2 pitch, 3 yaw.
void SetByte(uint32_t* record, int index, int32_t value) {
  const uint32_t shift = 8u * static_cast<uint32_t>(index);
  record[0] = (record[0] & ~(0xFFu << shift)) | ((static_cast<uint32_t>(value) & 0xFFu) << shift);
}

double Limit(double v, double limit) { return v > limit ? limit : v < -limit ? -limit : v; }

// The bank from -pi to pi: the flight model gives it from 0 to 2 pi, so that
// a bank a hair to one side is near 2 pi.
double SignedBank(const AircraftState* s) { return s->bank > kPi ? s->bank - kTwoPi : s->bank; }

double WrapPi(double e) {
  while (e > kPi) e -= kTwoPi;
  while (e < -kPi) e += kTwoPi;
  return e;
}

void EngageActions(Autopilot* a, const AircraftState* s, const FlightInputs* in, int32_t brakes, uint32_t* record) {
  bool gearOut = false;
  for (float g : s->gearPosition) gearOut = gearOut || g != 0.0f;
  if (gearOut) record[1] |= AP_GEAR_TOGGLE;
  if (in->speedBrake > 0) record[1] |= AP_AIRBRAKE_TOGGLE;
  a->apBrakes = brakes;
}

// The control-step part of the climb-rate hold.
void ClimbStep(Autopilot* a, const AircraftState* s, uint32_t* record, float target) {
  double c;
  if (a->apStepTimer == kControlStep) {
    double gamma = apClimbAngle_(target, s->trueAirspeedKnots);
    gamma = Limit(gamma, static_cast<float>(0.7853981635));
    gamma = Limit(gamma, static_cast<float>(0.392699081698725));
    c = (gamma - (s->pitch + a->apTrim)) * 600.0;
    const double miss = static_cast<double>(target) - s->verticalSpeed;
    if (std::fabs(c) < 1 && std::fabs(miss) > 0.1) a->apTrim = static_cast<float>(a->apTrim - miss * 0.001);
    c = Limit(c, 100);
  } else {
    c = a->apPitchCommand;
  }
  a->apPitchCommand = static_cast<float>(c);
  SetByte(record, 2, fmTrunc_(c));
}

// Resets the pitch laws when asked to; true when it did.
bool PitchReset(Autopilot* a, const AircraftState* s, uint32_t* record) {
  if (!(a->apPitchCommand < -900 || a->apTurnPitch > 1)) return false;
  a->apTurnPitch = -999.0f;
  a->apPitchCommand = 0;
  a->apLastClimb = s->verticalSpeed;
  SetByte(record, 2, 0);
  return true;
}

// The angle of the vector (dx, dz) in radians, 0 to 2 pi.
double BearingTo(const int32_t* from, const int32_t* to) {
  const int32_t dx = static_cast<int32_t>(static_cast<uint32_t>(to[0]) - static_cast<uint32_t>(from[0]));
  const int32_t dz = static_cast<int32_t>(static_cast<uint32_t>(to[2]) - static_cast<uint32_t>(from[2]));
  // The heading of the offset: 0 along +z, a quarter turn along +x, as the
  // flight model counts its heading.
  return static_cast<uint16_t>(PELATAN(dx, dz)) * kAngleToRadians;
}

// The climb rate is held with the wings within a quarter turn of level on
// either side; taken from 0 to 2 pi, every bank to one side would count as
// beyond it, and the pitch hold would fly the jet down at its angle of
// attack.
void LevelStep(Autopilot* a, const AircraftState* s, uint32_t* record) {
  apThrottleLaw_(a, s, record, 400);
  SetByte(record, 3, 0);
  apRollLaw_(s, record, 0);
  if (s->trueAirspeedKnots > 160 && std::fabs(SignedBank(s)) < 1.5707963267949) apClimbHold_(a, s, record, 0);
  else apPitchHold_(a, s, record, 0);
}

// Rudder toward the heading; on the wheels it turns the nose wheel too.
void SteerWithRudder(const AircraftState* s, uint32_t* record, double heading) {
  const double e = WrapPi(heading - s->heading);
  if (e > 0.001745329251994333) SetByte(record, 3, 15);
  else if (e < -0.001745329251994333) SetByte(record, 3, -15);
}

// The roll-out steers with the rudder all the way down: in the flare, where
// a jet left alone floated on at the heading it came over the runway's end
// with, and on the wheels from the moment they carry any weight (at speed
// the wings still carry much of it, and a jet left unsteered until the
// wheels bore nine tenths ran on for half a minute at the heading it touched
// down with).
void RolloutLaw(Autopilot* a, const AircraftState* s, uint32_t* record, double heading) {
  SetByte(record, 3, 0);
  SteerWithRudder(s, record, heading);
  const double g = s->weightOnWheels;
  if (g > 0.9) {
    SetByte(record, 0, 0);
    if (s->trueAirspeedKnots < 8.0 && a->apAirbrake == 1) {
      record[1] |= AP_AIRBRAKE_TOGGLE;
      a->apAirbrake = 0;
    }
    if (a->apBrakes == 0) {
      a->apBrakes = 1;
      record[1] |= AP_WHEEL_BRAKES;
    }
    apRollLaw_(s, record, 0);
  } else if (g > 0) {
    if (a->apAirbrake == 0) {
      a->apAirbrake = 1;
      record[1] |= AP_AIRBRAKE_TOGGLE;
    }
    SetByte(record, 0, 0);
    apRollLaw_(s, record, 0);
  } else {
    apThrottleLaw_(a, s, record, 130);
    apTurnClimbHold_(a, s, record, 0, -5.0f);
    apRollLaw_(s, record, 0);
  }
}

// The heading law of the final: small errors, which the heading law leaves
// to the rudder with the wings level, are flown with a bank in proportion as
// well, up to the heading law's own 30 degrees. The rudder alone turned the
// jet so slowly that it crossed the centre line at the angle it came in at,
// and drifted out on the other side until the runway was reached.
void FinalHeadingLaw(Autopilot* a, const AircraftState* s, uint32_t* record, double heading, double climb) {
  const double e = WrapPi(heading - s->heading);
  if (std::fabs(e) > 0.1745329251994333) {
    apHeadingLaw_(a, s, record, static_cast<float>(heading), static_cast<float>(climb));
    return;
  }
  SetByte(record, 3, e > 0.001745329251994333 ? 30 : e < -0.001745329251994333 ? -30 : 0);
  apRollLaw_(s, record, static_cast<float>(Limit(-kFinalBankGain * e, 0.5235987901687622)));
  apClimbHold_(a, s, record, static_cast<float>(climb));
}

// The heading that meets the runway's centre line `lead` ahead of the jet,
// `across` to the right of it.
double TowardsCentreLine(uint16_t runway, double across, double lead) {
  return runway * kAngleToRadians - std::atan2(across, lead);
}

// How far the jet is beyond the aim point along the runway (negative while
// it is short of it).
int32_t AlongRunway(const int32_t* position, const int32_t* aim, uint16_t runway) {
  return vectorRotatedZ_(position[0] - aim[0], position[2] - aim[2], runway);
}

double Distance3(const int32_t* a, const int32_t* b) {
  const double dx = static_cast<double>(a[0]) - b[0], dy = static_cast<double>(a[1]) - b[1],
               dz = static_cast<double>(a[2]) - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
double DistanceXZ(const int32_t* a, const int32_t* b) {
  const double dx = static_cast<double>(a[0]) - b[0], dz = static_cast<double>(a[2]) - b[2];
  return std::sqrt(dx * dx + dz * dz);
}

void LandingStep(Autopilot* a, const AircraftState* s, const FlightInputs* in, const int32_t* position,
                 uint32_t side, uint32_t* record) {
  if (!apBeaconUsable_(a->apBeacon, side)) {
    apOff_(a, s, in, record);
    return;
  }
  const runway::PlacedBeacon* beacon = runway::FindPlacedBeacon(static_cast<ObjectId>(a->apBeacon));
  const uint16_t runway[3] = {0, beacon->heading, 0};
  int32_t aim[3] = {beacon->position[0], beacon->position[1], beacon->position[2]};
  PELPROJECTPOINT(aim, runway, 8000);
  const uint16_t approach[3] = {static_cast<uint16_t>(-1000), static_cast<uint16_t>(runway[1] + 0x8000), 0};

  double heading = 0, distance = 0, speed = 0;
  int32_t reference[3] = {aim[0], aim[1], aim[2]};
  switch (a->apStage) {
    case 0:
      LevelStep(a, s, record);
      if (apStabilised_(s)) a->apStage = 1;
      return;
    case 1: {
      std::memcpy(reference, aim, sizeof reference);
      PELPROJECTPOINT(reference, approach, 650000);
      distance = Distance3(position, reference);
      const int64_t dy = int64_t{reference[1]} - position[1];
      if (distance < 120000 && (dy < 10000 && dy > -10000)) a->apStage = 2;
      heading = BearingTo(position, reference);
      speed = 300;
      break;
    }
    case 2:
    case 3: {
      distance = DistanceXZ(position, aim);
      if (distance < 200000) {
        if (!a->apGearDown) {
          a->apGearDown = 1;
          record[1] |= AP_GEAR_TOGGLE;
        }
        speed = 150;
      } else {
        speed = 250;
      }
      const int32_t across = vectorRotatedX_(position[0] - aim[0], position[2] - aim[2], runway[1]);
      const int32_t beyond = AlongRunway(position, aim, runway[1]);
      if (across < 500 && across > -500) {
        a->apStage = 3;
        heading = runway[1] * kAngleToRadians;
      } else {
        // Towards the centre line at half the distance to the aim point, but
        // never nearer ahead than kCentreLineLead: close to the aim point
        // the point D/2 out lies just before the nose, and its bearing swung
        // the jet across the runway with every metre it was off the line.
        // The offset steered by is where the jet's heading takes it in
        // kFinalLookAhead: steered by the offset of the moment, the jet was
        // still turning in as it crossed the line, and overshot it.
        a->apStage = 2;
        const double lead = std::max(-static_cast<double>(beyond) - distance / 2, kCentreLineLead);
        const double drift = kFinalLookAhead * s->trueAirspeedKnots * kUnitsPerKnotSecond *
                             std::sin(s->heading - runway[1] * kAngleToRadians);
        heading = TowardsCentreLine(runway[1], across + drift, lead);
      }
      // The roll-out begins where the jet reaches the aim point, on the line
      // or beside it: a jet that came there a few metres off the line was
      // sent back out along the approach, away from the runway.
      if (beyond > -10000) a->apStage = 4;
      // The glide aims at the aim point itself in the time it takes to fly
      // there: on the approach path that is the path's own descent. (Aimed
      // at the path abreast of the jet, the distance was little more than
      // the height off the path, and the climb target a full dive or climb
      // that the floor below cut to a descent slower than the path's.)
      distance = Distance3(position, aim);
      break;
    }
    case 4: {
      a->apRollout = 1;
      // Steered onto the centre line kRolloutLead ahead of the jet: aimed at
      // a point far down the runway, the jet turned in so little that it
      // rolled to a stop beside the line it touched down off.
      const int32_t across = vectorRotatedX_(position[0] - aim[0], position[2] - aim[2], runway[1]);
      RolloutLaw(a, s, record, TowardsCentreLine(runway[1], across, kRolloutLead));
      if (s->indicatedAirspeedKnots < 1.0f) {
        a->apStage = 5;
        record[2] |= AP_STOPPED;
      }
      return;
    }
    default:
      return;
  }
  // World y grows downwards: the glide aims 1500 units above the reference.
  const double h = (static_cast<double>(reference[1]) - 1500) - position[1];
  double climb = apGlideClimbRate_(h, distance, s->trueAirspeedKnots);
  if (distance < 50000 && a->apStage >= 2 && climb < -30.0) climb = -30.0;
  if (a->apStage >= 2) FinalHeadingLaw(a, s, record, heading, climb);
  else apHeadingLaw_(a, s, record, static_cast<float>(heading), static_cast<float>(climb));
  apThrottleLaw_(a, s, record, static_cast<float>(speed));
}

void ReturnStep(Autopilot* a, const AircraftState* s, const int32_t* position, uint32_t* record) {
  if (!a->apNavReady) {
    LevelStep(a, s, record);
    if (apStabilised_(s)) a->apNavReady = 1;
    return;
  }
  apThrottleLaw_(a, s, record, 400);
  const int32_t centre[3] = {kMapCentre, 0, kMapCentre};
  apHeadingLaw_(a, s, record, static_cast<float>(BearingTo(position, centre)), 0);
}

}  // namespace

extern "C" {

void apReset_(Autopilot* a) {
  std::memset(static_cast<void*>(a), 0, sizeof *a);
  a->marker0 = a->apThrottle = a->marker1 = -999;
  a->apPitchCommand = a->apLastSpeed = a->marker2 = a->apTurnPitch = -999.0f;
  a->marker3 = a->marker4 = -999;
  a->apBeacon = 0xFFFF;
}

int32_t apIsOn_(const Autopilot* a) { return a->apMode != AP_OFF; }
void apStartReturn_(Autopilot* a) { a->apMode = AP_RETURN; }
void apStopReturn_(Autopilot* a) {
  if (a->apMode == AP_RETURN) a->apMode = AP_OFF;
}
int32_t apMayStartReturn_(const Autopilot* a) { return a->apMode != AP_RETURN && a->apMode != AP_FIXED; }

void apOff_(Autopilot* a, const AircraftState* s, const FlightInputs* in, uint32_t* record) {
  EngageActions(a, s, in, 0, record);
  a->apMode = AP_OFF;
  apReset_(a);
}

void apStepTimerUpdate_(Autopilot* a, int32_t tick) {
  a->apStepTimer -= tick;
  if (a->apStepTimer < 0) a->apStepTimer = kControlStep;
}

int32_t apBeaconUsable_(uint32_t beacon, uint32_t side) {
  const runway::PlacedBeacon* placed = runway::FindPlacedBeacon(static_cast<ObjectId>(beacon));
  return placed && !classIsObjectEnemy_(static_cast<uint8_t>(side), placed->side);
}

void apStep_(Autopilot* a, int32_t tick, const AircraftState* s, const FlightInputs* in, const int32_t* position,
             uint32_t beacon, int32_t brakes, uint32_t side, uint32_t* record) {
  if (a->apMode == AP_FIXED) {
    record[0] = 0x329C1E00u;
    return;
  }
  if (a->apMode < AP_LEVEL || a->apMode > AP_RETURN) return;
  if (!a->apEngaged) {
    a->apBeacon = beacon;
    a->apEngaged = 1;
    EngageActions(a, s, in, brakes, record);
    return;
  }
  apStepTimerUpdate_(a, tick);
  if (a->apMode == AP_LEVEL) LevelStep(a, s, record);
  else if (a->apMode == AP_LANDING) LandingStep(a, s, in, position, side, record);
  else ReturnStep(a, s, position, record);
}

void apThrottleLaw_(Autopilot* a, const AircraftState* s, uint32_t* record, float targetKnots) {
  const float airspeed = s->trueAirspeedKnots;
  if (a->apThrottle == -999) {
    a->apThrottle = 50;
    a->apLastSpeed = airspeed;
  } else if (a->apStepTimer == kControlStep) {
    const double accel = (static_cast<double>(airspeed) - a->apLastSpeed) * 2000.0 * 0.004;
    a->apLastSpeed = airspeed;
    const double e = static_cast<double>(targetKnots) - airspeed;
    if (e > 0.9) {
      if (accel <= e) a->apThrottle += std::max(1, fmTrunc_(e) / 2);
      else a->apThrottle = a->apThrottle * 12 / 16;
    } else if (e < -0.9) {
      if (e <= accel) a->apThrottle += std::min(-1, fmTrunc_(e) / 2);
      else a->apThrottle += 10;
    }
    if (e < -50 && a->apAirbrake == 0) {
      a->apAirbrake = 1;
      record[1] |= AP_AIRBRAKE_TOGGLE;
    } else if (e > -10 && a->apAirbrake == 1) {
      a->apAirbrake = 0;
      record[1] |= AP_AIRBRAKE_TOGGLE;
    }
  }
  a->apThrottle = std::clamp(a->apThrottle, 5, 100);
  SetByte(record, 0, a->apThrottle);
}

void apPitchHold_(Autopilot* a, const AircraftState* s, uint32_t* record, float targetPitch) {
  if (PitchReset(a, s, record)) return;
  const double c = a->apStepTimer == kControlStep
                       ? Limit((static_cast<double>(targetPitch) - s->pitch) * 600.0, 100)
                       : static_cast<double>(a->apPitchCommand);
  a->apPitchCommand = static_cast<float>(c);
  SetByte(record, 2, fmTrunc_(c));
}

void apClimbHold_(Autopilot* a, const AircraftState* s, uint32_t* record, float targetClimb) {
  if (PitchReset(a, s, record)) return;
  ClimbStep(a, s, record, targetClimb);
}

void apTurnClimbHold_(Autopilot* a, const AircraftState* s, uint32_t* record, float bank, float targetClimb) {
  const double d = std::fabs(bank) * 57.29577951308219;
  if (a->apPitchCommand < -900 || d - 1 > a->apTurnPitch) {
    a->apLastClimb = s->verticalSpeed;
    a->apTurnPitch = static_cast<float>(d);
    a->apPitchCommand = static_cast<float>(d);
    SetByte(record, 2, fmTrunc_(d));
    return;
  }
  ClimbStep(a, s, record, targetClimb);
}

void apRollLaw_(const AircraftState* s, uint32_t* record, float targetBank) {
  double bank = s->bank;
  if (bank > kPi) bank -= kTwoPi;
  const double r = bank - targetBank;
  int32_t roll = 0;
  if (r > 0.02) roll = std::clamp(fmTrunc_(120 * r), 1, 100);
  else if (r < -0.02) roll = std::clamp(fmTrunc_(120 * r), -100, -1);
  SetByte(record, 1, roll);
}

void apHeadingLaw_(Autopilot* a, const AircraftState* s, uint32_t* record, float targetHeading, float targetClimb) {
  const double e = WrapPi(static_cast<double>(targetHeading) - s->heading);
  if (std::fabs(e) > 0.1745329251994333) {
    const bool wide = std::fabs(e) > 0.5235987755983;
    const float bank = wide ? 1.0471975803375244f : 0.5235987901687622f;
    const int32_t yaw = wide ? 100 : 50;
    const float wanted = e > 0 ? -bank : bank;
    SetByte(record, 3, e > 0 ? yaw : -yaw);
    apRollLaw_(s, record, wanted);
    apTurnClimbHold_(a, s, record, wanted, targetClimb);
    return;
  }
  SetByte(record, 3, e > 0.001745329251994333 ? 30 : e < -0.001745329251994333 ? -30 : 0);
  apRollLaw_(s, record, 0);
  apClimbHold_(a, s, record, targetClimb);
}

double apClimbAngle_(double climb, double airspeed) {
  if (!(airspeed > 0)) return 0;
  return std::asin(Limit(climb / (airspeed * 1.686666666666667), 1.0));
}

double apGlideClimbRate_(double height, double distance, double airspeed) {
  if (!(distance > 0) || !(airspeed > 0)) return 0;
  return -height / ((distance / (airspeed * 1.85 * 100.0 * 0.27777777777777773)) * 31.48);
}

// A bank a hair either side of level counts as level, as in the roll law.
int32_t apStabilised_(const AircraftState* s) {
  return s->trueAirspeedKnots > 160.0f && std::fabs(SignedBank(s)) < 0.1 && std::fabs(s->pitch) < 0.10471975511966;
}

}  // extern "C"
