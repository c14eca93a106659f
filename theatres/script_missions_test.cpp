// The script missions of the theatre files, loaded headless through their
// libraries: the airfield traffic mission of VELT clears its first parked
// aircraft on time, and each Ethiopia controller mission of SARN has its
// controller as the mission's system object; the Madagascar, Ethiopia and
// Rift Valley trigger missions load and hold their sleepers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/ai/plane.h"
#include "engine/units/ships/tyv_ship.h"
#include "engine/view/game_view.h"
#include "pel/fill/terrain.h"
#include "platform/dynlib.h"
#include "theatres/mission_test_fixture.h"

namespace {

class ScriptMissionTest : public missiontest::MissionTest {
 protected:
  void TearDown() override {
    MissionTest::TearDown();
    if (library_) FreeLibrary(library_);
  }
  void Load(const std::string& theatre, int32_t mission, const std::string& file = ".MIS",
            std::initializer_list<uint32_t> active = {1}) {
    if (library_) {
      RestartObjects();
      clean_ = nullptr;
      FreeLibrary(library_);
    }
    library_ = LoadLibraryExA((theatre + "-MAP.dll").c_str(), nullptr, 0);
    ASSERT_NE(library_, nullptr);
    const auto load = reinterpret_cast<decltype(&_missionLoad)>(GetProcAddress(library_, "_missionLoad"));
    clean_ = reinterpret_cast<void (*)(void)>(GetProcAddress(library_, "_missionClean"));
    ASSERT_TRUE(load && clean_);
    MissionSlotTable slots = missiontest::Slots(active);
    const std::string path = plat::ProgramDir() + "/" + theatre + file;
    ASSERT_NE(load(path.c_str(), mission, &slots, nullptr, 0), OM_NO_OBJECT)
        << (missiontest::boxes.empty() ? "" : missiontest::boxes.back());
  }
  // The live objects by class name, in creation order.
  static std::map<std::string, std::vector<ObjectId>> ByClass() {
    std::map<std::string, std::vector<ObjectId>> out;
    for (ObjectId id = 0; id < 0xFFFF; ++id)
      if (OM_IsLive(id)) out[_OM_HandlerHeap[OM_HeapIndexOf(id)].objectClass->name].push_back(id);
    for (auto& [name, ids] : out)
      std::sort(ids.begin(), ids.end(), [](ObjectId a, ObjectId b) { return OM_SlotOf(a) < OM_SlotOf(b); });
    return out;
  }
  // Ships start at sea and well apart, so that none rams another.
  static void ExpectShipsApart(const std::vector<ObjectId>& ships) {
    for (size_t i = 0; i < ships.size(); ++i) {
      const pelObject& a = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(ships[i])].data)->object;
      EXPECT_GE(HeightAt(a.x, a.z), 0) << "at sea";
      for (size_t j = 0; j < i; ++j) {
        const pelObject& b = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(ships[j])].data)->object;
        EXPECT_GT(std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.z) - b.z), 50000.0) << i << " and " << j;
      }
    }
  }
  HMODULE library_ = nullptr;
};

TEST_F(ScriptMissionTest, TheAirfieldTrafficMissionClearsItsFirstAircraftOnTime) {
  ASSERT_NO_FATAL_FAILURE(Load("VELT", 3));
  auto objects = ByClass();
  for (const char* c : {"takeoff", "landtaxi", "awac", "bombwayform", "wayPointJourney", "shipwayform"})
    EXPECT_EQ(objects[c].size(), 1u) << c;
  EXPECT_EQ(objects["TyvBomber"].size(), 3u);
  EXPECT_EQ(objects["TYVShip"].size(), 4u);
  ExpectShipsApart(objects["TYVShip"]);
  EXPECT_EQ(objects["MasterControl"].size(), 0u) << "the demo's layer is not loaded";
  std::vector<PlaneData*> parked;
  for (ObjectId id : objects["Plane"]) {
    auto* d = static_cast<PlaneData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
    if (d->mode == PLANE_MODE_TAXI) parked.push_back(d);
  }
  ASSERT_EQ(parked.size(), 3u);
  // The first take-off 5000 ms after the mission starts, ticks of 40 ms from
  // the tick that makes the objects active: on the 126th.
  for (int tick = 1; tick <= 125; ++tick) _OM_DoAI(40);
  for (PlaneData* d : parked) EXPECT_EQ(d->mode, PLANE_MODE_TAXI);
  _OM_DoAI(40);
  EXPECT_EQ(parked[0]->mode, PLANE_MODE_TAKE_OFF);
  EXPECT_EQ(parked[1]->mode, PLANE_MODE_TAXI);
  for (int tick = 0; tick < 500; ++tick) _OM_DoAI(40);
  EXPECT_TRUE(missiontest::boxes.empty());
  // The ship formation sails at the slowest ship's speed (a ship sailing
  // alone has no ordered speed): none goes faster than a follower closing on
  // its station may.
  for (ObjectId id : objects["TYVShip"]) {
    if (!OM_IsLive(id)) continue;
    const auto* ship = static_cast<const ShipData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
    EXPECT_LE(ship->orderedSpeed, ship->type->cruiseSpeed);
    EXPECT_LE(ship->speed, ship->type->cruiseSpeed * 4 / 3) << "state " << int{ship->state};
  }
}

TEST_F(ScriptMissionTest, EachEthiopiaMissionHasItsControllerAsSystemObject) {
  const char* controllers[] = {"Ethiopia10Control", "Eth7Cont", "Eth8Control", "SimpleController", "Ethiopia3Control"};
  for (int32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(controllers[i]);
    ASSERT_NO_FATAL_FAILURE(Load("SARN", 3 + i));
    _OM_DoAI(40);
    ASSERT_TRUE(OM_IsLive(OM_SystemObject));
    EXPECT_STREQ(_OM_HandlerHeap[OM_HeapIndexOf(OM_SystemObject)].objectClass->name, controllers[i]);
    auto objects = ByClass();
    for (const char* service : {"MissionState", "DeathManager", "IndentificationDatabase"})
      EXPECT_EQ(objects[service].size(), 1u) << service;
    EXPECT_EQ(objects["MasterControl"].size(), 0u);
    ExpectShipsApart(objects["TYVShip"]);
    // The objectives start clear.
    ObjectiveReport* report = nullptr;
    EXPECT_EQ(OM_Send(OM_SystemObject, OMSlot::Command, GAMEVIEW_COMMAND_OBJECTIVES, reinterpret_cast<OM_Word>(&report)), 1);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->primary + report->secondary + report->bonus + report->failed, 0u);
    for (int tick = 0; tick < 100; ++tick) _OM_DoAI(40);
    EXPECT_TRUE(missiontest::boxes.empty());
    if (i != 0) continue;
    // The jet over a detector of the first mission: the detector's report
    // meets the objective.
    ASSERT_EQ(objects["Detector"].size(), 2u);
    ASSERT_EQ(objects["Player_Plane"].size(), 1u);
    const pelObject& detector = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(objects["Detector"][0])].data)->object;
    pelObject& jet = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(objects["Player_Plane"][0])].data)->object;
    EXPECT_EQ(report->primary, 0u);
    for (int tick = 0; tick < 50 && !report->primary; ++tick) {
      jet.x = detector.x;
      jet.y = HeightAt(detector.x, detector.z) - 100000;
      jet.z = detector.z;
      _OM_DoAI(40);
    }
    EXPECT_EQ(report->primary, 1u);
    EXPECT_EQ(report->failed, 0u);
  }
}

TEST_F(ScriptMissionTest, TwoSideMissionsAnswerTheLocalPlayersSide) {
  const struct {
    const char* theatre;
    int32_t mission;
    uint32_t bonus;  // a guarded bonus counts from the start
  } missions[] = {{"ORIM", 3, 0}, {"TESK", 4, 1}};
  for (const auto& m : missions) {
    SCOPED_TRACE(m.theatre);
    missiontest::boxes.clear();
    ASSERT_NO_FATAL_FAILURE(Load(m.theatre, m.mission));
    _OM_DoAI(40);
    ASSERT_TRUE(OM_IsLive(OM_SystemObject));
    EXPECT_STREQ(_OM_HandlerHeap[OM_HeapIndexOf(OM_SystemObject)].objectClass->name, "MultiplayerControl");
    auto objects = ByClass();
    EXPECT_EQ(objects["MissionState"].size(), 2u);
    EXPECT_EQ(objects["MasterControl"].size(), 0u);
    ASSERT_EQ(objects["Player_Plane"].size(), 1u);
    for (int tick = 0; tick < 200; ++tick) _OM_DoAI(40);
    // The end-of-flight query as the game view asks it: routed by the local
    // player to side A's keeper, whose flags are still clear.
    ObjectiveQuery query{nullptr, objects["Player_Plane"][0]};
    EXPECT_EQ(OM_Send(OM_SystemObject, OMSlot::Command, GAMEVIEW_COMMAND_OBJECTIVES, reinterpret_cast<OM_Word>(&query)), 1);
    ASSERT_NE(query.record, nullptr);
    EXPECT_EQ(query.record->primary, 0u);
    EXPECT_EQ(query.record->secondary, 0u);
    EXPECT_EQ(query.record->failed, 0u);
    EXPECT_EQ(query.record->bonus, m.bonus);
    // Someone on neither side gets no answer.
    ObjectiveQuery stranger{nullptr, OM_NO_OBJECT};
    EXPECT_EQ(OM_Send(OM_SystemObject, OMSlot::Command, GAMEVIEW_COMMAND_OBJECTIVES, reinterpret_cast<OM_Word>(&stranger)), 0);
    EXPECT_EQ(stranger.record, nullptr);
    EXPECT_TRUE(missiontest::boxes.empty());
  }
}

// The Morocco dogfight as two machines fly it (the map file's multiplayer
// mission, both squadrons' jets): each jet's end-of-flight query reads its
// own side, so that when squadron 1's wingmen are lost, squadron 1 has failed
// and squadron 2 has its primary objective, from the one event.
TEST_F(ScriptMissionTest, BothSquadronsOfTheDogfightReadTheirSidesOfOneOutcome) {
  ASSERT_NO_FATAL_FAILURE(Load("TESK", 20, "-MAP.MIS", {1, 1}));
  ASSERT_STREQ(_OM_HandlerHeap[OM_HeapIndexOf(OM_SystemObject)].objectClass->name, "MultiplayerControl");
  auto objects = ByClass();
  const std::vector<ObjectId> jets = objects["Player_Plane"];  // squadron 1's, then squadron 2's
  ASSERT_EQ(jets.size(), 2u);
  auto ask = [](ObjectId jet) {
    ObjectiveQuery query{nullptr, jet};
    OM_Send(OM_SystemObject, OMSlot::Command, GAMEVIEW_COMMAND_OBJECTIVES, reinterpret_cast<OM_Word>(&query));
    return query.record ? std::vector<uint32_t>{query.record->primary, query.record->secondary, query.record->bonus,
                                                query.record->failed}
                        : std::vector<uint32_t>{};
  };
  _OM_DoAI(40);
  // Primary, secondary, bonus, failed: squadron 1's runway bonus counts from the start.
  EXPECT_EQ(ask(jets[0]), (std::vector<uint32_t>{0, 0, 1, 0}));
  EXPECT_EQ(ask(jets[1]), (std::vector<uint32_t>{0, 0, 0, 0}));

  // Squadron 1's two wingmen, the aircraft nearest its jet, shot down.
  const pelObject& jet = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(jets[0])].data)->object;
  std::vector<ObjectId> planes = objects["Plane"];
  auto distance = [&jet](ObjectId id) {
    const pelObject& o = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)->object;
    return std::hypot(static_cast<double>(o.x) - jet.x, static_cast<double>(o.z) - jet.z);
  };
  std::sort(planes.begin(), planes.end(), [&](ObjectId a, ObjectId b) { return distance(a) < distance(b); });
  ASSERT_GE(planes.size(), 6u);
  for (int i = 0; i < 2; ++i) OM_DelayKillMe_(planes[i], 0);
  for (int tick = 0; tick < 60; ++tick) _OM_DoAI(40);
  EXPECT_EQ(ask(jets[0]), (std::vector<uint32_t>{0, 0, 1, 1}));
  EXPECT_EQ(ask(jets[1]), (std::vector<uint32_t>{1, 0, 0, 0}));
  EXPECT_TRUE(missiontest::boxes.empty());
}

TEST_F(ScriptMissionTest, TheMoroccoDemoInterceptionSendsTheAircraftToTheStripWhenTheJetCloses) {
  ASSERT_NO_FATAL_FAILURE(Load("TESK", 0));
  auto objects = ByClass();
  ASSERT_EQ(objects["FollowMe"].size(), 1u);
  ASSERT_EQ(objects["Player_Plane"].size(), 1u);
  // The aircraft to talk down: the one Plane of side 2.
  ObjectId follower = OM_NO_OBJECT;
  for (ObjectId id : objects["Plane"])
    if (OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)->side == 2) follower = id;
  ASSERT_NE(follower, OM_NO_OBJECT);
  auto& plane = *static_cast<PlaneData*>(_OM_HandlerHeap[OM_HeapIndexOf(follower)].data);
  const ObjectId ownCourse = plane.destination;
  const ObjectId jet = objects["Player_Plane"][0];
  // Far from the jet it keeps its own course through the first evaluation.
  for (int tick = 0; tick < 300; ++tick) _OM_DoAI(40);
  EXPECT_EQ(plane.destination, ownCourse);
  // The aircraft kept 100000 ahead of the jet (where the jet tells its
  // position): at the next evaluation (every 10240 ms) it is sent to the
  // landing place on the strip.
  for (int tick = 0; tick < 300; ++tick) {
    const auto* pose = reinterpret_cast<const GameObject3D*>(OM_Send(jet, OMSlot::Get3DObject));
    ASSERT_NE(pose, nullptr);
    plane.object3D->object.x = pose->object.x;
    plane.object3D->object.y = pose->object.y;
    plane.object3D->object.z = pose->object.z + 100000;
    _OM_DoAI(40);
  }
  ASSERT_NE(plane.destination, ownCourse);
  ASSERT_TRUE(OM_IsLive(plane.destination));
  EXPECT_STREQ(_OM_HandlerHeap[OM_HeapIndexOf(plane.destination)].objectClass->name, "Dummy");
  EXPECT_TRUE(missiontest::boxes.empty());
}

TEST_F(ScriptMissionTest, TheRiftValleySteeringMissionFollowsTheJetAndReportsTheSighting) {
  ASSERT_NO_FATAL_FAILURE(Load("ORIM", 5));
  _OM_DoAI(40);
  ASSERT_TRUE(OM_IsLive(OM_SystemObject));
  EXPECT_STREQ(_OM_HandlerHeap[OM_HeapIndexOf(OM_SystemObject)].objectClass->name, "MasterControl");
  auto objects = ByClass();
  for (const char* c : {"MM3FollowMe", "hercdetect", "Wait"}) EXPECT_EQ(objects[c].size(), 1u) << c;
  ASSERT_EQ(objects["Player_Plane"].size(), 1u);
  ASSERT_EQ(objects["Detector"].size(), 3u);
  ObjectId neutral = OM_NO_OBJECT;
  std::vector<ObjectId> enemies;
  for (ObjectId id : objects["Plane"]) {
    const uint8_t side = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)->side;
    if (side == 2) neutral = id;
  }
  ASSERT_NE(neutral, OM_NO_OBJECT);
  // Wait has put its flight to sleep: two aircraft benign from the start.
  _OM_DoAI(40);
  int benign = 0;
  for (ObjectId id : objects["Plane"]) benign += OM_HeapIndexOf(id) >= OM_BENIGN_BASE;
  EXPECT_EQ(benign, 2);

  // The neutral aircraft kept beside the jet: the jet's side has more
  // aircraft near it, so the aircraft is sent to the jet's strip.
  auto& plane = *static_cast<PlaneData*>(_OM_HandlerHeap[OM_HeapIndexOf(neutral)].data);
  const ObjectId home = plane.destination;
  const ObjectId jet = objects["Player_Plane"][0];
  for (int tick = 0; tick < 300; ++tick) {
    const auto* pose = reinterpret_cast<const GameObject3D*>(OM_Send(jet, OMSlot::Get3DObject));
    ASSERT_NE(pose, nullptr);
    plane.object3D->object.x = pose->object.x;
    plane.object3D->object.y = pose->object.y;
    plane.object3D->object.z = pose->object.z + 100000;
    _OM_DoAI(40);
  }
  EXPECT_NE(plane.destination, home);
  ASSERT_TRUE(OM_IsLive(plane.destination));
  EXPECT_STREQ(_OM_HandlerHeap[OM_HeapIndexOf(plane.destination)].objectClass->name, "Dummy");

  // Over a detector of hercdetect, the sighting meets MasterControl's
  // primary objective.
  ObjectiveReport* report = nullptr;
  OM_Send(OM_SystemObject, OMSlot::Command, GAMEVIEW_COMMAND_OBJECTIVES, reinterpret_cast<OM_Word>(&report));
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->primary, 0u);
  const ObjectId detector = objects["Detector"][0];
  const pelObject& d = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(detector)].data)->object;
  for (int tick = 0; tick < 100 && !report->primary; ++tick) {
    plane.object3D->object.x = d.x;
    plane.object3D->object.y = HeightAt(d.x, d.z) - 100000;
    plane.object3D->object.z = d.z;
    _OM_DoAI(40);
  }
  EXPECT_EQ(report->primary, 1u);
  EXPECT_TRUE(missiontest::boxes.empty());
}

TEST_F(ScriptMissionTest, TheRiftValleyDemoSendsItsHelicoptersToTheFirstPoint) {
  ASSERT_NO_FATAL_FAILURE(Load("ORIM", 0));
  auto objects = ByClass();
  ASSERT_EQ(objects["HeliLand"].size(), 1u);
  const ObjectId heliLand = objects["HeliLand"][0];
  for (int tick = 0; tick < 3; ++tick) _OM_DoAI(40);
  // The first leg sent, it sleeps until the helicopters report.
  EXPECT_TRUE(OM_IsLive(heliLand));
  EXPECT_GE(OM_HeapIndexOf(heliLand), OM_BENIGN_BASE);
  for (int tick = 0; tick < 250; ++tick) _OM_DoAI(40);
  EXPECT_TRUE(missiontest::boxes.empty());
}

bool Ticking(ObjectId id) { return OM_HeapIndexOf(id) < OM_BENIGN_BASE; }

// The demo's timerActive holds the second enemy flight for a minute.
TEST_F(ScriptMissionTest, TheDemoHoldsItsSecondFlightForAMinute) {
  ASSERT_NO_FATAL_FAILURE(Load("VELT", 0));
  auto objects = ByClass();
  ASSERT_EQ(objects["timerActive"].size(), 1u);
  // The held pair are the demo layer's last aircraft.
  const std::vector<ObjectId>& planes = objects["Plane"];
  ASSERT_GE(planes.size(), 3u);
  const ObjectId held[2] = {planes[planes.size() - 2], planes[planes.size() - 1]};
  _OM_DoAI(40);
  _OM_DoAI(40);
  EXPECT_FALSE(Ticking(held[0]) || Ticking(held[1]));
  EXPECT_TRUE(Ticking(objects["Plane"][0]));
  // Woken on the 1501st countdown tick (60000 ms reach 0 on the 1500th).
  for (int tick = 2; tick <= 1501; ++tick) _OM_DoAI(40);
  EXPECT_FALSE(Ticking(held[0]) || Ticking(held[1]));
  _OM_DoAI(40);
  EXPECT_TRUE(Ticking(held[0]) && Ticking(held[1]));
  EXPECT_TRUE(missiontest::boxes.empty());
}

TEST_F(ScriptMissionTest, TheNavalMissionHasItsControllerAsSystemObjectAndTheTriggerSendsTheFighters) {
  ASSERT_NO_FATAL_FAILURE(Load("VELT", 4));
  _OM_DoAI(40);
  ASSERT_TRUE(OM_IsLive(OM_SystemObject));
  EXPECT_STREQ(_OM_HandlerHeap[OM_HeapIndexOf(OM_SystemObject)].objectClass->name, "Mad3Cont");
  auto objects = ByClass();
  for (const char* c : {"shipsretreat", "ZedriCP", "MissionState", "DeathManager", "IndentificationDatabase"})
    EXPECT_EQ(objects[c].size(), 1u) << c;
  EXPECT_EQ(objects["MasterControl"].size(), 0u);
  EXPECT_EQ(objects["TYVShip"].size(), 5u);
  EXPECT_EQ(objects["Plane"].size(), 2u);
  ExpectShipsApart(objects["TYVShip"]);
  for (int tick = 0; tick < 100; ++tick) _OM_DoAI(40);
  const ObjectId trigger = objects["ZedriCP"][0];
  EXPECT_TRUE(Ticking(trigger)) << "the player is still far";
  // The jet (where its Get3DObject says) beside the convoy's leader: the
  // trigger fires and sleeps.
  const pelObject& leader = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(objects["TYVShip"][0])].data)->object;
  const ObjectId player = objects["Player_Plane"][0];
  for (int tick = 0; tick < 2; ++tick) {
    auto* jet = reinterpret_cast<GameObject3D*>(OM_Send(player, OMSlot::Get3DObject));
    ASSERT_NE(jet, nullptr);
    jet->object.x = leader.x + 100000;
    jet->object.z = leader.z;
    _OM_DoAI(40);
  }
  EXPECT_FALSE(Ticking(trigger));
  for (int tick = 0; tick < 100; ++tick) _OM_DoAI(40);
  EXPECT_TRUE(missiontest::boxes.empty());
}

TEST_F(ScriptMissionTest, TheEvacuationKeepsItsHelicoptersDormantUntilTheVehiclesFall) {
  ASSERT_NO_FATAL_FAILURE(Load("VELT", 5));
  auto objects = ByClass();
  for (const char* c : {"GoChinookGo", "detectGo", "goneHome", "MissionState"}) EXPECT_EQ(objects[c].size(), 1u) << c;
  EXPECT_EQ(objects["Detector"].size(), 2u);
  ASSERT_EQ(objects["Tranheli"].size(), 2u);
  ASSERT_EQ(objects["Helicopter"].size(), 2u);
  for (int tick = 0; tick < 100; ++tick) _OM_DoAI(40);
  for (const char* c : {"Tranheli", "Helicopter"})
    for (ObjectId id : objects[c]) EXPECT_FALSE(Ticking(id)) << c;
  EXPECT_TRUE(Ticking(objects["GoChinookGo"][0]));
  EXPECT_TRUE(missiontest::boxes.empty());
}

TEST_F(ScriptMissionTest, TheWakeOnFireMissionKeepsItsGunsAsleep) {
  ASSERT_NO_FATAL_FAILURE(Load("SARN", 8));
  auto objects = ByClass();
  for (const char* c : {"ReturnFire", "DelayedAttack", "takeoff", "circWyPntJrny", "ilsteam", "bomber_refuel",
                        "TyvBomber", "MissionState"})
    EXPECT_EQ(objects[c].size(), 1u) << c;
  EXPECT_EQ(objects["ILS"].size(), 3u) << "the runway's and two along the strip";
  ASSERT_EQ(objects["AA_Base_Gun"].size(), 3u);
  EXPECT_EQ(objects["MasterControl"].size(), 0u);
  for (int tick = 0; tick < 100; ++tick) _OM_DoAI(40);
  for (ObjectId id : objects["AA_Base_Gun"]) EXPECT_FALSE(Ticking(id));
  EXPECT_TRUE(Ticking(objects["ReturnFire"][0]));
  EXPECT_FALSE(Ticking(objects["DelayedAttack"][0])) << "its aircraft are not airborne";
  EXPECT_TRUE(missiontest::boxes.empty());
}

TEST_F(ScriptMissionTest, TheLaunchMissionHoldsItsWokenFlight) {
  ASSERT_NO_FATAL_FAILURE(Load("ORIM", 4));
  auto objects = ByClass();
  for (const char* c : {"detectimertakeoff", "Herc_interceptor_m10", "Detector", "ILS"}) EXPECT_EQ(objects[c].size(), 1u) << c;
  ASSERT_EQ(objects["Plane"].size(), 5u);
  for (int tick = 0; tick < 100; ++tick) _OM_DoAI(40);
  EXPECT_FALSE(Ticking(objects["Plane"][3]) || Ticking(objects["Plane"][4])) << "woken only with the interceptor";
  EXPECT_FALSE(Ticking(objects["detectimertakeoff"][0])) << "nothing detected yet";
  EXPECT_TRUE(Ticking(objects["Herc_interceptor_m10"][0]));
  EXPECT_TRUE(missiontest::boxes.empty());
}

}  // namespace
