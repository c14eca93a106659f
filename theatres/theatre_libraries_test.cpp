// The four theatre libraries loaded as the front end loads them: by name from
// the program's folder, bound by their exports, each loading its generated
// demo mission.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/objects/class_registry.h"
#include "engine/objects/object_refs.h"
#include "engine/view/game_view.h"
#include "engine/view/render/renderer_links.h"
#include "pel/fill/terrain.h"
#include "platform/dynlib.h"
#include "theatres/mission_test_fixture.h"
#include "tools/landscape/landscape.h"

namespace {

using missiontest::boxes;
using missiontest::progress;

constexpr uint16_t kEngineClasses = 47;

struct Theatre {
  const char* library;
  const char* missionFile;
  uint16_t classCount;
  const char* firstClass;
  const char* lastClass;
};
const Theatre kTheatres[] = {
    {"SARN-MAP.dll", "SARN.MIS", 44, "attackGroup", "shipwayform"},
    {"VELT-MAP.dll", "VELT.MIS", 46, "shipsretreat", "instantcontrol"},
    {"ORIM-MAP.dll", "ORIM.MIS", 44, "trainController", "bombwayform"},
    {"TESK-MAP.dll", "TESK.MIS", 41, "InstantHeliAction", "MasterControl"},
};

struct Exports {
  decltype(&_missionLoad) load;
  decltype(&missionGetFileInfo_) fileInfo;
  decltype(&_missionReloadMission) reload;
  decltype(&_missionChangeTextures) changeTextures;
  decltype(&_missionClean) clean;
};

class TheatreLibrariesTest : public missiontest::MissionTest {
 protected:
  Exports Load(const char* library) {
    HMODULE m = KeepLibrary(library);
    Exports e{};
    e.load = reinterpret_cast<decltype(e.load)>(GetProcAddress(m, "_missionLoad"));
    e.fileInfo = reinterpret_cast<decltype(e.fileInfo)>(GetProcAddress(m, "missionGetFileInfo_"));
    e.reload = reinterpret_cast<decltype(e.reload)>(GetProcAddress(m, "_missionReloadMission"));
    e.changeTextures = reinterpret_cast<decltype(e.changeTextures)>(GetProcAddress(m, "_missionChangeTextures"));
    e.clean = reinterpret_cast<decltype(e.clean)>(GetProcAddress(m, "_missionClean"));
    EXPECT_TRUE(e.load && e.fileInfo && e.reload && e.changeTextures && e.clean) << library;
    // Nothing but the exports is visible.
    for (const char* hidden : {"LibMain", "missionLoadHeader", "missionRegisterClasses", "missionOMLinks"})
      EXPECT_EQ(GetProcAddress(m, hidden), nullptr) << library << " " << hidden;
    return e;
  }

  static std::string Demo(const char* file) { return plat::ProgramDir() + "/" + file; }
};

TEST_F(TheatreLibrariesTest, EachLibraryRegistersItsClassesAndLoadsItsDemoMissions) {
  for (const Theatre& t : kTheatres) {
    SCOPED_TRACE(t.library);
    const Exports e = Load(t.library);
    clean_ = e.clean;
    const qorland::Landscape land = qorland::GenerateLandscape(qorland::TheatreCharacter(std::string(t.missionFile, 4)));
    for (int32_t number : {0, 1}) {  // the day and the night mission
      RestartObjects();
      progress.clear();
      MissionSlotTable slots = missiontest::Slots({1});
      const ObjectId local = e.load(Demo(t.missionFile).c_str(), number, &slots, missiontest::RecordProgress, 3);
      ASSERT_NE(local, OM_NO_OBJECT) << (boxes.empty() ? "" : boxes.back());
      EXPECT_TRUE(OM_IsLive(local));
      EXPECT_EQ(slots.objectId[0], local);
      EXPECT_EQ(std::string(_OM_HandlerHeap[OM_HeapIndexOf(local)].objectClass->name), "Player_Plane");
      EXPECT_EQ(progress, (std::vector<int32_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));

      ASSERT_EQ(OM_ClassCount, kEngineClasses + t.classCount);
      EXPECT_STREQ(OM_ClassTable[kEngineClasses]->name, t.firstClass);
      EXPECT_STREQ(OM_ClassTable[OM_ClassCount - 1]->name, t.lastClass);
      for (uint16_t id = kEngineClasses; id < OM_ClassCount; ++id) EXPECT_EQ(OM_ClassTable[id]->flags, 0u);
      // The shapes were read out of the mission file: none lies on disk.
      EXPECT_NE(_pelShapeLoad("demojet.3dw"), nullptr);
      EXPECT_FALSE(std::filesystem::exists(plat::ProgramDir() + "/DEMOJET.3DW"));
      EXPECT_EQ(*missionGetGlobals_()->missionStartTime, number == 0 ? (14u * 60 + 30) * 60000 : 2u * 3600000);
      EXPECT_EQ(missionGetGlobals_()->getLTMRecord(0)->size8, 65536u);
      // The theatre's own landscape and time of day are in the renderer.
      for (auto [x, z] : {std::pair{0, 0}, {256, 256}, {123, 321}, {400, 90}})
        EXPECT_EQ(HeightAt(x << 16, z << 16), -land.map.heightTable[land.map.heights[size_t(z) * 512 + x]]);
      EXPECT_EQ(renderer_nightFlag, number);
      // The mission's objectives are set up: its MasterControl is the system
      // object and answers the end-of-flight query with no objective met.
      ASSERT_NE(OM_SystemObject, OM_NO_OBJECT);
      EXPECT_STREQ(_OM_HandlerHeap[OM_HeapIndexOf(OM_SystemObject)].objectClass->name, "MasterControl");
      ObjectiveReport* report = nullptr;
      EXPECT_EQ(OM_Send(OM_SystemObject, OMSlot::Command, GAMEVIEW_COMMAND_OBJECTIVES, reinterpret_cast<OM_Word>(&report)), 1);
      ASSERT_NE(report, nullptr);
      EXPECT_EQ(report->primary + report->secondary + report->bonus + report->failed, 0u);
      // Every kind of ground has its textures and their mip tiles; the
      // buildings, the wall and the taxiway stand on their patches.
      for (int32_t k = 0; k < qorland::TILE_KINDS; ++k) {
        const LTMRecord& r = *missionGetGlobals_()->getLTMRecord(k);
        EXPECT_EQ(r.used, 1u);
        for (int l = 0; l < 8; ++l) EXPECT_TRUE(r.texture8[l] && r.texture32[l]) << k << " " << l;
      }
      EXPECT_EQ(renderer_staticObjectCount, 6);
      EXPECT_NE(GetObjsOnPatchEx_(land.strip.x0 + 2, land.strip.z0 - 1)->value, 0u);
    }
    EXPECT_TRUE(boxes.empty());
  }
}

// Beside each theatre's strip stand three live buildings and a wall; a
// building destroyed explodes and collapses into the ground.
TEST_F(TheatreLibrariesTest, TheDemoBuildingsStandAndCollapseWhenDestroyed) {
  for (const Theatre& t : kTheatres) {
    SCOPED_TRACE(t.library);
    const Exports e = Load(t.library);
    clean_ = e.clean;
    RestartObjects();
    MissionSlotTable slots = missiontest::Slots({1});
    ASSERT_NE(e.load(Demo(t.missionFile).c_str(), 0, &slots, nullptr, 3), OM_NO_OBJECT);
    const qorland::Landscape land = qorland::GenerateLandscape(qorland::TheatreCharacter(std::string(t.missionFile, 4)));
    GameObject3D* building = nullptr;
    int buildings = 0, walls = 0;
    for (int32_t i = 0; i < renderer_staticObjectCount; ++i) {
      GameObject3D& g = renderer_staticObjects[i];
      if (!OM_IsLive(g.owner)) continue;
      const std::string name = _OM_HandlerHeap[OM_HeapIndexOf(g.owner)].objectClass->name;
      if (name == "Multi") {
        ++buildings;
        EXPECT_GT(g.hitPoints, 0);
        EXPECT_NE(g.object.shape, nullptr);
        EXPECT_EQ(g.object.z >> 16, land.strip.z0 - 2) << "beside the strip";
        if (!building) building = &g;
      }
      walls += name == "Soft";
    }
    EXPECT_EQ(buildings, 3);
    EXPECT_EQ(walls, 1);
    ASSERT_NE(building, nullptr);
    const int32_t foot = building->object.y;
    OM_Send(building->owner, OMSlot::Damage, reinterpret_cast<OM_Word>(building), 5000, 10, OM_NO_OBJECT);
    _OM_DoAI(40);
    ASSERT_TRUE(OM_IsLive(building->owner));
    EXPECT_STREQ(_OM_HandlerHeap[OM_HeapIndexOf(building->owner)].objectClass->name, "CollapsingBuilding");
    for (int tick = 0; tick < 300 && building->owner != OM_NO_OBJECT; ++tick) _OM_DoAI(40);
    EXPECT_EQ(building->owner, OM_NO_OBJECT);
    EXPECT_GT(building->object.y, foot + 500) << "sunk into the ground";
  }
  EXPECT_TRUE(boxes.empty());
}

// The road and railway nodes stand where the mission puts them with their
// routes linked; the train runs its line, carriages behind the locomotive,
// and the locomotive reports the end of the line; the taxiway has its strips.
TEST_F(TheatreLibrariesTest, TheTrainRunsItsLineBetweenItsNodes) {
  for (const Theatre& t : kTheatres) {
    SCOPED_TRACE(t.library);
    const Exports e = Load(t.library);
    clean_ = e.clean;
    RestartObjects();
    MissionSlotTable slots = missiontest::Slots({1});
    ASSERT_NE(e.load(Demo(t.missionFile).c_str(), 0, &slots, nullptr, 3), OM_NO_OBJECT);
    const qorland::Landscape land = qorland::GenerateLandscape(qorland::TheatreCharacter(std::string(t.missionFile, 4)));
    std::vector<ObjectId> nodes, trains;
    _OM_DoAI(40);  // the mission's objects become active
    for (uint16_t i = 0; i < OM_ActiveCount; ++i) {
      const std::string name = _OM_HandlerHeap[i].objectClass->name;
      const ObjectId id = OM_Object3DOf(_OM_HandlerHeap[i].data)->owner;
      // The convoy's own nodes (references from 400) are the convoy test's.
      if (name == "RoadNode" && OM_GetRefFromId_(id) < 400) nodes.push_back(id);
      if (name == "Train") trains.push_back(id);
    }
    ASSERT_EQ(nodes.size(), 4u);
    ASSERT_EQ(trains.size(), 3u);
    // Each node has one route, to its partner, the first node's forwards.
    int linked = 0;
    for (ObjectId a : nodes)
      for (ObjectId b : nodes) {
        int32_t forward = -1;
        const auto* list = reinterpret_cast<const uint32_t*>(
            OM_Send(a, OMSlot::RoadQuery, b, reinterpret_cast<OM_Word>(&forward)));
        if (!list) continue;
        ++linked;
        EXPECT_GE(list[0], 7u);
      }
    EXPECT_EQ(linked, 4);
    const pelObject* first = reinterpret_cast<const pelObject*>(OM_Send(nodes[0], OMSlot::Get3DObject));
    EXPECT_EQ(first->z >> 16, land.strip.z1 + 1) << "the road's first node";

    auto body = [](ObjectId id) -> pelObject& { return OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)->object; };
    const int32_t startX = body(trains[0]).x;
    for (int tick = 0; tick < 400; ++tick) _OM_DoAI(40);
    EXPECT_GT(body(trains[0]).x, startX + 30000) << "the locomotive runs east";
    EXPECT_LT(body(trains[1]).x, body(trains[0]).x) << "the carriages follow";
    EXPECT_LT(body(trains[2]).x, body(trains[1]).x);
    EXPECT_EQ(body(trains[0]).y, HeightAt(body(trains[0]).x, body(trains[0]).z)) << "on the ground";
  }
  EXPECT_TRUE(boxes.empty());
}

// Each library's entry fills the mission globals, so pelcore always reaches
// the library loaded last; every library keeps its own loader state.
TEST_F(TheatreLibrariesTest, TheLibraryLoadedLastFillsTheMissionGlobals) {
  const Exports sarn = Load("SARN-MAP.dll");
  LTMRecord* (*sarnLookup)(int32_t) = missionGetGlobals_()->getLTMRecord;
  const Exports velt = Load("VELT-MAP.dll");
  EXPECT_NE(missionGetGlobals_()->getLTMRecord, sarnLookup);
  EXPECT_NE(sarn.load, velt.load);

  clean_ = velt.clean;
  MissionSlotTable slots = missiontest::Slots({1});
  ASSERT_NE(velt.load(Demo("VELT.MIS").c_str(), 0, &slots, nullptr, 0), OM_NO_OBJECT);
  EXPECT_EQ(missionGetGlobals_()->getLTMRecord(0)->maps[0], 0u);
  EXPECT_EQ(missionGetGlobals_()->getLTMRecord(0)->size8, 65536u);
  EXPECT_EQ(velt.changeTextures(2), 2);
  velt.clean();

  MissionFileInfo info;
  ASSERT_EQ(sarn.fileInfo(Demo("SARN.MIS").c_str(), &info), 1);
  // The demo missions 0 and 1, instant action at 2, the controller
  // missions 3 to 7 and the wake-on-fire mission 8, each with the player's
  // slot; instant action with sixteen, four for each squadron.
  EXPECT_EQ(info.missionCount, 9u);
  for (uint32_t m = 1; m < 9; ++m) EXPECT_EQ(info.missions[m].slotCount, m == 2 ? 16u : 1u) << m;
  for (uint32_t s = 0; s < 16; ++s) EXPECT_EQ(info.missions[2].slots[s].slotWord, s / 4) << s;
}

}  // namespace
