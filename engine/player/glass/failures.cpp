// The jet's system failures: clearing, one system, all systems, and a hit's
// damage spread over random systems.
#include "engine/player/glass/failures.h"

#include "engine/net/controls_services.h"
#include "engine/player/player_common.h"
#include "engine/units/weapons/flight_helpers.h"
#include "engine/view/game_view.h"

namespace {

// How each system fails: requested through selection bit `bit` of the local
// pilot's controls record (bit >= 0), or set at once with `also` ORed into
// the change word (or bit 31 of the control word for the targeting
// computer); `message` is told to the local pilot by a hit (0: none).
struct SystemFailure {
  int8_t bit;
  uint32_t also;
  int16_t message;
};

constexpr uint32_t kControlWordBit = 0x80000000u;  // marks `also` for the control word

constexpr SystemFailure kSystems[PLAYER_FAILURE_WORDS] = {
    {3, 0, 128},  {11, 0, 129}, {-1, 1u << 0, 134}, {-1, 1u << 1, 0}, {-1, 1u << 1, 0},
    {-1, 1u << 2, 133}, {-1, 0, 132}, {10, 0, 0}, {1, 0, 131}, {0, 0, 131},
    {2, 0, 131},  {12, 0, 137}, {4, 0, 136}, {5, 0, 136}, {6, 0, 136},
    {-1, 0, 0},   {-1, 0, 0},   {-1, 0, 0},  {-1, 0, 0},  {-1, 0, 0},
    {-1, 0, 0},   {-1, 0, 0},   {-1, 0, 0},  {-1, 0, 0},  {8, 0, 130},
    {-1, kControlWordBit, 135}, {7, 0, 0}, {-1, 1u << 6, 0}, {-1, 1u << 5, 0}, {-1, 1u << 4, 0},
    {-1, 0, 0},   {-1, 0, 0},   {-1, 0, 0},  {-1, 0, 0},
};

bool IsLocalJet(const PlayerData* d) { return d && d->object && d->object->owner == GameView_LocalPlayerId_(); }

// The local pilot's controls record of the flight, if any: it sends on
// while the flight's window is in the background, and a hit then must ask
// for its failures all the same.
Controls* FlightControls() {
  GameView* view = GameView_FlightView;
  return view ? view->controls : nullptr;
}

}  // namespace

extern "C" {

void QorPlayer_ClearFailures_(uint32_t* failures) {
  for (int i = 0; i < PLAYER_FAILURE_WORDS; ++i) failures[i] = 0;
}

void QorPlayer_FailSystem_(int32_t system, uint32_t* failures, PlayerData* d) {
  if (system < 0 || system >= PLAYER_FAILURE_WORDS) return;
  const SystemFailure& f = kSystems[system];
  if (f.bit >= 0) {
    // Only the pilot's own machine asks; every machine sets the flag when
    // the controls record carrying the request is played.
    if (!IsLocalJet(d)) return;
    Controls* controls = FlightControls();
    if (!controls) return;
    Controls_SetSelection_(controls, 1, static_cast<uint32_t>(f.bit), 1);
    if (system == FAIL_AUTOPILOT && d->autopilot.apMode != 0) Controls_SetSelection_(controls, 2, 19, 3);
    return;
  }
  failures[system] = 1;
  if (!d) return;
  if (f.also == kControlWordBit) d->controlWord |= kControlWordBit;
  else d->changeWord |= f.also;
}

void QorPlayer_FailAllSystems_(uint32_t* failures, PlayerData* d) {
  for (int32_t system = 0; system < PLAYER_FAILURE_WORDS; ++system) QorPlayer_FailSystem_(system, failures, d);
  if (d) PlayerCommon_NotifyLocal_(d, FAIL_ALL_MESSAGE);
}

void QorPlayer_DamageSystems_(uint32_t* failures, int32_t amount, PlayerData* d) {
  if (amount <= 0) {
    if (amount == -999) QorPlayer_FailAllSystems_(failures, d);
    return;
  }
  const int32_t draws = amount / 10 + 2;
  for (int32_t i = 0; i < draws; ++i) {
    const auto r = static_cast<int32_t>(iRandomUpTo_(34));
    if (r >= FAIL_ALL) {
      QorPlayer_FailAllSystems_(failures, d);
      return;
    }
    if (failures[r]) continue;
    QorPlayer_FailSystem_(r, failures, d);
    if (kSystems[r].message && d) PlayerCommon_NotifyLocal_(d, kSystems[r].message);
  }
}

}  // extern "C"
