// The bombers of the theatres' demo missions in a headless world: each
// theatre library loads its generated mission and the world runs tick by
// tick. The enemy formation forms up, flies its route, bombs the strip and
// leaves; the friendly transport lands on the strip's runway and stops.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/ai/bomber/bomber_formation.h"
#include "engine/ai/bomber/tyv_bomber.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/bomb.h"
#include "pel/fill/terrain.h"
#include "platform/dynlib.h"
#include "theatres/mission_test_fixture.h"

namespace {

using missiontest::boxes;

const char* const kTheatres[][2] = {
    {"SARN-MAP.dll", "SARN.MIS"}, {"VELT-MAP.dll", "VELT.MIS"}, {"ORIM-MAP.dll", "ORIM.MIS"}, {"TESK-MAP.dll", "TESK.MIS"}};
constexpr uint32_t kTransportRef = 309;
constexpr uint32_t kRunwayRef = 308;
constexpr uint32_t kLeaderRef = 301;

std::vector<ObjectId> ObjectsOf(const ObjectClass& c) {
  std::vector<ObjectId> found;
  auto look = [&](int i) {
    if (_OM_HandlerHeap[i].objectClass == &c) found.push_back(OM_Object3DOf(_OM_HandlerHeap[i].data)->owner);
  };
  for (int i = 0; i < OM_ActiveCount; ++i) look(i);
  for (int i = OM_BENIGN_BASE; i < OM_BENIGN_BASE + OM_BenignCount; ++i) look(i);
  return found;
}

TyvBomberData* Bomber(ObjectId id) {
  return OM_IsLive(id) ? static_cast<TyvBomberData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data) : nullptr;
}

class TheatreBombersTest : public missiontest::MissionTest {
 protected:
  // Loads a theatre's demo mission 0 through its library.
  ObjectId Load(const char* library, const char* file) { return LoadBesideProgram(OpenTheatre(library), file); }
};

TEST_F(TheatreBombersTest, TheFormationBombsTheStripAndTheTransportLands) {
  for (const auto& [library, file] : kTheatres) {
    SCOPED_TRACE(library);
    ASSERT_NE(Load(library, file), OM_NO_OBJECT) << (boxes.empty() ? "" : boxes.back());
    const std::vector<ObjectId> bombers = ObjectsOf(tyvBomberClass);
    ASSERT_EQ(bombers.size(), 5u);
    ASSERT_EQ(ObjectsOf(bomberFormationClass).size(), 1u);
    const ObjectId formation = ObjectsOf(bomberFormationClass)[0];
    // The mission's references are gone after the load; the reverse table
    // still names them.
    auto byRef = [&](uint32_t ref, const ObjectClass& c) {
      for (ObjectId id : ObjectsOf(c))
        if (OM_GetRefFromId_(id) == ref) return id;
      return OM_NO_OBJECT;
    };
    const ObjectId leader = byRef(kLeaderRef, tyvBomberClass);
    const ObjectId transport = byRef(kTransportRef, tyvBomberClass);
    const ObjectId runway = byRef(kRunwayRef, ilsClass);
    ASSERT_NE(Bomber(leader), nullptr);
    ASSERT_NE(Bomber(transport), nullptr);
    EXPECT_STREQ(Bomber(transport)->type->name, "C130 Hercules");
    EXPECT_EQ(Bomber(transport)->runway, runway);
    EXPECT_EQ(Bomber(leader)->payloadLoad, 6);

    // The mission's fighters roam and fight wherever they meet; they are
    // not what this test watches, and a fighter that meets the transport
    // shoots it down.
    for (ObjectId fighter : ObjectsOf(planeClass)) OM_DestroyObject_(fighter);
    bool formed = false, bombed = false, leaving = false;
    int fallingTicks = 0;
    int worstStation = 0;
    for (int tick = 0; tick < 15000 && !(leaving && Bomber(transport)->state == BOMBER_TAXYING &&
                                           Bomber(transport)->speed == 0);
         ++tick) {
      _OM_DoAI(40);
      formed = formed || OM_HeapIndexOf(formation) >= OM_BENIGN_BASE;
      // Bombs falling (a bomb whose shape did not load would end at once).
      fallingTicks += !ObjectsOf(bombClass).empty();
      bombed = fallingTicks > 100;
      if (const TyvBomberData* l = Bomber(leader)) leaving = leaving || l->state == BOMBER_GO_AWAY;
      ASSERT_NE(Bomber(transport), nullptr) << "the transport was lost at tick " << tick;
      for (ObjectId b : bombers) {
        const TyvBomberData* d = Bomber(b);
        if (!d || b == leader || d->state != BOMBER_IN_FORM || !OM_IsLive(leader) || tick % 25 != 0) continue;
        const pelObject& o = d->object3D->object;
        int32_t at[3] = {o.x, o.y, o.z};
        bomberFormStationPoint_(leader, d->leaderStation, d->station, at);
        const int32_t own[3] = {o.x, o.y, o.z};
        worstStation = std::max(worstStation, vectorDistance_(own, at));
      }
    }
    EXPECT_TRUE(formed);
    EXPECT_TRUE(bombed) << "no bomb fell";
    EXPECT_TRUE(leaving) << "the leader never turned to leave";
    EXPECT_EQ(Bomber(leader) ? Bomber(leader)->payloadLoad : 0, 0);
    EXPECT_LT(worstStation, 6000);
    const TyvBomberData* t = Bomber(transport);
    EXPECT_EQ(t->state, BOMBER_TAXYING);
    EXPECT_EQ(t->speed, 0);
    const pelObject& o = t->object3D->object;
    EXPECT_LT(HeightAt(o.x, o.z) - o.y, 1000) << "on its wheels";
  }
}

}  // namespace
