#include "tools/ai/ai_scenarios.h"

#include "engine/ai/plane.h"
#include "tools/ai/ai_content.h"
#include "tools/ai/ai_scenario.h"

namespace qorai {

namespace {

// One aircraft flies over the ridge to a waypoint beyond it.
class Transit : public Scenario {
 public:
  bool Start(FlightLog& log) override {
    const ObjectId waypoint = CreateWaypoint(kDestination);
    uint8_t block[PLANE_SETUP_BYTES];
    TransitBlock(waypoint, block);
    const ObjectId plane = CreatePlane(block);
    if (plane == OM_NO_OBJECT) return false;
    log.Watch(plane, "transit");
    return true;
  }
  int32_t Seconds() const override { return 120; }
  bool Passed(const FlightLog& log) const override { return log.Find("transit") != OM_NO_OBJECT; }

 private:
  RidgeLand land_;
};

// Two enemy fighters meet head-on south of the ridge, each given the other
// as its target: an interceptor with radar-guided missiles and a skilled
// pilot against a fighter with heat-seekers and a weaker one. The flight ends
// ten seconds after the loser has gone.
class Dogfight : public Scenario {
 public:
  bool Start(FlightLog& log) override {
    const int32_t red[3] = {256 * kCell, kFlatY - 150000, 150 * kCell};
    const int32_t blue[3] = {256 * kCell + 60000, kFlatY - 140000, 150 * kCell + 1600000};
    uint8_t block[PLANE_SETUP_BYTES];
    FighterBlock(1, OM_NO_OBJECT, red, 0, 160, block, kInterceptorShape);
    const ObjectId redPlane = CreatePlane(block);
    FighterBlock(2, redPlane, blue, 0x8000, 90, block, kFighterShape);
    const ObjectId bluePlane = CreatePlane(block);
    if (redPlane == OM_NO_OBJECT || bluePlane == OM_NO_OBJECT) return false;
    // The first aircraft's target did not exist when its block was written.
    PlaneData* d = static_cast<PlaneData*>(_OM_HandlerHeap[OM_HeapIndexOf(redPlane)].data);
    d->target = d->firstTarget = bluePlane;
    log.Watch(redPlane, "red");
    log.Watch(bluePlane, "blue");
    return true;
  }
  int32_t Seconds() const override { return 300; }
  bool Finished(const FlightLog& log, int32_t ms) override {
    if (gone_ < 0 && (log.Find("red") == OM_NO_OBJECT || log.Find("blue") == OM_NO_OBJECT)) gone_ = ms;
    return gone_ >= 0 && ms >= gone_ + 10000;
  }
  bool Passed(const FlightLog& log) const override { return log.kills() >= 1; }

 private:
  RidgeLand land_;
  int32_t gone_ = -1;
};

}  // namespace

void FighterBlock(uint32_t side, ObjectId target, const int32_t* position, uint16_t heading, uint32_t skill,
                  uint8_t* bytes76, const char* shape) {
  PlaneSetupBlock b{};
  b.side = side;
  b.mode = PLANE_MODE_SELECT_ATTACK;
  b.formationSide = 1;
  b.skill = skill;
  b.target = target;
  b.destination = OM_NO_OBJECT;
  for (int i = 0; i < 3; ++i) b.position[i] = position[i];
  b.angles[1] = heading;
  b.controller = OM_NO_OBJECT;
  b.homeRunway = OM_NO_OBJECT;
  b.leader = OM_NO_OBJECT;
  b.shape = planeShapeHandle_(shape);
  b.loadoutGroup = 0;
  b.restraint = 0;
  planeWriteSetupBlock_(&b, bytes76);
}

std::unique_ptr<Scenario> MakeScenario(const std::string& name) {
  if (name == "transit") return std::make_unique<Transit>();
  if (name == "dogfight") return std::make_unique<Dogfight>();
  if (auto task = MakeTaskScenario(name)) return task;
  if (auto flight = MakeFlightScenario(name)) return flight;
  return MakeHelicopterScenario(name);
}

std::vector<std::string> ScenarioNames() {
  return {"transit", "dogfight", "strike", "airfield", "wingman", "helicopter", "tranheli", "flight"};
}

}  // namespace qorai
