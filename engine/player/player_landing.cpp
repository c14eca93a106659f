// The jet's fuel tanks, wheel brakes and gear, and the judgement of every
// tick on the ground: crashed, landed on an airfield, or put down away from
// one with a broken gear leg.
#include <cmath>

#include "engine/objects/dvector_maths.h"
#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/player_common.h"
#include "engine/player/player_flight.h"
#include "engine/view/render/renderer_links.h"

namespace {

// Turns tank fill fractions into fuel, and wheel, gear and speed readings into brake commands and
// damage bits, all held in one PlayerData. Setting a fill rebuilds the feed tank and the transfer
// pool; the refill step then moves fuel from pool to feed as room appears. The gear toggles, the
// brakes and the landing check share the gear state, so a broken leg changes what later calls
// decide. Every exported function does nothing on a null jet.
constexpr float kTenDegrees = 0.1745329252f;
constexpr float kTwentyDegrees = 0.3490658504f;
constexpr float kFortyDegrees = 0.6981317008f;
constexpr float kThreeHundredTwentyDegrees = 5.585053606f;
constexpr uint32_t kAirfieldRange = 200000;

constexpr int kNose = 0, kLeg1 = 1, kLeg2 = 2;

const float* Capacities(const PlayerData* d) {
  const int32_t t = d->flightModelType;
  // A type outside the table falls back to entry 0, so the index stays in bounds.
  return flightModelTypes[t >= 0 && t < FLIGHT_MODEL_TYPES ? t : 0].record.tankCapacity;
}

void ToggleLever(PlayerData* d, int leg) {
  // The levers are locked on the ground, so the pilot cannot fold the gear under a standing jet.
  if (!d || (d->stateBits & PSB_ON_GROUND)) return;
  d->inputs.gearLever[leg] = d->inputs.gearLever[leg] == 0 ? 1 : 0;
}

void Collapse(PlayerData* d, int leg) {
  // Clearing the position as well as the lever takes the leg away at once, so the automatic brakes
  // no longer see three extended legs.
  d->inputs.gearLever[leg] = 0;
  d->state.gearPosition[leg] = 0.0f;
}

}  // namespace

extern "C" {

void PlayerCommon_UpdateFuelWeight_(PlayerData* d) {
  if (!d) return;
  const float* capacity = Capacities(d);
  float* q = d->state.tankFuel;
  for (int i = 0; i < FM_TANKS; ++i) q[i] = d->tankFill[i] * capacity[i];
  // The pool replaces what it held: the fills, not the remaining fuel, count.
  float pool = q[5] + q[4];
  pool += q[6];
  pool += q[2];
  pool += q[3];
  d->transferPool = pool;
  // Tanks 2 to 6 now live in the pool and are emptied to avoid counting their fuel twice; tank 1
  // keeps its own and enters neither pool nor total.
  for (int i = 2; i < FM_TANKS; ++i) q[i] = 0.0f;
  d->state.totalFuel = q[0];
}

void PlayerCommon_SetTankFill_(PlayerData* d, int8_t tank, float percent) {
  // The index is a signed byte; only the seven tanks exist.
  if (!d || tank < 0 || tank >= FM_TANKS) return;
  d->tankFill[tank] = percent * 0.01f;
  // Every tank is rebuilt from its fill, so changing one also undoes what the feed tank has
  // burned.
  PlayerCommon_UpdateFuelWeight_(d);
}

void PlayerCommon_RefillFeedTank_(PlayerData* d) {
  if (!d) return;
  float& feed = d->state.tankFuel[0];
  const float room = Capacities(d)[0] - feed;
  // Gaps of half a unit or less are left alone. With room for 100 and 60 in the pool, the feed
  // gains 60 and the pool ends at zero.
  if (!(room > 0.5f)) return;
  if (d->transferPool >= room) {
    feed += room;
    d->transferPool -= room;
  } else {
    feed += d->transferPool;
    d->transferPool = 0.0f;
  }
  d->state.totalFuel = feed;
}

void PlayerCommon_AutoBrakes_(PlayerData* d) {
  if (!d) return;
  const AircraftState& s = d->state;
  float brake = 0.0f;
  const float extended = s.gearPosition[0] + s.gearPosition[1] + s.gearPosition[2];
  const bool contact = s.wheelOnGround[0] || s.wheelOnGround[1] || s.wheelOnGround[2];
  if (d->wheelBrakes && extended == 3.0f && contact) {
    // The line from main leg 2 to the nose against the terrain under it.
    const fmWheelGround& nose = d->inputs.wheelGround[kNose];
    const fmWheelGround& main = d->inputs.wheelGround[kLeg2];
    const dVector a = {static_cast<double>(nose.wheelPosition[1] - main.wheelPosition[1]),
                       static_cast<double>(nose.wheelPosition[2] - main.wheelPosition[2]),
                       static_cast<double>(nose.wheelPosition[0] - main.wheelPosition[0])};
    // Both vectors share the horizontal run and differ only in height, so their angle is the jet's
    // tilt against the ground; a larger cosine means a smaller tilt.
    const dVector b = {a.x, static_cast<double>(nose.groundHeight - main.groundHeight), a.z};
    if (dVectorCosAngle_(&a, &b) > d->levelCosine) {
      const int64_t span = d->autoBrakeSpan;
      int64_t knots = fmTrunc_(s.trueAirspeedKnots);
      knots = knots < 0 ? 0 : knots > span ? span : knots;
      // Braking grows as the jet slows: with span 100 and minimum 20, 25 knots gives 75 * 80 / 100
      // + 20 = 80, and standstill gives 100.
      if (span > 0)
        brake = static_cast<float>((span - knots) * (100 - d->autoBrakeMinimum) / span + d->autoBrakeMinimum);
    }
  }
  // Written on every call, so the brakes release as soon as a condition fails.
  d->inputs.brakeLeg1 = d->inputs.brakeLeg2 = brake;
}

void PlayerCommon_LandingCheck_(PlayerData* d) {
  if (!d) return;
  uint16_t& bits = d->stateBits;
  // A jet with a broken gear leg cannot fly away.
  if ((bits & PSB_GEAR_COLLAPSE) && d->heightAboveGround > 50) bits |= PSB_CRASHED;
  if (!(bits & PSB_ON_GROUND) || (bits & PSB_NO_LANDSCAPE_COLLISIONS)) return;

  const AircraftState& s = d->state;
  const float pitch = s.pitch, roll = s.bank;
  const bool noseDown = d->inputs.gearLever[kNose] != 0;
  if (d->heightAboveGround < 0) bits |= PSB_CRASHED;
  if (s.verticalSpeed >= -0.5f) {
    if (!noseDown || pitch < -kTenDegrees) bits |= PSB_CRASHED;
  } else if (!noseDown || s.indicatedAirspeedKnots > 300.0f || pitch > kTwentyDegrees || pitch < -kTenDegrees) {
    bits |= PSB_CRASHED;
  }

  // This comes after the crash tests above: an airfield spares the legs but does not excuse a hard
  // landing.
  if (idPlayerCommon_PlacedBeaconNear_(d, kAirfieldRange) != OM_NO_OBJECT) return;  // on an airfield

  if (std::fabs(pitch) > kTwentyDegrees || (roll > kFortyDegrees && roll < kThreeHundredTwentyDegrees) ||
      rendererIsSea_(d->view.object.x, d->view.object.z)) {
    bits |= PSB_CRASHED;
    return;
  }
  // Bank runs from 0 to a full turn and the middle range has already crashed, so a large value
  // here means a slight roll the other way: 350 degrees breaks leg 1, 10 degrees leg 2.
  const bool rolled = roll >= kFortyDegrees;
  if (pitch < 0.0f) {
    Collapse(d, kNose);
    Collapse(d, rolled ? kLeg1 : kLeg2);
    bits |= rolled ? 0x80 : 0x20;
  } else {
    Collapse(d, rolled ? kLeg1 : kLeg2);
    bits |= rolled ? 0x100 : 0x40;
  }
}

void PlayerCommon_ToggleWheelBrakes_(PlayerData* d) {
  if (d) d->wheelBrakes = d->wheelBrakes == 0 ? 1 : 0;
}

void PlayerCommon_ToggleGearNose_(PlayerData* d) { ToggleLever(d, kNose); }
void PlayerCommon_ToggleGearLeg1_(PlayerData* d) { ToggleLever(d, kLeg1); }
void PlayerCommon_ToggleGearLeg2_(PlayerData* d) { ToggleLever(d, kLeg2); }

}  // extern "C"
