#include <gtest/gtest.h>

#include <algorithm>

#include "engine/units/ground/sam.h"
#include "engine/units/ground/sensor.h"
#include "engine/units/ground/sites_fixture.h"

namespace {

using sitetest::kBomber;
using sitetest::kFighter;
using sitetest::kHelicopter;
using sitetest::notices;
using unittest::missiles;

constexpr int32_t kSiteX = 40 * 65536, kSiteZ = 40 * 65536;

class SamTest : public sitetest::SitesTest {
 protected:
  ObjectId NewSite(int32_t missilesLeft = 4, int32_t reaction = 2000, ObjectId controller = OM_NO_OBJECT) {
    const MissileSiteSetupBlock b = {{kSiteX, 0, kSiteZ}, 1, static_cast<uint32_t>(Ref(qorfmt::kSamSiteFile)),
                                     controller, static_cast<uint32_t>(missilesLeft), reaction};
    return units::SpawnActive(samClassId, b);
  }
  static SamData* Sam(ObjectId id) { return DataOf<SamData>(id); }
  // The sensor's delivery of an aircraft to the site.
  static void Deliver(ObjectId site, ObjectId craft) {
    OM_Send(site, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(craft)].data)));
  }
  // Ticks with a delivery before each; the priorities the craft was sent
  // during them, the sweeps left out.
  std::vector<int32_t> Run(ObjectId site, ObjectId craft, int ticks, bool deliver = true) {
    std::vector<int32_t> seen;
    for (int i = 0; i < ticks; ++i) {
      if (deliver) Deliver(site, craft);
      notices.clear();
      Ticks(1);
      for (const auto& n : notices)
        if (n.receiver == craft && n.priority >= 0) seen.push_back(n.priority);
    }
    return seen;
  }
};

TEST_F(SamTest, SetUpFromItsBlock) {
  const ObjectId controller = NewCraft(0, 0, 0);
  ASSERT_EQ(OM_bCreateObjectRef_(12, controller), 1);
  const ObjectId site = _OM_idCreateObject(samClassId);
  const MissileSiteSetupBlock b = {{kSiteX, -700, kSiteZ}, 0x103, static_cast<uint32_t>(Ref(qorfmt::kSamSiteFile)), 12,
                                   0x205, 3000};
  OM_Send(site, OMSlot::Setup, reinterpret_cast<OM_Word>(&b), 1);
  const SamData* s = Sam(site);
  const GameObject3D& g = s->object->game;
  EXPECT_EQ(g.object.y, -700) << "not put on the ground";
  EXPECT_EQ(g.side, 3);
  EXPECT_EQ(g.kind, 2);
  EXPECT_EQ(g.hitPoints, 50);
  EXPECT_EQ(s->armour, 4);
  EXPECT_EQ(s->missilesLeft, 5);
  EXPECT_EQ(s->controller, controller);
  EXPECT_EQ(s->target, OM_NO_OBJECT);
  EXPECT_EQ(s->missileInFlight, OM_NO_OBJECT);
  EXPECT_EQ(s->lock.owner, site);
  EXPECT_EQ(s->lock.target, OM_NO_OBJECT);
  EXPECT_EQ(s->lock.priority, 0);
  EXPECT_EQ(s->lock.kind, 1);
  EXPECT_NE(g.object.shape, nullptr);
}

// Candidates come only from a sensor: an aircraft overhead is not engaged
// until the site's Detector hands it over.
TEST_F(SamTest, ASiteWithoutASensorNeverEngages) {
  const ObjectId site = NewSite();
  const ObjectId craft = NewCraft(kSiteX, -20000, kSiteZ + 50000);
  Ticks(200);
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(missiles.empty());
  const DetectorSetupBlock detector = {0x2, 100000, 500, site, {kSiteX, 0, kSiteZ}, {}, 0, 0};
  units::SpawnActive(_OM_GetClassId("Detector"), detector);
  Ticks(2);
  EXPECT_EQ(Sam(site)->target, craft);
}

TEST_F(SamTest, OnlyEnemyAircraftAreLockedButEveryCandidateHearsTheSweep) {
  const struct {
    uint8_t kind, side;
    bool locked;
  } cases[] = {{kFighter, 0, true}, {kHelicopter, 0, true}, {kBomber, 0, true}, {0x12, 0, false},
               {0x17, 0, false},    {kFighter, 1, false}};
  for (const auto& c : cases) {
    const ObjectId site = NewSite();
    const ObjectId craft = NewCraft(kSiteX, -20000, kSiteZ + 50000, c.kind, c.side);
    notices.clear();
    Deliver(site, craft);
    EXPECT_EQ(PrioritiesOf(craft), c.locked ? (std::vector<int32_t>{-1, 1}) : std::vector<int32_t>{-1})
        << int(c.kind) << " " << int(c.side);
    EXPECT_EQ(Sam(site)->target, c.locked ? craft : OM_NO_OBJECT);
    for (const auto& n : notices) EXPECT_EQ(n.sender, site);
  }
}

TEST_F(SamTest, TheControllerMayVetoAndADeadOneNeverDoes) {
  const ObjectId controller = NewCraft(0, 0, 0);
  sitetest::enemySightedAnswer = 0;
  const ObjectId vetoed = NewSite(4, 2000, controller);
  const ObjectId craft = NewCraft(kSiteX, -20000, kSiteZ + 50000);
  Run(vetoed, craft, 100);
  EXPECT_EQ(Sam(vetoed)->target, OM_NO_OBJECT);
  EXPECT_TRUE(missiles.empty());
  sitetest::enemySightedAnswer = 1;
  Deliver(vetoed, craft);
  EXPECT_EQ(Sam(vetoed)->target, craft);
  const ObjectId orphan = NewSite(4, 2000, 0x1234FFFE);
  Deliver(orphan, craft);
  EXPECT_EQ(Sam(orphan)->target, craft);
}

TEST_F(SamTest, TheFirstTargetIsKeptEvenWhenANearerOneAppears) {
  const ObjectId site = NewSite();
  const ObjectId first = NewCraft(kSiteX, -20000, kSiteZ + 90000);
  const ObjectId nearer = NewCraft(kSiteX, -20000, kSiteZ + 10000);
  Deliver(site, first);
  notices.clear();
  Deliver(site, nearer);
  EXPECT_EQ(Sam(site)->target, first);
  EXPECT_EQ(PrioritiesOf(nearer), std::vector<int32_t>{-1});
}

// Locked at once, warned on every tick of the last 1024 ms, the missile at
// the first tick the timer is below 0; the block aims from the unraised site
// and leaves 400 above it.
TEST_F(SamTest, LockWarningAndLaunchFollowTheReactionTime) {
  const ObjectId site = NewSite(4, 2000);
  const ObjectId craft = NewCraft(kSiteX + 30000, -40000, kSiteZ + 200000);
  Deliver(site, craft);
  EXPECT_EQ(PrioritiesOf(craft), (std::vector<int32_t>{-1, 1}));
  // Timer 2000: 25 quiet ticks (2000 to 1040), 26 warned ones (1000 to 0),
  // and the launch on the 52nd, when the timer is -40.
  const std::vector<int32_t> seen = Run(site, craft, 51);
  EXPECT_TRUE(missiles.empty());
  EXPECT_EQ(seen, std::vector<int32_t>(26, 2));
  Run(site, craft, 1);
  ASSERT_EQ(missiles.size(), 1u);
  const MissileSetupBlock& m = missiles[0];
  EXPECT_EQ(m.target, craft);
  EXPECT_EQ(m.launcher, site);
  EXPECT_EQ(m.position[0], kSiteX);
  EXPECT_EQ(m.position[1], -400);
  EXPECT_EQ(m.position[2], kSiteZ);
  uint16_t aim[2];
  const int32_t from[3] = {kSiteX, 0, kSiteZ}, to[3] = {kSiteX + 30000, -40000, kSiteZ + 200000};
  PELALIGN(aim, from, to);
  EXPECT_EQ(static_cast<uint16_t>(m.angles[0]), static_cast<uint16_t>(aim[0] - 1000));
  EXPECT_EQ(m.angles[1], aim[1]);
  EXPECT_EQ(m.angles[2], 0);
  EXPECT_EQ(m.speed, 0);
  EXPECT_EQ(m.side, 1u);
  EXPECT_EQ(m.missileType, 28u);
  EXPECT_EQ(m.releasedStore, 0u);
  EXPECT_EQ(Sam(site)->missilesLeft, 3);
  EXPECT_TRUE(OM_IsLive(Sam(site)->missileInFlight));
  // One in the air at a time.
  Run(site, craft, 100);
  EXPECT_EQ(missiles.size(), 1u);
}

// The next missile leaves 1200 ms after the first reports its end, with the
// warning for the last 1024 ms.
TEST_F(SamTest, TheNextMissileLeaves1200MsAfterTheFirstEnds) {
  const ObjectId site = NewSite(4, 0);
  const ObjectId craft = NewCraft(kSiteX, -40000, kSiteZ + 200000);
  Deliver(site, craft);
  Run(site, craft, 3);
  ASSERT_EQ(missiles.size(), 1u);
  const ObjectId first = Sam(site)->missileInFlight;
  // A report from anyone else changes nothing.
  SendAs(craft, site, OMSlot::DestroyedReport, craft);
  EXPECT_EQ(Sam(site)->missileInFlight, first);
  SendAs(first, site, OMSlot::DestroyedReport, 0);
  EXPECT_EQ(Sam(site)->launchTimer, 1200);
  EXPECT_EQ(Sam(site)->missileInFlight, OM_NO_OBJECT);
  const std::vector<int32_t> seen = Run(site, craft, 31);
  EXPECT_EQ(missiles.size(), 1u);
  EXPECT_EQ(seen, std::vector<int32_t>(26, 2));
  Run(site, craft, 1);
  EXPECT_EQ(missiles.size(), 2u);
}

TEST_F(SamTest, OutOfRangeLockedAndWarnedButNoLaunchUntilItComesNearer) {
  const ObjectId site = NewSite(4, 0);
  // 400000 away (truncated): no launch; a unit nearer, a missile.
  const ObjectId craft = NewCraft(kSiteX, -1000, kSiteZ + 399999);
  Deliver(site, craft);
  const std::vector<int32_t> seen = Run(site, craft, 50);
  EXPECT_EQ(seen.front(), 2);
  EXPECT_TRUE(missiles.empty());
  EXPECT_EQ(Sam(site)->target, craft);
  Move(craft, kSiteX, -1000, kSiteZ + 399998);
  Run(site, craft, 1);
  EXPECT_EQ(missiles.size(), 1u);
}

TEST_F(SamTest, WithoutMissilesTheSiteStillLocksAndWarns) {
  const ObjectId site = NewSite(0, 400);
  const ObjectId craft = NewCraft(kSiteX, -40000, kSiteZ + 100000);
  Deliver(site, craft);
  const std::vector<int32_t> seen = Run(site, craft, 100);
  EXPECT_EQ(seen, std::vector<int32_t>(11, 2));
  EXPECT_TRUE(missiles.empty());
  EXPECT_EQ(Sam(site)->lock.priority, 2);
}

// Not delivered for more than 1100 ms the target is lost: sinceSeen counts
// 40 a tick and is tested before it grows, so the 29th quiet tick drops it.
TEST_F(SamTest, ATargetNotDeliveredFor1100MsIsLost) {
  const ObjectId site = NewSite(4, 100000);
  const ObjectId craft = NewCraft(kSiteX, -40000, kSiteZ + 100000);
  Deliver(site, craft);
  EXPECT_TRUE(Run(site, craft, 28, false).empty());
  EXPECT_EQ(Sam(site)->target, craft);
  EXPECT_EQ(Run(site, craft, 1, false), std::vector<int32_t>{0});
  EXPECT_EQ(Sam(site)->target, OM_NO_OBJECT);
  EXPECT_EQ(Sam(site)->lock.target, OM_NO_OBJECT);
  // Free again, it takes the next aircraft delivered.
  const ObjectId next = NewCraft(kSiteX, -40000, kSiteZ + 50000);
  Deliver(site, next);
  EXPECT_EQ(Sam(site)->target, next);
}

TEST_F(SamTest, ATargetThatDiesOrHidesBehindARidgeIsDropped) {
  const ObjectId site = NewSite(4, 100000);
  const ObjectId craft = NewCraft(kSiteX + 2 * 65536, -40000, kSiteZ);
  Deliver(site, craft);
  Ridge(41, -60000);
  notices.clear();
  Deliver(site, craft);
  EXPECT_EQ(PrioritiesOf(craft), (std::vector<int32_t>{-1, 0}));
  EXPECT_EQ(Sam(site)->target, OM_NO_OBJECT);
  // Behind the ridge it is not taken again.
  Deliver(site, craft);
  EXPECT_EQ(Sam(site)->target, OM_NO_OBJECT);

  const ObjectId other = NewCraft(kSiteX - 2 * 65536, -40000, kSiteZ);
  Deliver(site, other);
  ASSERT_EQ(Sam(site)->target, other);
  OM_DelayKillMe_(other, 0);
  Ticks(2);
  EXPECT_EQ(Sam(site)->target, OM_NO_OBJECT);
  EXPECT_EQ(Sam(site)->lock.priority, 0);
}

TEST_F(SamTest, TheLockedTargetHandshakeWithItsMissile) {
  const ObjectId site = NewSite(4, 0);
  const ObjectId craft = NewCraft(kSiteX, -40000, kSiteZ + 100000);
  const ObjectId stranger = NewCraft(0, 0, 0);
  Deliver(site, craft);
  // A missile that asks with the target while none is in flight becomes it.
  EXPECT_EQ(static_cast<ObjectId>(SendAs(stranger, site, OMSlot::GetLockedTarget, craft)), craft);
  EXPECT_EQ(Sam(site)->missileInFlight, stranger);
  // Asked again by it while the site has no target, the site waits 1200 ms.
  Sam(site)->target = OM_NO_OBJECT;
  EXPECT_EQ(static_cast<ObjectId>(SendAs(stranger, site, OMSlot::GetLockedTarget, 0)), OM_NO_OBJECT);
  EXPECT_EQ(Sam(site)->missileInFlight, OM_NO_OBJECT);
  EXPECT_EQ(Sam(site)->launchTimer, 1200);
}

TEST_F(SamTest, DestroyedAtZeroHitPointsItWithdrawsItsLockAndReports) {
  const ObjectId controller = NewCraft(0, 0, 0);
  const ObjectId system = NewCraft(0, 0, 0);
  OM_RegisterSystemObject_(system);
  const ObjectId site = NewSite(4, 5000, controller);
  const ObjectId craft = NewCraft(kSiteX, -40000, kSiteZ + 100000);
  Deliver(site, craft);
  const ObjectId shooter = NewCraft(0, 0, 0);
  OM_Send(site, OMSlot::Damage, 0, 100, 2, shooter);  // a quarter
  EXPECT_EQ(Sam(site)->object->game.hitPoints, 25);
  OM_Send(site, OMSlot::Damage, 0, 100, 1, shooter);  // three below the armour
  EXPECT_EQ(Sam(site)->object->game.hitPoints, 25);
  const size_t blasts = unittest::ObjectsOf<ExplosionData>(explosionClass).size();
  notices.clear();
  OM_Send(site, OMSlot::Damage, 0, 25, 4, shooter);
  OM_Send(site, OMSlot::Damage, 0, 25, 4, shooter);  // already destroyed
  EXPECT_EQ(PrioritiesOf(craft), std::vector<int32_t>{0});
  EXPECT_EQ(unittest::ObjectsOf<ExplosionData>(explosionClass).size(), blasts) << "no explosion of its own";
  ASSERT_EQ(sitetest::messages.size(), 2u);
  EXPECT_EQ(sitetest::messages[0].receiver, controller);
  EXPECT_EQ(sitetest::messages[1].receiver, system);
  EXPECT_EQ(sitetest::messages[0].word, static_cast<OM_Word>(shooter));
  Ticks(1);
  EXPECT_FALSE(OM_IsLive(site));
  OM_ReleaseSystemObject_(system);
}

// A shape a mission names but does not hold leaves the site a bare point
// that the collision pass can still test.
TEST_F(SamTest, ASiteWhoseShapeIsMissingStaysAnObject) {
  const MissileSiteSetupBlock b = {{kSiteX, 0, kSiteZ}, 1, static_cast<uint32_t>(Ref("NOSUCH.3DW")), OM_NO_OBJECT, 1, 0};
  const ObjectId site = units::SpawnActive(samClassId, b);
  const pelObject& o = Sam(site)->object->game.object;
  EXPECT_NE(o.internal, nullptr);
  EXPECT_EQ(o.x, kSiteX);
  const ObjectId craft = NewCraft(kSiteX, -100, kSiteZ);
  Ticks(2);
  EXPECT_FALSE(unittest::hits.empty()) << "the craft ran into it";
  (void)craft;
}

TEST_F(SamTest, WhatRunsIntoTheSiteIsDamaged) {
  const ObjectId site = NewSite();
  const ObjectId craft = NewCraft(0, 0, 0);
  OM_Send(site, OMSlot::Collision, reinterpret_cast<OM_Word>(OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(craft)].data)));
  OM_Send(site, OMSlot::Collision, 0);
  ASSERT_EQ(unittest::hits.size(), 1u);
  EXPECT_EQ(unittest::hits[0].amount, 200);
  EXPECT_EQ(unittest::hits[0].strength, 4);
  EXPECT_EQ(unittest::hits[0].source, site);
}

// The whole chain through the collision pass: a radar linked to the site
// sweeps an aircraft coming in, the site locks it, warns it and launches.
TEST_F(SamTest, ARadarFeedsTheSiteAnAircraftFlyingIn) {
  const ObjectId site = NewSite(2, 1000);
  const DetectorSetupBlock radar = {0x2, 300000, 500, site, {kSiteX + 500, 0, kSiteZ}, {}, static_cast<uint32_t>(Ref(qorfmt::kRadarSiteFile)), 0};
  const ObjectId radarId = units::SpawnActive(radarClassId, radar);
  const ObjectId craft = NewCraft(kSiteX, -30000, kSiteZ + 900000);
  std::vector<int32_t> seen;
  bool radarSwept = false;
  for (int tick = 0; tick < 600 && missiles.empty(); ++tick) {
    Move(craft, kSiteX, -30000, kSiteZ + 900000 - 2000 * tick);
    notices.clear();
    Ticks(1);
    for (const auto& n : notices) {
      radarSwept |= n.sender == radarId;
      if (n.receiver == craft && (seen.empty() || seen.back() != n.priority)) seen.push_back(n.priority);
    }
  }
  EXPECT_TRUE(radarSwept);
  ASSERT_EQ(missiles.size(), 1u);
  EXPECT_EQ(missiles[0].launcher, site);
  // Swept first (by the radar, then by the site it feeds), then locked, then
  // warned.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), -1);
  const auto lock = std::find(seen.begin(), seen.end(), 1);
  ASSERT_NE(lock, seen.end());
  EXPECT_NE(std::find(lock, seen.end(), 2), seen.end());

}

}  // namespace
