// detStop, the ship-stopping trigger, with probe ships and detectors: which
// sightings stop which groups, and when group A moves again.
#include <gtest/gtest.h>

#include "theatres/script_classes.h"
#include "theatres/unit_probes.h"

namespace {

using namespace scriptprobe;

class DetStopTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    OM_CreateClass_(&detStopClass);
    a = Probes(2), c = Probes(2);
    leaderB = Probe(), detector = Probe(), otherShip = Probe(), aircraft = Probe();
    for (ObjectId ship : {a[0], a[1], c[0], c[1], otherShip}) ProbeOf(ship).object3D->kind = 1;
    for (ObjectId id : {a[0], a[1], c[0], c[1], leaderB}) _OM_MakeActive(id);
    stop = Script(detStopClass, qorfmt::ScriptBlockWriter().Group(Ids(a)).Group({leaderB}).Group(Ids(c)).Owner(0xFFFF));
    Ticks(1);
  }
  void TearDown() override {
    Remove(stop);
    ScriptTest::TearDown();
  }
  void Sees(ObjectId found) {
    From(detector, stop, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(ProbeOf(found).object3D));
    Ticks(1);
  }
  // Which of A and C move.
  std::vector<bool> Moving() const { return {Active(a[0]), Active(a[1]), Active(c[0]), Active(c[1])}; }
  std::vector<ObjectId> a, c;
  ObjectId leaderB, detector, otherShip, aircraft, stop;
};

TEST_F(DetStopTest, ASightedShipOfGroupAStopsAAndCUntilBsLeaderDies) {
  Sees(aircraft);   // not a ship
  Sees(otherShip);  // a ship of no group, with B's leader about: nothing
  EXPECT_EQ(Moving(), (std::vector<bool>{true, true, true, true}));
  Sees(a[1]);
  EXPECT_EQ(Moving(), (std::vector<bool>{false, false, false, false}));
  // Latched: a later sighting changes nothing; another object's death
  // restarts nothing; B's leader's death restarts group A.
  for (ObjectId id : c) _OM_MakeActive(id);
  Sees(a[0]);
  From(otherShip, stop, OMSlot::DestroyedReport, 0);
  Ticks(1);
  EXPECT_EQ(Moving(), (std::vector<bool>{false, false, true, true}));
  From(leaderB, stop, OMSlot::DestroyedReport, 0);
  Ticks(1);
  EXPECT_EQ(Moving(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(DetStopTest, WithBsLeaderGoneTheFirstShipStopsCAlone) {
  // The leader's death before any sighting restarts nothing.
  From(leaderB, stop, OMSlot::DestroyedReport, 0);
  OM_DestroyObject_(leaderB);
  Ticks(1);
  Sees(a[0]);
  EXPECT_EQ(Moving(), (std::vector<bool>{true, true, false, false}));
}

TEST_F(DetStopTest, AnEmptyGroupBStopsCAtTheFirstShip) {
  Remove(stop);
  stop = Script(detStopClass, qorfmt::ScriptBlockWriter().Group(Ids(a)).Group({}).Group(Ids(c)).Owner(0xFFFF));
  Ticks(1);
  From(detector, stop, OMSlot::AreaScanHit, 0);  // no object at all
  Sees(otherShip);
  EXPECT_EQ(Moving(), (std::vector<bool>{true, true, false, false}));
}

}  // namespace
