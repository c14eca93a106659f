// The demo missions' combat helicopter: each theatre's library loads its
// generated mission, and the enemy helicopter standing on the ground ahead
// of the jet's start lifts off, its rotors turning, and flies its route to
// its destination building at cruise height.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ai/heli/helicopter.h"
#include "pel/fill/terrain.h"
#include "platform/dynlib.h"
#include "theatres/mission_test_fixture.h"

namespace {

class DemoHelicopterTest : public missiontest::MissionTest {
 protected:
  void TearDown() override {
    MissionTest::TearDown();
    if (library_) FreeLibrary(library_);
  }
  HMODULE library_ = nullptr;
};

const char* ClassOf(ObjectId id) {
  const uint16_t heap = OM_HeapIndexOf(id);
  return heap == OM_NULL_HEAP_INDEX ? "" : _OM_HandlerHeap[heap].objectClass->name;
}

TEST_F(DemoHelicopterTest, TheHelicopterLiftsOffAndFliesItsRouteAtCruiseHeight) {
  for (const std::string theatre : {"SARN", "VELT", "ORIM", "TESK"}) {
    SCOPED_TRACE(theatre);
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
    MissionSlotTable slots = missiontest::Slots({1});
    const std::string file = plat::ProgramDir() + "/" + theatre + ".MIS";
    ASSERT_NE(load(file.c_str(), 0, &slots, nullptr, 0), OM_NO_OBJECT);
    _OM_DoAI(40);  // the mission's objects become active

    HelicopterData* h = nullptr;
    for (int i = 0; i < OM_ActiveCount; ++i)
      if (_OM_HandlerHeap[i].objectClass == &helicopterClass) h = static_cast<HelicopterData*>(_OM_HandlerHeap[i].data);
    ASSERT_NE(h, nullptr);
    pelObject& o = h->object->game.object;
    EXPECT_EQ(h->object->game.side, 1) << "an enemy";
    EXPECT_STREQ(ClassOf(h->destination), "Building");
    EXPECT_STREQ(ClassOf(h->home), "Building");
    ASSERT_NE(h->mainRotor, nullptr);
    ASSERT_NE(h->tailRotor, nullptr);
    // It stood on the ground ahead of the jet, which starts over the map's
    // middle heading north.
    EXPECT_GT(o.z, 0x1000000);
    EXPECT_LT(int64_t{HeightAt(o.x, o.z)} - o.y, 1000);
    EXPECT_LT(HeightAt(o.x, o.z), 0) << "on land";

    const uint16_t rotor = h->mainRotor->yaw;
    const pelObject& to = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(h->destination)].data)->object;
    auto distance = [&] { return std::hypot(double{to.x} - o.x, double{to.z} - o.z); };
    const double start = distance();
    int ticks = 0;
    while (ticks < 1000 && (h->state == HS_TAKE_OFF || int64_t{HeightAt(o.x, o.z)} - o.y < 1333)) {
      _OM_DoAI(40);
      ++ticks;
    }
    EXPECT_LT(ticks, 1000) << "airborne at cruise height";
    EXPECT_NE(h->mainRotor->yaw, rotor);
    for (int i = 0; i < 250; ++i) _OM_DoAI(40);
    EXPECT_EQ(h->state & 0xFE, HS_SEARCH) << "route and search";
    EXPECT_GT(int64_t{HeightAt(o.x, o.z)} - o.y, 1333);
    EXPECT_LT(distance(), start - 20000) << "on its way";
    EXPECT_TRUE(missiontest::boxes.empty());
  }
}

}  // namespace
