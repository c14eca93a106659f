// The demo missions' air defences at work: the Ethiopia theatre's library
// loads its generated mission, and an aircraft flown at the sites is swept,
// locked, warned and shot at, and flak bursts around it.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/objects/engine_classes.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/weapons/missile.h"
#include "pel/fill/terrain.h"
#include "platform/dynlib.h"
#include "theatres/mission_test_fixture.h"
#include "tools/mission/demo_sites.h"

namespace {

struct ProbeData {
  CollisionObject* object;
};

// What the aircraft heard: the priority of each notice (-1 the sweep) and
// the class of its sender.
struct Heard {
  int32_t priority;
  std::string from;
};
std::vector<Heard> heard;

std::string ClassOf(ObjectId id) {
  const uint16_t heap = OM_HeapIndexOf(id);
  return heap == OM_NULL_HEAP_INDEX ? "" : _OM_HandlerHeap[heap].objectClass->name;
}

ObjectClass probeClass = {.name = "Probe", .size = sizeof(ProbeData), .flags = OCF_COLLIDABLE | OCF_ZERO_DATA, .init = [] {
  OM_InitFunctionTable_(&probeClass);
  probeClass.handlers[OMSlot::RadarLockOnMe] = [](OM_Word record, OM_Word, OM_Word, OM_Word) -> OM_Word {
    const auto* lock = reinterpret_cast<const LockRecord*>(record);
    heard.push_back({lock ? lock->priority : -1, ClassOf(OM_SenderId)});
    return 0;
  };
}};

class DemoSitesTest : public missiontest::MissionTest {
 protected:
  void TearDown() override {
    MissionTest::TearDown();
    if (library_) FreeLibrary(library_);
  }
  HMODULE library_ = nullptr;
};

bool Heard(int32_t priority, const std::string& from) {
  for (const auto& h : heard)
    if (h.priority == priority && h.from == from) return true;
  return false;
}

TEST_F(DemoSitesTest, AnAircraftFlownAtTheSitesIsSweptLockedWarnedAndShotAt) {
  library_ = LoadLibraryExA("SARN-MAP.dll", nullptr, 0);
  ASSERT_NE(library_, nullptr);
  const auto load = reinterpret_cast<decltype(&_missionLoad)>(GetProcAddress(library_, "_missionLoad"));
  clean_ = reinterpret_cast<void (*)(void)>(GetProcAddress(library_, "_missionClean"));
  ASSERT_TRUE(load && clean_);
  MissionSlotTable slots = missiontest::Slots({1});
  const std::string file = plat::ProgramDir() + "/SARN.MIS";
  ASSERT_NE(load(file.c_str(), 0, &slots, nullptr, 0), OM_NO_OBJECT);

  _OM_DoAI(40);  // the mission's objects become active
  std::set<std::string> sites;
  for (int i = 0; i < OM_ActiveCount; ++i) sites.insert(_OM_HandlerHeap[i].objectClass->name);
  for (const char* name : {"Radar", "sam", "Detector", "TyvFlak", "AA_Base_Gun", "GunPlacement", "WeaponBase"})
    EXPECT_TRUE(sites.count(name)) << name;

  // The aircraft comes in along the flak gun's row, 1200 m over the ground,
  // at 250 m/s, from 12 cells west of the sites.
  heard.clear();
  const uint16_t probe = OM_CreateClass_(&probeClass);
  const ObjectId id = _OM_idCreateObject(probe);
  _OM_MakeActive(id);
  CollisionObject* c = static_cast<ProbeData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)->object;
  c->game.kind = 0x54;  // the player's jet
  c->game.side = 0;
  c->boundingRadius = 700;
  const int32_t z = (qorfmt::kDemoSitesRow - 2) << 16;
  const int32_t x0 = (qorfmt::kDemoSitesColumn - 12) << 16;
  const int32_t y = HeightAt(qorfmt::kDemoSitesColumn << 16, z) - 120000;
  size_t launched = 0, flak = 0;
  std::set<ObjectId> missiles;
  for (int tick = 0; tick < 1100; ++tick) {
    const int32_t x = x0 + 1000 * tick;
    std::memcpy(c->previousPosition, &c->game.object.x, sizeof c->previousPosition);
    _pelMoveTo(&c->game.object, x, y, z);
    _OM_DoAI(40);
    for (int i = 0; i < OM_ActiveCount; ++i) {
      const OM_HeapEntry& e = _OM_HandlerHeap[i];
      if (e.objectClass == &missileClass) {
        const auto* m = static_cast<const MissileData*>(e.data);
        if (ClassOf(m->launcher) == "sam" && missiles.insert(OM_Object3DOf(m)->owner).second) ++launched;
      }
      if (e.objectClass == &explosionClass && ClassOf(static_cast<const ExplosionData*>(e.data)->source) == "TyvFlak")
        ++flak;
    }
  }
  EXPECT_TRUE(Heard(-1, "Radar"));
  EXPECT_TRUE(Heard(1, "sam"));
  EXPECT_TRUE(Heard(2, "sam"));
  EXPECT_GE(launched, 1u);
  EXPECT_TRUE(Heard(3, "Missile")) << "the missile guides on the aircraft";
  EXPECT_GT(flak, 0u);
  EXPECT_TRUE(missiontest::boxes.empty());
}

}  // namespace
