// Trains on routes between road nodes: carriages placed behind the
// locomotive, the distance run along a route with corners, speed steps and
// the stop, the straight run without a route, the commands, derailing,
// wrecks and the chimney smoke.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/objects/class_registry.h"
#include "engine/objects/object_refs.h"
#include "engine/units/effects/smokegen.h"
#include "engine/units/effects_fixture.h"
#include "engine/units/ground/roads.h"
#include "engine/units/ground/train.h"
#include "tools/formats/rail_content.h"

namespace {

using unittest::EffectsTest;
using unittest::ObjectsOf;

// Runs trains on small hand-made roads and checks where they stand, how fast they go and what they
// report. The fixture puts the models in place, sends route queries to TestRoute and creates a
// controller whose handlers write into notices. Tests create nodes, link them and only then spawn
// trains, because a locomotive asks for its route during Setup. Time passes in ticks of 40 ms,
// eight to a step, so a step covers 320 ms. The first step of a train never moves it along its
// route.
std::vector<std::vector<uint32_t>> routes;
// A handle is an index into routes, and an unknown one gives null. Trains keep a pointer into the
// record returned here, so a record must not be changed or cleared while a train runs on it.
const uint32_t* TestRoute(uint32_t handle) { return handle < routes.size() ? routes[handle].data() : nullptr; }

struct Notice {
  int slot;
  ObjectId receiver;
};
// Global because the controller's handlers are plain functions without captures.
std::vector<Notice> notices;

ObjectClass controllerClass = {
    .name = "TrainController", .size = sizeof(void*), .flags = OCF_ZERO_DATA, .init = [] {
      OM_InitFunctionTable_(&controllerClass);
      controllerClass.handlers[OMSlot::RouteFinished] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
        notices.push_back({OMSlot::RouteFinished, OM_MyId});
        return 0;
      };
      controllerClass.handlers[OMSlot::DestroyedReport] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
        notices.push_back({OMSlot::DestroyedReport, OM_MyId});
        return 0;
      };
    }};

// Registers the text the first time only, so that trainSetup_ can turn the reference back into a
// file name.
uint32_t Ref(const char* text) {
  const int32_t ref = OM_GetStringRef_(text);
  if (!OM_p_cGetStringFromRef_(ref)) OM_bCreateStringRef_(ref, text);
  return static_cast<uint32_t>(ref);
}

class TrainTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // The half lengths of 800 and 1000 expected below come from these models, so they must be in
    // place before a train is spawned.
    for (const auto& [name, bytes] : qorfmt::RailContentFiles()) Put(name, bytes);
    saved_ = *missionGetGlobals_();
    missionGetGlobals_()->getRoute = TestRoute;
    notices.clear();
    routes.clear();
    controller_ = _OM_idCreateObject(OM_CreateClass_(&controllerClass));
    // trainDamage_ reports to the controller and to the system object; with none set, a destroyed
    // train leaves a single notice.
    OM_SystemObject = OM_NO_OBJECT;
  }
  // The saved globals go back before the base class tears down, so TestRoute does not stay
  // installed.
  void TearDown() override {
    *missionGetGlobals_() = saved_;
    EffectsTest::TearDown();
  }

  // The last argument of 1 goes with a bare position; Link sends 0 with a RoadRouteBlock.
  static ObjectId Node(int32_t x, int32_t z) {
    const ObjectId id = _OM_idCreateObject(roadNodeClass.id);
    const int32_t at[3] = {x, 0, z};
    OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(at), 1);
    return id;
  }
  // A route between two nodes through the points.
  static void Link(ObjectId a, ObjectId b, const std::vector<std::array<int32_t, 2>>& points) {
    std::vector<uint32_t> record = {static_cast<uint32_t>(points.size())};
    for (const auto& p : points) {
      record.push_back(static_cast<uint32_t>(p[0]));
      record.push_back(static_cast<uint32_t>(p[1]));
    }
    routes.push_back(record);
    const uint32_t handle = static_cast<uint32_t>(routes.size() - 1);
    // Both nodes share one record. From a it is walked forwards, flag 1, and from b backwards,
    // flag 0.
    const RoadRouteBlock toA = {b, 1, handle}, toB = {a, 0, handle};
    OM_Send(a, OMSlot::Setup, reinterpret_cast<OM_Word>(&toA), 0);
    OM_Send(b, OMSlot::Setup, reinterpret_cast<OM_Word>(&toB), 0);
  }
  // The train runs at twice the speed given here. The carriage argument also picks the model.
  ObjectId Train(int32_t x, int32_t z, int32_t speed, ObjectId start, ObjectId end, int32_t carriage = 0,
                 ObjectId leader = OM_NO_OBJECT, int32_t index = 0, uint16_t heading = 0) {
    const TrainSetupBlock b = {x,      z,     heading, 1,   speed,       carriage,
                               leader, index, start,   end, controller_, Ref(carriage ? qorfmt::kCarriageFile : qorfmt::kLocomotiveFile)};
    return Spawn(trainClassId, b);
  }
  // Looked up afresh at each call, because the heap index changes when an object becomes benign.
  static TrainData* Data(ObjectId id) { return static_cast<TrainData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  static pelObject& Body(ObjectId id) { return Data(id)->object->game.object; }
  // Runs until the next step of the trains (every eighth tick).
  static void Steps(int n) {
    // Ends on a step only if the train was spawned on a multiple of eight ticks; loose ticks in a
    // test shift the count.
    for (int i = 0; i < 8 * n; ++i) _OM_DoAI(40);
  }
  int Count(int slot) const {
    int n = 0;
    for (const Notice& k : notices) n += k.slot == slot;
    return n;
  }

  MissionGlobals saved_{};
  ObjectId controller_ = OM_NO_OBJECT;
};

TEST_F(TrainTest, CarriagesArePlacedBehindTheLocomotiveByTheirIndex) {
  const ObjectId a = Node(100000, 100000), b = Node(100000, 300000);
  Link(a, b, {{100000, 150000}, {100000, 300000}});
  // At speed 0 the locomotive stays put, so the distances measured are those of the placement
  // alone.
  const ObjectId loco = Train(100000, 100000, 0, a, b);
  const ObjectId second = Train(100000, 100000, 0, a, b, 1, loco, 2);
  const ObjectId third = Train(100000, 100000, 0, a, b, 1, loco, 3);
  EXPECT_EQ(trainHalfLength_(&Body(loco)), 800);
  EXPECT_EQ(trainHalfLength_(&Body(second)), 1000);
  Steps(1);
  // d = (2 x 1000 - 50) x (index - 2) + 1000 + 800 - 50.
  EXPECT_NEAR(Body(second).z, Body(loco).z - 1750, 1);
  EXPECT_NEAR(Body(third).z, Body(loco).z - 1750 - 1950, 1);
  EXPECT_EQ(Body(second).x, Body(loco).x);
  EXPECT_EQ(Body(second).yaw, Body(loco).yaw);

  // A carriage whose leader is gone at its first step stays where it was.
  const ObjectId alone = Train(200000, 100000, 0, a, b, 1, loco, 2);
  OM_DestroyObject_(loco);
  Steps(1);
  EXPECT_EQ(Body(alone).x, 200000);
  EXPECT_EQ(Body(alone).z, 100000);
}

// The distance run in a step continues past a corner onto the next segment:
// after each step the locomotive stands on the polyline at the distance run.
TEST_F(TrainTest, TheDistanceRunFollowsThePolylineThroughItsCorners) {
  const ObjectId a = Node(100000, 100000), b = Node(140000, 140000);
  // The first four segments are 3000, 3000, 7000 and 10000 long and a step is 1000, so the
  // locomotive lands exactly on each of these corners. It is not past the corner yet; the next
  // step overshoots by 1000, and NextWaypoint has to carry that onto the new segment.
  const std::vector<std::array<int32_t, 2>> line = {{100000, 103000}, {103000, 103000}, {103000, 110000},
                                                     {95000, 116000}, {140000, 140000}};
  Link(a, b, line);
  const ObjectId loco = Train(100000, 100000, 1600, a, b);
  const int32_t speed = Data(loco)->speed;
  ASSERT_EQ(speed, 3200);
  // The path from the start through the points.
  std::vector<std::array<double, 2>> path = {{100000, 100000}};
  for (const auto& p : line) path.push_back({double(p[0]), double(p[1])});
  // Works out the expected point from the path alone, independently of the train: whole segments
  // are taken off s until the rest fits into one.
  auto at = [&](double s) {
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      const double dx = path[i + 1][0] - path[i][0], dz = path[i + 1][1] - path[i][1];
      const double len = std::sqrt(dx * dx + dz * dz);
      if (s <= len) return std::array<double, 2>{path[i][0] + dx * s / len, path[i][1] + dz * s / len};
      s -= len;
    }
    return path.back();
  };
  Steps(1);  // the first step places carriages only
  double run = 0;
  for (int step = 0; step < 25; ++step) {
    Steps(1);
    // The same whole-number division as in StepDistance, 320 * 3200 / 1024 = 1000, so no rounding
    // difference builds up.
    run += 320 * speed / 1024;
    const auto want = at(run);
    EXPECT_NEAR(Body(loco).x, want[0], 3) << step;
    EXPECT_NEAR(Body(loco).z, want[1], 3) << step;
  }
  // 25 steps make 25000, beyond the fourth corner at 23000.
  EXPECT_GT(run, 20000) << "past several corners";
}

TEST_F(TrainTest, WithoutARouteItRunsStraightToTheEndNodeAndReportsOnce) {
  const ObjectId a = Node(100000, 100000), b = Node(104000, 100000);
  const ObjectId loco = Train(100000, 100000, 400, a, b);
  EXPECT_EQ(Data(loco)->state, TRAIN_RUNNING);
  EXPECT_EQ(Body(loco).yaw, 0x4000) << "heading for the end node";
  // Speed 800 gives 250 a step. One step for the start and 15 moves reach 103750, still 250 short
  // of the node.
  Steps(16);
  EXPECT_EQ(Data(loco)->state, TRAIN_RUNNING);
  EXPECT_EQ(Count(OMSlot::RouteFinished), 0);
  // Two moves later the train is at 104250 and begins to brake. Losing 31 a step from 800 adds
  // roughly 3100 more, which keeps it below 108000.
  Steps(50);
  EXPECT_EQ(Data(loco)->state, TRAIN_STOPPING);
  EXPECT_EQ(Data(loco)->speed, 0);
  EXPECT_EQ(Count(OMSlot::RouteFinished), 1);
  EXPECT_GT(Body(loco).x, 104000);
  EXPECT_LT(Body(loco).x, 108000) << "past the node only by its braking";
  EXPECT_EQ(Body(loco).z, 100000);

  // An end node that is gone stops the train at its set-up.
  OM_DestroyObject_(b);
  const ObjectId other = Train(100000, 100000, 1600, a, b);
  // No tick has run, so this state comes from Setup.
  EXPECT_EQ(Data(other)->state, TRAIN_STOPPING);
  EXPECT_EQ(Data(other)->endNode, OM_NO_OBJECT);
}

// A starting node on the train's own position: the zero-length segment
// counts as passed, with no direction and no position lost.
TEST_F(TrainTest, AWaypointOnTheTrainIsPassedAtOnce) {
  const ObjectId a = Node(100000, 100000), b = Node(100000, 120000);
  Link(a, b, {{100000, 100000}, {100000, 120000}});
  const ObjectId loco = Train(100000, 100000, 800, a, b);
  // The second step runs 500 on the segment of no length, which moves nothing, then carries the
  // 500 onto the next one. The third brings the train to 101000.
  Steps(3);
  EXPECT_EQ(Body(loco).x, 100000);
  EXPECT_GT(Body(loco).z, 100000);
  EXPECT_FALSE(std::isnan(Data(loco)->segmentX));
}

// Speed moves by stepTime x 100 / 1024 per step (31 for 320 ms) and a
// stopping train is set to 0 at the first step that finds it below 10.
TEST_F(TrainTest, SpeedStepsAndTheStop) {
  const ObjectId a = Node(100000, 100000), b = Node(100000, 900000);
  const ObjectId loco = Train(100000, 100000, 50, a, b);
  // Uses up the first step, so each speed below belongs to one braking step.
  Steps(1);
  EXPECT_EQ(OM_Send(loco, OMSlot::Command, 52, 0), 1);
  std::vector<int32_t> speeds;
  for (int i = 0; i < 5; ++i) {
    Steps(1);
    speeds.push_back(Data(loco)->speed);
  }
  // Speed starts at 100 and loses 31 a step. The 7 is still recorded because the test against 10
  // comes before the speed is lowered.
  EXPECT_EQ(speeds, (std::vector<int32_t>{69, 38, 7, 0, 0}));
  EXPECT_EQ(Data(loco)->wreck, TRAIN_INTACT);
}

TEST_F(TrainTest, CommandsStopHaltAndDerail) {
  const ObjectId a = Node(100000, 100000), b = Node(100000, 900000);
  // The speed column is the running speed, halved when the train is spawned. At speed 4 command 53
  // only stops the train, and 54 is unknown, so it answers 0 and changes nothing.
  const struct {
    int32_t code;
    int32_t speed;
    OM_Word answer;
    uint8_t wreck;
  } cases[] = {{50, 100, 1, TRAIN_HALTED}, {51, 100, 1, TRAIN_HALTED}, {52, 100, 1, TRAIN_INTACT},
               {53, 100, 1, TRAIN_DERAILING}, {53, 4, 1, TRAIN_INTACT}, {54, 100, 0, TRAIN_INTACT}};
  renderer_nightFlag = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " at " + std::to_string(c.speed));
    const ObjectId loco = Train(100000, 100000, c.speed / 2, a, b);
    EXPECT_TRUE(Body(loco).data & TRAIN_LIGHTS) << "lit at night";
    // Set by hand so that its clearing by command 53 can be seen.
    Body(loco).data |= TRAIN_DEAD_BIT;
    EXPECT_EQ(OM_Send(loco, OMSlot::Command, c.code, 7), c.answer);
    EXPECT_EQ(Data(loco)->state, c.answer ? TRAIN_STOPPING : TRAIN_RUNNING);
    EXPECT_EQ(Data(loco)->wreck, c.wreck);
    if (c.code == 53) {
      EXPECT_FALSE(Body(loco).data & (TRAIN_LIGHTS | TRAIN_DEAD_BIT));
      EXPECT_EQ(Data(loco)->object->game.hitPoints, c.wreck ? -1 : 60);
      EXPECT_EQ(Data(loco)->object->game.kind & 15, c.wreck ? 3 : 2);
      if (c.wreck) EXPECT_EQ(Data(loco)->slewRate, 7);
    }
    OM_DestroyObject_(loco);
  }
  // Halted for good: inert after 6 s, on the ground, without an explosion.
  const ObjectId halted = Train(100000, 100000, 50, a, b);
  OM_Send(halted, OMSlot::Command, 50, 0);
  // Moved off the ground so that the return to ground height shows.
  Body(halted).y = -500;
  // 151 ticks are 6040 ms. A halted train needs more than 6000, so 150 ticks would not be enough.
  for (int i = 0; i < 151; ++i) _OM_DoAI(40);
  EXPECT_EQ(Data(halted)->wreck, TRAIN_DONE);
  EXPECT_EQ(Body(halted).y, 0);
  // TRAIN_DONE is acted on at the following tick, which makes the object benign.
  _OM_DoAI(40);
  _OM_DoAI(40);
  EXPECT_TRUE(ObjectsOf<ExplosionData>(explosionClass).empty());
  EXPECT_GE(OM_HeapIndexOf(halted), OM_BENIGN_BASE) << "benign";
}

TEST_F(TrainTest, OddAndEvenCarriagesSlewApartThenExplodeAndStay) {
  const ObjectId a = Node(100000, 100000), b = Node(100000, 900000);
  const ObjectId loco = Train(100000, 100000, 500, a, b);
  const ObjectId even = Train(100000, 100000, 500, a, b, 1, loco, 2);
  const ObjectId odd = Train(100000, 100000, 500, a, b, 1, loco, 3);
  // The first step places the carriages and the second looks up their routes. Neither turns them,
  // so both still have the locomotive's yaw.
  Steps(2);
  const uint16_t yaw = Body(even).yaw;
  ASSERT_EQ(Body(odd).yaw, yaw);
  OM_Send(even, OMSlot::Command, 53, 30);
  OM_Send(odd, OMSlot::Command, 53, 30);
  _OM_DoAI(40);
  EXPECT_EQ(static_cast<int16_t>(Body(even).yaw - yaw), -(30 * 40 / 10));
  EXPECT_EQ(static_cast<int16_t>(Body(odd).yaw - yaw), 30 * 40 / 10);
  EXPECT_EQ(static_cast<int16_t>(Body(odd).roll), 40 * 24 / 10);
  // The wreck explodes once 6000 ms have passed, then is left benign.
  for (int i = 0; i < 148; ++i) _OM_DoAI(40);
  EXPECT_TRUE(ObjectsOf<ExplosionData>(explosionClass).empty());
  _OM_DoAI(40);
  // One explosion for each carriage; the locomotive was not told to derail.
  EXPECT_EQ(ObjectsOf<ExplosionData>(explosionClass).size(), 2u);
  EXPECT_EQ(Data(odd)->wreck, TRAIN_DONE);
  _OM_DoAI(40);
  _OM_DoAI(40);
  EXPECT_TRUE(OM_IsLive(odd));
  EXPECT_GE(OM_HeapIndexOf(odd), OM_BENIGN_BASE);
}

TEST_F(TrainTest, DamageWrecksThroughTheArmourAndReports) {
  const ObjectId a = Node(100000, 100000), b = Node(100000, 900000);
  // The running speed is 4, below the limit of 10 for derailing.
  const ObjectId loco = Train(100000, 100000, 2, a, b);
  // Half of 100 is 50, which leaves 10 of the locomotive's 60 hit points.
  OM_Send(loco, OMSlot::Damage, 0, 100, 2);  // armour 3: half
  EXPECT_EQ(Data(loco)->object->game.hitPoints, 10);
  OM_Send(loco, OMSlot::Damage, 0, 100, 0);  // three below: nothing
  EXPECT_EQ(Data(loco)->object->game.hitPoints, 10);
  // Strength equal to the armour lets the full 10 through. That leaves 0 hit points, and fewer
  // than 1 makes a wreck.
  OM_Send(loco, OMSlot::Damage, 0, 10, 3, 55);
  EXPECT_EQ(Data(loco)->wreck, TRAIN_WRECKED) << "slower than 10: a standing wreck";
  EXPECT_EQ(Data(loco)->state, TRAIN_STOPPING);
  EXPECT_EQ(Count(OMSlot::DestroyedReport), 1);
  OM_Send(loco, OMSlot::Damage, 0, 100, 10);
  EXPECT_EQ(Data(loco)->object->game.hitPoints, 0) << "a wreck takes no more";

  // Running into something other than a ground unit or a beacon hits it.
  const ObjectId plane = NewTarget(100000, -100, 100000, 4);
  // The locomotive is a wreck by now and still rams, since trainCollision_ looks only at the kind
  // of the other object.
  OM_Send(loco, OMSlot::Collision, reinterpret_cast<OM_Word>(Object3D(plane)));
  ASSERT_EQ(unittest::hits.size(), 1u);
  EXPECT_EQ(unittest::hits[0].amount, 100);
  EXPECT_EQ(unittest::hits[0].source, loco);
  for (const uint8_t kind : {2, 14}) {
    const ObjectId other = NewTarget(100000, -100, 100000, kind);
    OM_Send(loco, OMSlot::Collision, reinterpret_cast<OM_Word>(Object3D(other)));
  }
  // A collision without an object is ignored.
  OM_Send(loco, OMSlot::Collision, 0);
  EXPECT_EQ(unittest::hits.size(), 1u);
}

TEST_F(TrainTest, TheLocomotiveKeepsItsChimneySmokeGoing) {
  const ObjectId a = Node(100000, 100000), b = Node(100000, 900000);
  const ObjectId loco = Train(100000, 100000, 500, a, b);
  Steps(1);
  EXPECT_EQ(Data(loco)->smoke, OM_NO_OBJECT) << "not at the first step";
  Steps(1);
  const ObjectId smoke = Data(loco)->smoke;
  ASSERT_TRUE(OM_IsLive(smoke));
  auto* s = static_cast<SmokeGenData*>(_OM_HandlerHeap[OM_HeapIndexOf(smoke)].data);
  EXPECT_EQ(s->follow, loco);
  EXPECT_EQ(s->offset[1], -440);
  EXPECT_EQ(s->offset[2], 560);
  // With the emitter gone, the next step finds its id no longer live and makes another.
  OM_DestroyObject_(smoke);
  Steps(1);
  EXPECT_TRUE(OM_IsLive(Data(loco)->smoke));
  EXPECT_NE(Data(loco)->smoke, smoke);
  // A carriage makes none.
  const ObjectId carriage = Train(200000, 100000, 500, a, b, 1, loco, 2);
  // Three steps take the carriage past its first one, after which a locomotive would have made
  // smoke.
  Steps(3);
  EXPECT_EQ(Data(carriage)->smoke, OM_NO_OBJECT);
}

}  // namespace
