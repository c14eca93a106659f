// The Tranheli: set-up, the tick's controllers and rules, its ten states,
// damage, collisions and what its scans find.
#include <gtest/gtest.h>

#include "engine/ai/heli/helicopter_fixture.h"
#include "engine/ai/heli/tranheli.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/effects/smokegen.h"
#include "pel/pel.h"

namespace {

using namespace helitest;

constexpr int32_t kWheelDrop = 230;  // the transport's "M_WHEEL" lies this far below its origin
constexpr int32_t kLimit = 32;       // the vertical-speed limit of a 40 ms tick
// Negative y is up, so this is high in the air, out of reach of the ground rule's 2000.
constexpr int32_t kY = -30000;
// The helicopters built from the fixture's block are on side 1, which makes side 1 friendly and
// side 0 hostile.
constexpr uint8_t kEnemy = 0, kFriend = 1;

class TranheliTest : public HeliTest {
 protected:
  // Builds the block as bytes and decodes it into a struct, so that a case can change single
  // fields before Create encodes it again. The y of the block is kept unless the case sets it.
  TranheliPlacement Placement(int32_t x, int32_t z) const {
    uint8_t bytes[TRANHELI_PLACEMENT_BYTES];
    qorai::TranheliPlacementFor(OM_NO_OBJECT, OM_NO_OBJECT, controller_, bytes);
    TranheliPlacement p;
    tranheliReadPlacement_(bytes, &p);
    p.position[0] = x;
    p.position[2] = z;
    return p;
  }
  // The bytes go into a member because a test can send them again after creation, as the
  // cleared-data test does with its second Setup.
  ObjectId Create(const TranheliPlacement& p) {
    tranheliWritePlacement_(&p, placement_);
    return qorai::CreateTranheli(placement_);
  }
  // A helicopter of its own in the air in a state (after its start state,
  // which its first tick runs), apart from those of other cases.
  ObjectId Flying(uint8_t state, int32_t y = kY, uint16_t heading = 0) {
    // Each helicopter gets a place four cells further along x, the first at column 64. This keeps
    // it away from the objects of earlier cases, which its scans could otherwise find.
    column_ += 4;
    TranheliPlacement p = Placement(column_ * kCell, 256 * kCell);
    p.position[1] = y;
    p.startState = state;
    p.angles[1] = heading;
    const ObjectId id = Create(p);
    // This tick runs the start handler, which enters the wanted state without running that state's
    // own handler. From the hold upward the look-ahead follows in the same tick.
    Ticks(1);
    return id;
  }
  static TranheliData* T(ObjectId id) { return static_cast<TranheliData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  static pelObject& B(ObjectId id) { return T(id)->object->game.object; }
  // The terrain's y minus the helicopter's, so positive means above the ground; 64 bits keep the
  // difference from overflowing.
  static int64_t Height(ObjectId id) { return int64_t{HeightAt(B(id).x, B(id).z)} - B(id).y; }
  // Runs code inside a handler of the transport (a spare slot).
  template <typename F>
  static void In(ObjectId id, F f) {
    // The lambda stored in the slot must convert to a plain function pointer and so cannot capture
    // f. The callable reaches it through this static, which is valid while the send below runs.
    static F* current;
    current = &f;
    // The slot belongs to the class and not to one helicopter, so the old handler is put back as
    // soon as the send returns.
    OM_Handler& slot = tranheliClass.handlers[OMSlot::Spare13];
    const OM_Handler saved = slot;
    slot = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
      (*current)(static_cast<TranheliData*>(OM_MyData));
      return 0;
    };
    OM_Send(id, OMSlot::Spare13);
    slot = saved;
  }
  // Runs the current state's handler now.
  static void Run(ObjectId id) {
    In(id, [](TranheliData* t) { tranheliStates[t->state](); });
  }
  // Holds the handler off for a while.
  static void Hold(ObjectId id) { T(id)->stateTimer = 30000; }

  uint8_t placement_[TRANHELI_PLACEMENT_BYTES] = {};
  int32_t column_ = 60;
};

TEST_F(TranheliTest, SetUpStandsTheWheelOnTheTerrainInStateZeroAndUsesTheBlocksHeightOtherwise) {
  const int32_t x = 256 * kCell + 4321, z = 240 * kCell + 77;
  TranheliPlacement p = Placement(x, z);
  // A height far from the terrain shows which source was used: starting in state 0 ignores it and
  // stands the wheel on the ground, while the cruise at the end of the test takes it unchanged.
  p.position[1] = -400000;
  p.statePeriod = 0x10200;
  p.maxSpeed = 80;
  p.angles[1] = 0x2000;
  p.tailRotorAxis = 1;
  const ObjectId ground = Create(p);
  ASSERT_NE(ground, OM_NO_OBJECT);
  const TranheliData* t = T(ground);
  const GameObject3D& g = t->object->game;
  EXPECT_EQ(g.object.y, HeightAt(x, z) - kWheelDrop);
  EXPECT_EQ(g.object.data, 1u);
  EXPECT_EQ(g.kind, 0x15);
  EXPECT_EQ(g.side, 1);
  EXPECT_EQ(g.hitPoints, 80);
  EXPECT_EQ(t->armour, 2);
  // The period keeps its low 16 bits, so 0x10200 becomes 0x200.
  EXPECT_EQ(t->statePeriod, 0x200);
  // The block's maximum speed is scaled by 510: 80 gives 40800, the same figure as the cruise
  // speed.
  EXPECT_EQ(t->maxSpeed, 80 * 510);
  EXPECT_EQ(t->state, TRANHELI_START);
  EXPECT_EQ(t->startState, TRANHELI_TAKE_OFF);
  EXPECT_EQ(t->tailRotorAxis, 1u);
  EXPECT_EQ(t->commandedHeading, 0x2000);
  EXPECT_EQ(t->commandedYaw, 0x2000);
  EXPECT_EQ(t->flightAngles[1], 0x2000);
  EXPECT_EQ(t->probeIndex, 1);
  EXPECT_EQ(t->contactId, OM_NO_OBJECT);
  EXPECT_EQ(t->controllerId, controller_);
  ASSERT_NE(t->mainRotor, nullptr);
  ASSERT_NE(t->tailRotor, nullptr);
  EXPECT_EQ(t->mainRotor->data & 4, 4u);
  EXPECT_EQ(t->tailRotor->data & 4, 4u);

  p.startState = TRANHELI_CRUISE;
  EXPECT_EQ(B(Create(p)).y, -400000);
}

// The instance data is not zero-filled by the class: set-up clears it, so a
// reused block of memory leaves nothing behind.
TEST_F(TranheliTest, SetUpStartsFromClearedData) {
  const ObjectId id = Create(Placement(256 * kCell, 256 * kCell));
  TranheliData* t = T(id);
  CollisionObject* object = t->object;
  // Everything after the first pointer is overwritten. That pointer has to survive, because the
  // second set-up goes on using the same 3D object.
  std::memset(reinterpret_cast<uint8_t*>(t) + sizeof(void*), 0xA5, sizeof(TranheliData) - sizeof(void*));
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(placement_), 0);
  EXPECT_EQ(t->object, object);
  EXPECT_EQ(t->structureTop, 0);
  // The largest value, so that a contact within range counts as nearer than nothing found.
  EXPECT_EQ(t->nearestContactDistSq, 0xFFFFFFFFu);
  EXPECT_EQ(t->targetClimb, 0);
  EXPECT_EQ(t->climb, 0);
  EXPECT_EQ(t->speed, 0);
  EXPECT_EQ(t->targetSpeed, 0);
  EXPECT_EQ(t->headingRate, 0);
  EXPECT_EQ(t->yawRate, 0);
  EXPECT_EQ(t->destination[0], 0);
  EXPECT_EQ(t->probePoint[0], 0);
  EXPECT_EQ(t->contactObject, nullptr);
}

// Start states 0 to 8 are entered after the start; any other cruises.
TEST_F(TranheliTest, AStartStateOutsideZeroToEightCruises) {
  // Just the low byte of the placed value counts, so 0x108 enters state 8. The value 9 is the
  // start state itself and gives the cruise instead of starting over.
  const struct {
    uint32_t placed;
    uint8_t entered;
  } cases[] = {{0, 0}, {3, 3}, {8, 8}, {9, 5}, {10, 5}, {0xFF, 5}, {0x108, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.placed);
    column_ += 4;
    TranheliPlacement p = Placement(column_ * kCell, 256 * kCell);
    p.position[1] = kY;
    p.startState = c.placed;
    const ObjectId id = Create(p);
    Ticks(1);
    // A run of the cruise hands over to the search, so either of the two shows that the cruise was
    // entered.
    EXPECT_EQ(T(id)->state == TRANHELI_SEARCH ? TRANHELI_CRUISE : T(id)->state, c.entered);
  }
}

TEST_F(TranheliTest, TheClimbIsLimitedAndStepsSlowerUpThanDown) {
  const ObjectId id = Flying(TRANHELI_HOLD);
  TranheliData* t = T(id);
  // With the handler held off the clamp does not run either, so the raw command of -841 stays and
  // the limit seen below comes from the climb controller itself.
  Hold(id);
  t->targetClimb = -841;
  std::vector<int32_t> up;
  for (int i = 0; i < 40; ++i) {
    Ticks(1);
    up.push_back(t->climb);
  }
  EXPECT_EQ(up[0], -1);
  EXPECT_EQ(up[1], -2);
  // Rising gains 1 a tick, so the limit of 32 is reached on the 32nd tick, index 31.
  EXPECT_EQ(up[31], -32);
  EXPECT_EQ(up[39], -32) << "held at the limit";
  t->targetClimb = 841;
  Ticks(1);
  // Sinking gains 2 a tick, from -32 to -30. The remaining 62 take 31 ticks, well within the 40
  // that follow.
  EXPECT_EQ(t->climb, -30);
  Ticks(40);
  EXPECT_EQ(t->climb, 32);

  // A state's command is clamped in the tick it sets it.
  t->state = TRANHELI_GOING_DOWN;
  t->stateTimer = 0;
  Ticks(1);
  EXPECT_EQ(t->targetClimb, kLimit);
}

TEST_F(TranheliTest, HeadingAndYawSnapWhenCloseAndRampOtherwise) {
  const ObjectId id = Flying(TRANHELI_HOLD);
  TranheliData* t = T(id);
  Hold(id);
  // Offsets of 50 in heading and 120 in yaw are small enough to be closed in one tick, which also
  // leaves both rates at 0.
  t->commandedHeading = static_cast<uint16_t>(t->flightAngles[1] + 50);
  t->commandedYaw = static_cast<uint16_t>(B(id).yaw - 120);
  Ticks(1);
  EXPECT_EQ(t->flightAngles[1], t->commandedHeading);
  EXPECT_EQ(B(id).yaw, t->commandedYaw);
  EXPECT_EQ(t->headingRate, 0);
  EXPECT_EQ(t->yawRate, 0);
  t->commandedHeading = static_cast<uint16_t>(t->flightAngles[1] + 1000);
  t->commandedYaw = static_cast<uint16_t>(B(id).yaw - 3000);
  Ticks(1);
  // The two ramps differ: heading gains 100 a tick and yaw 128, each with the sign of its offset.
  EXPECT_EQ(t->headingRate, 100);
  EXPECT_EQ(t->yawRate, -128);
  Ticks(1);
  EXPECT_EQ(t->headingRate, 200);
  EXPECT_EQ(t->yawRate, -256);
  // Turning back brakes at twice the ramp.
  t->commandedHeading = static_cast<uint16_t>(t->flightAngles[1] - 2000);
  t->commandedYaw = static_cast<uint16_t>(B(id).yaw + 3000);
  Ticks(1);
  // Braking takes off 200 and 256 in a single tick, so both rates land exactly on 0 before they
  // build up the other way.
  EXPECT_EQ(t->headingRate, 0);
  EXPECT_EQ(t->yawRate, 0);
}

TEST_F(TranheliTest, SpeedTiltAndRotors) {
  const struct {
    uint32_t axis;
    int32_t tailPitch, tailYaw;  // per tick
  } cases[] = {{0, -(32 * kTick - 1), 0}, {1, 0, 32 * kTick - 1}, {2, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    const ObjectId id = Flying(TRANHELI_HOLD);
    TranheliData* t = T(id);
    Hold(id);
    // Axis 0 turns the tail rotor in pitch, 1 in yaw, and 2 stands for a value that leaves it
    // still.
    t->tailRotorAxis = c.axis;
    t->maxSpeed = 40800;
    t->targetSpeed = 56100;  // above its maximum
    for (int i = 0; i < 200; ++i) Ticks(1);
    EXPECT_EQ(t->speed, 40800) << "held to its maximum";
    // Flying straight at its maximum the nose dips by a twentieth of it.
    EXPECT_NEAR(static_cast<int16_t>(B(id).pitch), t->speed / 20, 2);
    EXPECT_EQ(B(id).roll, 0);
    // The angles are kept from before the tick and compared as 16-bit differences, so a rotor
    // passing through 0 does not upset the result.
    const uint16_t main = t->mainRotor->yaw, pitch = t->tailRotor->pitch, yaw = t->tailRotor->yaw;
    Ticks(1);
    EXPECT_EQ(static_cast<uint16_t>(main - t->mainRotor->yaw), 32 * kTick - 1);
    EXPECT_EQ(static_cast<uint16_t>(t->tailRotor->pitch - pitch), static_cast<uint16_t>(c.tailPitch));
    EXPECT_EQ(static_cast<uint16_t>(t->tailRotor->yaw - yaw), static_cast<uint16_t>(c.tailYaw));
  }
}

// Between runs of its handler a helicopter less than 2000 above its floor is
// not let down; with a period of 0 the handler runs every tick and the rule
// never holds.
TEST_F(TranheliTest, TheGroundRuleHoldsOnlyBetweenRuns) {
  // At 1500 above flat ground the helicopter is inside the 2000 of the rule, so a sink command
  // survives just where the rule does not apply.
  const ObjectId id = Flying(TRANHELI_HOLD, kFlatY - 1500);
  TranheliData* t = T(id);
  t->stateTimer = 200;
  t->targetClimb = 20;
  Ticks(1);
  EXPECT_EQ(t->targetClimb, 0);
  // A period of 0 reloads the timer with 0, so each tick takes the handler's branch and the rule's
  // branch is not reached. The command of 20 is under the limit of 32 and passes the clamp
  // unchanged.
  t->statePeriod = 0;
  t->stateTimer = 0;
  t->targetClimb = 20;
  Ticks(5);
  EXPECT_EQ(t->targetClimb, 20);
  EXPECT_GT(t->climb, 0);
  // Going down, nothing holds it.
  t->statePeriod = 500;
  t->state = TRANHELI_GOING_DOWN;
  // The timer is still 0, so the first of these ticks runs the handler, whose 841 is clamped to
  // 32. The ticks after it lie between runs and must leave that command alone.
  Ticks(20);
  EXPECT_EQ(t->targetClimb, kLimit);
}

// From the ground: straight up, forward from 667, cruising from 1333, then
// cruise and search alternate toward the target, and over it the helicopter
// hovers 1333 above the ground reporting its arrival at every run.
TEST_F(TranheliTest, TakeOffCruiseSearchAndHoverOverTheTarget) {
  const int32_t at[3] = {256 * kCell, kFlatY, 262 * kCell};
  const ObjectId target = qorai::CreateWaypoint(at);
  TranheliPlacement p = Placement(256 * kCell, 256 * kCell);
  p.target = target;
  const ObjectId id = Create(p);
  TranheliData* t = T(id);
  // The target lies due north, so the first change in z marks the start of forward flight.
  const int32_t z0 = B(id).z;
  bool moved = false, cruised = false;
  std::vector<uint8_t> runs;
  for (int i = 0; i < 4000; ++i) {
    // Read before the tick, because a tick that runs the handler reloads the timer and would hide
    // the run.
    const bool runs_now = t->stateTimer <= 0;
    Ticks(1);
    if (!moved && B(id).z != z0) {
      moved = true;
      EXPECT_GT(Height(id), 667);
    }
    if (!cruised && t->state == TRANHELI_CRUISE) {
      cruised = true;
      EXPECT_GT(Height(id), 1333);
    }
    // States are collected from the first cruise until the first arrival report; from then on the
    // helicopter stays in the cruise and nothing alternates.
    if (runs_now && cruised && CountOf(OMSlot::RouteFinished) == 0) runs.push_back(t->state);
  }
  ASSERT_TRUE(cruised);
  ASSERT_GT(runs.size(), 10u);
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_NE(runs[i], runs[i - 1]) << "cruise and search alternate";
  // Hovering: no speed, over the target, about 1333 above the ground,
  // reporting at each run.
  EXPECT_EQ(t->targetSpeed, 0);
  EXPECT_EQ(t->state, TRANHELI_CRUISE);
  const int32_t here[3] = {B(id).x, B(id).y, B(id).z};
  EXPECT_LT(vectorDistanceXZ_(here, at), 25000);
  EXPECT_GE(Height(id), 1333);
  // The hover aims at 1333, but between runs the ground rule cancels sinking below 2000, so the
  // descent may stop between these two heights.
  EXPECT_LE(Height(id), 2000) << "down to where the ground rule holds it";
  const int before = CountOf(OMSlot::RouteFinished);
  EXPECT_GT(before, 20);
  // Fourteen ticks span one state period here, so exactly one more report is due.
  Ticks(14);
  EXPECT_EQ(CountOf(OMSlot::RouteFinished), before + 1);
}

// The search probes ten directions round the body, the first three alike,
// 11 times the probe vector away, and hands over to the cruise.
TEST_F(TranheliTest, TheSearchCyclesItsTenProbes) {
  const ObjectId id = Flying(TRANHELI_HOLD);
  TranheliData* t = T(id);
  const int32_t signs[10][3] = {{1, -1, 1},  {1, -1, 1},  {1, -1, 1}, {-1, -1, 1}, {-1, -1, 1},
                                {-1, -1, 1}, {1, 1, 1},   {-1, 1, 1}, {1, -1, -1}, {-1, -1, -1}};
  // Run moves nothing, so the matrix and the position hold for all the probes below.
  const int32_t* m = PELGETWORLDMATRIX(&B(id));
  // The second round checks that the index wraps from 10 to 1 and the same directions come again.
  for (int round = 0; round < 2; ++round)
    for (int k = 0; k < 10; ++k) {
      SCOPED_TRACE(k);
      t->state = TRANHELI_SEARCH;
      // A value other than 0 makes the reset at the start of the search's scan visible.
      t->structureTop = -1;
      Run(id);
      EXPECT_EQ(t->state, TRANHELI_CRUISE);
      EXPECT_EQ(t->probeIndex, k == 9 ? 1 : k + 2);
      EXPECT_EQ(t->structureTop, 0);
      for (int i = 0; i < 3; ++i) {
        int64_t v = 0;
        for (int j = 0; j < 3; ++j) v += int64_t{m[3 * i + j]} * signs[k][j];
        // Reads x, y and z as three consecutive integers starting at x.
        EXPECT_EQ(t->probePoint[i], (&B(id).x)[i] + 11 * v);
      }
    }
}

// Told to land, it creeps down over its target and stands on the ground;
// far from the target it takes off again first.
TEST_F(TranheliTest, LandingCreepsDownToTheGround) {
  const int32_t at[3] = {300 * kCell, kFlatY, 200 * kCell};
  const ObjectId target = qorai::CreateWaypoint(at);
  // Flying adds 4, which puts the helicopter in column 300, the target's; the move below then sets
  // it 5000 east of the target, inside the 25000 where landing goes on.
  column_ = 296;
  const ObjectId id = Flying(TRANHELI_CRUISE, kFlatY - 1500);
  TranheliData* t = T(id);
  _pelMoveTo(&B(id), 300 * kCell + 5000, kFlatY - 1500, 200 * kCell);
  t->targetId = target;
  // An attack order without an object is the order to land.
  OM_Send(id, OMSlot::SetAttacker, OM_NO_OBJECT);
  EXPECT_EQ(t->state, TRANHELI_LANDING);
  int ticks = 0;
  // The origin stands one wheel drop above the ground at touchdown. The bound on the ticks turns a
  // landing that never ends into a failure instead of an endless loop.
  for (; ticks < 20000 && Height(id) > kWheelDrop; ++ticks) Ticks(1);
  EXPECT_LT(ticks, 20000);
  // The last creep may take the wheel a unit or two into the ground.
  Ticks(20);
  const int64_t landed = Height(id);
  EXPECT_GE(landed, kWheelDrop - 2);
  Ticks(100);
  EXPECT_EQ(Height(id), landed) << "it stays on the ground";
  EXPECT_EQ(t->targetClimb, 0);
  EXPECT_EQ(t->state, TRANHELI_LANDING);
  EXPECT_EQ(t->speed, 0);

  // Far from its target it takes off first.
  _pelMoveTo(&B(id), 300 * kCell + 30000, kFlatY - 1500, 200 * kCell);
  // An expired timer makes the next tick run the landing handler, which finds the target 30000
  // away, beyond 25000, and gives up the landing.
  t->stateTimer = 0;
  Ticks(1);
  EXPECT_EQ(t->state, TRANHELI_TAKE_OFF);
}

TEST_F(TranheliTest, GoingDownSpirals) {
  const ObjectId id = Flying(TRANHELI_GOING_DOWN);
  TranheliData* t = T(id);
  const uint16_t heading = t->commandedHeading, yaw = t->commandedYaw;
  Run(id);
  EXPECT_EQ(t->commandedHeading, static_cast<uint16_t>(heading + 0x1000));
  EXPECT_EQ(t->commandedYaw, static_cast<uint16_t>(yaw - 0x1000));
  // The raw command appears because Run skips the tick's clamp.
  EXPECT_EQ(t->targetClimb, 841);
}

// Avoid, break away and flee, run once with a contact placed relative to the
// helicopter (level and north of it unless said).
TEST_F(TranheliTest, AvoidBreakAwayAndFlee) {
  const struct {
    const char* what;
    uint8_t state, kind, side;
    int16_t hitPoints;
    int32_t dx, dy, dz;
    bool alive;
    uint8_t stateAfter;
    bool backToTarget;  // the contact becomes the target again
  } cases[] = {
      {"avoid: far enemy aircraft", TRANHELI_AVOID, 4, kEnemy, 90, 0, 0, 30000, true, TRANHELI_FLEE, false},
      {"avoid: far enemy helicopter", TRANHELI_AVOID, 5, kEnemy, 90, 0, 0, 30000, true, TRANHELI_FLEE, false},
      {"avoid: far enemy missile", TRANHELI_AVOID, 7, kEnemy, 90, 0, 0, 30000, true, TRANHELI_BREAK_AWAY, false},
      {"avoid: far enemy vehicle", TRANHELI_AVOID, 2, kEnemy, 90, 0, 0, 30000, true, TRANHELI_CRUISE, true},
      {"avoid: far friendly aircraft", TRANHELI_AVOID, 4, kFriend, 90, 0, 0, 30000, true, TRANHELI_CRUISE, true},
      {"avoid: far dead aircraft", TRANHELI_AVOID, 4, kEnemy, 0, 0, 0, 30000, true, TRANHELI_CRUISE, true},
      {"avoid: near missile", TRANHELI_AVOID, 7, kFriend, 90, 0, 0, 10000, true, TRANHELI_BREAK_AWAY, false},
      {"avoid: near structure at its level", TRANHELI_AVOID, 3, kFriend, 90, 0, 0, 10000, true, TRANHELI_CRUISE,
       false},
      {"avoid: near aircraft", TRANHELI_AVOID, 4, kFriend, 90, 5000, 0, 10000, true, TRANHELI_AVOID, false},
      {"avoid: near shell", TRANHELI_AVOID, 8, kEnemy, 90, 0, 0, 10000, true, TRANHELI_AVOID, false},
      {"avoid: contact gone", TRANHELI_AVOID, 4, kEnemy, 90, 0, 0, 10000, false, TRANHELI_CRUISE, true},
      {"break away", TRANHELI_BREAK_AWAY, 7, kEnemy, 90, 10000, 0, 0, true, TRANHELI_BREAK_AWAY, false},
      {"break away: missile gone", TRANHELI_BREAK_AWAY, 7, kEnemy, 90, 0, 0, 10000, false, TRANHELI_CRUISE, true},
      {"flee", TRANHELI_FLEE, 5, kEnemy, 90, 0, 0, 100000, true, TRANHELI_FLEE, false},
      {"flee: beyond 500000", TRANHELI_FLEE, 5, kEnemy, 90, 0, 0, 510000, true, TRANHELI_CRUISE, false},
      {"flee: contact gone", TRANHELI_FLEE, 5, kEnemy, 90, 0, 0, 100000, false, TRANHELI_CRUISE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ObjectId id = Flying(TRANHELI_HOLD);
    TranheliData* t = T(id);
    // Target and home are two different objects to the west, so the checks can tell a return to
    // the target from a return to the destination.
    const ObjectId target = Probe(B(id).x - 100000, kFlatY, B(id).z, 9, kFriend);
    const ObjectId home = Probe(B(id).x - 200000, kFlatY, B(id).z, 9, kFriend);
    t->targetId = target;
    t->destinationId = home;
    // Zero speed lets the avoiding rows show that a hovering helicopter is set creeping; the small
    // sink command has to give way to a climb in the rows that expect one.
    t->targetSpeed = 0;
    t->targetClimb = 5;
    const ObjectId contact = Probe(B(id).x + c.dx, kY + c.dy, B(id).z + c.dz, c.kind, c.side, c.hitPoints);
    t->contactId = contact;
    // The contact's id stays in the data while its object is gone, the case each of the three
    // handlers must notice before using a position.
    if (!c.alive) OM_DestroyObject_(contact);
    t->state = c.state;
    Run(id);
    EXPECT_EQ(t->state, c.stateAfter);
    // Cruising again does not by itself reset the contact: the near structure and both ways out of
    // fleeing change the state alone and keep the old contact.
    EXPECT_EQ(t->contactId, c.backToTarget ? target : contact);
    if (c.stateAfter == TRANHELI_BREAK_AWAY && c.state == TRANHELI_BREAK_AWAY) {
      // The missile is due east at 0x4000, so the path turns to 0x8000, south.
      EXPECT_EQ(t->commandedHeading, 0x4000 + 0x4000) << "a quarter turn off the missile";
      EXPECT_EQ(t->targetClimb, -841);
    }
    if (c.state == TRANHELI_FLEE && c.alive) {
      EXPECT_EQ(t->commandedHeading, 0x7FFF) << "straight away";
      EXPECT_EQ(t->commandedYaw, 0x7FFF);
      EXPECT_EQ(t->targetSpeed, 71110);
      // Past 500000 the helicopter gives up its present target for its destination, though the
      // fleeing commands checked above are still issued in that run.
      EXPECT_EQ(t->targetId, c.stateAfter == TRANHELI_CRUISE ? home : target);
    }
    if (c.kind == 4 && c.stateAfter == TRANHELI_AVOID) {
      // Away from the aircraft on its right; creeping from a hover.
      EXPECT_EQ(t->commandedHeading, static_cast<uint16_t>(PELATAN(c.dx, c.dz) - 0x7FFF));
      EXPECT_EQ(t->targetSpeed, 15300);
    }
    if (c.kind == 8 && c.stateAfter == TRANHELI_AVOID) EXPECT_EQ(t->targetClimb, -841);
  }
}

// Under a structure's top it rises over it, creeping while below the top.
TEST_F(TranheliTest, AvoidingAStructureAboveItClimbsOverIt) {
  const ObjectId id = Flying(TRANHELI_HOLD, kFlatY - 500);
  TranheliData* t = T(id);
  const ObjectId tower = Probe(B(id).x, kFlatY, B(id).z + 8000, 3, kFriend);
  // Set by hand in place of a scan: the top is 3000 above flat ground and the helicopter 500, so
  // it is far enough below for the climbing branch.
  t->structureTop = kFlatY - 3000;
  t->contactId = tower;
  t->state = TRANHELI_AVOID;
  t->targetClimb = 0;
  Run(id);
  EXPECT_EQ(t->state, TRANHELI_AVOID);
  // The climb brings the body's lower extent to 333 above the top, and is unclamped because Run
  // was used.
  EXPECT_EQ(t->targetClimb, kFlatY - 3000 - 333 - (B(id).y + PELGETMAXEXTENT(&B(id))));
  EXPECT_EQ(t->targetSpeed, 15300);
}

// A look-ahead ray that meets the ground commands a full climb after the
// clamp; near the map's edges the helicopter also turns inward.
TEST_F(TranheliTest, TheLookAheadClimbsAndTurnsInwardAtTheEdges) {
  const struct {
    const char* what;
    int32_t x, z;
    int32_t ray;
    int32_t climb;
    int32_t heading;  // -1: unchanged
  } cases[] = {
      {"clear", 256 * kCell, 256 * kCell, 0, 0, -1},
      {"ground ahead", 256 * kCell, 256 * kCell, 1, -841, -1},
      {"outside the map", 256 * kCell, 256 * kCell, 2, -841, -1},
      {"start below ground", 256 * kCell, 256 * kCell, 3, -841, -1},
      {"western edge", 0x8000, 256 * kCell, 1, -841, 0x4000},
      {"southern edge", 256 * kCell, 0x8000, 1, -841, 0},
      {"eastern edge", 0x1FF8000, 256 * kCell, 1, -841, 0xC000},
      {"northern edge", 256 * kCell, 0x1FF8000, 1, -841, 0x7FFF},
      {"south-western corner", 0x8000, 0x8000, 1, -841, 0x4000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TranheliPlacement p = Placement(c.x, c.z);
    p.position[1] = kY;
    p.startState = TRANHELI_HOLD;
    // A heading that no edge row expects, so an unchanged command cannot be taken for a turn
    // inward.
    p.angles[1] = 0x1234;
    const ObjectId id = Create(p);
    // The ray's answer is scripted, so the rows do not depend on the terrain. The answers 1, 2 and
    // 3 must all act alike, since the look-ahead tests for anything but 0.
    unitEffectCalls.rayScripted = true;
    unitEffectCalls.rayResult = c.ray;
    Ticks(1);  // the start hands over to the hold, then the look-ahead
    unitEffectCalls.rayScripted = false;
    TranheliData* t = T(id);
    // The full -841 shows that the look-ahead wrote its command after the clamp, which would have
    // left -32.
    EXPECT_EQ(t->targetClimb, c.climb);
    EXPECT_EQ(t->commandedHeading, c.heading < 0 ? 0x1234 : c.heading);
    EXPECT_EQ(t->commandedYaw, c.heading < 0 ? 0x1234 : c.heading);
    // Several rows use the same place, so each helicopter is removed before the next one scans
    // there.
    OM_DestroyObject_(id);
  }
}

TEST_F(TranheliTest, DamageBands) {
  const ObjectId system = _OM_idCreateObject(controllerClass.id);
  // With a system object registered, a destruction is reported twice, to the controller and then
  // to the system, which is why two reports are expected below.
  OM_RegisterSystemObject_(system);
  const ObjectId attacker = Probe(0, 0, 0, 4, 0);
  const struct {
    const char* what;
    int16_t before;
    uint8_t state;
    int32_t amount, strength;
    int16_t after;
    int underAttack, smoke;
    uint8_t stateAfter;
    bool destroyed;
  } cases[] = {
      {"the armour takes all", 80, TRANHELI_CRUISE, 40, -1, 80, 0, 0, TRANHELI_CRUISE, false},
      {"60 left: reported", 80, TRANHELI_CRUISE, 20, 2, 60, 1, 0, TRANHELI_CRUISE, false},
      {"40 left: smoke", 60, TRANHELI_CRUISE, 20, 2, 40, 1, 1, TRANHELI_CRUISE, false},
      {"20 left: smoke", 40, TRANHELI_CRUISE, 20, 2, 20, 1, 1, TRANHELI_CRUISE, false},
      {"19 left: going down", 40, TRANHELI_FLEE, 21, 2, 19, 0, 0, TRANHELI_GOING_DOWN, false},
      {"10 left while landing: keeps landing", 30, TRANHELI_LANDING, 20, 2, 10, 0, 0, TRANHELI_LANDING, false},
      {"0 left: destroyed", 20, TRANHELI_CRUISE, 20, 2, 0, 0, 0, TRANHELI_CRUISE, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    heard.clear();
    // Smoke and explosions of earlier rows may still exist, so each row counts what was added.
    const size_t smoke = unittest::ObjectsOf<SmokeGenData>(smokegenClass).size();
    const size_t blasts = unittest::ObjectsOf<ExplosionData>(explosionClass).size();
    const ObjectId id = Flying(TRANHELI_HOLD);
    TranheliData* t = T(id);
    t->state = c.state;
    // An arbitrary speed that can be recognised in the explosion, which takes over the
    // helicopter's own.
    t->speed = 777;
    t->object->game.hitPoints = c.before;
    // The armour is 2: a strength of -1 takes nothing off, while a strength of 2 lets the whole
    // amount through, as in 80 - 20 = 60.
    OM_Send(id, OMSlot::Damage, 0, c.amount, c.strength, attacker);
    EXPECT_EQ(t->object->game.hitPoints, c.after);
    // The bands meet at 20: with 20 points left it smokes and flies on, with 19 it goes down. A
    // landing helicopter keeps landing even at 10.
    EXPECT_EQ(t->state, c.stateAfter);
    EXPECT_EQ(CountOf(OMSlot::UnderAttack), c.underAttack);
    const std::vector<SmokeGenData*> smokes = unittest::ObjectsOf<SmokeGenData>(smokegenClass);
    EXPECT_EQ(smokes.size() - smoke, static_cast<size_t>(c.smoke));
    if (c.smoke) EXPECT_EQ(smokes.back()->follow, id);
    const std::vector<ExplosionData*> after = unittest::ObjectsOf<ExplosionData>(explosionClass);
    EXPECT_EQ(after.size() - blasts, c.destroyed ? 1u : 0u);
    EXPECT_EQ(CountOf(OMSlot::DestroyedReport), c.destroyed ? 2 : 0);
    if (c.destroyed) {
      EXPECT_EQ(after.back()->source, id);
      EXPECT_EQ(after.back()->damage, 50);
      EXPECT_EQ(after.back()->speed, 777);
      EXPECT_EQ(after.back()->radius, PELGETMAXEXTENT(&B(id)));
      EXPECT_EQ(heard[0].to, controller_);
      EXPECT_EQ(heard[1].to, system);
      for (const Heard& r : heard) EXPECT_EQ(static_cast<ObjectId>(r.argument), attacker);
      OM_Send(id, OMSlot::Damage, 0, 100, 5, attacker);
      EXPECT_EQ(CountOf(OMSlot::DestroyedReport), 2) << "destroyed once";
      // The destroyed helicopter remains until the next tick, so the second hit above still
      // reached it and must not report again.
      Ticks(1);
      EXPECT_FALSE(OM_IsLive(id));
    }
  }
}

TEST_F(TranheliTest, Collisions) {
  const struct {
    const char* what;
    int32_t column;
    int32_t belowGround;
    uint8_t state;
    bool ram, crashes;
    int rammed;
  } cases[] = {
      {"under the terrain: crash", 256, 10, TRANHELI_CRUISE, false, true, 0},
      {"above the terrain", 256, -1, TRANHELI_CRUISE, false, false, 0},
      {"in the sea", 20, 10, TRANHELI_GOING_DOWN, false, false, 0},
      {"under the terrain taking off", 256, 10, TRANHELI_TAKE_OFF, false, false, 0},
      {"under the terrain landing", 256, 10, TRANHELI_LANDING, false, false, 0},
      {"ramming", 256, -5000, TRANHELI_CRUISE, true, false, 1},
      {"ramming while taking off", 256, -5000, TRANHELI_TAKE_OFF, true, false, 0},
  };
  int32_t row = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    heard.clear();
    row += 4;
    const size_t blasts = unittest::ObjectsOf<ExplosionData>(explosionClass).size();
    const int32_t x = c.column * kCell + 99, z = row * kCell;
    TranheliPlacement p = Placement(x, z);
    // A positive offset lies below the ground, as y grows downward: 10 is just under the terrain
    // and -5000 well above it.
    p.position[1] = HeightAt(x, z) + c.belowGround;
    // The hold makes set-up use the block's height; state 0 would stand the helicopter on the
    // ground. No tick follows, so it stays at that height.
    p.startState = TRANHELI_HOLD;
    const ObjectId id = Create(p);
    T(id)->state = c.state;
    const ObjectId other = Probe(x, kFlatY, z, 2, 0);
    // The argument is the 3D object that was hit, or 0 when none was.
    OM_Send(id, OMSlot::Collision, c.ram ? reinterpret_cast<OM_Word>(Object3D(other)) : 0);
    EXPECT_EQ(CountOf(OMSlot::Damage), c.rammed);
    if (c.rammed) {
      EXPECT_EQ(heard[0].to, other);
      // The damage message packs its figures into one argument: 200 * 100 + 1 = 20001.
      EXPECT_EQ(heard[0].argument, 200 * 100 + 1);
      EXPECT_EQ(heard[0].from, id);
    }
    const std::vector<ExplosionData*> after = unittest::ObjectsOf<ExplosionData>(explosionClass);
    EXPECT_EQ(after.size() - blasts, c.crashes ? 1u : 0u);
    if (c.crashes) {
      EXPECT_EQ(after.back()->damage, 100);
      EXPECT_EQ(after.back()->source, id);
      for (const Heard& r : heard)
        if (r.slot == OMSlot::DestroyedReport) EXPECT_EQ(static_cast<ObjectId>(r.argument), OM_NO_OBJECT);
    }
    EXPECT_EQ(CountOf(OMSlot::DestroyedReport), c.crashes ? 1 : 0) << "to the controller (no system object)";
    OM_DestroyObject_(id);
    OM_DestroyObject_(other);
  }
}

TEST_F(TranheliTest, WhatAScanHitDoes) {
  const struct {
    const char* what;
    uint8_t state, kind, side;
    int16_t hitPoints;
    int32_t distance;  // north of the helicopter, level with it
    int32_t pointing;  // the object's direction: +1 away, -1 at the helicopter
    uint8_t stateAfter;
    bool contact;
    bool nearest;
  } cases[] = {
      {"near friendly missile: ignored", TRANHELI_CRUISE, 7, kFriend, 90, 10000, 1, TRANHELI_CRUISE, false, false},
      {"near enemy missile", TRANHELI_CRUISE, 7, kEnemy, 90, 10000, 1, TRANHELI_AVOID, true, false},
      {"near friendly shell: ignored", TRANHELI_CRUISE, 8, kFriend, 90, 10000, 1, TRANHELI_CRUISE, false, false},
      {"near friendly helicopter: avoided", TRANHELI_CRUISE, 5, kFriend, 90, 10000, 1, TRANHELI_AVOID, true, false},
      {"near building", TRANHELI_SEARCH, 3, kEnemy, 90, 19000, 1, TRANHELI_AVOID, true, false},
      {"far enemy aircraft coming at it", TRANHELI_CRUISE, 4, kEnemy, 90, 40000, -1, TRANHELI_FLEE, true, true},
      {"far enemy aircraft going away", TRANHELI_CRUISE, 4, kEnemy, 90, 40000, 1, TRANHELI_CRUISE, false, true},
      {"far enemy helicopter", TRANHELI_CRUISE, 5, kEnemy, 90, 40000, 1, TRANHELI_FLEE, true, true},
      {"far enemy missile", TRANHELI_CRUISE, 7, kEnemy, 90, 60000, 1, TRANHELI_BREAK_AWAY, true, true},
      {"far enemy shell", TRANHELI_CRUISE, 8, kEnemy, 90, 60000, 1, TRANHELI_AVOID, true, true},
      {"far enemy vehicle", TRANHELI_CRUISE, 2, kEnemy, 90, 60000, 1, TRANHELI_CRUISE, false, true},
      {"far friendly helicopter", TRANHELI_CRUISE, 5, kFriend, 90, 40000, 1, TRANHELI_CRUISE, false, false},
      {"far dead helicopter", TRANHELI_CRUISE, 5, kEnemy, 0, 40000, 1, TRANHELI_CRUISE, false, false},
      {"beyond 65536", TRANHELI_CRUISE, 5, kEnemy, 90, 66000, 1, TRANHELI_CRUISE, false, false},
      {"while taking off", TRANHELI_TAKE_OFF, 5, kEnemy, 90, 10000, 1, TRANHELI_TAKE_OFF, false, false},
      {"while landing", TRANHELI_LANDING, 7, kEnemy, 90, 40000, 1, TRANHELI_LANDING, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ObjectId id = Flying(TRANHELI_HOLD);
    TranheliData* t = T(id);
    t->state = c.state;
    t->contactId = OM_NO_OBJECT;
    const ObjectId o = Probe(B(id).x, kY, B(id).z + c.distance, c.kind, c.side, c.hitPoints);
    // The object lies north, so a positive z direction leads away from the helicopter and a
    // negative one toward it. The two far aircraft rows differ in this alone.
    Probed(o)->direction[2] = 32767 * c.pointing;
    // The hit is sent directly, without a scan and its reset, so the fields checked below show the
    // effect of this one object.
    OM_Send(id, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(o)));
    EXPECT_EQ(t->state, c.stateAfter);
    EXPECT_EQ(t->contactId == o, c.contact);
    // The squared distance is noted for far, live enemies, even those that change no state, and
    // not for near objects. It is kept in 32 bits: 60000 squared is 3.6e9 and fits, while 65536
    // squared is one more than the largest value.
    EXPECT_EQ(t->nearestContactDistSq,
              c.nearest ? static_cast<uint32_t>(static_cast<float>(c.distance) * static_cast<float>(c.distance))
                        : 0xFFFFFFFFu);
    EXPECT_EQ(t->contactObject, nullptr) << "no 3D object kept";
  }
}

// Structures raise the structure top by twice their shape's height value;
// one without shape information counts none.
TEST_F(TranheliTest, StructuresRaiseTheStructureTop) {
  const ObjectId id = Flying(TRANHELI_CRUISE);
  TranheliData* t = T(id);
  t->structureTop = 0;
  // The structures stand 300000 away, so they change the structure top without becoming something
  // to avoid.
  const ObjectId bare = Probe(B(id).x, -6000, B(id).z + 300000, 3, kFriend);
  OM_Send(id, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(bare)));
  EXPECT_EQ(t->structureTop, -6000);
  const ObjectId shaped = Probe(B(id).x + 300000, -5500, B(id).z, 3, kEnemy);
  ASSERT_EQ(OM_bSetObjectShape_(&Object3D(shaped)->object, qorai::kTransportShape), 1);
  const int32_t height = Helicopter_ShapeHeight(&Object3D(shaped)->object);
  OM_Send(id, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(shaped)));
  // Higher means a smaller y, so the height is subtracted: a height value of 400 would put the top
  // at -6300.
  EXPECT_EQ(t->structureTop, -5500 - 2 * height);
  // The cruise holds 1333 over it.
  Run(id);
  EXPECT_EQ(t->targetClimb, -5500 - 2 * height - 1333 - B(id).y);
}

// The avoided contact is looked up at every run: once it has gone the
// helicopter cruises again toward its target.
TEST_F(TranheliTest, TheAvoidedContactIsLookedUpAtEveryRun) {
  const ObjectId id = Flying(TRANHELI_CRUISE);
  TranheliData* t = T(id);
  const ObjectId target = Probe(B(id).x, kFlatY, B(id).z + 400000, 9, kFriend);
  t->targetId = target;
  // About 8544 away (3000 east, 8000 north), inside the 20000 that counts as near, so the run
  // after the hit keeps avoiding it.
  const ObjectId other = Probe(B(id).x + 3000, kY, B(id).z + 8000, 5, kFriend);
  OM_Send(id, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(other)));
  ASSERT_EQ(t->state, TRANHELI_AVOID);
  t->stateTimer = 0;
  Ticks(1);
  EXPECT_EQ(t->state, TRANHELI_AVOID) << "still near";
  OM_DelayKillMe_(other, 0);
  // Expiring the timer forces a run in the next tick instead of waiting out the period.
  t->stateTimer = 0;
  Ticks(1);
  EXPECT_EQ(t->state, TRANHELI_CRUISE);
  EXPECT_EQ(t->contactId, target);
}

TEST_F(TranheliTest, OrdersAndDirection) {
  const ObjectId id = Flying(TRANHELI_CRUISE);
  TranheliData* t = T(id);
  const ObjectId point = Probe(0, 0, 0, 9, kFriend);
  OM_Send(id, OMSlot::SetTarget, point);
  EXPECT_EQ(t->targetId, point);
  EXPECT_EQ(t->state, TRANHELI_CRUISE);
  // An attack order with an object works like a target order and leaves the state alone; the order
  // without one, below, starts the landing.
  OM_Send(id, OMSlot::SetAttacker, controller_);
  EXPECT_EQ(t->targetId, controller_);
  EXPECT_EQ(t->state, TRANHELI_CRUISE);
  OM_Send(id, OMSlot::SetAttacker, OM_NO_OBJECT);
  EXPECT_EQ(t->state, TRANHELI_LANDING);
  t->flightAngles[1] = 0xC000;
  // Filled with ones so that a component the handler left unwritten would show.
  int32_t d[3] = {1, 1, 1};
  OM_Send(id, OMSlot::MyDirection, reinterpret_cast<OM_Word>(d));
  // The answer follows the heading of flight: 0xC000 is due west, so the vector of length 32767
  // lies along -x, with a unit allowed for rounding.
  EXPECT_NEAR(d[0], -32767, 1);
  EXPECT_EQ(d[1], 0);
  EXPECT_NEAR(d[2], 0, 1);
}

}  // namespace
