// Stand-ins for the flight-model driving of the player's jet until it lands:
// the load runs the Qor's model and gives the view object the shape, the
// reset makes the ground or air start the jet's set-up relies on, and the
// controls handler does nothing.
#include <cmath>
#include <cstring>

#include "engine/objects/collision.h"
#include "engine/objects/dvector_maths.h"
#include "engine/player/player_common.h"
#include "engine/player/player_flight.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"

namespace {

// Loads the flight model of the player's jet and then places the jet for a start, on the ground or
// in the air. The load runs the model in its load mode and notes the height at which it rests. The
// reset does nothing until a load has succeeded; then it sets inputs, state and both objects to
// one pose and runs the model in its reset mode. World positions are in centimetres with y growing
// downwards, while the model works in feet with its third axis upwards.
FlightModelRecord qorRecord;
bool qorLoaded = false;
int32_t qorRestHeight = 0;
constexpr int32_t kWheelHeight = 200;

int32_t Trunc(double v) { return static_cast<int32_t>(v); }

// Zeroed first, so a point the lookup leaves unwritten reads as the object's origin.
void PointOrZero(pelObject* object, const char* name, int32_t* out) {
  out[0] = out[1] = out[2] = 0;
  PELGETPOINTPOSITION(object, name, out);
}

}  // namespace

extern "C" {

void PlayerCommon_LoadFlightModel_(PlayerData* d, uint32_t, int32_t type, const char* shape) {
  std::memset(&d->inputs, 0, sizeof d->inputs);
  std::memset(&d->state, 0, sizeof d->state);
  fmStepLength = 0.016f;
  fmBasePath = "FlightModels\\Qor\\Qor";
  // A failed load stops here with inputs and state already zeroed, the rest of the player data
  // untouched and qorLoaded as it was.
  if (aircraftPhysics_(&d->inputs, &d->state, &qorRecord, FM_MODE_LOAD) != 0) return;
  qorLoaded = true;
  // Feet to centimetres: a model height of 5 ft gives 152.4, cut to 152.
  qorRestHeight = Trunc(d->state.position[2] * 30.48);

  d->deathBits = 0;
  d->redOut = d->blackOut = 0;
  d->gAccumulator = 0;
  d->unconscious = 0;
  d->formationLeader = OM_NO_OBJECT;
  d->stepAccumulator = 0;
  d->heightAboveGround = 0;
  d->heightAboveGroundFt = 0.0f;
  d->beaconRange = 1850000;
  d->nearestBeacon = OM_NO_OBJECT;
  d->beaconDistance = d->beaconRange;
  d->flightModelType = static_cast<int8_t>(type);
  // Clears the low nine state bits and keeps the upper seven.
  d->stateBits &= static_cast<uint16_t>(~0x1FFu);
  d->wheelBrakes = 0;
  d->autoBrakeMinimum = 10;
  d->autoBrakeSpan = 200;
  d->levelCosine = std::cos(3.0 * 0.01745329252);
  d->gNegativeLimit = -1.0f;
  d->gPositiveLimit = 6.0f;
  d->gDivisor = 15000;
  d->savedModelWord = 0;
  PlayerCommon_ClearPlayerTable_();
  d->headingHoldOn = 0;
  d->headingHold = 0.0f;

  std::memset(&d->view, 0, sizeof d->view);
  // The shape has to be set after the view is zeroed and before the named points are read from it.
  OM_bSetObjectShape_(&d->view.object, shape);
  OM_bSetObjectShape_(&d->object->object, shape);
  d->contrails[0] = d->contrails[1] = OM_NO_OBJECT;
  PointOrZero(&d->view.object, "L_CONT", d->contrailPoints[0]);
  PointOrZero(&d->view.object, "R_CONT", d->contrailPoints[1]);
  PointOrZero(&d->view.object, "CKPTPOS", d->cockpitPoint);
  for (int i = 0; i < 3; ++i) {
    d->touchdown[i] = 0;
    d->touchdownSounds[i] = nullptr;
  }
}

void PlayerCommon_ResetFlightModel_(PlayerData* d, int32_t* position, const int16_t* angles, float speed) {
  if (!qorLoaded) return;
  d->deathBits &= static_cast<uint8_t>(~1u);
  // The rest height cancels out on a ground start: with terrain at 0 and a rest height of 150,
  // ground is -50 and the jet is put at -50 - 150 = -200, which is kWheelHeight above the terrain.
  const int32_t ground = HeightAt(position[0], position[2]) - (kWheelHeight - qorRestHeight);
  FlightInputs& in = d->inputs;
  AircraftState& s = d->state;
  // As y grows downwards, this holds for anything lower than 100 m above ground, and for a jet
  // without forward speed at any height.
  const bool groundStart = ground - 10000 < position[1] || speed <= 0.0f;
  if (groundStart) {
    d->stateBits = static_cast<uint16_t>((d->stateBits | PSB_ON_GROUND) & ~PSB_PARKED);
    s.trueAirspeedKnots = 0.0f;
    in.throttle[0] = in.throttle[1] = 0.0f;
    in.boostStage[0] = in.boostStage[1] = 0;
    // Written back through the caller's pointer; the objects, the model and the cockpit point
    // below all use the corrected height.
    position[1] = ground - qorRestHeight;
  } else {
    d->stateBits = static_cast<uint16_t>(d->stateBits & ~(PSB_ON_GROUND | PSB_PARKED));
    s.trueAirspeedKnots = speed == 0.0f ? 200.0f : speed;
    in.throttle[0] = 60.0f;
    in.boostStage[0] = 0;
  }
  in.brakeLeg1 = in.brakeLeg2 = groundStart ? 100.0f : 0.0f;
  for (int leg = 0; leg < FM_LEGS; ++leg) {
    in.gearLever[leg] = groundStart ? 1 : 0;
    s.gearPosition[leg] = groundStart ? 1.0f : 0.0f;
    s.wheelOnGround[leg] = groundStart ? 1 : 0;
    d->touchdown[leg] = groundStart ? 1 : 0;
  }
  in.ignition[0] = in.ignition[1] = 4;
  d->wheelBrakes = groundStart ? 1 : 0;
  in.reserved0 = groundStart ? 1 : 0;
  in.rollInput = in.pitchInput = in.rudderInput = 0;
  d->savedModelWord = 0;
  d->stateBits = static_cast<uint16_t>(d->stateBits & ~PSB_CRASHED);
  in.speedBrake = 0;

  for (pelObject* o : {&d->object->object, &d->view.object}) {
    o->x = position[0];
    o->y = position[1];
    o->z = position[2];
    o->pitch = static_cast<uint16_t>(angles[0]);
    o->yaw = static_cast<uint16_t>(angles[1]);
    o->roll = static_cast<uint16_t>(angles[2]);
  }
  constexpr double kFeet = 0.0328083989;
  // The axes change places: model x is world z, model y is minus world x, model z is minus world
  // y.
  s.position[0] = static_cast<float>(position[2] * kFeet);
  s.position[1] = static_cast<float>(-position[0] * kFeet);
  s.position[2] = static_cast<float>(-position[1] * kFeet);
  // A full turn is 65536 angle units, so 16384 becomes about 1.5708 radians; pitch alone changes
  // sign.
  s.pitch = static_cast<float>(-angles[0] * 9.587672517e-05);
  s.heading = static_cast<float>(angles[1] * 9.587672517e-05);
  s.bank = static_cast<float>(angles[2] * 9.587672517e-05);
  int32_t eye[3] = {d->cockpitPoint[0], d->cockpitPoint[1], d->cockpitPoint[2]};
  vectorRotateByAngles_(eye, angles);
  for (int i = 0; i < 3; ++i) d->cockpitWorld[i] = position[i] + eye[i];
  fmStepLength = 0.016f;
  // Runs once inputs and state are complete, since the model starts from them.
  aircraftPhysics_(&in, &s, &qorRecord, FM_MODE_RESET);
  d->heightAboveGround = 0;
  d->heightAboveGroundFt = 0.0f;
  // Previous and current position agree, so the jump to the start does not count as movement.
  std::memcpy(reinterpret_cast<CollisionObject*>(d->object)->previousPosition, position, 3 * sizeof(int32_t));
  d->headingHold = s.heading;
}

void QorPlayer_ControlHandler_(void*, int32_t, const uint8_t*, int32_t) {}

}  // extern "C"
