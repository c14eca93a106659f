// The demo missions' helicopters: each theatre's library loads its
// generated mission; the enemy combat helicopter standing on the ground ahead
// of the jet's start lifts off, its rotors turning, and flies its route to
// its destination building at cruise height, and the enemy transport
// helicopter standing near the strip lifts off and cruises toward its
// target point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ai/heli/helicopter.h"
#include "engine/ai/heli/tranheli.h"
#include "pel/fill/terrain.h"
#include "platform/dynlib.h"
#include "theatres/mission_test_fixture.h"

namespace {

const char* ClassOf(ObjectId id) {
  const uint16_t heap = OM_HeapIndexOf(id);
  return heap == OM_NULL_HEAP_INDEX ? "" : _OM_HandlerHeap[heap].objectClass->name;
}

class DemoHelicopterTest : public missiontest::MissionTest {
 protected:
  void TearDown() override {
    MissionTest::TearDown();
    if (library_) FreeLibrary(library_);
  }
  // Loads mission 0 of a theatre's demo file through its library (after the
  // previous one, as the front end loads afresh) and makes its objects
  // active.
  void Load(const std::string& theatre) {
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
  }
  template <typename Data>
  static Data* Find(const ObjectClass& objectClass) {
    for (int i = 0; i < OM_ActiveCount; ++i)
      if (_OM_HandlerHeap[i].objectClass == &objectClass) return static_cast<Data*>(_OM_HandlerHeap[i].data);
    return nullptr;
  }
  HMODULE library_ = nullptr;
};

TEST_F(DemoHelicopterTest, TheHelicopterLiftsOffAndFliesItsRouteAtCruiseHeight) {
  for (const std::string theatre : {"SARN", "VELT", "ORIM", "TESK"}) {
    SCOPED_TRACE(theatre);
    ASSERT_NO_FATAL_FAILURE(Load(theatre));
    HelicopterData* h = Find<HelicopterData>(helicopterClass);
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
    auto distance = [&] { return std::hypot(static_cast<double>(to.x) - o.x, static_cast<double>(to.z) - o.z); };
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
    EXPECT_GE(int64_t{HeightAt(o.x, o.z)} - o.y, 1333) << "at cruise height or above";
    EXPECT_LT(distance(), start - 20000) << "on its way";
    EXPECT_TRUE(missiontest::boxes.empty());
  }
}

TEST_F(DemoHelicopterTest, TheTransportLiftsOffAndCruisesTowardItsTarget) {
  for (const std::string theatre : {"SARN", "VELT", "ORIM", "TESK"}) {
    SCOPED_TRACE(theatre);
    ASSERT_NO_FATAL_FAILURE(Load(theatre));
    TranheliData* t = Find<TranheliData>(tranheliClass);
    ASSERT_NE(t, nullptr);
    pelObject& o = t->object->game.object;
    EXPECT_EQ(t->object->game.side, 1) << "an enemy";
    EXPECT_STREQ(ClassOf(t->targetId), "Dummy");
    EXPECT_STREQ(ClassOf(t->destinationId), "Dummy");
    ASSERT_NE(t->mainRotor, nullptr);
    ASSERT_NE(t->tailRotor, nullptr);
    EXPECT_LT(int64_t{HeightAt(o.x, o.z)} - o.y, 1000) << "standing on the ground";
    EXPECT_LT(HeightAt(o.x, o.z), 0) << "on land";
    const pelObject& to = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(t->targetId)].data)->object;
    auto distance = [&] { return std::hypot(static_cast<double>(to.x) - o.x, static_cast<double>(to.z) - o.z); };
    const double start = distance();
    EXPECT_GT(start, 200000.0) << "some kilometres off";
    const uint16_t rotor = t->mainRotor->yaw, tail = t->tailRotor->pitch;
    int ticks = 0;
    while (ticks < 1000 && (t->state == TRANHELI_TAKE_OFF || t->state == TRANHELI_START)) {
      _OM_DoAI(40);
      ++ticks;
    }
    EXPECT_LT(ticks, 1000) << "lifted off";
    EXPECT_GT(int64_t{HeightAt(o.x, o.z)} - o.y, 1333);
    EXPECT_NE(t->mainRotor->yaw, rotor);
    EXPECT_NE(t->tailRotor->pitch, tail);
    for (int i = 0; i < 250; ++i) _OM_DoAI(40);
    EXPECT_EQ(t->state & 0xFE, TRANHELI_SEARCH) << "cruise and search";
    EXPECT_LT(distance(), start - 20000) << "on its way";
    EXPECT_TRUE(missiontest::boxes.empty());
  }
}

}  // namespace
