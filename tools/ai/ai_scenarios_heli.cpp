// The helicopters' flights of ai_fly: the combat helicopter from the ground
// to a waypoint beyond the ridge, where it circles, and the transport
// helicopter to its waypoint, where it hovers until it is told to land. Each
// writes its own line a second (the flight log watches only Planes).
#include <cstdio>

#include "engine/ai/heli/helicopter.h"
#include "engine/ai/heli/tranheli.h"
#include "pel/fill/terrain.h"
#include "tools/ai/ai_scenario.h"
#include "tools/ai/ai_scenarios.h"

namespace qorai {

namespace {

template <typename Data>
const Data* DataOf(ObjectId id) {
  return OM_IsLive(id) ? static_cast<const Data*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data) : nullptr;
}

std::string Format(const char* format, auto... values) {
  char line[160];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// The combat helicopter lifts off, crosses the ridge and circles its
// waypoint.
class HelicopterFlight : public Scenario {
 public:
  bool Start(FlightLog& log) override {
    const ObjectId waypoint = CreateWaypoint(kHelicopterDestination);
    uint8_t block[HELICOPTER_BLOCK_BYTES];
    HelicopterBlockFor(waypoint, OM_NO_OBJECT, OM_NO_OBJECT, block);
    heli_ = CreateHelicopter(block);
    if (heli_ == OM_NO_OBJECT) return false;
    log.Note(0, "helicopter: time, x, y, z, height, speed (1/10240 u/ms), state");
    return true;
  }
  int32_t Seconds() const override { return 420; }
  bool Finished(const FlightLog& log, int32_t ms) override {
    const HelicopterData* d = DataOf<HelicopterData>(heli_);
    if (!d) return true;
    const pelObject& o = d->object->game.object;
    const int32_t height = HeightAt(o.x, o.z) - o.y;
    if (ms % 1000 == 0)
      const_cast<FlightLog&>(log).Note(
          ms, Format("helicopter %9d %8d %9d %7d %7d %5d", o.x, o.y, o.z, height, d->speed, d->state));
    // Near the waypoint (within 30 cells across) and off the ground.
    const int32_t dx = o.x - kHelicopterDestination[0], dz = o.z - kHelicopterDestination[2];
    if (height > 500 && std::abs(dx) < 30 * kCell && std::abs(dz) < 30 * kCell) nearWaypointMs_ += 40;
    return false;
  }
  bool Passed(const FlightLog&) const override { return DataOf<HelicopterData>(heli_) && nearWaypointMs_ >= 60000; }

 private:
  RidgeLand land_;
  ObjectId heli_ = OM_NO_OBJECT;
  int32_t nearWaypointMs_ = 0;
};

// The transport helicopter's controller counts the arrivals it is told of.
int32_t g_arrivals = 0;
OM_Word Arrived(OM_Word, OM_Word, OM_Word, OM_Word) {
  ++g_arrivals;
  return 0;
}
ObjectClass reporterClass = {.name = "Reporter", .size = sizeof(void*), .flags = OCF_ZERO_DATA, .init = [] {
                               OM_InitFunctionTable_(&reporterClass);
                               reporterClass.handlers[OMSlot::RouteFinished] = Arrived;
                             }};

// The transport helicopter hovers over its waypoint; 20 s after it first
// reports its arrival it is told to land (SetAttacker(0xFFFF), as its
// controller would), and it lands there.
class TranheliFlight : public Scenario {
 public:
  bool Start(FlightLog& log) override {
    g_arrivals = 0;
    const ObjectId waypoint = CreateWaypoint(kHelicopterDestination);
    const ObjectId controller = _OM_idCreateObject(OM_CreateClass_(&reporterClass));
    uint8_t block[TRANHELI_PLACEMENT_BYTES];
    TranheliPlacementFor(waypoint, waypoint, controller, block);
    heli_ = CreateTranheli(block);
    if (heli_ == OM_NO_OBJECT) return false;
    log.Note(0, "tranheli: time, state, height, speed (1/10240 u/ms), heading");
    return true;
  }
  int32_t Seconds() const override { return 600; }
  bool Finished(const FlightLog& constLog, int32_t ms) override {
    FlightLog& log = const_cast<FlightLog&>(constLog);
    const TranheliData* d = DataOf<TranheliData>(heli_);
    if (!d) return true;
    if (d->state != state_) {
      log.Note(ms, Format("tranheli state %d -> %d", state_, d->state));
      state_ = d->state;
    }
    if (g_arrivals > 0 && arrivedAt_ < 0) {
      arrivedAt_ = ms;
      log.Note(ms, "tranheli arrived");
    }
    if (!toldToLand_ && arrivedAt_ >= 0 && ms - arrivedAt_ >= 20000) {
      toldToLand_ = true;
      log.Note(ms, "tranheli told to land: SetAttacker(0xFFFF)");
      OM_Send(heli_, OMSlot::SetAttacker, OM_NO_OBJECT);
    }
    const pelObject& o = d->object->game.object;
    height_ = HeightAt(o.x, o.z) - o.y;
    speed_ = d->speed;
    if (ms % 1000 == 0)
      log.Note(ms, Format("tranheli %5d %7d %7d %7d", d->state, height_, d->speed, static_cast<int>(d->flightAngles[1])));
    return false;
  }
  // It arrived, was told to land and stands still at the end, far below its
  // hover height of 1333 (its reference point rides a little above the ground).
  bool Passed(const FlightLog&) const override {
    return DataOf<TranheliData>(heli_) && toldToLand_ && speed_ == 0 && height_ >= 0 && height_ < 500;
  }

 private:
  RidgeLand land_;
  ObjectId heli_ = OM_NO_OBJECT;
  uint8_t state_ = 0xFF;
  int32_t arrivedAt_ = -1;
  bool toldToLand_ = false;
  int32_t height_ = -1;
  int32_t speed_ = -1;
};

}  // namespace

std::unique_ptr<Scenario> MakeHelicopterScenario(const std::string& name) {
  if (name == "helicopter") return std::make_unique<HelicopterFlight>();
  if (name == "tranheli") return std::make_unique<TranheliFlight>();
  return nullptr;
}

}  // namespace qorai
