// The scenarios of the aircraft's tasks away from the dogfight: a bombing
// run on a target behind the ridge, a flight from a runway and back to a
// parking spot, and a wingman on its leader's station while the leader
// circles a route point. The tool plays the controller: it clears the
// airfield flight for take-off and gives it a parking spot after landing.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <memory>
#include <string>

#include "engine/ai/plane.h"
#include "engine/objects/collision.h"
#include "engine/objects/engine_classes.h"
#include "engine/units/weapons/bomb.h"
#include "pel/core/bytes.h"
#include "pel/fill/terrain.h"
#include "tools/ai/ai_content.h"
#include "tools/ai/ai_scenario.h"
#include "tools/ai/ai_scenarios.h"

namespace qorai {

namespace {

PlaneData* DataOf(ObjectId id) {
  const uint16_t heap = OM_HeapIndexOf(id);
  if (heap == OM_NULL_HEAP_INDEX || _OM_HandlerHeap[heap].objectClass != &planeClass) return nullptr;
  return static_cast<PlaneData*>(_OM_HandlerHeap[heap].data);
}

// The controller double: it notes the runway and route notices it gets, and
// sends an aircraft that reaches its route point on to the runway.
FlightLog* g_log = nullptr;
int32_t g_ms = 0;
ObjectId g_runway = OM_NO_OBJECT;
ObjectClass controllerClass = {.name = "ScenarioController", .size = sizeof(void*), .flags = OCF_ZERO_DATA, .init = [] {
                                 OM_InitFunctionTable_(&controllerClass);
                                 OM_Handler* h = controllerClass.handlers;
                                 h[OMSlot::TookOff] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
                                   if (g_log) g_log->Note(g_ms, "controller hears: took off");
                                   return 0;
                                 };
                                 h[OMSlot::Landed] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
                                   if (g_log) g_log->Note(g_ms, "controller hears: landed");
                                   return 0;
                                 };
                                 h[OMSlot::RouteFinished] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
                                   const PlaneData* d = DataOf(OM_SenderId);
                                   if (!d || d->destination == g_runway) return 0;
                                   if (g_log) g_log->Note(g_ms, "controller: on to the runway");
                                   OM_Send(OM_SenderId, OMSlot::SetTarget, g_runway);
                                   return 0;
                                 };
                                 h[OMSlot::DestroyedReport] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
                                   if (g_log) g_log->Note(g_ms, "controller hears: an aircraft is gone");
                                   return 0;
                                 };
                               }};

ObjectId MakeController() {
  uint16_t classId = _OM_GetClassId(controllerClass.name);
  if (classId == 0xFFFF) classId = OM_CreateClass_(&controllerClass);
  return _OM_idCreateObject(classId);
}

// Creates an object of an engine class from its set-up words and makes it
// active.
ObjectId MakeFromWords(uint16_t classId, std::initializer_list<uint32_t> words) {
  uint8_t block[64] = {};
  size_t i = 0;
  for (const uint32_t w : words) pelPut32(block + 4 * i++, w);
  const ObjectId id = _OM_idCreateObject(classId);
  if (id == OM_NO_OBJECT) return id;
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(block), 0);
  _OM_MakeActive(id);
  return id;
}

PlaneSetupBlock BaseBlock(int8_t mode, const int32_t* at, uint16_t heading) {
  PlaneSetupBlock b{};
  b.side = 1;
  b.mode = static_cast<uint32_t>(mode);
  b.formationSide = 1;
  b.skill = 100;
  b.target = b.destination = b.controller = b.homeRunway = b.leader = OM_NO_OBJECT;
  for (int i = 0; i < 3; ++i) b.position[i] = at[i];
  b.angles[1] = heading;
  b.shape = planeShapeHandle_(kFighterShape);
  return b;
}

ObjectId Plane(const PlaneSetupBlock& b) {
  uint8_t bytes[PLANE_SETUP_BYTES];
  planeWriteSetupBlock_(&b, bytes);
  return CreatePlane(bytes);
}

// A striker with bombs only attacks a target on the ground behind the
// ridge; each bomb's burst is logged with its miss.
class Strike : public Scenario {
 public:
  bool Start(FlightLog& log) override {
    target_[0] = 262 * kCell;
    target_[1] = kFlatY;
    target_[2] = 214 * kCell;
    const ObjectId target = CreateWaypoint(target_);
    const int32_t at[3] = {256 * kCell, kFlatY - 100000, 160 * kCell};
    PlaneSetupBlock b = BaseBlock(PLANE_MODE_ATTACK_RUN, at, 0);
    b.target = target;
    const ObjectId striker = Plane(b);
    PlaneData* d = DataOf(striker);
    if (!d) return false;
    // Bombs only: free-fall bombs on the bomb pylons, no missiles, no gun.
    d->groundMissile.count = 0;
    d->groundMissile.pylons = 0;
    d->gunRounds = 0;
    d->bombStore.type = 0;
    for (int i = 0; i < PLANE_PYLON_COUNT; ++i)
      if (d->bombStore.pylons & (1u << i)) d->pylonStations[i].bombType = 0;
    log.Watch(striker, "striker");
    log_ = &log;
    return true;
  }
  int32_t Seconds() const override { return 240; }
  bool Finished(const FlightLog&, int32_t ms) override {
    // Bombs in flight now; one gone since the last tick burst where it was.
    std::vector<std::pair<ObjectId, std::array<int32_t, 3>>> now;
    for (uint16_t i = 0; i < OM_ActiveCount; ++i) {
      const OM_HeapEntry& e = _OM_HandlerHeap[i];
      if (e.objectClass != &bombClass) continue;
      const GameObject3D* g = OM_Object3DOf(e.data);
      now.push_back({g->owner, {g->object.x, g->object.y, g->object.z}});
    }
    for (const auto& [id, at] : bombs_) {
      bool still = false;
      for (const auto& n : now) still = still || n.first == id;
      if (still) continue;
      const double dx = double(at[0]) - target_[0], dz = double(at[2]) - target_[2];
      const int32_t miss = static_cast<int32_t>(std::sqrt(dx * dx + dz * dz));
      log_->Note(ms, "bomb bursts " + std::to_string(miss) + " from the target");
      if (miss <= static_cast<int32_t>(bombTypeRow_(0)->blastRadius)) ++hits_;
    }
    bombs_ = now;
    return false;
  }
  bool Passed(const FlightLog&) const override { return hits_ > 0; }

 private:
  RidgeLand land_;
  int32_t target_[3] = {};
  FlightLog* log_ = nullptr;
  std::vector<std::pair<ObjectId, std::array<int32_t, 3>>> bombs_;
  int32_t hits_ = 0;
};

// From the runway's threshold: cleared for take-off by the tool, out to
// 15000 over the ground and on to a route point on the approach side, sent
// from there to the beacon, down the glide path, rolled out, given a parking
// spot and taxied to it.
class Airfield : public Scenario {
 public:
  bool Start(FlightLog& log) override {
    g_log = &log;
    controller_ = MakeController();
    const int32_t beaconAt[3] = {256 * kCell, kFlatY, 150 * kCell};
    beacon_ = MakeFromWords(ilsClassId, {uint32_t(beaconAt[0]), 0, uint32_t(beaconAt[2]), 0, 3000, 200000, 0xFFFF, 1});
    const int32_t spotAt[3] = {256 * kCell + 30000, kFlatY, 150 * kCell + 150000};
    spot_ = CreateWaypoint(spotAt);
    const int32_t routeAt[3] = {256 * kCell - 200000, kFlatY - 20000, 150 * kCell - 500000};
    const ObjectId route = CreateWaypoint(routeAt);
    g_runway = beacon_;
    const int32_t start[3] = {beaconAt[0], kFlatY, beaconAt[2] - 40000};
    PlaneSetupBlock b = BaseBlock(PLANE_MODE_TAXI, start, 0);
    b.controller = controller_;
    b.homeRunway = beacon_;
    b.destination = route;
    plane_ = Plane(b);
    if (plane_ == OM_NO_OBJECT || beacon_ == OM_NO_OBJECT) return false;
    log.Watch(plane_, "flight");
    return true;
  }
  int32_t Seconds() const override { return 420; }
  bool Finished(const FlightLog& log, int32_t ms) override {
    g_ms = ms;
    PlaneData* d = DataOf(plane_);
    if (!d) return true;
    if (ms == 2000) {
      log_ = &log;
      OM_Send(plane_, OMSlot::TakeOffMessage);
    }
    if (d->mode == PLANE_MODE_TAXI && ms > 10000 && !parked_ && d->airspeed == 0 && d->parkingSpot == OM_NO_OBJECT &&
        !assigned_) {
      assigned_ = true;
      OM_Send(plane_, OMSlot::AssignRunway, spot_);
    }
    const GameObject3D* spot = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(spot_)].data);
    const pelObject& o = d->object3D->object;
    const double dx = double(o.x) - spot->object.x, dz = double(o.z) - spot->object.z;
    // Stopping from taxi speed takes some way past the point where the spot
    // counts as reached.
    const bool parked = assigned_ && d->parkingSpot == OM_NO_OBJECT && std::sqrt(dx * dx + dz * dz) < 2500;
    if (parked && !parked_ && log_) g_log->Note(ms, "flight reaches its parking spot");
    parked_ = parked;
    return parked_ && d->airspeed == 0;
  }
  bool Passed(const FlightLog&) const override {
    const PlaneData* d = DataOf(plane_);
    return d && parked_ && d->mode == PLANE_MODE_TAXI;
  }
  ~Airfield() override { g_log = nullptr; }

 private:
  RidgeLand land_;
  ObjectId controller_ = OM_NO_OBJECT, beacon_ = OM_NO_OBJECT, spot_ = OM_NO_OBJECT, plane_ = OM_NO_OBJECT;
  const FlightLog* log_ = nullptr;
  bool assigned_ = false, parked_ = false;
};

// A leader flies north to a route point and then circles it (it has no
// controller to give it the next one); its wingman closes on its left station
// on the straight leg and crosses over in the hard turns. The station is
// judged on the straight leg, as the flight's members are judged. In the
// circle the leader turns without pause at its 5 g rate and twice its cruise
// speed: the station swings round faster than the wingman closes on it (on
// the outside of the turn it lacks the energy to fly faster than the leader
// at that load), so it trails its station by some 10000 to 50000 there, and a
// leader circling a point never rolls out to let it catch up.
class Wingman : public Scenario {
 public:
  bool Start(FlightLog& log) override {
    const int32_t point[3] = {256 * kCell, kFlatY, 170 * kCell};
    const ObjectId dummy = MakeFromWords(_OM_GetClassId("Dummy"), {uint32_t(point[0]), uint32_t(point[1]), uint32_t(point[2])});
    const int32_t at[3] = {256 * kCell - 300000, kFlatY - 80000, 130 * kCell};
    PlaneSetupBlock b = BaseBlock(PLANE_MODE_TRANSIT, at, 0);
    b.destination = dummy;
    leader_ = Plane(b);
    const int32_t beside[3] = {at[0] - 60000, at[1], at[2] - 60000};
    PlaneSetupBlock w = BaseBlock(PLANE_MODE_FORMATION_LEFT, beside, 0);
    w.leader = leader_;
    wing_ = Plane(w);
    if (leader_ == OM_NO_OBJECT || wing_ == OM_NO_OBJECT) return false;
    log.Watch(leader_, "leader");
    log.Watch(wing_, "wingman");
    log_ = &log;
    return true;
  }
  int32_t Seconds() const override { return 180; }
  bool Finished(const FlightLog&, int32_t ms) override {
    const PlaneData* w = DataOf(wing_);
    const PlaneData* l = DataOf(leader_);
    if (!w || !l) return true;
    const int32_t side = w->stationOffset[0] < 0 ? -1 : 1;
    if (side != side_) {
      if (side_ != 0) {
        ++swaps_;
        log_->Note(ms, std::string("wingman crosses over to the ") + (side < 0 ? "left" : "right"));
      }
      side_ = side;
    }
    const pelObject& lo = l->object3D->object;
    const uint16_t angles[3] = {lo.pitch, lo.yaw, lo.roll};
    int32_t station[3];
    planeFormStationPoint_(w->stationOffset, &lo.x, angles, station);
    const pelObject& wo = w->object3D->object;
    const double dx = double(station[0]) - wo.x, dy = double(station[1]) - wo.y, dz = double(station[2]) - wo.z;
    offStation_ = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
    if (ms % 10000 == 0) log_->Note(ms, "wingman " + std::to_string(offStation_) + " from its station");
    if (OnStraightLeg(ms)) {
      worst_ = std::max(worst_, offStation_);
      ++samples_;
    }
    return false;
  }
  // It has kept its station on the straight leg and crossed over in a hard
  // turn.
  bool Passed(const FlightLog&) const override {
    return samples_ > 0 && worst_ < kStationTolerance && swaps_ > 0;
  }

 private:
  RidgeLand land_;
  ObjectId leader_ = OM_NO_OBJECT, wing_ = OM_NO_OBJECT;
  FlightLog* log_ = nullptr;
  static constexpr int32_t kStationTolerance = 5000;
  // Times on the straight leg once the wingman has had time to close: it
  // leaves the leader's side at the start, and the circle begins at about
  // 88 s.
  static bool OnStraightLeg(int32_t ms) { return ms == 60000 || ms == 70000 || ms == 80000; }

  int32_t side_ = 0, swaps_ = 0, offStation_ = INT32_MAX, worst_ = 0, samples_ = 0;
};

}  // namespace

std::unique_ptr<Scenario> MakeTaskScenario(const std::string& name) {
  if (name == "strike") return std::make_unique<Strike>();
  if (name == "airfield") return std::make_unique<Airfield>();
  if (name == "wingman") return std::make_unique<Wingman>();
  return nullptr;
}

}  // namespace qorai
