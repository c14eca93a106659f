/*
 * Checks what a Detector and a Radar pass on, either by sending them hits directly or by running
 * ticks so that the collision pass finds the craft. Direct sends isolate one acceptance rule,
 * while ticks also cover the scan's timing and reach. The linked object is a craft at the origin,
 * outside the sensors' reach, and its deliveries are read back from scanHits; sweep notices and
 * destruction reports come from notices and messages. These logs are shared, so a test that makes
 * several passes clears them in between. The radar's detection chance uses the shared random
 * sequence, so most cases place craft high enough that no draw can matter.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/units/ground/sensor.h"
#include "engine/units/ground/sites_fixture.h"
#include "pel/scene/maths.h"

namespace {

using sitetest::kFighter;
using sitetest::kHelicopter;
using sitetest::kPlayerJet;
using sitetest::notices;
using sitetest::scanHits;

// Serves as both x and z of the sensors. Ridge(41, ...) in the ridge test lies one step of 65536
// further along, between the radar and a craft two steps away.
constexpr int32_t kGround = 40 * 65536;

class SensorTest : public sitetest::SitesTest {
 protected:
  // Detectors get the radar's shape reference too; only a Radar uses that word.
  DetectorSetupBlock Block(uint32_t select, int32_t range, int32_t period, ObjectId linked, uint32_t column = 0) {
    return {select, range, period, linked, {kGround, 0, kGround}, {0, 0, 0}, static_cast<uint32_t>(Ref(qorfmt::kRadarSiteFile)),
            column};
  }
  ObjectId NewDetector(const DetectorSetupBlock& b) { return units::SpawnActive(DetectorId(), b); }
  ObjectId NewRadar(const DetectorSetupBlock& b) { return units::SpawnActive(radarClassId, b); }
  static uint16_t DetectorId() { return _OM_GetClassId("Detector"); }
  static SensorData* Sensor(ObjectId id) { return DataOf<SensorData>(id); }
  // The hits the linked object received from the sensor, by found object.
  static std::vector<ObjectId> Forwarded(ObjectId linked) {
    // Keeps the order of arrival and any repeats, so tests can count deliveries as well as name
    // them.
    std::vector<ObjectId> found;
    for (const auto& h : scanHits)
      if (h.receiver == linked) found.push_back(h.found);
    return found;
  }
  static GameObject3D* Object3D(ObjectId id) { return OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  // How high straight over the radar a hit must be to stand h above the
  // horizon there.
  static int32_t HeightFor(int32_t h) {
    // Straight overhead the distance is the height itself, so the horizon moves as y grows and the
    // height is found by stepping. The horizon rises by at most 1 a step, so the first y that
    // satisfies the loop stands exactly h above it. For h = 0 the result is 1018, where the
    // horizon is also 1018.
    int32_t y = h;
    while (y - radarHorizon_(y) < h) ++y;
    return y;
  }
};

TEST_F(SensorTest, SelectBitsMakeTheScanMaskInOrder) {
  // Bit n of the mask stands for kind n: selecting helicopters, kind 5, gives 0x20. No selection
  // at all means every kind but 3, whereas an unknown bit such as 0x200 selects nothing. Bit 0x2
  // overrides the player bit, so 0x3 is not player-only.
  const struct {
    uint32_t select, mask, playerOnly;
  } cases[] = {
      {0, 0xFFF7, 0},         {0x1, 0x10, 1},        {0x2, 0x10, 0},  {0x3, 0x10, 0},
      {0x4, 0x40, 0},         {0x8, 0x20, 0},        {0x10, 0x2, 0},  {0x20, 0x4, 0},
      {0x40, 0x80, 0},        {0x80, 0x100, 0},      {0x100, 0x400, 0}, {0x1 | 0x8 | 0x4, 0x70, 1},
      {0x1FF, 0x5F6, 0},      {0x200, 0, 0},
  };
  for (const auto& c : cases) {
    // Starts at a value the function should not leave, so a result of 0 proves that it was
    // written.
    uint32_t playerOnly = 7;
    EXPECT_EQ(sensorTypeMask_(c.select, &playerOnly), c.mask) << std::hex << c.select;
    EXPECT_EQ(playerOnly, c.playerOnly) << std::hex << c.select;
  }
}

// The countdown starts at 0 and is counted down before it is tested: the
// first scan comes on the second tick, each later one on the first tick that
// finds the countdown below 0.
TEST_F(SensorTest, ScansOnTheSecondTickAndThenEachTimeTheCountdownRunsOut) {
  const ObjectId linked = NewCraft(0, 0, 0);
  const ObjectId craft = NewCraft(kGround + 1000, -5000, kGround);
  const ObjectId detector = NewDetector(Block(0x2, 20000, 200, linked));
  std::vector<int> scanTicks;
  for (int tick = 1; tick <= 17; ++tick) {
    const size_t before = scanHits.size();
    Ticks(1);
    if (scanHits.size() > before) scanTicks.push_back(tick);
  }
  // At 40 ms a tick a period of 200 gives a scan every seventh tick, not every fifth: six ticks
  // take the countdown from 200 to -40, and the next one finds it below 0.
  EXPECT_EQ(scanTicks, (std::vector<int>{2, 9, 16}));
  EXPECT_EQ(Forwarded(linked), (std::vector<ObjectId>{craft, craft, craft}));
  for (const auto& h : scanHits) EXPECT_EQ(h.sender, detector);
  // Kind 9 has no selection bit; of the masks tested above only that of an empty selection
  // includes it.
  EXPECT_EQ(Object3D(detector)->kind, 9);
}

TEST_F(SensorTest, AColumnReachesFarAboveWhereASphereStopsAtItsRange) {
  const ObjectId linked = NewCraft(0, 0, 0);
  // Only 5000 away horizontally but 1500000 up, so the column's radius of 20000 takes it and the
  // sphere's does not. The other craft is 30000 to the side, outside both.
  const ObjectId high = NewCraft(kGround, -1500000, kGround + 5000);
  const ObjectId wide = NewCraft(kGround + 30000, -2000, kGround);
  const ObjectId column = NewDetector(Block(0x2, 20000, 1000, linked, 1));
  const ObjectId sphere = NewDetector(Block(0x2, 20000, 1000, linked, 0));
  Ticks(2);
  std::vector<ObjectId> fromColumn, fromSphere;
  for (const auto& h : scanHits) (h.sender == column ? fromColumn : fromSphere).push_back(h.found);
  EXPECT_EQ(fromColumn, std::vector<ObjectId>{high});
  EXPECT_TRUE(fromSphere.empty());
  (void)wide;
  (void)sphere;
}

// Player-only: aircraft need the player bit; the other selected kinds pass as
// usual; a hit whose owner is gone is dropped.
TEST_F(SensorTest, APlayerOnlyDetectorForwardsOnlyPlayerAircraftAndTheOtherKinds) {
  const ObjectId linked = NewCraft(0, 0, 0);
  const ObjectId detector = NewDetector(Block(0x1 | 0x8, 20000, 1000, linked));
  const ObjectId fighter = NewCraft(kGround, -2000, kGround, kFighter);
  const ObjectId jet = NewCraft(kGround, -2000, kGround, kPlayerJet);
  const ObjectId heli = NewCraft(kGround, -2000, kGround, kHelicopter);
  for (ObjectId id : {fighter, jet, heli}) OM_Send(detector, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(id)));
  // A copy of the jet's record with its owner removed. It would pass the player test, so only the
  // owner check can drop it.
  GameObject3D stale = *Object3D(jet);
  stale.owner = OM_NO_OBJECT;
  OM_Send(detector, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(&stale));
  EXPECT_EQ(Forwarded(linked), (std::vector<ObjectId>{jet, heli}));
  // The same hits through the scan itself.
  scanHits.clear();
  // The first scan comes on the second tick. The pass may report in another order, so the ids are
  // sorted; the expected list relies on the jet, created first, having the lower id.
  Ticks(2);
  std::vector<ObjectId> found = Forwarded(linked);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<ObjectId>{jet, heli}));
}

TEST_F(SensorTest, TheRadarHorizonRisesTo4600At196608) {
  // The horizon climbs from 1000 by 3600 over 196608 and is cut to an integer: half way, at 98304,
  // it is 2800, and at 196607 it is 4599. The row for 196608 compares the function with itself;
  // the check after the loop tests that value.
  const struct {
    int32_t distance, horizon;
  } cases[] = {{0, 1000}, {1, 1000}, {98304, 2800}, {196607, 4599}, {196608, radarHorizon_(196608)},
               {196609, 4600}, {2000000, 4600}};
  for (const auto& c : cases) EXPECT_EQ(radarHorizon_(c.distance), c.horizon) << c.distance;
  // Float arithmetic, as the radar works it out.
  EXPECT_EQ(radarHorizon_(196608), static_cast<int32_t>(1000.0f + 196608.0f * 3600.0f * (1.0f / 196608.0f)));
}

// The radar sees a hit h above its horizon when (draw mod 9000) < h; the
// draws are taken from the shared sequence.
TEST_F(SensorTest, DetectionDependsOnTheDrawAgainstTheHeightAboveTheHorizon) {
  const ObjectId linked = NewCraft(0, 0, 0);
  const ObjectId radar = NewRadar(Block(0x2, 100000, 1000, linked));
  const ObjectId craft = NewCraft(kGround, -20000, kGround);
  for (int round = 0; round < 6; ++round) {
    // Looks ahead at the number the radar will draw, then restores the seed so that the radar
    // draws the same one. Nothing may draw between here and the send.
    const uint32_t seed = PELGETRNDSEED();
    const auto draw = static_cast<int32_t>(PELRND() % 9000);
    PELINITRND(seed);
    // Odd rounds one unit above what the draw needs, even rounds exactly at
    // it, which fails.
    const int32_t h = draw + (round & 1);
    Move(craft, kGround, -HeightFor(h), kGround);
    scanHits.clear();
    notices.clear();
    OM_Send(radar, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(craft)));
    const bool seen = (round & 1) != 0;
    EXPECT_EQ(Forwarded(linked).size(), seen ? 1u : 0u) << "draw " << draw << " h " << h;
    // A craft the radar fails to detect hears no sweep either; the notice comes after the draw.
    EXPECT_EQ(notices.size(), seen ? 1u : 0u);
    PELRND();  // move the sequence on
  }
  // Far above the horizon no draw can hide it; at or below it nothing is
  // drawn at all.
  Move(craft, kGround, -HeightFor(9000), kGround);
  // The remainder is at most 8999, so 9000 above the horizon always passes.
  scanHits.clear();
  for (int i = 0; i < 20; ++i) OM_Send(radar, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(craft)));
  EXPECT_EQ(Forwarded(linked).size(), 20u);
  Move(craft, kGround, -HeightFor(0), kGround);
  // At height 0 above the horizon the hit is refused before the draw. An unchanged seed shows it,
  // which matters because a needless draw would shift every later number in the shared sequence.
  const uint32_t seed = PELGETRNDSEED();
  OM_Send(radar, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(craft)));
  EXPECT_EQ(PELGETRNDSEED(), seed);
}

TEST_F(SensorTest, ARadarIgnoresHitsBelowItsHorizonNearAndFar) {
  const ObjectId linked = NewCraft(0, 0, 0);
  const ObjectId radar = NewRadar(Block(0, 400000, 1000, linked));
  const ObjectId craft = NewCraft(0, 0, 0);
  // The heights avoid any dependence on the draw: each craft is either not above the horizon or at
  // least 9000 over it. At 300000 away the horizon is 4600, so 4600 is refused and 13601, which is
  // 9001 above, is always seen.
  const struct {
    int32_t dx, above;
    bool seen;
  } cases[] = {{0, 1000, false},      {0, 12000, true},       {300000, 4600, false},
               {300000, 13601, true}, {196608, 4599, false}};
  for (const auto& c : cases) {
    Move(craft, kGround + c.dx, -c.above, kGround);
    scanHits.clear();
    OM_Send(radar, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(craft)));
    EXPECT_EQ(!Forwarded(linked).empty(), c.seen) << c.dx << " " << c.above;
  }
}

// The whole kind byte is held against the mask: an aircraft passes a mask
// of kind 4 through its ground-test flag (0x10), a bare kind nibble does not.
TEST_F(SensorTest, TheRadarTestsTheWholeKindByteAgainstItsMask) {
  const ObjectId linked = NewCraft(0, 0, 0);
  const ObjectId radar = NewRadar(Block(0x2, 100000, 1000, linked));
  // Both craft are more than 18000 above the horizon, so the draw cannot decide. The mask is 0x10,
  // and 0x04 & 0x10 is 0.
  const ObjectId bare = NewCraft(kGround + 1000, -20000, kGround, 0x04);
  const ObjectId flagged = NewCraft(kGround + 1000, -20000, kGround, kFighter);
  for (ObjectId id : {bare, flagged}) OM_Send(radar, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(id)));
  EXPECT_EQ(Forwarded(linked), std::vector<ObjectId>{flagged});
}

TEST_F(SensorTest, ARidgeHidesAnAircraftFromTheRadar) {
  const ObjectId linked = NewCraft(0, 0, 0);
  const ObjectId radar = NewRadar(Block(0x2, 200000, 1000, linked));
  Ridge(41, -30000);
  // The craft is over 16000 above the horizon here, so only the ridge can hide it. Raised to
  // 70000, the line of sight passes about 35000 up half way, clear of the 30000 ridge.
  const ObjectId craft = NewCraft(kGround + 2 * 65536, -20000, kGround);
  OM_Send(radar, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(craft)));
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(scanHits.empty());
  Move(craft, kGround + 2 * 65536, -70000, kGround);
  OM_Send(radar, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(craft)));
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(Forwarded(linked), std::vector<ObjectId>{craft});
}

// The scan reaches twice the range: aircraft out there hear the sweep; only
// those within the range horizontally are forwarded, the range itself
// included.
TEST_F(SensorTest, TheRadarSweepsOutToTwiceItsRangeAndForwardsWithinIt) {
  const ObjectId linked = NewCraft(0, 0, 0);
  const int32_t range = 100000;
  const ObjectId radar = NewRadar(Block(0x2, range, 1000, linked));
  EXPECT_EQ(Sensor(radar)->range, 2 * range);
  // Four distances around the two limits: 100000 and 100001 for forwarding, then 190000 and 260000
  // either side of the doubled reach of 200000. All stand far enough above the horizon that the
  // draw cannot hide them.
  const ObjectId atRange = NewCraft(kGround + range, -20000, kGround);
  const ObjectId beyond = NewCraft(kGround, -20000, kGround + range + 1);
  const ObjectId far = NewCraft(kGround + 190000, -20000, kGround);
  const ObjectId outside = NewCraft(kGround + 260000, -20000, kGround);
  Ticks(2);
  std::vector<ObjectId> swept;
  for (const auto& n : notices) {
    EXPECT_EQ(n.sender, radar);
    EXPECT_EQ(n.priority, -1);
    swept.push_back(n.receiver);
  }
  std::sort(swept.begin(), swept.end());
  std::vector<ObjectId> expected = {atRange, beyond, far};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(swept, expected);
  EXPECT_EQ(Forwarded(linked), std::vector<ObjectId>{atRange});
  (void)outside;
}

TEST_F(SensorTest, ARadarIsDestroyedThroughItsArmourAndReportsIt) {
  const ObjectId linked = NewCraft(0, 0, 0);
  const ObjectId system = NewCraft(0, 0, 0);
  OM_RegisterSystemObject_(system);
  DetectorSetupBlock b = Block(0x2, 100000, 1000, linked);
  // A turned radar, so that the blast's yaw of 0 further down cannot simply be a copied angle.
  b.angles[1] = 0x2000;
  const ObjectId radar = NewRadar(b);
  GameObject3D* g = Object3D(radar);
  EXPECT_EQ(g->object.yaw, 0x2000);
  EXPECT_EQ(g->hitPoints, 50);
  EXPECT_EQ(g->kind, 2);
  EXPECT_EQ(Sensor(radar)->armour, 3);
  const ObjectId shooter = NewCraft(0, 0, 0);
  // A quarter of 40 takes 10 of the 50 hit points. Later a strength equal to the armour of 3 does
  // the full 40, which brings the radar exactly to 0.
  OM_Send(radar, OMSlot::Damage, 0, 40, 1, shooter);  // two below the armour: a quarter
  EXPECT_EQ(g->hitPoints, 40);
  OM_Send(radar, OMSlot::Damage, 0, 40, 0, shooter);  // three below: nothing
  EXPECT_EQ(g->hitPoints, 40);
  const size_t blasts = unittest::ObjectsOf<ExplosionData>(explosionClass).size();
  OM_Send(radar, OMSlot::Damage, 0, 40, 3, shooter);
  ASSERT_EQ(g->hitPoints, 0);
  // A hit on a destroyed radar must not repeat anything: the checks below still count one
  // explosion and one report for each receiver.
  OM_Send(radar, OMSlot::Damage, 0, 40, 3, shooter);  // already destroyed
  const auto after = unittest::ObjectsOf<ExplosionData>(explosionClass);
  ASSERT_EQ(after.size(), blasts + 1);
  EXPECT_EQ(after.back()->radius, 2000);
  EXPECT_EQ(after.back()->damage, 100);
  EXPECT_EQ(after.back()->strength, 2);
  EXPECT_EQ(after.back()->object->game.object.yaw, 0) << "the blast lies level";
  EXPECT_FALSE(OM_IsLive(after.back()->source));
  ASSERT_EQ(sitetest::messages.size(), 2u);
  EXPECT_EQ(sitetest::messages[0].receiver, linked);
  EXPECT_EQ(sitetest::messages[1].receiver, system);
  for (const auto& m : sitetest::messages) EXPECT_EQ(m.word, static_cast<OM_Word>(shooter));
  // The radar goes with this tick, not inside its damage handler, so g must not be read from here
  // on.
  Ticks(1);
  EXPECT_FALSE(OM_IsLive(radar));
  OM_ReleaseSystemObject_(system);
}

TEST_F(SensorTest, WhatRunsIntoARadarIsDamagedAndADetectorTakesNoDamage) {
  const ObjectId linked = NewCraft(0, 0, 0);
  const ObjectId radar = NewRadar(Block(0x2, 100000, 1000, linked));
  const ObjectId craft = NewCraft(0, 0, 0);
  OM_Send(radar, OMSlot::Collision, reinterpret_cast<OM_Word>(Object3D(craft)));
  // A collision with no object is ignored, so the log holds just the craft's hit.
  OM_Send(radar, OMSlot::Collision, 0);
  ASSERT_EQ(unittest::hits.size(), 1u);
  EXPECT_EQ(unittest::hits[0].victim, craft);
  EXPECT_EQ(unittest::hits[0].amount, 200);
  EXPECT_EQ(unittest::hits[0].strength, 2);
  EXPECT_EQ(unittest::hits[0].source, radar);
  const ObjectId detector = NewDetector(Block(0x2, 100000, 1000, linked));
  OM_Send(detector, OMSlot::Damage, 0, 30000, 10, craft);
  Ticks(1);
  EXPECT_TRUE(OM_IsLive(detector));
}

// From a mission file the linked word is a reference number.
TEST_F(SensorTest, FromAMissionTheLinkedObjectIsAReference) {
  const ObjectId linked = NewCraft(0, 0, 0);
  ASSERT_EQ(OM_bCreateObjectRef_(77, linked), 1);
  // Created and set up by hand so that the handler's second word is 1. That makes it look 77 up
  // among the object references instead of taking it as an object id.
  const ObjectId detector = _OM_idCreateObject(DetectorId());
  DetectorSetupBlock b = Block(0x2, 100000, 1000, 77);
  OM_Send(detector, OMSlot::Setup, reinterpret_cast<OM_Word>(&b), 1);
  EXPECT_EQ(Sensor(detector)->linked, linked);
  EXPECT_EQ(Sensor(detector)->countdown, 0);
  EXPECT_EQ(Object3D(detector)->object.x, kGround);
}

}  // namespace
