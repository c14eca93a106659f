// The glue between the flight model and the object world: the aircraft types,
// loading and placing the model, the tick's model steps with the terrain under
// the wheels, the view object that shows the result, g effects and contrails.
#include "engine/player/player_flight.h"

#include <cmath>
#include <cstring>

#include "engine/objects/collision.h"
#include "engine/objects/dvector_maths.h"
#include "engine/objects/engine_classes.h"
#include "engine/player/stores/armament.h"
#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/player_common.h"
#include "engine/units/effects/contrail.h"
#include "pel/fill/terrain.h"
#include "pel/scene/fixed_point.h"
#include "pel/scene/maths.h"

namespace {

constexpr FlightModelType Row(const char* path, float positiveG, uint32_t wheelHeight) {
  FlightModelType t{};
  t.autoBrakeMinimum = 10;
  t.autoBrakeSpan = 200;
  t.levelTolerance = 3.0f;
  t.tankFills[0] = t.tankFills[2] = t.tankFills[3] = 1.0f;
  t.gPositiveLimit = positiveG;
  t.gNegativeLimit = -1.0f;
  t.gDivisor = 15000;
  for (int i = 0; path[i] && i < 63; ++i) t.basePath[i] = path[i];
  t.wheelHeight = wheelHeight;
  return t;
}

constexpr uint32_t kBeaconSearchRange = 1850000;
constexpr uint8_t kTouchdownSoundClass = 24;
constexpr float kGroundThrottleLimit = 10.0f;

int32_t Trunc(double v) { return fmTrunc_(v); }

FlightModelType& TypeOf(const PlayerData* d) {
  const int32_t t = d->flightModelType;
  return flightModelTypes[t >= 0 && t < FLIGHT_MODEL_TYPES ? t : 0];
}

bool OnGround(const PlayerData* d) { return (d->stateBits & PSB_ON_GROUND) != 0; }

int32_t RunModel(PlayerData* d, int32_t mode) {
  return aircraftPhysics_(&d->inputs, &d->state, &TypeOf(d).record, mode);
}

// Loads the type's description into cleared model blocks.
int32_t LoadModel(PlayerData* d, FlightModelType& type) {
  std::memset(&d->inputs, 0, sizeof d->inputs);
  std::memset(&d->state, 0, sizeof d->state);
  fmStepLength = 0.016f;
  fmBasePath = type.basePath;
  const int32_t result = aircraftPhysics_(&d->inputs, &d->state, &type.record, FM_MODE_LOAD);
  if (result == 0)
    type.restHeight = Trunc(d->state.position[2] * FM_UNITS_PER_FOOT);
  else
    type.loaded = 0;  // the failed load cleared the type's record: the next reset must load it again
  return result;
}

// World x and z of a model point (north, east, altitude in feet).
void WorldXZ(const float* point, int32_t* x, int32_t* z) {
  *x = Trunc(-FM_UNITS_PER_FOOT * point[1]);
  *z = Trunc(FM_UNITS_PER_FOOT * point[0]);
}

// The cockpit point turned with the view object as the library draws it, so
// that the pilot's eye stays inside the model's canopy in any attitude.
void PlaceCockpit(PlayerData* d) {
  int32_t p[3] = {d->cockpitPoint[0], d->cockpitPoint[1], d->cockpitPoint[2]};
  const pelObject& v = d->view.object;
  const int16_t angles[3] = {static_cast<int16_t>(v.pitch), static_cast<int16_t>(v.yaw), static_cast<int16_t>(v.roll)};
  vectorTurnAsDrawn(p, angles);
  d->cockpitWorld[0] = pel::Add32(v.x, p[0]);
  d->cockpitWorld[1] = pel::Add32(v.y, p[1]);
  d->cockpitWorld[2] = pel::Add32(v.z, p[2]);
}

// The view object takes the model's position and attitude.
void ShowModel(PlayerData* d) {
  const AircraftState& s = d->state;
  pelObject& v = d->view.object;
  // A position beyond the 32-bit range converts to the integer indefinite,
  // which the negation keeps as a 32-bit machine negation does.
  v.x = pel::Neg32(Trunc(FM_UNITS_PER_FOOT * s.position[1]));
  v.y = pel::Neg32(Trunc(FM_UNITS_PER_FOOT * s.position[2]));
  v.z = Trunc(FM_UNITS_PER_FOOT * s.position[0]);
  v.pitch = static_cast<uint16_t>(Trunc(-FM_ANGLE_UNITS_PER_RADIAN * s.pitch));
  v.yaw = static_cast<uint16_t>(Trunc(FM_ANGLE_UNITS_PER_RADIAN * s.heading));
  v.roll = static_cast<uint16_t>(Trunc(FM_ANGLE_UNITS_PER_RADIAN * s.bank));
  PlaceCockpit(d);
}

// The words a reset writes, at a ground start or an air start.
void StartWords(PlayerData* d, bool ground, float speed) {
  FlightInputs& in = d->inputs;
  AircraftState& s = d->state;
  s.trueAirspeedKnots = ground ? 0.0f : speed;
  in.throttle[0] = ground ? 0.0f : 60.0f;
  in.boostStage[0] = 0;
  if (ground) {
    in.throttle[1] = 0.0f;
    in.boostStage[1] = 0;
  }
  in.brakeLeg1 = in.brakeLeg2 = ground ? 100.0f : 0.0f;
  for (int leg = 0; leg < FM_LEGS; ++leg) {
    in.gearLever[leg] = ground ? 1 : 0;
    s.gearPosition[leg] = ground ? 1.0f : 0.0f;
    s.wheelOnGround[leg] = ground ? 1 : 0;
    d->touchdown[leg] = ground ? 1 : 0;
  }
  in.ignition[0] = in.ignition[1] = 4;
  d->wheelBrakes = ground ? 1 : 0;
  in.stoppedOnGround = ground ? 1 : 0;
}

bool IsLocalPlayer(const PlayerData* d) { return d->object && d->object->owner == GameView_LocalPlayerId_(); }

// Touchdown sounds of the local player's jet: a wheel that touches with its
// leg out plays once, and may play again after rising 100 units clear.
void TouchdownSounds(PlayerData* d) {
  for (int leg = 0; leg < FM_LEGS; ++leg) {
    const fmWheelGround& w = d->inputs.wheelGround[leg];
    int32_t x, z;
    WorldXZ(w.wheelPosition, &x, &z);
    const double y = -FM_UNITS_PER_FOOT * w.wheelPosition[2];
    const int32_t clearance = Trunc(y - PlayerCommon_AltitudeAboveGround_(d, x, z));
    if (clearance < -100) d->touchdown[leg] = 0;
    SoundChannel* channel = d->touchdownSounds[leg];
    if (d->state.wheelOnGround[leg] == 1 && d->touchdown[leg] == 0 && d->state.gearPosition[leg] > 0.5f &&
        channel && !smIsSoundPlaying_(channel)) {
      smPlaySound_(channel);
      d->touchdown[leg] = 1;
    }
  }
}

}  // namespace

extern "C" {

FlightModelType flightModelTypes[FLIGHT_MODEL_TYPES] = {
    Row("FlightModels\\Qor\\Qor", 6.0f, 200),
    Row("FlightModels\\P51\\P51", 5.0f, 154),
    Row("FlightModels\\SpitfireMk1\\SpitfireMk1", 5.0f, 154),
    Row("FlightModels\\ME109\\ME109", 5.0f, 154),
    Row("FlightModels\\ME262\\ME262", 5.0f, 154),
};

int32_t PlayerCommon_AltitudeAboveGround_(const PlayerData* d, int32_t x, int32_t z) {
  const FlightModelType& t = TypeOf(d);
  return pel::Sub32(HeightAt(x, z), pel::Sub32(static_cast<int32_t>(t.wheelHeight), t.restHeight));
}

void PlayerCommon_LoadFlightModel_(PlayerData* d, uint32_t owner, int8_t type, const char* shape) {
  if (!d) return;
  // The view object starts clear, so that a failed load leaves no leftover
  // bytes in an object that is drawn and searched.
  std::memset(&d->view.object, 0, sizeof d->view.object);
  d->flightModelType = type;
  FlightModelType& t = TypeOf(d);
  if (LoadModel(d, t) != 0) return;

  d->deathBits = 0;
  d->redOut = d->blackOut = 0;
  d->gAccumulator = 0;
  d->unconscious = 0;
  d->formationLeader = OM_NO_OBJECT;
  d->stepAccumulator = 0;
  d->heightAboveGround = 0;
  d->heightAboveGroundFt = 0.0f;
  d->beaconRange = kBeaconSearchRange;
  d->nearestBeacon = OM_NO_OBJECT;
  d->beaconDistance = d->beaconRange;
  d->stateBits &= static_cast<uint16_t>(~(0xFFu | 0x100u));
  d->wheelBrakes = 0;
  d->autoBrakeMinimum = static_cast<uint8_t>(t.autoBrakeMinimum);
  d->autoBrakeSpan = t.autoBrakeSpan;
  d->levelCosine = std::cos(t.levelTolerance * 0.01745329252);
  for (int i = 0; i < 6; ++i) d->tankFill[i] = t.tankFills[i];
  PlayerCommon_UpdateFuelWeight_(d);

  d->gNegativeLimit = t.gNegativeLimit;
  d->gPositiveLimit = t.gPositiveLimit;
  d->gDivisor = t.gDivisor;
  d->savedModelWord = 0;

  PlayerCommon_ClearPlayerTable_();
  d->headingHold = 0.0f;

  // The view object carries the shape the model moves; its points give the
  // contrail sources and the cockpit.
  const bool shaped = shape && OM_bSetObjectShape_(&d->view.object, shape);
  if (d->object && shape) OM_bSetObjectShape_(&d->object->object, shape);
  static const char* const kContrailPoints[2] = {"L_CONT", "R_CONT"};
  for (int side = 0; side < 2; ++side) {
    d->contrails[side] = OM_NO_OBJECT;
    if (shaped && PELGETPOINTPOSITION(&d->view.object, kContrailPoints[side], d->contrailPoints[side]))
      d->contrails[side] = _OM_idCreateObject(contrailClassId);
  }
  if (!shaped || !PELGETPOINTPOSITION(&d->view.object, "CKPTPOS", d->cockpitPoint))
    d->cockpitPoint[0] = d->cockpitPoint[1] = d->cockpitPoint[2] = 0;

  const SoundRequest request = {owner, kTouchdownSoundClass, 0, 0};
  for (SoundChannel*& channel : d->touchdownSounds) channel = smCreateSound_(&request);
}

void PlayerCommon_ResetFlightModel_(PlayerData* d, int32_t* position, const int16_t* angles, float speed) {
  if (!d || !position || !angles) return;
  FlightModelType& t = TypeOf(d);
  if (!t.loaded) {
    if (LoadModel(d, t) != 0) return;
    t.loaded = 1;
  }
  d->deathBits &= static_cast<uint8_t>(~1u);

  const int32_t margin = d->flightModelType == 0 ? 10000 : 5000;
  const int32_t ground = PlayerCommon_AltitudeAboveGround_(d, position[0], position[2]);
  const bool groundStart =
      pel::Sub32(ground, margin) < position[1] || (d->flightModelType == 0 && speed <= 0.0f);
  if (groundStart) {
    d->stateBits = static_cast<uint16_t>((d->stateBits | PSB_ON_GROUND) & ~PSB_PARKED);
    StartWords(d, true, 0.0f);
    position[1] = pel::Sub32(ground, t.restHeight);
  } else {
    d->stateBits &= static_cast<uint16_t>(~(PSB_ON_GROUND | PSB_PARKED));
    StartWords(d, false, speed == 0.0f ? 200.0f : speed);
  }

  FlightInputs& in = d->inputs;
  AircraftState& s = d->state;
  in.rollInput = in.pitchInput = in.rudderInput = 0;
  d->savedModelWord = 0;
  // A restart also stops the body's rotation.
  s.rollRate = s.pitchRate = s.yawRate = 0.0f;
  d->stateBits &= static_cast<uint16_t>(~PSB_CRASHED);
  PlayerCommon_UpdateFuelWeight_(d);

  // Two words of the propeller types that start on their second engine mode.
  const bool secondMode = d->flightModelType == 1 || d->flightModelType == 4;
  in.reserved1[0] = secondMode ? 2 : 0;
  s.reserved1 = secondMode ? 2.0f : 0.0f;
  in.speedBrake = 0;

  for (pelObject* o : {d->object ? &d->object->object : nullptr, &d->view.object}) {
    if (!o) continue;
    o->x = position[0];
    o->y = position[1];
    o->z = position[2];
    o->pitch = static_cast<uint16_t>(angles[0]);
    o->yaw = static_cast<uint16_t>(angles[1]);
    o->roll = static_cast<uint16_t>(angles[2]);
  }
  s.position[0] = static_cast<float>(position[2] * FM_FEET_PER_UNIT);
  s.position[1] = static_cast<float>(-static_cast<double>(position[0]) * FM_FEET_PER_UNIT);
  s.position[2] = static_cast<float>(-static_cast<double>(position[1]) * FM_FEET_PER_UNIT);
  s.pitch = static_cast<float>(-angles[0] * FM_RADIANS_PER_ANGLE_UNIT);
  s.heading = static_cast<float>(angles[1] * FM_RADIANS_PER_ANGLE_UNIT);
  s.bank = static_cast<float>(angles[2] * FM_RADIANS_PER_ANGLE_UNIT);
  PlaceCockpit(d);

  fmStepLength = 0.016f;
  RunModel(d, FM_MODE_RESET);
  PlayerCommon_AfterFlightStep_(d);

  // The jet's object is the collidable kind of its class; its tick starts here.
  if (d->object) {
    auto* collider = reinterpret_cast<CollisionObject*>(d->object);
    std::memcpy(collider->previousPosition, position, sizeof collider->previousPosition);
  }
  d->headingHold = s.heading;

  for (uint32_t contrail : d->contrails) {
    contrailSetParameters_(1, 16, 4);
    if (!PlayerCommon_IsLiveId(contrail)) continue;
    const uint16_t heap = OM_HeapIndexOf(contrail);
    OM_Send(contrail, OMSlot::Setup, reinterpret_cast<OM_Word>(position), 0);
    if (_OM_HandlerHeap[heap].objectClass->flags & OCF_COLLIDABLE)
      _colAddMe(reinterpret_cast<CollisionObject*>(OM_Object3DOf(_OM_HandlerHeap[heap].data)));
  }
}

void PlayerCommon_StepFlightModel_(PlayerData* d, int32_t tick) {
  if (!d) return;
  FlightInputs& in = d->inputs;
  AircraftState& s = d->state;
  const int32_t pilotRoll = in.rollInput, pilotPitch = in.pitchInput;
  const bool onGround = OnGround(d);
  bool limited = false, held = false;
  float throttles[FM_MAX_ENGINES] = {};
  if (onGround) {
    // On the wheels the stick cannot push the nose into the ground.
    if (in.pitchInput < 0) in.pitchInput = 0;
    // Braked, the engines are held near idle; a downed jet's are cut.
    if (d->wheelBrakes == 1 || bPlayerCommon_IsDown_(d)) {
      const float limit = d->wheelBrakes == 1 ? kGroundThrottleLimit : 0.0f;
      limited = true;
      for (int e = 0; e < FM_MAX_ENGINES; ++e) {
        throttles[e] = in.throttle[e];
        if (in.throttle[e] > kGroundThrottleLimit) in.throttle[e] = limit;
      }
    }
    // Without rudder the nose wheel holds the heading the jet had.
    if (in.rudderInput == 0) {
      double x = static_cast<float>(d->headingHold - s.heading) * 0.3183098862;
      if (x < -1.0) x += 2.0;
      else if (x > 1.0) x -= 2.0;
      const double y = x * 18000.0;
      if (y > -100.0 && y < 100.0) {
        in.rudderInput = Trunc(y);
        held = true;
      }
    } else {
      d->headingHold = s.heading;
    }
  } else {
    d->headingHold = s.heading;
  }

  d->stepAccumulator += tick;
  while (d->stepAccumulator >= 16) {
    if (d->stepAccumulator > 16 && d->stepAccumulator < 32) {
      fmStepLength = static_cast<float>(d->stepAccumulator) / 1024.0f;
      d->stepAccumulator = 0;
    } else {
      fmStepLength = 0.015625f;
      d->stepAccumulator -= 16;
    }
    if (RunModel(d, FM_MODE_STEP) != 0) return;
    PlayerCommon_AfterFlightStep_(d);
    // The roll law writes its aileron command into the input; the pilot's
    // demand goes back for the next step.
    d->savedModelWord = in.rollInput;
    in.rollInput = pilotRoll;
  }

  if (onGround) {
    in.pitchInput = pilotPitch;
    if (limited)
      for (int e = 0; e < FM_MAX_ENGINES; ++e) in.throttle[e] = throttles[e];
  }
  if (held) in.rudderInput = 0;

  if (IsLocalPlayer(d)) TouchdownSounds(d);

  bool contact = false;
  for (int32_t w : s.wheelOnGround) contact = contact || w != 0;
  if (contact || 2 * static_cast<int64_t>(TypeOf(d).restHeight) >= d->heightAboveGround)
    d->stateBits |= PSB_ON_GROUND;
  else
    d->stateBits &= static_cast<uint16_t>(~PSB_ON_GROUND);
  const bool nowOnGround = OnGround(d);
  in.stoppedOnGround = nowOnGround && s.indicatedAirspeedKnots <= 20.0f ? 1 : 0;
  if (nowOnGround && s.indicatedAirspeedKnots < 1.0f && in.brakeLeg1 > 0.0f && in.brakeLeg2 > 0.0f &&
      in.ignition[0] == 0)
    d->stateBits |= PSB_PARKED;
  else
    d->stateBits &= static_cast<uint16_t>(~PSB_PARKED);
  PlayerCommon_LandingCheck_(d);
  PlayerCommon_RefillFeedTank_(d);
  PlayerCommon_AutoBrakes_(d);

  ShowModel(d);
}

void PlayerCommon_AfterFlightStep_(PlayerData* d) {
  if (!d) return;
  AircraftState& s = d->state;
  const FlightModelType& t = TypeOf(d);
  int32_t x, z;
  WorldXZ(s.position, &x, &z);
  // World y of the reference point standing on the terrain.
  const int32_t standing = pel::Sub32(PlayerCommon_AltitudeAboveGround_(d, x, z), t.restHeight);
  // A diverged altitude truncates to the integer indefinite; the sum keeps
  // 32-bit machine arithmetic instead of overflowing.
  const int32_t height = pel::Add32(standing, Trunc(FM_UNITS_PER_FOOT * s.position[2]));
  if (height >= 0) {
    d->heightAboveGround = height;
    d->heightAboveGroundFt = static_cast<float>(standing * FM_FEET_PER_UNIT + s.position[2]);
  } else {
    d->heightAboveGround = 0;
    d->heightAboveGroundFt = 0.0f;
    s.position[2] = static_cast<float>(-static_cast<double>(standing) * FM_FEET_PER_UNIT);
  }
  for (fmWheelGround& w : d->inputs.wheelGround) {
    WorldXZ(w.wheelPosition, &x, &z);
    const int32_t g = PlayerCommon_AltitudeAboveGround_(d, x, z);
    w.groundHeight = static_cast<float>(-static_cast<double>(g) * FM_FEET_PER_UNIT);
    const int32_t point[3] = {x, g, z};
    double n[3];
    PlayerCommon_TerrainNormal_(point, n);
    w.groundNormal[0] = static_cast<float>(n[2]);
    w.groundNormal[1] = static_cast<float>(-n[0]);
    w.groundNormal[2] = static_cast<float>(n[1]);
  }
  RunModel(d, FM_MODE_AFTER_STEP);
}

void PlayerCommon_TerrainNormal_(const int32_t* p, double* out) {
  if (!_HeightData || !_HeightTable) {
    // No mission loaded: the ground is level, as HeightAt gives it.
    out[0] = 0.0;
    out[1] = 1.0;
    out[2] = 0.0;
    return;
  }
  constexpr uint32_t kCells = PEL_HEIGHT_GRID * PEL_HEIGHT_GRID;
  const uint32_t c0 = static_cast<uint32_t>((p[2] / 65536) * PEL_HEIGHT_GRID + p[0] / 65536);
  auto h = [](uint32_t c) { return static_cast<double>(_HeightTable[_HeightData[c % kCells]]); };
  const dVector u = {65536.0, h(c0) - h(c0 + 513), 65536.0};
  const dVector v = {-65536.0, h(c0 + 1) - h(c0 + 512), 65536.0};
  dVector n, unit;
  dVectorCross_(&v, &u, &n);
  dVectorNormalise_(&n, &unit);
  out[0] = unit.x;
  out[1] = unit.y;
  out[2] = unit.z;
}

void PlayerCommon_GEffects_(PlayerData* d, int32_t tick, float altitudeFactor) {
  if (!d) return;
  float k = 1.0f;
  if (altitudeFactor > 25000.0f) k = 4.0f;
  else if (altitudeFactor > 6000.0f) k = 1.0f + 3.0f * (altitudeFactor - 6000.0f) / 19000.0f;

  const float g = d->state.normalLoadFactor;
  int32_t& acc = d->gAccumulator;
  if (g >= d->gPositiveLimit) {
    acc = std::min(Trunc(acc + (g - d->gPositiveLimit) * static_cast<float>(tick) * k), 61440);
  } else if (g <= d->gNegativeLimit) {
    acc = std::max(Trunc(acc + (g - d->gNegativeLimit) * static_cast<float>(tick) * k), -61440);
  } else if (acc != 0) {
    const int32_t recovery = 15 * tick / Trunc(k);
    acc = acc > 0 ? std::max(acc - recovery, 0) : std::min(acc + recovery, 0);
  }

  // A jet whose type was never loaded has no divisor: no effect rather than
  // a division by zero.
  const int32_t level = d->gDivisor ? static_cast<int32_t>(static_cast<int64_t>(acc) * 256 / d->gDivisor) : 0;
  if (level > 255) {
    if (d->unconscious == 0) {
      d->unconscious = 1;
      acc = pel::Add32(acc, 15000);
    }
    d->redOut = 0;
    d->blackOut = 255;
  } else if (level < -255) {
    if (d->unconscious == 0) {
      d->unconscious = 1;
      acc = pel::Sub32(15000, acc);
      d->redOut = 0;
      d->blackOut = 255;
    } else {
      d->redOut = 255;
      d->blackOut = 0;
    }
  } else {
    if (level > -100 && level < 100 && d->unconscious == 1) d->unconscious = 0;
    d->redOut = static_cast<uint8_t>(level >= 0 ? 0 : -level);
    d->blackOut = static_cast<uint8_t>(level >= 0 ? level : 0);
  }
}

// The contrails are objects of the world: they are fed from the pose and load
// factor the jet's tick has just published, the same on every machine. The
// flight model and the view object that shows it may have run ahead of the
// world by a different number of ticks on each machine.
void PlayerCommon_UpdateContrails_(PlayerData* d) {
  if (!d) return;
  const int32_t intensity = std::min(Trunc((std::fabs(d->publishedLoadFactor) - 1.0f) * 64.0f), 255);
  int32_t matrix[9];
  PELGENERATE3DMATRIX(matrix, d->publishedPose.angles);
  const int32_t* at = d->publishedPose.position;
  for (int side = 0; side < 2; ++side) {
    if (!PlayerCommon_IsLiveId(d->contrails[side])) continue;
    int32_t point[3] = {d->contrailPoints[side][0], d->contrailPoints[side][1], d->contrailPoints[side][2]};
    PELROTATEVECTOR(point, matrix);
    point[0] = pel::Add32(point[0], at[0]);
    point[1] = pel::Add32(point[1], at[1]);
    point[2] = pel::Add32(point[2], at[2]);
    OM_Send(d->contrails[side], OMSlot::ContrailPoint, reinterpret_cast<OM_Word>(point), intensity);
  }
}

}  // extern "C"
