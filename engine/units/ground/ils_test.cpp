// The runway objects: an ILS beacon tracking aircraft on its runway box and
// granting approaches, its damage and side toggle; the AdvILS controller's
// departures, arrivals and passes; the Runway Pad between two markers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/objects/object_refs.h"
#include "engine/units/effects_fixture.h"
#include "engine/units/ground/dummy.h"
#include "engine/units/ground/ils.h"
#include "engine/units/spawn.h"
#include "pel/core/bytes.h"

namespace {

constexpr int32_t kX = 10000000, kZ = 10000000;
constexpr int32_t kWidth = 3001, kLength = 200001;

// A message an aircraft double or the linked object received.
struct Heard {
  ObjectId receiver;
  int slot;
  ObjectId sender;
  OM_Word a;
  bool operator==(const Heard&) const = default;
};
std::vector<Heard> heard;
ObjectId linkId = OM_NO_OBJECT;

template <int Slot>
OM_Word Log(OM_Word a, OM_Word, OM_Word, OM_Word) {
  heard.push_back({OM_MyId, Slot, OM_SenderId, a});
  return 0;
}

// What the relay doubles send, to whom: the beacons answer their sender.
ObjectId relayTo = OM_NO_OBJECT;
int relaySlot = 0;
OM_Word relayA = 0, relayB = 0, relayC = 0, relayD = 0;

class IlsTest : public unittest::EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    heard.clear();
    OM_Handler* h = unittest::targetClass.handlers;
    h[OMSlot::RunwayOccupied] = Log<OMSlot::RunwayOccupied>;
    h[OMSlot::RunwayVacated] = Log<OMSlot::RunwayVacated>;
    h[OMSlot::OnRunway] = Log<OMSlot::OnRunway>;
    h[OMSlot::LeftRunway] = Log<OMSlot::LeftRunway>;
    h[OMSlot::AssignRunway] = Log<OMSlot::AssignRunway>;
    h[OMSlot::TakeOffMessage] = Log<OMSlot::TakeOffMessage>;
    h[OMSlot::DestroyedReport] = Log<OMSlot::DestroyedReport>;
    // Only the linked object logs its collisions: the aircraft doubles touch
    // the beacons' boxes all the time.
    h[OMSlot::Collision] = [](OM_Word a, OM_Word b, OM_Word c, OM_Word d) -> OM_Word {
      return OM_MyId == linkId ? Log<OMSlot::Collision>(a, b, c, d) : 0;
    };
    // Command 9999 makes a double send the relay's message as itself.
    h[OMSlot::Command] = [](OM_Word code, OM_Word, OM_Word, OM_Word) -> OM_Word {
      if (code != 9999) return 0;
      return OM_Send(relayTo, relaySlot, relayA, relayB, relayC, relayD);
    };
    link_ = linkId = Standing(0, 0, 0, 0);
  }
  void TearDown() override {
    OM_CleanObjectRefs_();
    OM_SystemObject = OM_NO_OBJECT;
    EffectsTest::TearDown();
  }

  // An object of a kind standing still at a place.
  ObjectId Standing(int32_t x, int32_t y, int32_t z, uint8_t kind) {
    const ObjectId id = NewTarget(x, y, z, kind);
    Place(id, x, y, z);
    return id;
  }
  static void Place(ObjectId id, int32_t x, int32_t y, int32_t z) {
    auto* c = reinterpret_cast<CollisionObject*>(Object3D(id));
    _pelMoveTo(&c->game.object, x, y, z);
    c->previousPosition[0] = x;
    c->previousPosition[1] = y;
    c->previousPosition[2] = z;
  }
  // A message sent by one double to an object, answered to it.
  static OM_Word From(ObjectId sender, ObjectId to, int slot, OM_Word a = 0, OM_Word b = 0, OM_Word c = 0,
                      OM_Word d = 0) {
    relayTo = to;
    relaySlot = slot;
    relayA = a, relayB = b, relayC = c, relayD = d;
    return OM_Send(sender, OMSlot::Command, 9999);
  }

  // An ILS at (kX, kZ) facing north, its runway to the north.
  ObjectId NewIls(uint8_t side = 1, uint16_t heading = 0) {
    const IlsSetupBlock b = {kX, 0, kZ, heading, kWidth, kLength, link_, side};
    return units::SpawnActive(ilsClassId, b);
  }
  static IlsData* Ils(ObjectId id) { return static_cast<IlsData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }

  std::vector<Heard> Got(ObjectId receiver) const {
    std::vector<Heard> out;
    for (const Heard& h : heard)
      if (h.receiver == receiver) out.push_back(h);
    return out;
  }
  static void Run(int ticks) {
    for (int i = 0; i < ticks; ++i) _OM_DoAI(40);
  }

  ObjectId link_ = OM_NO_OBJECT;
};

// The box lists of both beacons, byte for byte, and their extents: the x
// half size is the width for ILS and half of it for AdvILS, halves toward
// zero.
TEST_F(IlsTest, BoxListsAndExtents) {
  const ObjectId ils = NewIls();
  AdvIlsSetupBlock ab{};
  ab.x = kX, ab.z = kZ, ab.width = kWidth, ab.length = kLength, ab.linked = link_;
  const ObjectId adv = units::SpawnActive(advIlsClassId, ab);
  const struct {
    ObjectId id;
    int32_t half;
  } cases[] = {{ils, kWidth}, {adv, kWidth / 2}};
  for (const auto& c : cases) {
    pelObject* o = &Object3D(c.id)->object;
    const auto* info = static_cast<const uint8_t*>(PELGETSHAPEINFO(o));
    ASSERT_NE(info, nullptr);
    const int32_t expected[8] = {1, 0, 0, 100000, c.half, 100, 100000, -1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(static_cast<int32_t>(pelGet32(info + 4 * i)), expected[i]) << i;
    EXPECT_EQ(PELGETMAXEXTENT(o), static_cast<int32_t>(std::sqrt(3001.0 * 3001 + 200001.0 * 200001)));
    EXPECT_EQ(Object3D(c.id)->kind, COL_KIND_BEACON);
    EXPECT_EQ(Object3D(c.id)->hitPoints, ILS_HIT_POINTS);
  }
}

// An aircraft that rolls onto the box is reported (to the linked object,
// then itself) after about 5 s of contact; one that leaves is forgotten 5 s
// later, with the two notices. Objects outside the box, and objects that are
// not aircraft, count for nothing.
TEST_F(IlsTest, AircraftSettleOnTheRunwayAndLeaveIt) {
  const ObjectId ils = NewIls();
  const ObjectId jet = Standing(kX, 0, kZ - 50000, 0x44);  // short of the runway
  const ObjectId truck = Standing(kX, 0, kZ + 1000, 2);
  const ObjectId beside = Standing(kX + 20000, 0, kZ + 50000, 4);
  Run(10);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(Ils(ils)->records, nullptr);

  Place(jet, kX, 0, kZ + 100000);
  int32_t now = 0;
  while (heard.empty() && now < 20000) {
    Run(1);
    now += 40;
  }
  EXPECT_NEAR(now, 5000, 120);
  const std::vector<Heard> settled = {{link_, OMSlot::RunwayOccupied, ils, jet}, {jet, OMSlot::OnRunway, ils, 0}};
  EXPECT_EQ(heard, settled);
  Run(200);  // staying on it changes nothing
  EXPECT_EQ(heard.size(), 2u);

  Place(jet, kX, 0, kZ - 50000);
  heard.clear();
  now = 0;
  while (heard.empty() && now < 20000) {
    Run(1);
    now += 40;
  }
  EXPECT_NEAR(now, 5000, 120);
  const std::vector<Heard> left = {{link_, OMSlot::RunwayVacated, ils, jet}, {jet, OMSlot::LeftRunway, ils, 0}};
  EXPECT_EQ(heard, left);
  EXPECT_EQ(Ils(ils)->records, nullptr);
  (void)truck;
  (void)beside;
}

// A brief touch is forgotten 5 s after it without notices; an aircraft on
// the box in the beacon's first ticks is reported at once.
TEST_F(IlsTest, BriefContactAndAircraftAlreadyOnTheRunway) {
  const ObjectId on = Standing(kX - 1000, 0, kZ + 150000, 6);
  const ObjectId ils = NewIls();
  Run(3);
  EXPECT_EQ(Got(on).size(), 1u) << "settled in the beacon's first ticks";
  EXPECT_EQ(Got(link_).size(), 1u);

  heard.clear();
  const ObjectId jet = Standing(kX, 0, kZ - 50000, 4);
  Run(2);
  Place(jet, kX, 0, kZ + 20000);
  Run(25);  // 1 s on the box
  Place(jet, kX, 0, kZ - 50000);
  Run(130);
  EXPECT_TRUE(Got(jet).empty());
  ASSERT_NE(Ils(ils)->records, nullptr);
  EXPECT_EQ(Ils(ils)->records->aircraft, on) << "only the settled aircraft is left";
  EXPECT_EQ(Ils(ils)->records->next, nullptr);
}

// IlsApproach and Claim: the runway goes to one aircraft while no other
// has a record; the holder keeps it by asking again within 5000 ms.
TEST_F(IlsTest, ApproachAndClaim) {
  const ObjectId ils = NewIls();
  const ObjectId a = Standing(0, 0, 0, 4), b = Standing(0, 0, 1000, 4);
  EXPECT_EQ(From(a, ils, OMSlot::Claim), 1);
  EXPECT_EQ(From(a, ils, OMSlot::IlsApproach), 1);
  EXPECT_EQ(From(b, ils, OMSlot::IlsApproach), 0);
  EXPECT_EQ(From(b, ils, OMSlot::Claim), 0);
  EXPECT_EQ(From(a, ils, OMSlot::Claim), 1);
  for (int i = 0; i < 4; ++i) {
    Run(100);  // 4000 ms
    EXPECT_EQ(From(a, ils, OMSlot::IlsApproach), 1) << i;
  }
  Run(130);  // 5200 ms without asking: let go
  EXPECT_EQ(From(b, ils, OMSlot::IlsApproach), 1);
  EXPECT_EQ(From(a, ils, OMSlot::IlsApproach), 0);
}

// Damage: a crater's is ignored; others go through armour class 7; at 0
// hit points the beacon reports to its linked object, then to the system
// object, and is removed; later hits do nothing.
TEST_F(IlsTest, DamageAndDestruction) {
  OM_SystemObject = Standing(0, 0, 0, 0);
  const ObjectId ils = NewIls();
  const ObjectId crater = Standing(0, 0, 0, 10), bomb = Standing(0, 0, 0, 8);
  const OM_Word hit = reinterpret_cast<OM_Word>(Object3D(ils));
  From(crater, ils, OMSlot::Damage, hit, 1000, 9, 0x1111);
  EXPECT_EQ(Object3D(ils)->hitPoints, 300);
  From(bomb, ils, OMSlot::Damage, hit, 1000, 6, 0x1111);  // strength below armour 7: half
  EXPECT_EQ(Object3D(ils)->hitPoints, -200);
  const std::vector<Heard> reports = {{link_, OMSlot::DestroyedReport, ils, 0x1111},
                                      {OM_SystemObject, OMSlot::DestroyedReport, ils, 0x1111}};
  EXPECT_EQ(heard, reports);
  From(bomb, ils, OMSlot::Damage, hit, 1000, 9, 0x2222);
  EXPECT_EQ(heard.size(), 2u);
  Run(1);
  EXPECT_FALSE(OM_IsLive(ils));

  heard.clear();
  const ObjectId second = NewIls();
  From(bomb, second, OMSlot::Damage, reinterpret_cast<OM_Word>(Object3D(second)), 299, 7, 0x1111);
  EXPECT_TRUE(heard.empty());
  From(bomb, second, OMSlot::Damage, reinterpret_cast<OM_Word>(Object3D(second)), 1, 7, 0x1111);
  EXPECT_EQ(heard.size(), 2u) << "exactly 0 destroys";
}

// Command 56 toggles the side: 1 becomes 0, anything else 1.
TEST_F(IlsTest, CommandTogglesTheSide) {
  const struct {
    uint8_t before, after;
  } cases[] = {{1, 0}, {0, 1}, {5, 1}};
  for (const auto& c : cases) {
    const ObjectId ils = NewIls(c.before);
    OM_Send(ils, OMSlot::Command, 56);
    EXPECT_EQ(Object3D(ils)->side, c.after) << int(c.before);
    OM_Send(ils, OMSlot::Command, 55);
    EXPECT_EQ(Object3D(ils)->side, c.after) << "other codes change nothing";
  }
}

// The airfield controller with its points (Dummy objects) and mission
// references, built as a theatre library builds it.
class AdvIlsTest : public IlsTest {
 protected:
  ObjectId Point(uint32_t ref, int32_t x, int32_t z) {
    const DummySetupBlock b = {x, 0, z};
    const ObjectId id = units::SpawnBenign(_OM_GetClassId("Dummy"), b);
    OM_bCreateObjectRef_(ref, id);
    return id;
  }
  ObjectId Aircraft(uint32_t ref) {
    const ObjectId id = Standing(0, 0, 0, 4);
    OM_bCreateObjectRef_(ref, id);
    return id;
  }
  // Points 100-105 holding, 110-114 hold entry, line-up, take-off,
  // touchdown, taxi-off; the occupants as given (0 none).
  ObjectId NewAdvIls(uint32_t holding2 = 0, uint32_t lineUp = 0, uint32_t runway = 0) {
    for (uint32_t k = 0; k < 6; ++k) holds_[k] = Point(100 + k, kX + 5000, kZ + 10000 * k);
    for (uint32_t k = 0; k < 5; ++k) points_[k] = Point(110 + k, kX - 5000, kZ + 10000 * k);
    OM_bCreateObjectRef_(99, link_);
    AdvIlsSetupBlock b{};
    b.x = kX, b.z = kZ, b.width = 4000, b.length = 200000, b.linked = 99;
    for (uint32_t k = 0; k < 6; ++k) b.holdingPoints[k] = 100 + k;
    b.holdEntryPoint = 110, b.lineUpPoint = 111, b.takeOffPoint = 112, b.touchdownPoint = 113, b.taxiOffPoint = 114;
    b.holdingOccupants[2] = holding2;
    b.lineUpOccupant = lineUp;
    b.runwayOccupant = runway;
    b.side = 1;
    const ObjectId id = _OM_idCreateObject(advIlsClassId);
    OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(&b), 1);
    _OM_MakeActive(id);
    return id;
  }
  static AdvIlsData* Adv(ObjectId id) { return static_cast<AdvIlsData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  // Runs until the aircraft hears something; the ms it took.
  int32_t UntilHeard(ObjectId aircraft, int32_t limit = 5000) {
    const size_t before = Got(aircraft).size();
    int32_t now = 0;
    while (Got(aircraft).size() == before && now < limit) {
      Run(1);
      now += 40;
    }
    return now;
  }
  Heard Last(ObjectId aircraft) { return Got(aircraft).back(); }

  ObjectId holds_[6] = {}, points_[5] = {};
};

// A parked aircraft's departure: on ReadyForTakeOff it is sent to the hold
// entry at the next pass, then the line-up point, then the take-off point
// (runway held), and cleared for take-off on arrival, its record gone.
TEST_F(AdvIlsTest, DepartureFromAHoldingPoint) {
  const ObjectId a = Aircraft(1);
  const ObjectId adv = NewAdvIls(1);
  AdvIlsData* d = Adv(adv);
  // Placed by the mission it is ready at once.
  ASSERT_NE(d->newest, nullptr);
  EXPECT_EQ(d->holding[2], a);
  EXPECT_LE(UntilHeard(a), 1080);
  EXPECT_EQ(Last(a), (Heard{a, OMSlot::AssignRunway, adv, points_[0]}));
  EXPECT_EQ(d->holding[2], OM_NO_OBJECT);
  EXPECT_EQ(d->holdEntry, a);
  EXPECT_EQ(UntilHeard(a, 3000), 3000) << "moving: nothing until it reports";
  From(a, adv, OMSlot::ReportArrival);
  UntilHeard(a);
  EXPECT_EQ(Last(a), (Heard{a, OMSlot::AssignRunway, adv, points_[1]}));
  From(a, adv, OMSlot::ReportArrival);
  UntilHeard(a);
  EXPECT_EQ(Last(a), (Heard{a, OMSlot::AssignRunway, adv, points_[2]}));
  EXPECT_EQ(d->runway, a);
  const ObjectId other = Aircraft(2);
  EXPECT_EQ(From(other, adv, OMSlot::Claim), 0);
  EXPECT_EQ(From(other, adv, OMSlot::IlsApproach), 0);
  EXPECT_EQ(From(a, adv, OMSlot::Claim), 1);
  From(a, adv, OMSlot::ReportArrival);
  EXPECT_EQ(Last(a), (Heard{a, OMSlot::TakeOffMessage, adv, 0}));
  EXPECT_EQ(d->newest, nullptr);
  EXPECT_EQ(d->runway, OM_NO_OBJECT);
  EXPECT_EQ(d->takeOff, OM_NO_OBJECT);
  EXPECT_EQ(From(other, adv, OMSlot::Claim), 1);
}

// An arrival: approach granted (the runway held), OnRunway sends it to the
// touchdown point, arrival there frees the runway and sends it to the taxi
// off, then to the hold entry and the lowest free holding point, where it
// parks; ReadyForTakeOff then starts it off again.
TEST_F(AdvIlsTest, ArrivalBackToAHoldingPoint) {
  const ObjectId parked = Aircraft(1);
  const ObjectId adv = NewAdvIls(1);
  AdvIlsData* d = Adv(adv);
  // The parked one keeps slot 2 for the test: not ready.
  d->newest->status = ADV_ILS_PARKED;
  const ObjectId a = Aircraft(2), b = Aircraft(3);
  EXPECT_EQ(From(a, adv, OMSlot::IlsApproach), 1);
  EXPECT_EQ(From(b, adv, OMSlot::IlsApproach), 0);
  EXPECT_EQ(From(b, adv, OMSlot::Claim), 0);
  EXPECT_EQ(d->runway, a);
  Run(60);
  EXPECT_TRUE(Got(a).empty()) << "granted, not yet on the runway";
  From(a, adv, OMSlot::OnRunway);
  EXPECT_EQ(Last(a), (Heard{a, OMSlot::AssignRunway, adv, points_[3]}));
  From(a, adv, OMSlot::ReportArrival);
  EXPECT_EQ(Last(a), (Heard{a, OMSlot::AssignRunway, adv, points_[4]}));
  EXPECT_EQ(d->runway, OM_NO_OBJECT);
  EXPECT_EQ(d->lastLanded, a);
  EXPECT_EQ(From(b, adv, OMSlot::Claim), 1);
  From(a, adv, OMSlot::ReportArrival);  // at the taxi-off point: ready
  UntilHeard(a);
  EXPECT_EQ(Last(a), (Heard{a, OMSlot::AssignRunway, adv, points_[0]}));
  EXPECT_EQ(d->returnTaxi, a);
  EXPECT_EQ(d->returnMover, a);
  EXPECT_EQ(d->lastLanded, OM_NO_OBJECT);
  From(a, adv, OMSlot::ReportArrival);
  EXPECT_EQ(Last(a), (Heard{a, OMSlot::AssignRunway, adv, holds_[0]}));
  EXPECT_EQ(d->holding[0], a);
  EXPECT_EQ(d->returnMover, OM_NO_OBJECT);
  From(a, adv, OMSlot::ReportArrival);
  EXPECT_EQ(d->returnTaxi, OM_NO_OBJECT);
  const size_t heardSoFar = Got(a).size();
  Run(60);
  EXPECT_EQ(Got(a).size(), heardSoFar) << "parked";
  EXPECT_EQ(From(a, adv, OMSlot::ReadyForTakeOff), 1);
  EXPECT_EQ(From(b, adv, OMSlot::ReadyForTakeOff), 1) << "1 whatever the sender";
  UntilHeard(a);
  EXPECT_EQ(Last(a), (Heard{a, OMSlot::AssignRunway, adv, points_[0]}));
  EXPECT_TRUE(Got(parked).empty());
}

// The queue is walked only when more than 1024 ms have gathered.
TEST_F(AdvIlsTest, PassesEvery1024Ms) {
  const ObjectId a = Aircraft(1);
  const ObjectId adv = NewAdvIls(1);
  Run(25);  // 1000 ms
  EXPECT_TRUE(Got(a).empty());
  Run(1);  // 1040 ms
  EXPECT_EQ(Got(a).size(), 1u);
  From(a, adv, OMSlot::ReportArrival);
  Run(25);
  EXPECT_EQ(Got(a).size(), 1u);
  Run(1);
  EXPECT_EQ(Got(a).size(), 2u);
}

// A dead aircraft's record goes at the next pass with every word naming it;
// an aircraft the mission put on the runway departs at once.
TEST_F(AdvIlsTest, DeadAircraftAndTheRunwayOccupant) {
  const ObjectId lining = Aircraft(1), onRunway = Aircraft(2);
  const ObjectId adv = NewAdvIls(0, 1, 2);
  AdvIlsData* d = Adv(adv);
  EXPECT_EQ(d->lineUp, lining);
  EXPECT_EQ(d->runway, onRunway);
  OM_DelayKillMe_(lining, 0);
  Run(26);
  EXPECT_EQ(d->lineUp, OM_NO_OBJECT);
  EXPECT_EQ(Got(onRunway), (std::vector<Heard>{{onRunway, OMSlot::TakeOffMessage, adv, 0}}));
  EXPECT_EQ(d->runway, OM_NO_OBJECT);
  EXPECT_EQ(d->newest, nullptr);
}

// An aircraft returning to the holds while all six are taken stays as it
// is: nothing is written past the six slots.
TEST_F(AdvIlsTest, ReturningWithNoFreeHoldingSlot) {
  const ObjectId adv = NewAdvIls();
  AdvIlsData* d = Adv(adv);
  const ObjectId a = Aircraft(1);
  EXPECT_EQ(From(a, adv, OMSlot::IlsApproach), 1);
  d->newest->state = ADV_ILS_RETURNING;
  d->returnMover = a;
  for (ObjectId& k : d->holding) k = 0x0777;
  From(a, adv, OMSlot::ReportArrival);
  EXPECT_EQ(d->newest->state, ADV_ILS_RETURNING);
  EXPECT_EQ(d->returnMover, a);
  for (ObjectId k : d->holding) EXPECT_EQ(k, 0x0777);
  EXPECT_EQ(d->lastLanded, OM_NO_OBJECT);
}

// The pad: at marker A facing B, its box reaching the distance between them
// toward B; the player's jet touching it goes on to the linked object, other
// aircraft do not.
TEST_F(IlsTest, RunwayPadBetweenTwoMarkers) {
  const DummySetupBlock ma = {kX, 0, kZ}, mb = {kX + 30000, 0, kZ + 40000};
  const ObjectId a = units::SpawnBenign(_OM_GetClassId("Dummy"), ma);
  const ObjectId b = units::SpawnBenign(_OM_GetClassId("Dummy"), mb);
  const RunwayPadSetupBlock block = {link_, a, b};
  const ObjectId pad = units::SpawnActive(runwayPadClassId, block);
  pelObject* o = &Object3D(pad)->object;
  EXPECT_EQ(o->x, kX);
  EXPECT_EQ(o->z, kZ);
  EXPECT_EQ(o->yaw, static_cast<uint16_t>(PELATAN(30000, 40000)));
  EXPECT_EQ(Object3D(pad)->kind, 9);
  EXPECT_EQ(PELGETMAXEXTENT(o), 50009);
  const auto* info = static_cast<const uint8_t*>(PELGETSHAPEINFO(o));
  const int32_t expected[8] = {1, 0, 0, 25000, 500, 100, 25000, -1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(static_cast<int32_t>(pelGet32(info + 4 * i)), expected[i]) << i;

  // Halfway between the markers and off the line.
  const ObjectId jet = Standing(kX + 15000, 0, kZ + 20000, 0x44);
  const ObjectId plane = Standing(kX + 15000, 0, kZ + 20000, 4);
  const ObjectId off = Standing(kX + 15000 + 4000, 0, kZ + 20000 - 3000, 0x44);
  Run(2);
  const std::vector<Heard> toLink = Got(link_);
  ASSERT_FALSE(toLink.empty());
  for (const Heard& h : toLink) {
    EXPECT_EQ(h.slot, OMSlot::Collision);
    EXPECT_EQ(h.a, reinterpret_cast<OM_Word>(Object3D(jet)));
  }
  (void)plane;
  (void)off;
}

}  // namespace
