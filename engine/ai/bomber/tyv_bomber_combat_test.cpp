// The TyvBomber at work: the release over a target and the drops, the
// gunners' targets and the watch of the air, hits, engines shot off, the
// falling wreck, crashes and the report of its destruction.
#include <cmath>
#include <cstdlib>

#include "engine/ai/bomber/bomber_fixture.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/effects/debris.h"
#include "engine/units/effects/smokegen.h"
#include "engine/units/weapons/bomb.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

using bombertest::BomberTest;
using bombertest::Received;
using bombertest::recorder;

constexpr int32_t kX = 256 * qorai::kCell, kZ = 160 * qorai::kCell;

class CombatTest : public BomberTest {
 protected:
  void SetUp() override {
    BomberTest::SetUp();
    mission_ = Recorder();
    formation_ = Recorder();
  }
  // A B17 of the state 300000 above the flat land, heading north.
  ObjectId At(uint8_t state, int32_t dx = 0, int32_t dz = 0, int type = 2, uint8_t bombs = 0) {
    TyvBomberPlacement p = Placement(type, state);
    p.payloadLoad = bombs;
    p.position[0] = kX + dx;
    p.position[2] = kZ + dz;
    p.position[1] = qorai::kFlatY - 300000;
    p.missionObject = mission_;
    const ObjectId id = Create(p);
    Data(id)->formation = formation_;
    Data(id)->handlerTimer = 30000;
    return id;
  }
  // The objects of a class, live now.
  static int Count(const ObjectClass& c) {
    int n = 0;
    for (int i = 0; i < OM_ActiveCount; ++i) n += _OM_HandlerHeap[i].objectClass == &c;
    for (int i = OM_BENIGN_BASE; i < OM_BENIGN_BASE + OM_BenignCount; ++i) n += _OM_HandlerHeap[i].objectClass == &c;
    return n;
  }
  // The newest object of a class (new objects wait benign for a tick).
  template <typename Data>
  static Data* Last(const ObjectClass& c) {
    Data* found = nullptr;
    for (int i = 0; i < OM_ActiveCount; ++i)
      if (_OM_HandlerHeap[i].objectClass == &c) found = static_cast<Data*>(_OM_HandlerHeap[i].data);
    for (int i = OM_BENIGN_BASE; i < OM_BENIGN_BASE + OM_BenignCount; ++i)
      if (_OM_HandlerHeap[i].objectClass == &c) found = static_cast<Data*>(_OM_HandlerHeap[i].data);
    return found;
  }
  // Damage sent from an object at a position (the hitter).
  void Hit(ObjectId bomber, const int32_t* from, int32_t amount, int32_t strength, ObjectId source) {
    const ObjectId hitter = Recorder(from, 9);
    As(hitter, [&] {
      OM_Send(bomber, OMSlot::Damage, reinterpret_cast<OM_Word>(Data(bomber)->object3D), amount, strength, source);
    });
  }

  qorai::RidgeLand land_;
  ObjectId mission_ = OM_NO_OBJECT, formation_ = OM_NO_OBJECT;
};

// The window of the release grows with the load and the speed; a gap below
// it releases, a negative gap (the target overflown) too.
TEST_F(CombatTest, ReleaseWindow) {
  struct Case {
    uint8_t kind, load;
    int32_t speed;
    int32_t window;
  };
  const Case cases[] = {
      {0, 8, 86000, 9398}, {0, 1, 86000, 2049}, {0, 4, 128000, 7250},
      {1, 1, 86000, 10099}, {2, 4, 117000, 19425}, {1, 10, 70000, 25089},
  };
  for (const Case& c : cases) {
    for (const int32_t beyond : {c.window - 1, c.window + 1, -5000}) {
      recorder.log.clear();
      const ObjectId id = At(BOMBER_LONE);
      TyvBomberData* d = Data(id);
      d->payloadKind = c.kind;
      d->payloadLoad = c.load;
      d->speed = c.speed;
      d->handlerTimer = 512;
      pelObject& o = Object(id);
      const int32_t own[3] = {o.x, o.y, o.z};
      int32_t impact[3] = {o.x, o.y, o.z};
      if (c.kind == 0) {
        const uint16_t angles[3] = {o.pitch, o.yaw, o.roll};
        bombPredictImpact_(own, angles, c.speed, impact, 9);
      }
      // The target `beyond` past where the load would fall.
      const int32_t target[3] = {o.x, qorai::kFlatY, impact[2] + beyond};
      d->target = d->destination = Recorder(target);
      As(id, [&] { tyvBomberReleaseTest_(target); });
      const bool released = beyond < c.window;
      SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.load) << " " << c.speed << " " << beyond);
      EXPECT_EQ(d->dropTimer, released ? (c.kind == 0 ? 250 : 500) : 0);
      EXPECT_EQ(Got(OMSlot::BomberReport).size(), released ? 1u : 0u);
      const auto passed = Got(OMSlot::SetSecondaryTarget);
      ASSERT_EQ(passed.size(), released ? 2u : 0u);
      if (released) {
        EXPECT_EQ(passed[0].receiver, mission_);
        EXPECT_EQ(passed[1].receiver, formation_);
        EXPECT_EQ(passed[1].a, static_cast<OM_Word>(d->target));
      }
      EXPECT_EQ(d->handlerTimer, beyond < 50000 ? 128 : 512);
    }
  }
}

// Bombs go one per 250 ms through the bay; after the last the bomber
// clears its target and tells its mission object and formation, unless it
// flies in formation.
TEST_F(CombatTest, DropsAndTheLegsEnd) {
  for (uint8_t state : {BOMBER_LONE, BOMBER_IN_FORM}) {
    recorder.log.clear();
    const ObjectId id = At(state, 0, 0, 2, 3);
    TyvBomberData* d = Data(id);
    const int32_t at[3] = {kX, qorai::kFlatY, kZ + 5000};
    d->target = d->destination = Recorder(at);
    d->dropTimer = 250;
    const int before = Count(bombClass);
    std::vector<int> releasedAt;
    for (int tick = 1; tick <= 40 && d->payloadLoad > 0; ++tick) {
      const int n = Count(bombClass);
      As(id, [] { tyvBomberDropStep_(); });
      if (Count(bombClass) > n) releasedAt.push_back(tick * 40);
    }
    EXPECT_EQ(Count(bombClass) - before, 3);
    EXPECT_EQ(releasedAt, (std::vector<int>{280, 560, 840}));
    EXPECT_EQ(d->target, OM_NO_OBJECT);
    EXPECT_EQ(d->destination, OM_NO_OBJECT);
    EXPECT_EQ(d->dropTimer, 0);
    EXPECT_EQ(d->handlerTimer, 3072);
    const auto finished = Got(OMSlot::RouteFinished);
    ASSERT_EQ(finished.size(), state == BOMBER_IN_FORM ? 0u : 2u) << int(state);
    if (!finished.empty()) {
      EXPECT_EQ(finished[0].receiver, mission_);
      EXPECT_EQ(finished[1].receiver, formation_);
    }
  }
}

// A member at station 3 drops its first bomb at the first tick by which
// 298 ms have passed after the signal, then one every 250 ms (of 40 ms
// ticks: 320, then 280 ms apart).
TEST_F(CombatTest, MemberReleaseIsDelayedByStation) {
  const ObjectId id = At(BOMBER_IN_FORM, 0, 0, 2, 2);
  TyvBomberData* d = Data(id);
  d->station = 3;
  const int32_t at[3] = {kX, qorai::kFlatY, kZ};
  OM_Send(id, OMSlot::SetSecondaryTarget, Recorder(at, 2));
  EXPECT_EQ(d->dropTimer, 298);
  std::vector<int> releasedAt;
  for (int tick = 1; tick <= 20; ++tick) {
    const int n = Count(bombClass);
    As(id, [] { tyvBomberDropStep_(); });
    if (Count(bombClass) > n) releasedAt.push_back(tick * 40);
  }
  EXPECT_EQ(releasedAt, (std::vector<int>{320, 600}));
}

// Without a bay point the bombs count down with nothing released (a mend:
// the bay station was left undefined).
TEST_F(CombatTest, BombsWithoutABayReleaseNothing) {
  qorfmt::ShapeFile bare;
  bare.Point("TYPE", {{103, 0, 0}});
  bare.Level(0x7FFFFFFE).Box({-100, -100, -100}, {100, 100, 100}, {qorfmt::kMethodFlat, 0, {}});
  Put("NOBAY.3DW", bare);
  TyvBomberPlacement p = Placement(3, BOMBER_LONE);
  p.shape = planeShapeHandle_("NOBAY.3DW");
  p.payloadLoad = 2;
  const ObjectId id = Create(p);
  TyvBomberData* d = Data(id);
  EXPECT_EQ(d->bayStation.kind, WS_NONE);
  d->dropTimer = 250;
  for (int tick = 0; tick < 20; ++tick) As(id, [] { tyvBomberDropStep_(); });
  EXPECT_EQ(d->payloadLoad, 0);
  EXPECT_EQ(Count(bombClass), 0);
}

// Parachutists and cargo: from the bay point, offset by the two draws, in
// the order they are drawn.
TEST_F(CombatTest, DropOffsetsInDrawOrder) {
  for (uint8_t kind : {BOMBER_PAYLOAD_PARACHUTISTS, BOMBER_PAYLOAD_CARGO}) {
    const ObjectId id = At(BOMBER_LONE);
    TyvBomberData* d = Data(id);
    pelObject& o = Object(id);
    o.yaw = 0x3000;
    d->payloadKind = kind;
    d->payloadLoad = 2;
    d->dropTimer = 40;
    const uint32_t first = NextRandomSuch([](uint32_t) { return true; });
    const uint32_t seed = PELGETRNDSEED();
    PELRND();
    const uint32_t second = PELRND();
    PELINITRND(seed);
    As(id, [] { tyvBomberDropStep_(); });
    const auto* dropped = Last<DebrisData>(debrisClass);
    ASSERT_NE(dropped, nullptr);
    const int32_t r = static_cast<int32_t>(first >> 22);
    const uint16_t a = static_cast<uint16_t>(0x3000 + 0x8000 + (second >> 18) - 0x2000);
    int32_t bay[3];
    ASSERT_TRUE(PELGETPOINTPOSITION(&o, "BAY", bay));
    const pelObject& p = dropped->object->game.object;
    EXPECT_EQ(p.x, o.x + bay[0] + (r * PELSIN(a) + r * PELCOS(a)) / 32767);
    EXPECT_EQ(p.z, o.z + bay[2] + (r * PELCOS(a) - r * PELSIN(a)) / 32767);
    EXPECT_EQ(p.yaw, a);
    EXPECT_EQ(d->payloadLoad, 1);
    EXPECT_EQ(d->dropTimer, 500);
  }
}

// Another bomber close and closing in: a member turns 12000 (to the side
// the other is on) and climbs over or dives under it, for 2048 ms; a leader
// keeps its course.
TEST_F(CombatTest, BombersAvoidEachOther) {
  struct Case {
    uint8_t state;
    int32_t dx, dy;        // dx in radii of the bomber
    int16_t otherHeading;  // the other's heading (the own is north)
    bool breaks;
  };
  const int32_t radius = tyvBomberCollisionObject(Data(At(BOMBER_LONE)))->boundingRadius;
  ASSERT_GT(radius, 1000);
  for (const Case& c : {Case{BOMBER_IN_FORM, 3, 0, static_cast<int16_t>(0xC000), true},
                        Case{BOMBER_IN_FORM, 3, -2000, static_cast<int16_t>(0xC000), true},
                        Case{BOMBER_LEADER, 3, 0, static_cast<int16_t>(0xC000), false},
                        Case{BOMBER_IN_FORM, 3, 0, 0x4000, false},
                        Case{BOMBER_IN_FORM, 5, 0, static_cast<int16_t>(0xC000), false}}) {
    const ObjectId id = At(c.state);
    const ObjectId other = At(BOMBER_LONE, c.dx * radius);
    Object(other).y += c.dy;
    Object(other).yaw = static_cast<uint16_t>(c.otherHeading);
    TyvBomberData* d = Data(id);
    d->desiredHeading = 0;
    d->desiredPitch = 0;
    OM_Send(id, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Data(other)->object3D));
    SCOPED_TRACE(testing::Message() << int(c.state) << " " << c.dx << " " << c.otherHeading);
    if (c.breaks) {
      EXPECT_EQ(d->handlerTimer, 2048);
      EXPECT_EQ(d->turnLimit, 2048);
      EXPECT_EQ(d->desiredHeading, 12000);
      EXPECT_EQ(d->desiredPitch, c.dy >= 0 ? -6000 : 6000);
    } else {
      EXPECT_EQ(d->desiredHeading, 0);
      EXPECT_EQ(d->desiredPitch, 0);
    }
  }
}

// An enemy aircraft found by the search, by the bomber's state.
TEST_F(CombatTest, EnemyAircraftByState) {
  struct Case {
    uint8_t state;
    bool targetOffRun;
    int sighted;
    bool passed;
    uint8_t after;
  };
  for (const Case& c : {Case{BOMBER_LEADER, false, 1, true, BOMBER_LEADER},
                        Case{BOMBER_LONE, true, 1, false, BOMBER_EVADE},
                        Case{BOMBER_LONE, false, 1, false, BOMBER_LONE},
                        Case{BOMBER_GOTO_RUNWAY, false, 1, false, BOMBER_GOTO_RUNWAY},
                        Case{BOMBER_EVADE, false, 2, false, BOMBER_EVADE},
                        Case{BOMBER_IN_FORM, false, 1, false, BOMBER_IN_FORM}}) {
    recorder.log.clear();
    const ObjectId id = At(c.state);
    TyvBomberData* d = Data(id);
    const int32_t far[3] = {kX, qorai::kFlatY, kZ + 900000};
    const ObjectId point = Recorder(far);
    d->destination = point;
    d->target = c.targetOffRun ? Recorder(far) : point;
    const int32_t at[3] = {kX + 20000, Object(id).y, kZ};
    const ObjectId enemy = Recorder(at, 4, 2);
    OM_Send(id, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(enemy)].data)));
    SCOPED_TRACE(int(c.state));
    EXPECT_EQ(d->gunnerTarget, enemy);
    EXPECT_EQ(d->state, c.after);
    EXPECT_EQ(Got(OMSlot::EnemySighted).size(), static_cast<size_t>(c.sighted));
    const auto passed = Got(OMSlot::SetSecondaryTarget);
    ASSERT_EQ(passed.size(), c.passed ? 2u : 0u);
    if (c.passed) {
      EXPECT_EQ(passed[0].receiver, mission_);
      EXPECT_EQ(passed[1].receiver, formation_);
    }
  }
  // Friends, helicopters and other bombers are never the gunners' targets.
  const ObjectId id = At(BOMBER_LONE);
  for (const auto& [kind, side] : {std::pair{4, 1}, std::pair{5, 2}, std::pair{6, 2}}) {
    recorder.log.clear();
    const int32_t at[3] = {kX + 50000, Object(id).y, kZ};
    const ObjectId other = Recorder(at, static_cast<uint8_t>(kind), static_cast<uint8_t>(side));
    OM_Send(id, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(other)].data)));
    EXPECT_EQ(Data(id)->gunnerTarget, OM_NO_OBJECT) << kind << " " << side;
    EXPECT_TRUE(Got(OMSlot::EnemySighted).empty());
  }
}

// Evading, a new enemy replaces the gunners' target only when more than
// 5000 nearer.
TEST_F(CombatTest, EvadeSwitchesToANearerEnemy) {
  for (const auto& [distance, switches] : {std::pair{16000, false}, std::pair{14999, true}}) {
    const ObjectId id = At(BOMBER_EVADE);
    TyvBomberData* d = Data(id);
    const int32_t first[3] = {kX + 20000, Object(id).y, kZ};
    d->gunnerTarget = Recorder(first, 4, 2);
    const int32_t second[3] = {kX - distance, Object(id).y, kZ};
    const ObjectId enemy = Recorder(second, 4, 2);
    OM_Send(id, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(enemy)].data)));
    EXPECT_EQ(d->gunnerTarget == enemy, switches) << distance;
  }
}

// The gunners' target is dropped beyond 150000 at the next handler run, and
// every gun takes the one target or none.
TEST_F(CombatTest, GunnerTargetCheck) {
  for (const auto& [distance, kept] : {std::pair{150000, true}, std::pair{150001, false}}) {
    const ObjectId id = At(BOMBER_LONE);
    TyvBomberData* d = Data(id);
    const int32_t at[3] = {kX, Object(id).y, kZ + distance};
    const ObjectId enemy = Recorder(at, 4, 2);
    d->gunnerTarget = enemy;
    d->destination = enemy;
    d->handlerTimer = -1;
    OM_Send(id, OMSlot::AI);
    EXPECT_EQ(d->gunnerTarget, kept ? enemy : OM_NO_OBJECT) << distance;
    for (int i = 0; i < BOMBER_GUNS; ++i) EXPECT_EQ(d->gun[BOMBER_GUN_RECORD[i]].target, d->gunnerTarget);
  }
}

// Armour: strength 2 (the armour) or more does the full amount, 1 half, 0 a
// quarter, below none; no damage draws no random number.
TEST_F(CombatTest, ArmourAndTheDraw) {
  for (const auto& [strength, left] : {std::pair{3, 400}, std::pair{2, 400}, std::pair{1, 450}, std::pair{0, 475},
                                       std::pair{-1, 500}}) {
    const ObjectId id = At(BOMBER_LONE);
    NextRandomSuch([](uint32_t v) { return (v & 1023) >= 100 && !(v & 1); });
    const uint32_t seed = PELGETRNDSEED();
    const int32_t far[3] = {kX, 0, kZ + 100000};
    Hit(id, far, 100, strength, OM_NO_OBJECT);
    EXPECT_EQ(Data(id)->object3D->hitPoints, left) << strength;
    EXPECT_EQ(PELGETRNDSEED() == seed, left == 500) << "a draw only for damage";
  }
}

// A hit's draw: 5 in 1024 blows the bomber apart at once (also a wreck);
// below 100 a hit within 300 of a propeller shoots it off; odd draws knock
// a piece off, even ones start smoke.
TEST_F(CombatTest, HitsByTheDraw) {
  const ObjectId attacker = Recorder(nullptr, 4, 2);
  // Blown apart: reported with the source named, and gone.
  for (uint8_t state : {BOMBER_LONE, BOMBER_DEAD}) {
    recorder.log.clear();
    const ObjectId id = At(state);
    NextRandomSuch([](uint32_t v) { return (v & 1023) < 5; });
    const int32_t far[3] = {kX, 0, kZ + 100000};
    Hit(id, far, 10, 2, attacker);
    const auto reports = Got(OMSlot::DestroyedReport);
    ASSERT_EQ(reports.size(), 2u);  // the mission object, the formation
    EXPECT_EQ(reports[0].receiver, mission_);
    EXPECT_EQ(reports[1].receiver, formation_);
    EXPECT_EQ(reports[0].a, static_cast<OM_Word>(attacker));
    _OM_DoAI(40);
    EXPECT_FALSE(OM_IsLive(id));
  }
  // Marks: a piece at the hitter, or smoke following the bomber.
  for (const bool odd : {true, false}) {
    const ObjectId id = At(BOMBER_LONE);
    const int pieces = Count(debrisClass), smokes = Count(smokegenClass);
    NextRandomSuch([odd](uint32_t v) { return (v & 1023) >= 100 && (v & 1) == (odd ? 1u : 0u); });
    const int32_t from[3] = {kX + 1234, Object(id).y, kZ};
    Hit(id, from, 10, 2, attacker);
    EXPECT_EQ(Count(debrisClass) - pieces, odd ? 1 : 0);
    EXPECT_EQ(Count(smokegenClass) - smokes, odd ? 0 : 1);
    if (odd) {
      const DebrisData* piece = Last<DebrisData>(debrisClass);
      ASSERT_NE(piece, nullptr);
      EXPECT_EQ(piece->object->game.object.x, kX + 1234);
      EXPECT_EQ(piece->object->game.object.yaw, 0x8000);
    } else {
      EXPECT_EQ(Last<SmokeGenData>(smokegenClass)->follow, id);
    }
  }
}

// An engine hit (draw 50, 299 from the starboard outer propeller) by state
// group: out of the formation, down on the ground, home otherwise.
TEST_F(CombatTest, EngineHitsByState) {
  struct Case {
    uint8_t state;
    uint8_t after;
    bool leaderLost;
  };
  for (const Case& c : {Case{BOMBER_IN_FORM, BOMBER_LEAVE_FORM, true}, Case{BOMBER_LEADER, BOMBER_LEAVE_FORM, true},
                        Case{BOMBER_LEAVE_FORM, BOMBER_LEAVE_FORM, false},
                        Case{BOMBER_TAXYING, BOMBER_DEAD, false}, Case{BOMBER_TAKE_OFF, BOMBER_DEAD, false},
                        Case{BOMBER_LONE, BOMBER_GOTO_RUNWAY, false}, Case{BOMBER_EVADE, BOMBER_GOTO_RUNWAY, false},
                        Case{BOMBER_GO_AWAY, BOMBER_GOTO_RUNWAY, false}}) {
    recorder.log.clear();
    const ObjectId id = At(c.state);
    TyvBomberData* d = Data(id);
    int32_t prop[3];
    PELGETWORLDPOSITION(d->propeller[2], prop);
    const int32_t near[3] = {prop[0] + 299, prop[1], prop[2]};
    NextRandomSuch([](uint32_t v) { return (v & 1023) == 50; });
    const ObjectId attacker = Recorder(nullptr, 4, 2);
    Hit(id, near, 10, 2, attacker);
    SCOPED_TRACE(int(c.state));
    EXPECT_EQ(d->state, c.after);
    EXPECT_EQ(d->propeller[2], nullptr);
    EXPECT_NE(d->propeller[1], nullptr);
    EXPECT_EQ(d->speedLoss, 32000);
    EXPECT_EQ(d->lastAttacker, attacker);
    EXPECT_EQ(Got(OMSlot::LeaderLost).size(), c.leaderLost ? 2u : 0u);
    EXPECT_EQ(d->formation == OM_NO_OBJECT, c.leaderLost);
    if (c.after == BOMBER_DEAD) {
      EXPECT_EQ(d->handlerTimer, 2048);
    }
  }
  // 301 away: no engine is hit.
  const ObjectId id = At(BOMBER_LONE);
  int32_t prop[3];
  PELGETWORLDPOSITION(Data(id)->propeller[2], prop);
  const int32_t far[3] = {prop[0] + 301, prop[1], prop[2]};
  NextRandomSuch([](uint32_t v) { return (v & 1023) == 50; });
  Hit(id, far, 10, 2, OM_NO_OBJECT);
  EXPECT_NE(Data(id)->propeller[2], nullptr);
  EXPECT_EQ(Data(id)->state, BOMBER_LONE);
  // The last engine lost: down.
  TyvBomberData* d = Data(id);
  d->propeller[0] = d->propeller[1] = d->propeller[3] = d->propeller[4] = nullptr;
  NextRandomSuch([](uint32_t v) { return (v & 1023) == 50; });
  const int32_t close[3] = {prop[0] + 10, prop[1], prop[2]};
  Hit(id, close, 10, 2, OM_NO_OBJECT);
  EXPECT_EQ(d->state, BOMBER_DEAD);
}

// A B17 survives hits to 500; the next point makes a burning wreck of it,
// out of its formation.
TEST_F(CombatTest, ShotDown) {
  const ObjectId id = At(BOMBER_IN_FORM);
  TyvBomberData* d = Data(id);
  const ObjectId attacker = Recorder(nullptr, 4, 2);
  const int32_t far[3] = {kX, 0, kZ + 100000};
  for (int i = 0; i < 5; ++i) {
    NextRandomSuch([](uint32_t v) { return (v & 1023) >= 100; });
    Hit(id, far, 100, 2, attacker);
  }
  EXPECT_EQ(d->object3D->hitPoints, 0);
  EXPECT_EQ(d->state, BOMBER_IN_FORM);
  recorder.log.clear();
  const uint32_t r = NextRandomSuch([](uint32_t v) { return (v & 1023) >= 100 && (v & 1023) < 300; }) & 1023;
  Hit(id, far, 1, 2, attacker);
  EXPECT_EQ(d->state, BOMBER_DEAD);
  EXPECT_EQ(d->handlerTimer, 2048);
  EXPECT_EQ(d->lastAttacker, attacker);
  EXPECT_EQ(d->formation, OM_NO_OBJECT);
  EXPECT_EQ(Got(OMSlot::LeaderLost).size(), 2u);
  EXPECT_EQ(d->desiredPitch, static_cast<int16_t>(std::min<uint32_t>(12 * r, 4000)));
  EXPECT_EQ(OM_Send(id, OMSlot::IsAlive), 0);
  // The wreck takes no more hits but the 5-in-1024 one.
  NextRandomSuch([](uint32_t v) { return (v & 1023) >= 5; });
  Hit(id, far, 100, 2, attacker);
  EXPECT_EQ(d->state, BOMBER_DEAD);
}

// The lurch of a hit, by its draw.
TEST_F(CombatTest, Lurch) {
  const ObjectId id = At(BOMBER_LONE);
  Object(id).yaw = 0x1000;
  for (const auto& [n, heading, pitch] : {std::tuple{7, 0x1000 + 9000, 84}, std::tuple{6, 0x1000 - 9000, 72},
                                          std::tuple{4, 0x1000, 48}, std::tuple{1000, 0x1000, 4000}}) {
    As(id, [n = n] { tyvBomberLurch_(n); });
    EXPECT_EQ(Data(id)->desiredHeading, static_cast<int16_t>(heading)) << n;
    EXPECT_EQ(Data(id)->desiredPitch, pitch) << n;
  }
}

// Collisions: ramming deals 900 at strength 1 to the other; the ground is
// no crash on the runway, and a crash elsewhere, reported (the killer named
// for a wreck) in the order mission, system, formation, system.
TEST_F(CombatTest, CollisionsAndCrashes) {
  const ObjectId system = Recorder();
  OM_RegisterSystemObject_(system);
  const ObjectId id = At(BOMBER_LONE);
  const int32_t at[3] = {kX, 0, kZ};
  const ObjectId other = Recorder(at, 4, 2);
  OM_Send(id, OMSlot::Collision, reinterpret_cast<OM_Word>(OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(other)].data)));
  const auto damage = Got(OMSlot::Damage);
  ASSERT_EQ(damage.size(), 1u);
  EXPECT_EQ(damage[0].receiver, other);
  EXPECT_EQ(damage[0].b, 900);
  EXPECT_TRUE(OM_IsLive(id));

  const ObjectId attacker = Recorder(nullptr, 4, 2);
  struct Case {
    uint8_t state;
    bool crashes;
    ObjectId killer;
  };
  for (const Case& c : {Case{BOMBER_TAXYING, false, 0}, Case{BOMBER_TAKE_OFF, false, 0},
                        Case{BOMBER_TOUCH_DOWN, false, 0}, Case{BOMBER_FLARE_UP, false, 0},
                        Case{BOMBER_LANDING, true, OM_NO_OBJECT}, Case{BOMBER_LONE, true, OM_NO_OBJECT},
                        Case{BOMBER_DEAD, true, attacker}}) {
    recorder.log.clear();
    const ObjectId b = At(c.state);
    Data(b)->speed = Data(b)->commandedSpeed = 1000;
    Data(b)->lastAttacker = attacker;
    OM_Send(b, OMSlot::Collision, 0);
    const auto reports = Got(OMSlot::DestroyedReport);
    SCOPED_TRACE(int(c.state));
    if (!c.crashes) {
      EXPECT_TRUE(reports.empty());
      continue;
    }
    ASSERT_EQ(reports.size(), 4u);
    const ObjectId order[4] = {mission_, system, formation_, system};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(reports[i].receiver, order[i]);
      EXPECT_EQ(reports[i].a, static_cast<OM_Word>(c.killer));
    }
    _OM_DoAI(40);
    EXPECT_FALSE(OM_IsLive(b));
  }
}

// The falling wreck: full speed, a steep dive spiralling on its side, the
// guns silent, and every 1536 ms a crew member lost (300 in 1024), bailing
// out (500) or staying (224).
TEST_F(CombatTest, TheWreckSpiralsAndItsCrewBailsOut) {
  struct Case {
    uint32_t draw;
    int crewLost;
    int parachutes;
  };
  for (const Case& c : {Case{299, 1, 0}, Case{300, 1, 1}, Case{799, 1, 1}, Case{800, 0, 0}}) {
    const ObjectId id = At(BOMBER_DEAD);
    TyvBomberData* d = Data(id);
    Object(id).yaw = 0x2000;
    d->desiredHeading = static_cast<int16_t>(0x2000 + 100);
    d->gunnerTarget = Recorder(nullptr, 4, 2);
    const int before = Count(debrisClass);
    NextRandomSuch([&](uint32_t v) { return (v & 1023) == c.draw; });
    As(id, [] { tyvBomberDead_(); });
    EXPECT_EQ(d->crew, 8 - c.crewLost) << c.draw;
    EXPECT_EQ(Count(debrisClass) - before, c.parachutes) << c.draw;
    EXPECT_EQ(d->handlerTimer, 1536);
    EXPECT_EQ(d->commandedSpeed, 128000);
    EXPECT_EQ(d->desiredPitch, 10000);
    EXPECT_EQ(d->desiredHeading, 0x2000 + 12000);
    EXPECT_EQ(d->gunnerTarget, OM_NO_OBJECT);
    if (c.parachutes) {
      const pelObject& man = Last<DebrisData>(debrisClass)->object->game.object;
      int32_t bay[3];
      ASSERT_TRUE(PELGETPOINTPOSITION(&Object(id), "BAY", bay));
      EXPECT_EQ(man.x, Object(id).x + bay[0]);
      EXPECT_EQ(man.yaw, static_cast<uint16_t>(c.draw * 64));
    }
  }
  // Turning the other way, it spirals the other way.
  const ObjectId id = At(BOMBER_DEAD);
  Object(id).yaw = 0x2000;
  Data(id)->desiredHeading = static_cast<int16_t>(0x2000 - 100);
  As(id, [] { tyvBomberDead_(); });
  EXPECT_EQ(Data(id)->desiredHeading, 0x2000 - 12000);
}

}  // namespace
