/*
 * Launches real missile objects through the object manager and checks their launch set-up, flight,
 * seeker, fuses and hand-over to other weapons. The fixture supplies shapes, a launch helper and
 * access to the missile's data. A test typically launches a missile, overwrites the few fields
 * that matter to its case, sends one or more ticks and then looks at the missile and at the
 * objects or records it left behind. The fields must be written between launch and tick, because
 * set-up fills them in. The missile table, the random generator, and the recorded notices and hits
 * are shared global state, so the tests seed or clear what they depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/objects/collision.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/effects_fixture.h"
#include "pel/scene/maths.h"

namespace {

using unittest::EffectsTest;
using unittest::ObjectsOf;
using unittest::bombs;
using unittest::lockNotices;
using unittest::UnitsTest;

// Gives the angle in radians between two integer vectors. The products are taken in double because
// an aim of 300000 times a direction of 32767 does not fit 32 bits. Rounding can push the cosine
// of parallel vectors just past 1, where acos would give NaN, hence the clamp. Neither vector may
// have zero length.
double Angle(const int32_t* a, const int32_t* b) {
  const double dot = double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
  return std::acos(std::clamp(dot / std::hypot(a[0], a[1], a[2]) / std::hypot(b[0], b[1], b[2]), -1.0, 1.0));
}

class MissileTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // Every missile shape of the tests has its vapour point at the tail.
    qorfmt::ShapeFile shape;
    shapetest::AddCube(shape.Level(0x7FFFFFFE), 50);
    shape.Point("VAPOR", {{0, 0, -60}, 0, 0, 0});
    for (const char* name : {"Aim-9.3dw", "Aim-9-2.3dw", "Aim-7.3dw", "Agm-65a.3dw", "Scd_1_m.3dw", "Aim-120.3dw"})
      Put(name, shape);
  }

  // Builds a set-up block on the stack and passes its address in the Setup message, so the block
  // is only valid during that send. Activation comes last, once the missile has been set up. The
  // start must point to three coordinates; only the yaw can be chosen, so the missile starts
  // level.
  ObjectId Launch(int32_t type, ObjectId target, ObjectId launcher, const int32_t* at, uint16_t yaw = 0,
                  int32_t speed = 500000, uint32_t store = 0) {
    MissileSetupBlock b{};
    b.target = target;
    // A recognisable value: the tests look for 55 in the missile's spare word when there is no
    // live target and for 0 when there is one.
    b.targetDetail = 55;
    b.launcher = launcher;
    std::memcpy(b.position, at, sizeof b.position);
    b.angles[1] = yaw;
    b.speed = speed;
    b.side = 2;
    // Only the low byte travels in the block, so a type of -1 arrives as 255.
    b.missileType = static_cast<uint32_t>(type) & 0xFF;
    b.releasedStore = store;
    const ObjectId id = _OM_idCreateObject(missileClassId);
    OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(&b), 0);
    _OM_MakeActive(id);
    return id;
  }
  // Nothing here checks that the id is live or names a missile, so the caller must know both. The
  // pointer must not be used once the missile has been removed.
  static MissileData* M(ObjectId id) { return static_cast<MissileData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  // Runs the AI of this one object only. Tests that wait for a finished missile to be removed run
  // _OM_DoAI instead, which drives the whole world.
  static void Tick(ObjectId id) { OM_Send(id, OMSlot::AI); }
  static size_t Blasts() { return ObjectsOf<ExplosionData>(explosionClass).size(); }
  // Sets both ends of the step that the next tick will look at. Passing the missile's own position
  // twice gives a step without any change of height, so only motor or drag alters the speed. The
  // position is copied as three consecutive integers.
  static void Place(MissileData* m, const int32_t* at, const int32_t* previous) {
    _pelMoveTo(&m->object->game.object, at[0], at[1], at[2]);
    std::memcpy(m->object->previousPosition, previous, 3 * sizeof(int32_t));
  }
};

TEST_F(MissileTest, TheTableHoldsThirtyRowsAndItsRanges) {
  for (int i = 0; i < MISSILE_TYPE_COUNT; ++i) {
    const MissileType* row = missileTypeRow_(i);
    if (i == MISSILE_EMPTY_ROW) {
      EXPECT_EQ(row, nullptr);
      EXPECT_EQ(missileTypes[i].maxSpeed, 0u);
      continue;
    }
    // Stops the test here on a null row, since the lines below read through the pointer.
    ASSERT_NE(row, nullptr) << i;
    EXPECT_EQ(row->index, i);
    EXPECT_NE(row->shape, nullptr);
    EXPECT_GT(row->burnTime, 0u) << "every row has a motor";
  }
  EXPECT_EQ(missileTypeRow_(-1), nullptr);
  EXPECT_EQ(missileTypeRow_(31), nullptr);
  EXPECT_STREQ(missileTypeShapeFile_(22), "Aim-120.3dw");
  EXPECT_EQ(missileTypeShapeFile_(11), nullptr);
  EXPECT_EQ(missileMinRange_(3), 9372);
  EXPECT_EQ(missileMaxRange_(0), 400000u);
  EXPECT_EQ(missileMaxRange_(11), 0u);
  EXPECT_EQ(missileTypes[30].seekerClass, MISSILE_SEEKER_UNGUIDED);
  // Turn rates are in radians per millisecond: this one is 16 degrees a second, or about 0.64
  // degrees in a 40 ms tick.
  EXPECT_DOUBLE_EQ(missileTypes[14].turnRate, 0.0002792526803555556);

  // Row 0: V = 80000, A = 37000. A launcher faster than the missile by more
  // than the closure gets -1; a near target is met while the motor burns.
  EXPECT_EQ(missileLaunchEnvelope_(0, 100000, 0, 900000), -1.0);
  // The time to reach full speed. The launcher's 100000 counts as 10000 on this scale, leaving
  // 70000 to gain at 37000 a second: about 1.89 s, in which the missile gains about 66216 units on
  // the launcher.
  const double t = (80000.0 - 10000) / 37000;
  const double boost = (37000 * t / 2 + 0) * t;
  // 50000 is less than the 66216 gained under acceleration, so the time comes from distance = A t²
  // / 2 alone, about 1.64 s.
  EXPECT_DOUBLE_EQ(missileLaunchEnvelope_(0, 50000, 0, 100000), std::sqrt(2 * 37000.0 * 50000) / 37000);
  // Beyond 66216 the rest is covered at the constant 70000: 1.89 s plus 433784 / 70000, about 8.09
  // s.
  EXPECT_DOUBLE_EQ(missileLaunchEnvelope_(0, 500000, 0, 100000), t + (500000 - boost) / (80000.0 - 10000));
}

TEST_F(MissileTest, ConeTestsAndChanceRolls) {
  const int32_t ahead[3] = {0, 0, 32767};
  const int32_t off11[3] = {6252, 0, 32166};  // about 11 degrees
  const int32_t behind[3] = {0, 0, -32767};
  // The first argument is the half-angle of the cone in radians. One above pi takes in even the
  // opposite direction, while the 10 and 15 degree cones below fall on either side of the 11
  // degree vector.
  EXPECT_EQ(missileInCone_(4.141592654, ahead, behind), 1);
  EXPECT_EQ(missileInCone_(0.1745329252222222, ahead, off11), 0);
  EXPECT_EQ(missileInCone_(0.2617993878333334, ahead, off11), 1);
  // Reliability above 1 never fails; a roll draws one number.
  PELINITRND(7);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(missileChance_(&missileTypes[29], 15), 1);
  // The generator is seeded three times with the same value, so that the number drawn here for the
  // expectation is the very one missileChance_ draws afterwards.
  PELINITRND(7);
  const uint32_t first = PELRND();
  PELINITRND(7);
  // The top 12 bits give a number from 0 to 4095, and the roll succeeds below 0.935^15 x 4096,
  // which truncates to 1494: a chance of about 36 percent.
  const int32_t expected = static_cast<int32_t>(first >> 20) < static_cast<int32_t>(std::pow(0.935, 15) * 4096);
  EXPECT_EQ(missileChance_(&missileTypes[0], 15), expected);
}

// The edge of the launcher's leash: a missile without a target flies its
// launch line and bursts once it is more than 500000 from its launcher.
TEST_F(MissileTest, AMissileWithoutATargetFliesStraightAndBurstsOffItsLeash) {
  const ObjectId launcher = NewOwner(4000000, -100000, 4000000);
  const int32_t at[3] = {4000000, -100000, 4000000};
  const ObjectId id = Launch(0, OM_NO_OBJECT, launcher, at);
  MissileData* m = M(id);
  EXPECT_NE(m->trail, OM_NO_OBJECT) << "the shape's vapour point gives it a trail";
  EXPECT_EQ(m->spare, 55u) << "without a live target the second word is kept";
  bool burst = false;
  for (int tick = 0; tick < 400 && !burst; ++tick) {
    // Taken before the tick because the leash is judged from where the missile starts it. A
    // missile that crosses 500000 during a tick bursts in the following one.
    const int32_t before = vectorDistance_(at, &m->object->game.object.x);
    _OM_DoAI(40);
    // The missile must outlive even the tick in which it bursts, or the data pointer used below
    // would be stale.
    ASSERT_TRUE(OM_IsLive(id));
    EXPECT_EQ(m->object->game.object.x, 4000000) << "no guidance without a target";
    burst = Blasts() > 0;
    EXPECT_EQ(burst, before > 500000) << "tick " << tick;
  }
  ASSERT_TRUE(burst);
  const auto blast = ObjectsOf<ExplosionData>(explosionClass)[0];
  EXPECT_EQ(blast->damage, 105);
  EXPECT_EQ(blast->radius, 1500);
  EXPECT_EQ(blast->source, launcher);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(id)) << "removed at the next tick";

  // With its launcher dead it bursts at its first tick.
  const ObjectId orphan = Launch(0, OM_NO_OBJECT, OM_NO_OBJECT, at);
  Tick(orphan);
  EXPECT_EQ(Blasts(), 2u);
}

TEST_F(MissileTest, ARefusedTypeRemovesItselfWithoutABlast) {
  const int32_t at[3] = {100000, -5000, 100000};
  // The empty row, the first number past the table, and -1, which the set-up block turns into 255.
  for (int32_t type : {11, 31, -1}) {
    const ObjectId id = Launch(type, OM_NO_OBJECT, OM_NO_OBJECT, at);
    EXPECT_EQ(M(id)->type, nullptr) << type;
    _OM_DoAI(40);
    _OM_DoAI(40);
    EXPECT_FALSE(OM_IsLive(id)) << type;
  }
  EXPECT_EQ(Blasts(), 0u);
  EXPECT_TRUE(ObjectsOf<Explosion2Data>(explosion2Class).empty());
}

TEST_F(MissileTest, EnergyMotorAndChecksCountDown) {
  const int32_t at[3] = {100000, -50000, 100000};
  const ObjectId target = NewOwner(100000, -50000, 1900000);
  const ObjectId launcher = NewOwner(100000, -50000, 90000);
  const ObjectId id = Launch(0, target, launcher, at, 0, 300000);
  MissileData* m = M(id);
  EXPECT_EQ(m->spare, 0u);
  EXPECT_EQ(m->object->game.kind, 0x17);
  // Descending 1000 units gains speed; the square needs 64 bits.
  const int32_t lower[3] = {at[0], at[1] + 1000, at[2]};
  Place(m, lower, at);
  Tick(id);
  // The speed follows the square: 300000² + 196200 x 1000 has the root 300326. Height grows
  // towards negative y, so the 1000 added to y above is a descent.
  EXPECT_EQ(m->speed, static_cast<uint32_t>(std::sqrt(300000.0 * 300000.0 + 196200.0 * 1000)));
  EXPECT_EQ(m->checkCountdown, 88);
  // The countdown starts at 128 and loses 40 a tick: 88, 48, 8. The next tick would make it -32,
  // and adding 128 gives 96, so the overshoot is carried over and the checks keep an average
  // period of 128 ms.
  for (int16_t expected : {48, 8, 96}) {
    Tick(id);
    EXPECT_EQ(m->checkCountdown, expected);
  }
  // Burning: the motor pushes the speed towards the maximum, never past it.
  m->speed = 100000;
  m->flightTime = 1000;
  // The missing speed is scaled down by 8192 before it is multiplied, since 700000 x 370000 would
  // overflow 32 bits. In whole numbers this is 85 x 370000 / 97 = 324226, and a 40 ms tick then
  // adds 12665. The order of the divisions must match the missile's for the equality to hold.
  const uint32_t q = ((800000u - 100000u) / 8192) * 370000u / (800000u / 8192);
  Place(m, &m->object->game.object.x, &m->object->game.object.x);
  Tick(id);
  EXPECT_EQ(m->speed, 100000 + q * 40 / 1024);
  // Starts above the row's maximum, which must bring the missile back to 800000 within a single
  // tick.
  m->speed = 900000;
  Place(m, &m->object->game.object.x, &m->object->game.object.x);
  Tick(id);
  EXPECT_EQ(m->speed, 800000u);
  // Burnt out and too slow: it bursts.
  m->flightTime = 128 + 8192;
  // Just above 100000, so that this tick's drag of 1953 takes it down to 98048 and sets off the
  // burst.
  m->speed = 100001;
  Place(m, &m->object->game.object.x, &m->object->game.object.x);
  Tick(id);
  EXPECT_EQ(m->speed, 100001u - 50000u * 40 / 1024);
  EXPECT_EQ(Blasts(), 1u);
}

TEST_F(MissileTest, TheProximityFuseAndTheClosestApproach) {
  const ObjectId launcher = NewOwner(0, -50000, 0);
  const int32_t p[3] = {1000000, -50000, 1000000};
  const ObjectId target = NewOwner(p[0], p[1], p[2]);
  // Offsets from the target before and after one step. Ending at 375 is not inside r / 4, ending
  // at 374 is. From -3000 to 4000 the path crosses the target itself. At x = 11000 the distance
  // grows from about 12083 to 12530, so the target is passed, and the nearest point at 11000 is
  // within 8r; at 13000 it is not. Ending 30000 away is beyond 16r, however near the path came.
  struct Case {
    int32_t x, previousZ, z;
    bool bursts;
  };
  // Row 0: blast radius 1500, so r / 4 = 375, 8r = 12000 and 16r = 24000.
  // Closing (d1 <= d0) or too far: nothing; passed: the nearest point counts.
  for (const Case& c : {Case{0, -1000, -375, false}, Case{0, -1000, -374, true}, Case{0, -375, -375, false},
                        Case{0, -30000, 20000, false}, Case{0, -3000, 4000, true}, Case{0, -2000, 30000, false},
                        Case{11000, -5000, 6000, true}, Case{13000, -5000, 6000, false}}) {
    const size_t before = Blasts();
    const int32_t at[3] = {p[0] + c.x, p[1], p[2] + c.previousZ};
    const ObjectId id = Launch(0, target, launcher, at, 0, 0);
    MissileData* m = M(id);
    // Forced on, so the outcome depends on the geometry alone and not on what set-up left in the
    // field.
    m->fuseWorking = 1;
    m->flightTime = 1000;
    const int32_t now[3] = {p[0] + c.x, p[1], p[2] + c.z};
    Place(m, now, at);
    Tick(id);
    EXPECT_EQ(Blasts() - before, c.bursts ? 1u : 0u) << c.previousZ << " -> " << c.z;
  }
}

TEST_F(MissileTest, SteeringTurnsAtMostTheTurnRate) {
  const int32_t at[3] = {100000, -50000, 100000};
  const ObjectId id = Launch(3, OM_NO_OBJECT, OM_NO_OBJECT, at);
  MissileData* m = M(id);
  const int32_t start[3] = {m->direction[0], m->direction[1], m->direction[2]};
  const int32_t side[3] = {100000, 0, 0};
  // The aim is relative to the missile and lies at right angles to its nose, far more than one
  // tick can turn, so the full step is used.
  missileSteer_(m, side);
  const double step = missileTypes[3].turnRate * 40;
  EXPECT_NEAR(Angle(start, m->direction), step, 1e-3);
  EXPECT_NEAR(std::hypot(m->direction[0], m->direction[1], m->direction[2]), 32767, 2);
  EXPECT_EQ(m->object->game.object.roll, 0);
  // Within one step it points straight at the aim; on the aim it holds.
  const int32_t near[3] = {m->direction[0] + 100, m->direction[1], m->direction[2]};
  // This aim is only about 0.003 radians away, so the turn must end on it rather than overshoot by
  // a full step.
  missileSteer_(m, near);
  EXPECT_LT(Angle(near, m->direction), 1e-3);
  const int32_t held[3] = {m->direction[0], m->direction[1], m->direction[2]};
  // A zero aim has no direction to normalise, so the missile must keep the one it has.
  const int32_t zero[3] = {};
  missileSteer_(m, zero);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m->direction[i], held[i]);
}

TEST_F(MissileTest, AFlareAtTheTargetWinsWithTheReliabilityRule) {
  const int32_t at[3] = {1000000, -50000, 1000000};
  const ObjectId target = NewOwner(at[0], at[1], at[2]);
  const ObjectId flare = NewTarget(at[0], at[1], at[2], 12);
  const ObjectId chaff = NewTarget(at[0], at[1], at[2], 11);
  // With the missile on its target the exponent is 400000 / 30000, about 13.3, which gives a
  // threshold of 1671. The flare wins from there upwards, in about 59 percent of draws.
  const auto threshold = static_cast<uint32_t>(std::pow(0.935, 400000 / 30000.0) * 4096);
  int wins = 0;
  // Forty evenly spaced seeds. The end value still fits 32 bits, so the unsigned comparison stops
  // the loop.
  for (uint32_t seed = 0x9E3779B9u; seed < 0x9E3779B9u + 40 * 0x01234567u; seed += 0x01234567u) {
    const ObjectId id = Launch(0, target, OM_NO_OBJECT, at);
    // Seeded after the launch, so that numbers drawn during set-up cannot shift the sequence, and
    // again before the message so the missile draws the number just predicted.
    PELINITRND(seed);
    const bool expected = (PELRND() >> 20) >= threshold;
    PELINITRND(seed);
    OM_Send(id, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(flare)));
    EXPECT_EQ(M(id)->target, expected ? flare : target) << seed;
    wins += expected;
    // A heat seeker ignores chaff.
    M(id)->target = target;
    // The target was put back first, because a flare that won would otherwise still be in its
    // place and the comparison would fail.
    OM_Send(id, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(chaff)));
    EXPECT_EQ(M(id)->target, target);
    OM_DestroyObject_(id);
  }
  // Without at least one win the loop would never have shown a missile changing its target.
  EXPECT_GT(wins, 0);
  // A missile 400000 from its target ignores flares.
  const int32_t far[3] = {at[0], at[1], at[2] - 400000};
  const ObjectId id = Launch(0, target, OM_NO_OBJECT, far);
  for (int i = 0; i < 20; ++i) OM_Send(id, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(flare)));
  EXPECT_EQ(M(id)->target, target);
}

TEST_F(MissileTest, LockNoticesFollowTheTargetAndEndAtTheBurst) {
  const ObjectId launcher = NewOwner(100000, -50000, 0);
  const ObjectId target = NewOwner(100000, -50000, 900000);
  const int32_t at[3] = {100000, -50000, 100000};
  const ObjectId id = Launch(4, target, launcher, at, 0, 300000);
  MissileData* m = M(id);
  m->flightTime = 1000;
  // Four ticks make 160 ms, longer than the 128 ms between checks, so at least one periodic check
  // has run.
  for (int i = 0; i < 4; ++i) Tick(id);
  // An assertion that ends the test, because back() on an empty list is undefined.
  ASSERT_FALSE(lockNotices.empty());
  EXPECT_EQ(lockNotices.back().receiver, target);
  EXPECT_EQ(lockNotices.back().priority, 3);
  EXPECT_EQ(m->lock.kind, 3) << "a heat seeker";
  EXPECT_EQ(OM_Send(id, OMSlot::GetLockedTarget), target);
  OM_Send(id, OMSlot::Collision, 0);  // the ground
  EXPECT_EQ(Blasts(), 1u);
  EXPECT_EQ(lockNotices.back().receiver, target);
  EXPECT_EQ(lockNotices.back().priority, 0) << "the notice is withdrawn";
  // A contact after the burst sets nothing off again.
  OM_Send(id, OMSlot::Collision, 0);
  EXPECT_EQ(Blasts(), 1u);
}

TEST_F(MissileTest, ContactFuse) {
  const ObjectId launcher = NewTarget(0, -50000, 0);
  const int32_t at[3] = {100000, -50000, 100000};
  struct Case {
    ObjectId other;
    bool bursts, damaged;
  };
  // The last argument is the object's kind, which decides the outcome: 8 and 10 are passed
  // through, 4 sets off the blast only, and 14 also takes a direct hit of 175 credited to the
  // launcher. The launcher itself is ignored whatever its kind.
  const ObjectId bullet = NewTarget(0, 0, 0, 8), effect = NewTarget(0, 0, 0, 10), plane = NewTarget(0, 0, 0, 4),
                 beacon = NewTarget(0, 0, 0, 14);
  for (const Case& c : {Case{bullet, false, false}, Case{effect, false, false}, Case{launcher, false, false},
                        Case{plane, true, false}, Case{beacon, true, true}}) {
    const size_t blasts = Blasts();
    // Emptied for each case, so that the count below and entry 0 belong to this contact.
    unittest::hits.clear();
    const ObjectId id = Launch(22, OM_NO_OBJECT, launcher, at);
    OM_Send(id, OMSlot::Collision, reinterpret_cast<OM_Word>(Object3D(c.other)));
    EXPECT_EQ(Blasts() - blasts, c.bursts ? 1u : 0u) << c.other;
    ASSERT_EQ(unittest::hits.size(), c.damaged ? 1u : 0u);
    if (c.damaged) {
      EXPECT_EQ(unittest::hits[0].amount, 175);
      EXPECT_EQ(unittest::hits[0].source, launcher);
    }
  }
}

TEST_F(MissileTest, TheBallisticRowBecomesABombAtBurnOut) {
  const ObjectId launcher = NewOwner(0, -50000, 0);
  const int32_t at[3] = {100000, -50000, 100000};
  // 4242 is not an object made by this test: it shows that the word reaches the bomb without being
  // looked up or replaced.
  const ObjectId id = Launch(30, 4242, launcher, at, 0, 250000);
  EXPECT_EQ(M(id)->object->game.kind, 0x07);
  M(id)->flightTime = 204800;
  Tick(id);
  ASSERT_EQ(bombs.size(), 1u);
  EXPECT_EQ(bombs[0].bombType, 7u);
  EXPECT_EQ(bombs[0].owner, launcher);
  EXPECT_EQ(bombs[0].target, 4242u) << "the target word is passed on as it stands";
  EXPECT_EQ(Blasts(), 0u);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(id));
}

TEST_F(MissileTest, TheStoreModelIsTakenOverAndBlendedIn) {
  pelObject* model = _pelLoad("Aim-9.3dw");
  ASSERT_NE(model, nullptr);
  _pelMoveTo(model, 100000 + 500, -50000, 100000);
  ReleasedStore store{};
  store.store = model;
  // The set-up block has room for 32 bits only, so the record travels as a handle, which set-up
  // turns back into the pointer checked below.
  const uint32_t handle = releasedStoreHandle_(&store);
  const int32_t at[3] = {100000, -50000, 100000};
  const ObjectId id = Launch(0, OM_NO_OBJECT, NewOwner(100000, -50000, 100000), at, 0, 0, handle);
  MissileData* m = M(id);
  EXPECT_EQ(m->releasedStore, &store);
  Tick(id);
  EXPECT_EQ(store.flags & RELEASED_TAKEN_OVER, 0) << "the armament still drops it";
  // Plays the part of the armament, which raises this flag when the drop is over. Until then the
  // missile must leave the shape alone.
  store.flags |= RELEASED_BURNT_OUT;
  Tick(id);
  EXPECT_NE(store.flags & RELEASED_TAKEN_OVER, 0);
  EXPECT_EQ(m->storeOffset[0], 500);
  EXPECT_EQ(m->blendTime, 1000);
  Tick(id);
  EXPECT_EQ(m->blendTime, 960);
  // The offset found at take-over shrinks with the time left: 500 x 960 / 1000 puts the model 480
  // from the missile after the first 40 ms.
  EXPECT_EQ(model->x, m->object->game.object.x + 500 * 960 / 1000);
  // The missile holds a pointer to a record on this stack and writes to it when removed, so it has
  // to go before the test returns. The model stays the test's own and is destroyed last.
  OM_DelayKillMe_(id, 0);
  _OM_DoAI(40);
  EXPECT_NE(store.flags & RELEASED_GONE, 0);
  _pelDestroyObject(model);
}

// The store model is a picture: the launcher's controls move it through its
// drop and burn, ahead of the world by as much as they run ahead on each
// machine. While it drops behind and then blends in, the trail starts and is
// fed at the missile's own vapour point, and the missile bursts where it is:
// the blast and the burst's effect at the missile, the model well outside
// the blast's radius.
TEST_F(MissileTest, TheMissileTrailsAndBurstsWhereItIsWhileItsStoreModelIsElsewhere) {
  const int32_t at[3] = {1000000, -50000, 1000000};
  const ObjectId launcher = NewOwner(at[0], at[1], at[2] - 8000);
  const ObjectId target = NewOwner(at[0] + 300, at[1], at[2] + 30000);
  pelObject* model = _pelLoad("Aim-9.3dw");
  ASSERT_NE(model, nullptr);
  // About 6377 units from the missile, so a trail or blast placed at the model could not be
  // mistaken for one at the missile.
  _pelMoveTo(model, at[0] + 900, at[1] + 400, at[2] - 6300);
  ReleasedStore store{};
  store.store = model;
  const ObjectId id = Launch(4, target, launcher, at, 0, 600000, releasedStoreHandle_(&store));
  MissileData* m = M(id);
  m->fuseWorking = 1;
  ASSERT_TRUE(OM_IsLive(m->trail));
  const auto* trail = static_cast<const ContrailData*>(_OM_HandlerHeap[OM_HeapIndexOf(m->trail)].data);
  EXPECT_EQ(std::vector<int32_t>(trail->lastPoint, trail->lastPoint + 3), std::vector<int32_t>(at, at + 3))
      << "the trail starts at the missile";
  // A live reference, not a copy: it follows the missile and stays valid after the burst until the
  // _OM_DoAI call further down removes the object.
  const pelObject& o = m->object->game.object;
  constexpr int kBurntOut = 8;  // the armament's drop is over: the blend begins
  int ticks = 0;
  for (; Blasts() == 0 && ticks < 40; ++ticks) {
    if (ticks == kBurntOut) store.flags |= RELEASED_BURNT_OUT;
    // Read before the tick, because once the blend has begun the tick itself moves the model.
    const int32_t before[3] = {model->x, model->y, model->z};
    Tick(id);
    if (Blasts() != 0) break;
    // The allowance of 100 covers the vapour point, which SetUp places at z = -60 in the shape.
    EXPECT_LE(vectorDistance_(trail->lastPoint, &o.x), 100) << "tick " << ticks << ": fed at the missile";
    EXPECT_GT(vectorDistance_(trail->lastPoint, before), 1000) << "tick " << ticks;
  }
  ASSERT_EQ(Blasts(), 1u) << "no burst in " << ticks << " ticks";
  // Makes sure the burst came after the take-over; an earlier one would leave the blending phase
  // untested.
  EXPECT_NE(store.flags & RELEASED_TAKEN_OVER, 0) << "the model was blending in";
  const auto* blast = ObjectsOf<ExplosionData>(explosionClass)[0];
  const pelObject& b = blast->object->game.object;
  EXPECT_EQ(std::vector<int32_t>({b.x, b.y, b.z}), std::vector<int32_t>({o.x, o.y, o.z})) << "the blast at the missile";
  EXPECT_EQ(std::vector<uint16_t>({b.pitch, b.yaw, b.roll}), std::vector<uint16_t>({o.pitch, o.yaw, o.roll}));
  const auto effects = ObjectsOf<Explosion2Data>(explosion2Class);
  ASSERT_EQ(effects.size(), 1u);
  const pelObject& e = effects[0]->object->object;
  EXPECT_EQ(std::vector<int32_t>({e.x, e.y, e.z}), std::vector<int32_t>({o.x, o.y, o.z})) << "the burst's effect too";
  EXPECT_LE(vectorDistance_(&o.x, &Object3D(target)->object.x), 2500) << "beside the target";
  EXPECT_GT(vectorDistance_(&b.x, &model->x), 2500) << "the model is elsewhere";
  _OM_DoAI(40);
  EXPECT_NE(store.flags & RELEASED_GONE, 0);
  _pelDestroyObject(model);
}

}  // namespace

namespace {

// With the turn rate raised the missile points straight along its aim, which
// shows the aim point of each guidance law.
TEST_F(MissileTest, GuidanceLawsChooseTheirAimPoints) {
  Ground(0);
  const int32_t at[3] = {1000000, -50000, 1000000};
  const int32_t p[3] = {1100000, -60000, 1300000};
  struct Case {
    int32_t row;
    int32_t targetSpeed;
    int32_t missileSpeed;
    int32_t ray;              // the terrain ray's answer
    int32_t expected[3];      // the aim point
  };
  const int32_t lead[3] = {p[0], p[1], p[2] + 7999};
  // Row 5 aims at the target even when it moves. Row 0 leads a moving target by 7999 along its +z
  // heading but aims straight at one at rest, and row 4 falls back to the target when the missile
  // has no speed. For row 24 a ray answer of 1 gives the contact point raised by 4000, to y =
  // -7000, and an answer of 2 gives the target.
  const Case cases[] = {
      {5, 100000, 500000, 0, {p[0], p[1], p[2]}},
      {0, 0, 500000, 0, {p[0], p[1], p[2]}},
      {0, 100000, 500000, 0, {lead[0], lead[1], lead[2]}},
      {4, 900000, 0, 0, {p[0], p[1], p[2]}},  // no intercept: pursuit
      {24, 0, 500000, 1, {1050000, -3000 - 4000, 1150000}},
      {24, 0, 500000, 2, {p[0], p[1], p[2]}},
  };
  for (const Case& c : cases) {
    const ObjectId target = NewOwner(p[0], p[1], p[2]);
    Data(target)->speed = c.targetSpeed;
    Data(target)->direction[2] = 32767;
    unitEffectCalls.rayScripted = true;
    unitEffectCalls.rayResult = c.ray;
    const int32_t contact[3] = {1050000, -3000, 1150000};
    std::memcpy(unitEffectCalls.rayContact, contact, sizeof contact);
    const ObjectId id = Launch(c.row, target, OM_NO_OBJECT, at, 0, c.missileSpeed);
    MissileData* m = M(id);
    // One radian per millisecond is 40 in a tick, more than any turn needs. It is written to the
    // shared table, and the missile already launched reads it from there.
    missileTypes[c.row].turnRate = 1.0;
    m->flightTime = 5000;
    // Keeps the proximity fuse out of the way, so that the tick is left to the guidance.
    m->fuseWorking = 0;
    Tick(id);
    int32_t aim[3];
    for (int i = 0; i < 3; ++i) aim[i] = c.expected[i] - at[i];
    EXPECT_LT(Angle(aim, m->direction), 1e-3) << "row " << c.row << " ray " << c.ray;
    OM_DestroyObject_(id);
    OM_DestroyObject_(target);
  }
}

TEST_F(MissileTest, PeriodicChecksLoseTheTarget) {
  Ground(0);
  const int32_t at[3] = {1000000, -50000, 1000000};
  struct Case {
    int32_t row;
    int32_t target[3];
    OM_Word countermeasure;
    bool kept;
  };
  // Row 5 sees 10 degrees off its nose, row 3 25; row 24 follows nothing
  // airborne; row 12 follows its launcher's lock, which the launcher here
  // does not have.
  const Case cases[] = {
      {5, {1000000 + 20000, -50000, 1100000}, 0, false},
      {3, {1000000 + 20000, -50000, 1100000}, 0, true},
      {3, {1000000 + 20000, -50000, 1100000}, 1, false},
      {24, {1000000, -1400, 1100000}, 0, true},
      {24, {1000000, -1600, 1100000}, 0, false},
      {12, {1000000, -50000, 1100000}, 0, false},
  };
  // The first three targets lie 20000 aside at 100000 ahead, about 11.3 degrees: outside row 5's
  // 10 degrees and inside row 3's 25, until the countermeasure answer of 1 makes row 3 lose it
  // too. For row 24 the limit lies between 1400 and 1600 above the flat ground.
  for (const Case& c : cases) {
    // A global that every case writes, so the 1 of the third case does not carry over to the next.
    unittest::countermeasure = c.countermeasure;
    const ObjectId target = NewTarget(c.target[0], c.target[1], c.target[2], 4);
    // The decoy scan measures the target's shape.
    ASSERT_EQ(OM_bSetObjectShape_(&Object3D(target)->object, "Aim-9.3dw"), 1);
    _pelMoveTo(&Object3D(target)->object, c.target[0], c.target[1], c.target[2]);
    const ObjectId launcher = NewOwner(at[0], at[1], at[2] - 1000);
    const ObjectId id = Launch(c.row, target, launcher, at, 0, 0);
    MissileData* m = M(id);
    // Without any turn the nose stays on +z, so steering cannot reduce the angle that the seeker
    // check is to judge.
    missileTypes[c.row].turnRate = 0;
    m->flightTime = 5000;
    m->fuseWorking = 0;
    // Less than one tick, so the periodic check falls due in the single tick below.
    m->checkCountdown = 10;
    Tick(id);
    EXPECT_EQ(m->target, c.kept ? target : OM_NO_OBJECT) << "row " << c.row << " at " << c.target[1];
    OM_DestroyObject_(id);
  }
}

}  // namespace
