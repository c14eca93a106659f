// A headless flight: the jet closes on a heavy bomber from behind and fires
// its cannon until the bomber burns, spirals down and crashes, and the
// crash is reported with the jet named.
#include <gtest/gtest.h>

#include "engine/ai/bomber/tyv_bomber.h"
#include "engine/player/stores/armament_fixture.h"
#include "engine/units/weapons/bullet.h"
#include "tools/ai/ai_content.h"
#include "tools/ai/bomber_content.h"
#include "tools/ai/bomber_scenario.h"

namespace {

constexpr int32_t kTick = 40;
constexpr int32_t kBehind = 4000;

// The bomber's mission object: it keeps the destruction reports.
struct Reports {
  int count = 0;
  ObjectId killer = OM_NO_OBJECT;
};
Reports reports;

ObjectClass reportClass = {.name = "GunfightReports", .size = 2 * sizeof(void*), .flags = OCF_ZERO_DATA, .init = [] {
                             OM_InitFunctionTable_(&reportClass);
                             reportClass.handlers[OMSlot::DestroyedReport] = [](OM_Word killer, OM_Word, OM_Word,
                                                                                OM_Word) -> OM_Word {
                               reports.count++;
                               reports.killer = static_cast<ObjectId>(killer);
                               return 0;
                             };
                           }};

class GunfightTest : public armtest::ArmamentTest {
 protected:
  void SetUp() override {
    ArmamentTest::SetUp();
    // Real bullets fly here, not logged ones.
    bulletClass.handlers[OMSlot::Setup] = bulletSetup_;
    for (const auto& [name, bytes] : qorai::BomberContentFiles()) Put(name, bytes);
    Put("pilot.3dw", qorai::Pilot());
    reports = {};
  }
};

TEST_F(GunfightTest, TheJetsCannonShootsABomberDown) {
  const ObjectId mission = _OM_idCreateObject(OM_CreateClass_(&reportClass));
  const int32_t far[3] = {kAt[0], 0, kAt[2] + 5000000};
  const ObjectId north = qorai::CreateDummy(far);
  const int32_t start[3] = {kAt[0], kAt[1], kAt[2] + kBehind};
  TyvBomberPlacement p = qorai::BomberPlacement(2, BOMBER_LONE, start, 0);
  p.destination = north;
  p.missionObject = mission;
  const ObjectId bomber = qorai::CreateBomber(p);
  ASSERT_NE(qorai::BomberDataOf(bomber), nullptr);
  const TyvBomberData* d = qorai::BomberDataOf(bomber);
  pelObject& jet = Object(jet_)->object;

  // The jet keeps 4000 behind the bomber and fires until the bomber burns.
  uint32_t t = 1000;
  bool wreck = false;
  for (; t < 30000 && OM_IsLive(bomber) && !wreck; t += kTick) {
    const pelObject& b = d->object3D->object;
    _pelMoveTo(&jet, b.x, b.y, b.z - kBehind);
    const PlayerTickBlock block = Tick(t, PTS_CANNON);
    QorPlayer_Weapons_(d_, &block);
    _OM_DoAI(kTick);
    wreck = OM_IsLive(bomber) && d->state == BOMBER_DEAD;
  }
  ASSERT_TRUE(wreck) << "the bomber did not burn within " << t - 1000 << " ms";
  EXPECT_EQ(d->lastAttacker, jet_);
  EXPECT_EQ(OM_Send(bomber, OMSlot::IsAlive), 0);
  EXPECT_EQ(reports.count, 0);

  // The wreck falls to the ground and is reported once it hits it.
  const int32_t fallFrom = d->object3D->object.y;
  int fell = 0;
  for (; fell < 3000 && OM_IsLive(bomber); ++fell) _OM_DoAI(kTick);
  EXPECT_FALSE(OM_IsLive(bomber)) << "the wreck never reached the ground from " << fallFrom;
  EXPECT_GT(fell * kTick, 10000) << "it fell, rather than blew apart";
  EXPECT_EQ(reports.count, 1);
  EXPECT_EQ(reports.killer, jet_);
}

}  // namespace
