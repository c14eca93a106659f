// The Plane's fire control: the weapon choice, the lock timers of the fire
// decision, the missile launches with their reports, the bomb release and
// the aircraft's own lock as its target hears of it.
#include "engine/ai/plane_doubles.h"

namespace {

using aitest::CallsTo;
using aitest::MakeDouble;
using aitest::PlaneDoublesTest;

// A Plane of a shape at the start of the test flight (flying east), and a
// target double at an offset from it.
class FireControlTest : public PlaneDoublesTest {
 protected:
  ObjectId Plane(const char* shape = qorai::kFighterShape) {
    PlaneSetupBlock b = Block();
    b.shape = planeShapeHandle_(shape);
    b.mode = PLANE_MODE_SELECT_ATTACK;
    plane_ = Create(b);
    formation_ = MakeDouble(0, 1, qorai::kStart);
    Data(plane_)->formation = formation_;
    return plane_;
  }
  ObjectId Target(int32_t dx, int32_t dz, int32_t speed = 200000) {
    const pelObject& o = Object(plane_);
    const int32_t at[3] = {o.x + dx, o.y, o.z + dz};
    const ObjectId t = MakeDouble(4, 2, at, speed, qorai::kFighterShape);
    aitest::DoubleData_(t)->direction[0] = 32767;  // flying east, as the Plane
    aitest::DoubleData_(t)->direction[2] = 0;
    Data(plane_)->target = t;
    return t;
  }
  std::vector<int32_t> Reports() {
    std::vector<int32_t> codes;
    for (const aitest::Call& c : CallsTo(formation_, OMSlot::FormationOrder)) codes.push_back(static_cast<int32_t>(c.a));
    return codes;
  }
  ObjectId plane_ = OM_NO_OBJECT, formation_ = OM_NO_OBJECT;
};

// The choice over range, stores and the present mode.
TEST_F(FireControlTest, WeaponChoice) {
  struct Case {
    const char* what;
    int32_t dx;  // east of the aircraft, along its nose
    int8_t mode;
    uint8_t a, b;
    int16_t guns;
    int32_t expected;
  };
  const Case cases[] = {
      {"close ahead", 50000, 0, 2, 0, 5000, PLANE_MODE_JINK},
      {"close behind: the guns", -40000, 0, 2, 0, 5000, PLANE_MODE_GUNS},
      {"near the missile's range", -300000, 0, 2, 0, 5000, PLANE_MODE_HEAT_MISSILE},
      {"no missiles left", -300000, 0, 0, 0, 5000, PLANE_MODE_GUNS},
      {"half the second store's range", -1850000, 0, 2, 2, 5000, PLANE_MODE_RADAR_MISSILE},
      {"missiles better at 100000", -100000, 0, 2, 0, 5000, PLANE_MODE_HEAT_MISSILE},
      {"guns doubled in their own mode", -100000, PLANE_MODE_GUNS, 2, 0, 5000, PLANE_MODE_GUNS},
      {"missiles doubled in their own mode", -70000, PLANE_MODE_HEAT_MISSILE, 2, 0, 5000, PLANE_MODE_HEAT_MISSILE},
  };
  for (const Case& c : cases) {
    const ObjectId id = Plane();
    const ObjectId t = Target(c.dx, 0);
    As(id, [&](PlaneData* d) {
      d->mode = c.mode;
      d->airMissileA.count = c.a;
      d->airMissileB.count = c.b;
      d->gunRounds = c.guns;
      EXPECT_EQ(planeChooseAttackMode_(t), c.expected) << c.what;
    });
  }
}

// Equal missile scores go to the first store; a guided missile in flight
// keeps mode 1; no target gives 7; no air weapon sends the aircraft home.
TEST_F(FireControlTest, WeaponChoiceEdges) {
  const ObjectId id = Plane();
  const ObjectId t = Target(-1000000, 0);
  const ObjectId runway = MakeDouble(14, 2, qorai::kStart);
  As(id, [&](PlaneData* d) {
    d->airMissileB = {2, d->airMissileA.type, 0};
    EXPECT_EQ(planeChooseAttackMode_(t), PLANE_MODE_HEAT_MISSILE);
    d->airMissileB.type = 13;
    EXPECT_EQ(planeChooseAttackMode_(t), PLANE_MODE_RADAR_MISSILE);
    EXPECT_EQ(planeChooseAttackMode_(OM_NO_OBJECT), 7);
    d->mode = PLANE_MODE_RADAR_MISSILE;
    d->airMissileB.count = 0;
    d->missileInFlight = runway;  // any live object
    EXPECT_EQ(planeChooseAttackMode_(t), PLANE_MODE_RADAR_MISSILE);
    d->missileInFlight = OM_NO_OBJECT;
    d->airMissileA.count = 0;
    d->gunRounds = 0;
    d->homeRunway = runway;
    EXPECT_EQ(planeChooseAttackMode_(t), PLANE_MODE_ILS_APPROACH);
    EXPECT_EQ(d->mode, PLANE_MODE_ILS_APPROACH);
    EXPECT_EQ(d->destination, runway);
    EXPECT_EQ(d->target, OM_NO_OBJECT);
  });
}

// Mode 2 gathers 4096 ms of lock in 16 checks and fires on the 17th; the
// target hears "tracking", then "locked", and nothing in between.
TEST_F(FireControlTest, FirstStoreLockAndLaunch) {
  const ObjectId id = Plane();
  const ObjectId t = Target(200000, 0);
  As(id, [&](PlaneData* d) {
    d->mode = PLANE_MODE_HEAT_MISSILE;
    d->steerFlags = PLANE_STEER_WEAPONS_FREE;
    std::vector<int8_t> levels;
    for (int check = 1; check <= 16; ++check) {
      planeAICheckFire_(256);
      planeAIUpdateLock_();
      levels.push_back(d->radarLock.priority);
      ASSERT_EQ(d->lockTimerA, 256 * check);
      ASSERT_EQ(d->airMissileA.count, 2);
    }
    EXPECT_EQ(levels[6], 1);
    EXPECT_EQ(levels[7], 2) << "locked from 2048 ms";
    EXPECT_EQ(CallsTo(t, OMSlot::RadarLockOnMe).size(), 2u);
    planeAICheckFire_(256);
    EXPECT_EQ(d->airMissileA.count, 1);
    EXPECT_TRUE(OM_IsLive(d->missileInFlight));
    EXPECT_EQ(d->airMissileA.pylons, 0x400) << "the first pylon's missile left";
    EXPECT_EQ(Reports(), std::vector<int32_t>{PLANE_REPORT_FIRED_A});
    // One missile at a time: the timer stands and nothing more leaves.
    planeAICheckFire_(256);
    EXPECT_EQ(d->airMissileA.count, 1);

    // Out of range the timer falls by twice the period; outside the missile
    // modes both timers are 0 and the lock is released.
    d->lockTimerA = 3000;
    aitest::DoubleData_(t)->object->object.x += 400000;
    planeAICheckFire_(256);
    EXPECT_EQ(d->lockTimerA, 2488);
    planeAICheckFire_(256);
    EXPECT_EQ(d->lockTimerA, 1976);
    d->mode = PLANE_MODE_GUNS;
    d->lockTimerB = 700;
    planeAICheckFire_(256);
    EXPECT_EQ(d->lockTimerA, 0);
    EXPECT_EQ(d->lockTimerB, 0);
    planeAIUpdateLock_();
    EXPECT_EQ(d->radarLock.priority, 0);
    EXPECT_EQ(CallsTo(t, OMSlot::RadarLockOnMe).size(), 3u);
  });
}

// Mode 1 fires after 20 checks of 256 ms (5120 ms) on the 21st; the
// aircraft's missiles see the target locked from the 20th check on.
TEST_F(FireControlTest, SecondStoreLockAndLaunch) {
  const ObjectId id = Plane(qorai::kInterceptorShape);
  const ObjectId t = Target(1000000, 0);
  As(id, [&](PlaneData* d) {
    ASSERT_EQ(d->airMissileB.count, 4);
    d->mode = PLANE_MODE_RADAR_MISSILE;
    d->steerFlags = PLANE_STEER_WEAPONS_FREE;
    for (int check = 1; check <= 20; ++check) {
      planeAICheckFire_(256);
      EXPECT_EQ(static_cast<ObjectId>(planeGetLockedTarget_(0, 0, 0, 0)), check < 20 ? OM_NO_OBJECT : t) << check;
    }
    EXPECT_EQ(d->airMissileB.count, 4);
    planeAICheckFire_(256);
    EXPECT_EQ(d->airMissileB.count, 3);
    EXPECT_EQ(Reports(), std::vector<int32_t>{PLANE_REPORT_FIRED_B_GUIDED});
  });
}

// Launch and release reports by store and guidance class; a store whose
// pylons are empty fires nothing.
TEST_F(FireControlTest, LaunchReports) {
  const ObjectId id = Plane(qorai::kInterceptorShape);
  Target(600000, 0);
  As(id, [&](PlaneData* d) {
    planeFireMissile_(d->airMissileA.type, 0);
    const int8_t radar = d->airMissileB.type;
    d->airMissileB.type = 22;  // an active-radar type reports as "other guidance"
    planeFireMissile_(22, 0);
    d->airMissileB.type = radar;
    planeFireMissile_(radar, 0);
    planeFireMissile_(30, 0);  // no store holds it
    EXPECT_EQ(Reports(), (std::vector<int32_t>{PLANE_REPORT_FIRED_A, PLANE_REPORT_FIRED_B, PLANE_REPORT_FIRED_B_GUIDED}));
    EXPECT_EQ(d->airMissileB.count, 2);
  });
  const ObjectId fighter = Plane();
  Target(600000, 0);
  As(fighter, [&](PlaneData* d) {
    planeFireMissile_(d->groundMissile.type, 0);
    planeDropBomb_();
    EXPECT_EQ(Reports(), (std::vector<int32_t>{PLANE_REPORT_FIRED_GROUND, PLANE_REPORT_BOMB}));
    EXPECT_EQ(d->bombStore.count, 3);
    EXPECT_EQ(d->bombStore.pylons, 0x1C);
    d->bombStore.pylons = 0;
    planeDropBomb_();
    EXPECT_EQ(d->bombStore.count, 3);
  });
}

// The guns fire only with the lead point inside the target's size, in any
// mode, and never through the ground.
TEST_F(FireControlTest, GunsFireWhenAimed) {
  struct Case {
    int32_t dx, dz;
    int32_t rayResult;  // -1: the real terrain
    int32_t firing;
  };
  for (const Case& c : {Case{30000, 0, -1, 1}, Case{30000, 5000, -1, 0}, Case{90000, 0, -1, 0}, Case{30000, 0, 1, 0}}) {
    const ObjectId id = Plane();
    Target(c.dx, c.dz, 0);
    unitEffectCalls.rayScripted = c.rayResult >= 0;
    unitEffectCalls.rayResult = c.rayResult;
    As(id, [&](PlaneData* d) {
      d->mode = PLANE_MODE_GUNS;
      d->steerFlags = PLANE_STEER_WEAPONS_FREE;
      planeAICheckFire_(256);
      EXPECT_EQ(d->gunsFiring, c.firing) << c.dx << "/" << c.dz << "/" << c.rayResult;
    });
    unitEffectCalls.rayScripted = false;
  }
}

}  // namespace
