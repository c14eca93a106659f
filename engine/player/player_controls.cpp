// The controls handler of the player's jet: the one place where a player's
// controls enter the simulation. The lockstep layer runs it once per tick and
// jet with that tick's controls record; every machine of a game runs it with
// the same records, so it reads nothing but the jet's data, the record and
// the tick length, and the mission as it was placed (the terrain, the
// runway beacons): a jet may run ahead of the world on one machine and not
// on another, so nothing the world's ticks write may steer it (the jet's
// side is the one it was set up with, the beacon search is its own).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/controls/controls.h"
#include "engine/net/controls_record.h"
#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/player_common.h"
#include "engine/player/player_flight.h"
#include "engine/player/player_neighbours.h"
#include "engine/player/player_plane.h"
#include "engine/view/overlay/notify.h"
#include "pel/core/bytes.h"

namespace {

// The record: throttle, ailerons, elevators, rudder bytes, then the switch
// word and the action word.
constexpr int kThrottle = 0, kAilerons = 1, kElevators = 2, kRudder = 3;
constexpr int kSwitchWord = 4, kActionWord = 8;
constexpr uint8_t kNoThrottle = 0xFF;

constexpr uint32_t Bit(int n) { return 1u << n; }
constexpr uint32_t Bits(int first, int last) { return ((last == 31 ? 0u : Bit(last + 1)) - Bit(first)); }

// Switch-word bits this handler acts on.
constexpr int kEject = 4, kGear = 5, kWheelBrakes = 6, kAirbrake = 7, kSwitched = 8, kIgnition = 22,
              kLandscape = 27, kRefuel = 30, kEndOfGame = 31;
// Bits the autopilot takes from the pilot while it flies.
constexpr uint32_t kAutopilotMasked = Bits(5, 8) | Bit(10) | Bits(22, 27);
// Bits consumed here, cleared before the block goes to the tick.
constexpr uint32_t kConsumed = Bits(5, 9) | Bit(22) | Bit(27) | Bit(30);
// Bits a record keeps for the further ticks it covers (buttons held).
constexpr uint32_t kHeld = Bit(0) | Bit(1) | Bits(5, 10) | Bits(22, 27) | Bit(30);

// Mission area on x and z.
constexpr int32_t kAreaLow = 12 * 65536, kAreaHigh = 500 * 65536;

// Sound channel of the alarm (sound class 5) among the jet's sounds.
constexpr int kAlarmChannel = 11;

// Notices.
constexpr int32_t kNoticeReturning = 92, kNoticeRestored = 93, kNoticeLevel = 94, kNoticeLanding = 95,
                  kNoticeNoIls = 96, kNoticeAutopilotOff = 97, kNoticeOnGround = 155;

// Action bits 0 to 12 and the failure words they set, with the control-word
// or change-word bit that goes with them (-1 none).
struct FailureRequest {
  int failure;
  int controlBit;
  int changeBit;
};
constexpr FailureRequest kFailureRequests[13] = {
    {FAIL_AILERONS, -1, -1},  {FAIL_RUDDER, -1, -1},       {FAIL_ELEVATORS, -1, -1}, {FAIL_ENGINE, 26, -1},
    {FAIL_NOSE_GEAR, 30, -1}, {FAIL_GEAR_LEG1, 30, -1},    {FAIL_GEAR_LEG2, 30, -1}, {26, -1, 3},
    {FAIL_FLY_BY_WIRE, 28, -1}, {-1, -1, -1},              {FAIL_AIRBRAKES, -1, 7},  {FAIL_FUEL_LEAK, 27, -1},
    {FAIL_OXYGEN, 29, -1},
};

int32_t Trunc(double v) { return fmTrunc_(v); }

bool NoPilot(const PlayerData* d) { return (d->publishedFlags & PPF_NO_PILOT) != 0; }
bool Failed(const PlayerData* d, int failure) { return d->failures[failure] != 0; }

// The throttle byte that gives the jet's present throttle and afterburner.
uint8_t ThrottleByte(const PlayerData* d) {
  return static_cast<uint8_t>(Trunc(static_cast<float>(d->inputs.boostStage[0]) + d->inputs.throttle[0]));
}

void KeepLastInputs(const PlayerData* d, uint8_t* rec) {
  rec[kThrottle] = ThrottleByte(d);
  rec[kAilerons] = static_cast<uint8_t>(d->inputs.rollInput);
  rec[kElevators] = static_cast<uint8_t>(d->inputs.pitchInput);
  rec[kRudder] = static_cast<uint8_t>(d->inputs.rudderInput);
}

void ApplyThrottleAndStick(PlayerData* d, uint8_t* rec) {
  const auto t = static_cast<int8_t>(rec[kThrottle]);
  if (t < 0) return;  // no input this tick
  FlightInputs& in = d->inputs;
  if (Failed(d, FAIL_ENGINE)) {
    in.throttle[0] = 0.0f;
    in.boostStage[0] = 0;
  } else if (t > 100) {
    in.throttle[0] = 100.0f;
    in.boostStage[0] = t - 100;
  } else {
    in.throttle[0] = t;
    in.boostStage[0] = 0;
  }
  const uint8_t mode = d->autopilot.apMode;
  if (mode == AP_RETURN || mode == AP_FIXED) {
    in.rollInput = static_cast<int8_t>(rec[kAilerons]);
    in.pitchInput = static_cast<int8_t>(rec[kElevators]);
    in.rudderInput = static_cast<int8_t>(rec[kRudder]);
  } else {
    const bool fbw = Failed(d, FAIL_FLY_BY_WIRE);
    if (!Failed(d, FAIL_AILERONS) && !fbw) in.rollInput = static_cast<int8_t>(rec[kAilerons]);
    // On the wheels the stick cannot push the nose down.
    const int32_t* wheels = d->state.wheelOnGround;
    if ((wheels[0] == 1 || wheels[1] == 1 || wheels[2] == 1) && static_cast<int8_t>(rec[kElevators]) < 0)
      rec[kElevators] = 0;
    if (!Failed(d, FAIL_ELEVATORS) && !fbw) in.pitchInput = static_cast<int8_t>(rec[kElevators]);
    if (!Failed(d, FAIL_RUDDER) && !fbw) in.rudderInput = static_cast<int8_t>(rec[kRudder]);
  }
  rec[kThrottle] = kNoThrottle;
}

// The autopilot writes the tick record's first three words; they are read
// from its bytes and written back when it is done.
struct AutopilotWords {
  explicit AutopilotWords(uint8_t* record) : rec(record) {
    for (int i = 0; i < 3; ++i) w[i] = pelGet32(rec + 4 * i);
  }
  ~AutopilotWords() {
    for (int i = 0; i < 3; ++i) pelPut32(rec + 4 * i, w[i]);
  }
  AutopilotWords(const AutopilotWords&) = delete;
  AutopilotWords& operator=(const AutopilotWords&) = delete;
  uint8_t* rec;
  uint32_t w[3];
};

bool InsideMissionArea(const int32_t* p) {
  return p[0] >= kAreaLow && p[0] <= kAreaHigh && p[2] >= kAreaLow && p[2] <= kAreaHigh;
}

void AutopilotRequest(PlayerData* d, uint32_t request, uint8_t* rec) {
  Autopilot* ap = &d->autopilot;
  if (request == 3) {
    d->publishedFlags |= PPF_NO_PILOT;
    d->stateBits &= static_cast<uint16_t>(~PSB_NO_LANDSCAPE_COLLISIONS);
    ap->apMode = AP_FIXED;
    return;
  }
  if (request != 1 && request != 2) return;
  if (NoPilot(d) || d->unconscious != 0 || !apMayStartReturn_(ap)) return;
  if (apIsOn_(ap)) {
    AutopilotWords words(rec);
    apOff_(ap, &d->state, &d->inputs, words.w);
    PlayerCommon_NotifyLocal_(d, kNoticeAutopilotOff);
  } else if (d->stateBits & PSB_ON_GROUND) {
    PlayerCommon_NotifyLocal_(d, kNoticeOnGround);
  } else if (request == 1) {
    ap->apMode = AP_LEVEL;
    PlayerCommon_NotifyLocal_(d, kNoticeLevel);
  } else if (apBeaconUsable_(idPlayerCommon_PlacedBeaconNear_(d, d->beaconRange), d->view.side)) {
    ap->apMode = AP_LANDING;
    PlayerCommon_NotifyLocal_(d, kNoticeLanding);
  } else {
    PlayerCommon_NotifyLocal_(d, kNoticeNoIls);
  }
}

// The pilot's switches, in bit order.
void Switches(PlayerData* d, uint32_t switches, uint32_t* actions) {
  FlightInputs& in = d->inputs;
  if (switches & Bit(kGear)) {
    if (d->state.trueAirspeedKnots < 300.0f || in.gearLever[0] == 1) {
      if (!Failed(d, FAIL_GEAR_LEG1)) PlayerCommon_ToggleGearLeg1_(d);
      if (!Failed(d, FAIL_GEAR_LEG2)) PlayerCommon_ToggleGearLeg2_(d);
      if (!Failed(d, FAIL_NOSE_GEAR)) PlayerCommon_ToggleGearNose_(d);
      const uint32_t masterMode = in.gearLever[0] == 1 ? 11 : 1;
      *actions = (*actions & ~Bits(24, 27)) | (masterMode << 24);
    }
  }
  if (switches & Bit(kWheelBrakes)) PlayerCommon_ToggleWheelBrakes_(d);
  if (switches & Bit(kAirbrake)) d->controlWord ^= PCW_AIRBRAKE;
  if (switches & Bit(kSwitched)) {
    d->controlWord ^= PCW_SWITCHED;
    in.switchedWord = (d->controlWord & PCW_SWITCHED) ? 1.0f : 0.0f;
  }
  if ((switches & Bit(kIgnition)) && !Failed(d, FAIL_ENGINE)) in.ignition[0] = in.ignition[0] == 0 ? 4 : 0;
  if (switches & Bit(kLandscape)) {
    const bool off = bPlayerCommon_ToggleLandscapeCollisions_(d) != 0;
    if (d->object && d->object->owner == GameView_LocalPlayerId_())
      UserNotify_AddMessage_(1, off ? "Player:  Landscape Collisions Off!" : "Player:  Landscape Collisions On!");
  }
  if (switches & Bit(kRefuel)) PlayerCommon_UpdateFuelWeight_(d);
}

// Two eject presses within 8000 ms commit the ejection; the tick carries it out.
void Eject(PlayerData* d, int32_t tick, uint32_t* switches) {
  if (d->controlWord & PCW_EJECT_ARMED) {
    d->ejectWindow += tick;
    if (d->ejectWindow > 8000) d->controlWord &= ~PCW_EJECT_ARMED;
  }
  if (!(*switches & Bit(kEject))) return;
  *switches &= ~Bit(kEject);
  if ((d->controlWord & PCW_EJECT_COMMITTED) || d->unconscious != 0) return;
  if (!(d->controlWord & PCW_EJECT_ARMED)) {
    d->ejectWindow = 0;
    d->controlWord |= PCW_EJECT_ARMED;
  } else {
    d->publishedFlags |= PPF_NO_PILOT;
    d->controlWord |= PCW_EJECT_COMMITTED;
    *switches |= Bit(kEject);
  }
}

void Failures(PlayerData* d, uint32_t actions) {
  for (int bit = 0; bit < 13; ++bit) {
    if (!(actions & Bit(bit))) continue;
    const FailureRequest& f = kFailureRequests[bit];
    if (f.failure >= 0) d->failures[f.failure] = 1;
    if (f.controlBit >= 0) d->controlWord |= Bit(f.controlBit);
    if (f.changeBit >= 0) d->changeWord |= Bit(f.changeBit);
    if (f.failure == FAIL_ENGINE) d->inputs.ignition[0] = 0;
  }
}

// The jet's current waypoint, in the tick: the pilot's step (Tab and
// Shift+Tab, carried by the controls record) wraps round the route; on its
// own it moves on by one, never past the last, once the jet has flown past it
// along its leg within 100000 units of it (what the HUD's steering cue shows
// as reached), which clears the pilot's change bit.
constexpr double kLegReach = 400000.0, kWaypointReach = 100000.0;

const int32_t* WaypointAt(const PlayerData* d, int32_t index) {
  return d->waypoints[std::clamp(index, 0, PLAYER_WAYPOINTS - 1)];
}

bool PastCurrentWaypoint(const PlayerData* d) {
  const int32_t current = d->currentWaypoint;
  const int32_t* b = WaypointAt(d, current);
  const int32_t* a = WaypointAt(d, current == 0 ? 1 : current - 1);
  const int32_t* p = p_PlayerCommon_Position_(d);
  const double ax = a[0], az = a[2], bx = b[0], bz = b[2], px = p[0], pz = p[2];
  const double lx = bx - ax, lz = bz - az, length2 = lx * lx + lz * lz;
  if (length2 == 0.0) return false;  // a leg without direction is flown to its end
  const double t = ((px - ax) * lx + (pz - az) * lz) / length2;
  const double across = std::fabs((px - ax) * lz - (pz - az) * lx) / std::sqrt(length2);
  return across < kLegReach && t >= 1.0 && std::hypot(bx - px, bz - pz) < kWaypointReach;
}

void Waypoints(PlayerData* d, uint32_t actions) {
  const int32_t count = d->waypointCount;
  const uint32_t step = (actions >> CONTROLS_WAYPOINT_SHIFT) & ((1u << CONTROLS_WAYPOINT_WIDTH) - 1);
  if ((step == CONTROLS_WAYPOINT_NEXT || step == CONTROLS_WAYPOINT_PREVIOUS) && count != 0) {
    const int32_t by = step == CONTROLS_WAYPOINT_NEXT ? 1 : -1;
    d->currentWaypoint = static_cast<uint8_t>((d->currentWaypoint + by + count) % count);
    d->controlWord |= PCW_WAYPOINT_CHANGED;
  } else if (PastCurrentWaypoint(d)) {
    if (static_cast<int32_t>(d->currentWaypoint) < count - 1) ++d->currentWaypoint;
    d->controlWord &= ~PCW_WAYPOINT_CHANGED;
  }
}

// The state bits as the tick block numbers them.
uint32_t StateFlags(uint16_t bits) {
  static constexpr uint16_t kOrder[8] = {0x01, 0x04, 0x08, 0x10, 0x20, 0x80, 0x40, 0x100};
  uint32_t flags = 0;
  for (int i = 0; i < 8; ++i)
    if (bits & kOrder[i]) flags |= Bit(i);
  return flags;
}

}  // namespace

extern "C" {

void QorPlayer_ControlHandler_(void* playerData, int32_t tick, uint8_t* record, int32_t length) {
  auto* d = static_cast<PlayerData*>(playerData);
  // A game message (tick 0) carries no tick to run.
  if (!d || tick == 0) return;
  // A record too short to hold the controls counts as no input, alike on
  // every machine, and is left as it is.
  alignas(uint32_t) uint8_t shortRecord[CONTROLS_TICK_RECORD_SIZE] = {kNoThrottle};
  uint8_t* rec = record && length >= static_cast<int32_t>(CONTROLS_TICK_RECORD_SIZE) ? record : shortRecord;

  PlayerTickBlock block{};
  const int32_t start[3] = {d->view.object.x, d->view.object.y, d->view.object.z};

  if (bPlayerCommon_IsDown_(d) || NoPilot(d)) KeepLastInputs(d, rec);

  uint32_t switches = pelGet32(rec + kSwitchWord);
  Autopilot* ap = &d->autopilot;
  if (apIsOn_(ap)) {
    switches &= ~kAutopilotMasked;
    pelPut32(rec + kSwitchWord, switches);
    {
      AutopilotWords words(rec);
      apStep_(ap, tick, &d->state, &d->inputs, start, idPlayerCommon_PlacedBeaconNear_(d, d->beaconRange),
              d->wheelBrakes, d->view.side, words.w);
    }
    switches = pelGet32(rec + kSwitchWord);
  } else {
    if (d->unconscious == 1) {
      rec[kThrottle] = ThrottleByte(d);
      rec[kAilerons] = 5;
      rec[kElevators] = static_cast<uint8_t>(-5);
      rec[kRudder] = 5;
      switches &= Bit(kEndOfGame);
    }
    if (NoPilot(d)) switches &= Bit(kEject) | Bit(kEndOfGame);
  }

  ApplyThrottleAndStick(d, rec);

  const bool inside = InsideMissionArea(start);
  SoundChannel* alarm = d->sounds[kAlarmChannel];
  if (!inside && apMayStartReturn_(ap)) {
    apStartReturn_(ap);
    if (alarm) smPlaySound_(alarm);
    PlayerCommon_NotifyLocal_(d, kNoticeReturning);
  } else if (inside && ap->apMode == AP_RETURN) {
    apStopReturn_(ap);
    if (alarm) smStopSound_(alarm);
    PlayerCommon_NotifyLocal_(d, kNoticeRestored);
  }

  uint32_t actions = pelGet32(rec + kActionWord);
  AutopilotRequest(d, (actions >> 19) & 3, rec);
  if (!NoPilot(d)) Switches(d, switches, &actions);
  Eject(d, tick, &switches);
  Failures(d, actions);

  d->flightTime += tick;
  block.time = static_cast<uint32_t>(d->flightTime);

  switches &= ~kConsumed;
  if (NoPilot(d)) switches &= Bit(kEject) | Bit(kEndOfGame);
  if (d->unconscious == 1) switches &= Bit(kEndOfGame);
  block.switchWord = switches;
  block.actionWord = actions;
  // The one-shot parts act once, however many ticks the record covers.
  pelPut32(rec + kActionWord, 0);
  pelPut32(rec + kSwitchWord, switches & kHeld);

  if (!Failed(d, FAIL_AIRBRAKES)) {
    int32_t& brake = d->inputs.speedBrake;
    if (d->controlWord & PCW_AIRBRAKE) {
      if (brake < 100) brake += 2;
    } else if (brake > 0) {
      brake -= 2;
    }
  }
  if (Failed(d, FAIL_FUEL_LEAK)) {
    const float leak = static_cast<float>(tick) * 0.02f;
    d->state.totalFuel = std::max(d->state.totalFuel - leak, 0.0f);
    d->state.tankFuel[0] = std::max(d->state.tankFuel[0] - leak, 0.0f);
  }

  const int32_t oldYaw = static_cast<int16_t>(d->view.object.yaw);
  PlayerCommon_StepFlightModel_(d, tick);
  if (!(d->controlWord & PCW_EJECT_COMMITTED))
    PlayerCommon_GEffects_(d, tick, Failed(d, FAIL_OXYGEN) ? d->state.position[2] : 1.0f);
  Waypoints(d, actions);

  const pelObject& v = d->view.object;
  block.position[0] = v.x;
  block.position[1] = v.y;
  block.position[2] = v.z;
  block.angles[0] = v.pitch;
  block.angles[1] = v.yaw;
  block.angles[2] = v.roll;
  block.flags = v.flags;
  block.speed = Trunc(d->state.trueAirspeedKnots * 514.0f);
  block.normalLoadFactor = d->state.normalLoadFactor;
  block.pilot = QorPlayer_PilotState_(d);
  const int32_t newYaw = static_cast<int16_t>(v.yaw);
  block.turnRate = static_cast<uint32_t>((newYaw - oldYaw) * 1024 / tick) & 0xFFFF;
  QorPlayer_FlightPath_(d, block.flightPathAngles, block.flightPathDirection);
  block.stateFlags = StateFlags(d->stateBits);
  QorPlayer_AfterburnerFlame_(d);
  if (d->tickQueue) ByteQueue_Push_(d->tickQueue, &block, sizeof block);

  PlayerArmament_UpdateReleasedMissiles_(d);
  PlayerArmament_UpdateReleasedBombs_(d);
  QorPlayer_AnimateModel_(d);
}

void QorPlayer_AfterburnerFlame_(PlayerData* d) {
  if (!d) return;
  const int32_t level = Trunc(d->state.engineSpeed[0] * 2.318181818181818);
  d->engineLevel = level;
  if (level > 230 && d->inputs.boostStage[0] > 0) {
    d->flameRamp = d->afterburnerFlame < 255 ? 4 : 0;
    d->afterburnerFlame = std::min(d->afterburnerFlame + 4, 255);
  } else {
    d->flameRamp = d->afterburnerFlame > 0 ? -4 : 0;
    d->afterburnerFlame = std::max(d->afterburnerFlame - 4, 0);
  }
  // A falling flame lets the afterburner light sound again.
  if (d->flameRamp < 0) d->controlWord &= ~PCW_AFTERBURNER_LIGHT;
}

}  // extern "C"
