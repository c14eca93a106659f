// The bombers at work over the ridge land: a raid on a target on the ground,
// and a transport's round from a runway and back.
#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <string>

#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/bomb.h"
#include "pel/fill/terrain.h"
#include "tools/ai/bomber_scenario.h"

namespace qorai {

namespace {

constexpr int32_t kTick = 40;
constexpr int kHeavyBomber = 2;
constexpr int kTransport = 1;
constexpr int32_t kRaidBombs = 8;

// Moves only through Step, so ms stays a multiple of kTick and the once-a-second tests on it are
// met exactly.
struct Clock {
  int32_t ms = 0;
  double Seconds() const { return ms / 1000.0; }
};

// One tick of the world, the events stamped with its time.
void Step(Clock& clock, BomberEvents& events) {
  clock.ms += kTick;
  events.timeMs = clock.ms;
  _OM_DoAI(kTick);
}

// Called once per tick, so it compares the states at the ends of ticks; a state entered and left
// within one tick does not show. `was` is the caller's variable and is brought up to date here.
void StateChange(ScenarioLines& lines, const Clock& clock, uint8_t& was, uint8_t now) {
  if (now != was)
    lines.Print("%6.2f bomber %s -> %s", clock.Seconds(), tyvBomberStateNames[was], tyvBomberStateNames[now]);
  was = now;
}

// The bombs in flight: where each was last seen.
std::map<ObjectId, std::array<int32_t, 3>> BombsInFlight() {
  // Keyed by the id stored in the bomb's object, not by heap index, so that the maps of two ticks
  // can be compared bomb by bomb.
  std::map<ObjectId, std::array<int32_t, 3>> bombs;
  // Only the active part of the heap is searched.
  for (uint16_t i = 0; i < OM_ActiveCount; ++i) {
    const OM_HeapEntry& e = _OM_HandlerHeap[i];
    // The class has to match before the data is read as BombData, since other classes lay out
    // theirs differently.
    if (e.objectClass != &bombClass) continue;
    const pelObject& o = OM_Object3DOf(e.data)->object;
    bombs[static_cast<BombData*>(e.data)->object->game.owner] = {o.x, o.y, o.z};
  }
  return bombs;
}

}  // namespace

int RunRaidScenario(double seconds, std::FILE* out, uint64_t* digest) {
  RidgeLand land;
  BomberEvents events;
  events.echo = out;
  const ObjectId log = CreateEventLog(&events);
  const int32_t targetAt[3] = {256 * kCell, kFlatY, 176 * kCell};
  const ObjectId target = CreateDummy(targetAt);
  // Ten cells short of the target with the same x, so a run on heading 0 (north) changes only z
  // and the error along the track is a plain difference in z.
  const int32_t start[3] = {256 * kCell, kFlatY - 300000, 166 * kCell};
  TyvBomberPlacement p = BomberPlacement(kHeavyBomber, BOMBER_LONE, start, 0);
  p.target = p.destination = target;
  p.missionObject = log;
  p.payloadLoad = kRaidBombs;
  p.payloadKind = BOMBER_PAYLOAD_BOMBS;
  const ObjectId bomber = CreateBomber(p);
  ScenarioLines lines(out);
  if (!BomberDataOf(bomber)) {
    lines.Print("no bomber could be made");
    return 1;
  }
  lines.Print("  time      state        to target  load  speed  height");
  // Read from the bomb table, so the limit for a hit follows a change of the table.
  const int32_t blast = static_cast<int32_t>(bombTypeRow_(9)->blastRadius);
  Clock clock;
  uint8_t state = BomberDataOf(bomber)->state;
  // The bombs as they were one tick ago. Comparing them with the present ones gives the releases
  // (new ids) and the bursts (missing ids), without any message from the bombs.
  std::map<ObjectId, std::array<int32_t, 3>> seen;
  int released = 0, burst = 0, nearest = INT32_MAX, shortOf = 0, past = 0;
  // The time is tested before the step, so the last tick may pass the end: for 2.5 seconds it is
  // the one at 2520.
  while (clock.ms < static_cast<int32_t>(seconds * 1000.0)) {
    Step(clock, events);
    const std::map<ObjectId, std::array<int32_t, 3>> now = BombsInFlight();
    for (const auto& [id, at] : now)
      if (!seen.count(id)) lines.Print("%6.2f bomb %d released", clock.Seconds(), ++released);
    // Done before the check that the bomber still exists, so the bursts of the tick in which it
    // vanishes still count. The position is that of the tick before, so the real burst may lie up
    // to one tick of flight further on.
    for (const auto& [id, at] : seen) {
      if (now.count(id)) continue;
      // Gone: it burst where it was last seen. Along the track (north) a
      // negative distance is short of the target.
      const int32_t distance = vectorDistanceXZ_(at.data(), targetAt);
      // A burst 500 units south of the target gives -500 and counts as short; exactly 0 counts as
      // past.
      const int32_t along = at[2] - targetAt[2];
      nearest = std::min(nearest, distance);
      (along < 0 ? shortOf : past)++;
      lines.Print("%6.2f bomb burst %6d from the target, %6d along the track", clock.Seconds(), distance, along);
      ++burst;
    }
    seen = now;
    const TyvBomberData* d = BomberDataOf(bomber);
    if (!d) break;
    StateChange(lines, clock, state, d->state);
    if (clock.ms % 1000 != 0) continue;
    const pelObject& o = d->object3D->object;
    const int32_t own[3] = {o.x, o.y, o.z};
    lines.Print("%6.1f bomber %s %7d %5d %6d %7d", clock.Seconds(), tyvBomberStateNames[d->state],
                vectorDistanceXZ_(own, targetAt), d->payloadLoad, d->speed, HeightAt(o.x, o.z) - o.y);
  }
  // All eight must burst, the nearest within the blast radius, with at least one on each side.
  // Eight close bursts that all fall short are still a miss. With no burst, `nearest` stays
  // INT32_MAX and fails the test.
  const bool hit = burst == kRaidBombs && nearest <= blast && shortOf > 0 && past > 0;
  char verdict[160];
  std::snprintf(verdict, sizeof verdict, "%d of %d bombs burst, the nearest %d from the target (blast %d): %s", burst,
                kRaidBombs, nearest, blast, hit ? "on target" : "missed");
  *digest = lines.Finish(events, verdict);
  return hit ? 0 : 1;
}

int RunAirfieldScenario(double seconds, std::FILE* out, uint64_t* digest) {
  RidgeLand land;
  BomberEvents events;
  events.echo = out;
  const ObjectId log = CreateEventLog(&events);
  // The runway lands eastward; its touchdown point is the beacon.
  const int32_t beaconAt[3] = {250 * kCell, kFlatY, 150 * kCell};
  // Headings are 16-bit with 0x10000 a full turn, so 0x4000 is a quarter turn clockwise from
  // north: east.
  const ObjectId runway = CreateRunway(beaconAt, 0x4000, log);
  const int32_t pointAt[3] = {264 * kCell, kFlatY, 162 * kCell};
  const ObjectId point = CreateDummy(pointAt);
  // 12000 units north of the beacon's line, well off the runway, which is 4000 wide.
  const int32_t parkAt[3] = {252 * kCell, kFlatY, 150 * kCell + 12000};
  const ObjectId park = CreateDummy(parkAt);
  // 20000 units west of the beacon and facing east, so the take-off run leads past it.
  const int32_t start[3] = {beaconAt[0] - 20000, kFlatY, beaconAt[2]};
  TyvBomberPlacement p = BomberPlacement(kTransport, BOMBER_TAXYING, start, 0x4000);
  p.destination = point;
  p.runway = runway;
  p.missionObject = log;
  p.cruiseHeight = 60000;
  const ObjectId bomber = CreateBomber(p);
  ScenarioLines lines(out);
  if (!BomberDataOf(bomber)) {
    lines.Print("no transport could be made");
    return 1;
  }
  lines.Print("  time      state       to runway  speed  height  pitch  head.");
  Clock clock;
  // Read before the first tick and the clearance, so the loop reports a change caused by either.
  uint8_t state = BomberDataOf(bomber)->state;
  Step(clock, events);
  lines.Print("%6.2f the tool clears the transport for take-off", clock.Seconds());
  OM_Send(bomber, OMSlot::TakeOffMessage);
  bool sentToPark = false;
  while (clock.ms < static_cast<int32_t>(seconds * 1000.0)) {
    Step(clock, events);
    const TyvBomberData* d = BomberDataOf(bomber);
    if (!d) break;
    StateChange(lines, clock, state, d->state);
    // `landed` is never emptied, so without the flag the order would go out again on every tick
    // after the landing. The sender is not compared, as there is just one aircraft.
    if (!sentToPark && !events.landed.empty()) {
      // As a controller would: a point to taxi to once it has landed.
      lines.Print("%6.2f the tool sends the transport to its parking point", clock.Seconds());
      OM_Send(bomber, OMSlot::AssignRunway, park);
      sentToPark = true;
    }
    if (clock.ms % 1000 != 0) continue;
    const pelObject& o = d->object3D->object;
    const int32_t own[3] = {o.x, o.y, o.z};
    // Pitch is shown signed, so that an angle just below zero reads as such: 0xFF00 prints as
    // -256. The heading stays unsigned.
    lines.Print("%6.1f bomber %s %7d %6d %6d %6d %6u", clock.Seconds(), tyvBomberStateNames[d->state],
                vectorDistanceXZ_(own, beaconAt), d->speed, HeightAt(o.x, o.z) - o.y,
                static_cast<int16_t>(o.pitch), static_cast<unsigned>(o.yaw));
  }
  // Fetched again because the loop can end either on time or because the transport is gone.
  const TyvBomberData* d = BomberDataOf(bomber);
  int32_t fromPark = -1;
  if (d) {
    const pelObject& o = d->object3D->object;
    const int32_t own[3] = {o.x, o.y, o.z};
    fromPark = vectorDistanceXZ_(own, parkAt);
  }
  // The transport also starts in BOMBER_TAXYING, so the state alone proves nothing; sentToPark
  // shows that a landing was reported first. The test of `d` must stay, because the -1 that stands
  // for a missing transport would pass the distance limit.
  const bool done = d && d->state == BOMBER_TAXYING && d->speed == 0 && sentToPark && fromPark < 600;
  char verdict[160];
  std::snprintf(verdict, sizeof verdict, "the transport ends %s, %d from its parking point: %s",
                d ? tyvBomberStateNames[d->state] : "gone", fromPark, done ? "parked" : "not parked");
  *digest = lines.Finish(events, verdict);
  return done ? 0 : 1;
}

}  // namespace qorai
