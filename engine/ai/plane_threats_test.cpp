// The Plane's threats: which locks its threat list takes and reports, the
// highest threat it answers by its restraint, the nearest missile, the
// countermeasures and the evasion.
#include "engine/ai/plane_doubles.h"
#include "engine/units/effects/debris.h"

namespace {

using aitest::CallsTo;
using aitest::MakeDouble;
using aitest::PlaneDoublesTest;

class ThreatTest : public PlaneDoublesTest {
 protected:
  void SetUp() override {
    PlaneDoublesTest::SetUp();
    Fresh();
  }
  // A new aircraft (side 1, in transit, flying east) with its formation.
  void Fresh() {
    plane_ = Create(Block());
    formation_ = MakeDouble(0, 1, qorai::kStart);
    Data(plane_)->formation = formation_;
  }
  // An object of a kind and side at a distance east of the aircraft.
  ObjectId At(uint8_t kind, uint8_t side, int32_t dx) {
    const pelObject& o = Object(plane_);
    const int32_t at[3] = {o.x + dx, o.y, o.z};
    return MakeDouble(kind, side, at);
  }
  // The locker sends its record to the aircraft, as its own handler would.
  void Lock(ObjectId locker, LockRecord* r, int8_t level) {
    r->owner = locker;
    r->target = plane_;
    r->priority = level;
    OM_Send(locker, OMSlot::SoundEvent, plane_, reinterpret_cast<OM_Word>(r));
  }
  std::vector<LockRecord*> List() {
    std::vector<LockRecord*> out;
    for (LockRecord* r = Data(plane_)->threatList; r; r = r->next) out.push_back(r);
    return out;
  }
  std::vector<std::pair<int32_t, ObjectId>> Reports() {
    std::vector<std::pair<int32_t, ObjectId>> out;
    for (const aitest::Call& c : CallsTo(formation_, OMSlot::FormationOrder))
      out.emplace_back(static_cast<int32_t>(c.a), static_cast<ObjectId>(c.b));
    return out;
  }
  ObjectId plane_ = OM_NO_OBJECT, formation_ = OM_NO_OBJECT;
};

// Enemy aircraft and missiles of any side are listed (and reported) while
// they lock; friends and ground units are not; level 0 takes a record out.
TEST_F(ThreatTest, ThreatListTakesEnemyAndMissileLocks) {
  const ObjectId enemy = At(4, 2, 300000), friendPlane = At(4, 1, 300000), friendMissile = At(7, 1, 200000),
                 enemyTank = At(2, 2, 300000), enemyMissile = At(7, 2, 100000);
  LockRecord e{}, f{}, fm{}, t{}, em{};
  Lock(enemy, &e, 1);
  Lock(friendPlane, &f, 2);
  Lock(enemyTank, &t, 2);
  Lock(friendMissile, &fm, 3);
  Lock(enemyMissile, &em, 2);
  EXPECT_EQ(List(), (std::vector<LockRecord*>{&em, &fm, &e}));
  Lock(enemy, &e, 2);
  EXPECT_EQ(List().size(), 3u) << "a listed record is not added twice";
  EXPECT_EQ(Reports(), (std::vector<std::pair<int32_t, ObjectId>>{{PLANE_REPORT_MISSILE_COMING, friendMissile},
                                                                   {PLANE_REPORT_MISSILE_LOCK, enemyMissile},
                                                                   {PLANE_REPORT_LOCKED_ON_ME, enemy}}));
  Lock(enemy, &e, 0);
  Lock(friendMissile, &fm, 0);
  EXPECT_EQ(List(), std::vector<LockRecord*>{&em});
  // A release whose sender has gone still takes the record out.
  OM_DestroyObject_(enemyMissile);
  em.priority = 0;
  As(plane_, [&](PlaneData*) { planeRadarLockOnMe_(reinterpret_cast<OM_Word>(&em), 0, 0, 0); });
  EXPECT_TRUE(List().empty());
}

TEST_F(ThreatTest, HighestThreatAndNearestMissile) {
  const ObjectId a = At(4, 2, 300000), b = At(4, 2, 300000), c = At(4, 2, 300000);
  const ObjectId far = At(7, 2, 250000), near = At(7, 2, -90000);
  LockRecord ra{}, rb{}, rc{}, rf{}, rn{};
  As(plane_, [&](PlaneData*) {
    EXPECT_EQ(planeAIHighestThreat_(), nullptr);
    int32_t dist = 0;
    EXPECT_EQ(planeAIUpdateMissileList_(&dist), OM_NO_OBJECT);
    EXPECT_EQ(dist, 100000000);
  });
  Lock(a, &ra, 2);
  Lock(b, &rb, 1);
  Lock(far, &rf, 3);
  Lock(c, &rc, 2);
  Lock(near, &rn, 3);
  As(plane_, [&](PlaneData*) {
    EXPECT_EQ(planeAIHighestThreat_(), &rc) << "the highest level below 3, the most recent of a tie";
    int32_t dist = 0;
    EXPECT_EQ(planeAIUpdateMissileList_(&dist), near);
    EXPECT_EQ(dist, 90000);
  });
}

// The 1024 ms threat check answers a lock of level 1 only with restraint up
// to 1 and one of level 2 up to 2, and only while its own lock timers stand.
TEST_F(ThreatTest, ThreatCheckByRestraint) {
  struct Case {
    uint8_t restraint;
    int8_t level;
    uint16_t lockTimer;
    bool attacks;
  };
  for (const Case& c : {Case{1, 1, 0, true}, Case{2, 1, 0, false}, Case{2, 2, 0, true}, Case{3, 2, 0, false},
                        Case{0, 2, 256, false}}) {
    Fresh();
    const ObjectId enemy = At(4, 2, 300000);
    LockRecord r{};
    Lock(enemy, &r, c.level);
    PlaneData* d = Data(plane_);
    d->restraint = c.restraint;
    d->lockTimerA = c.lockTimer;
    d->evadeTimer = d->fireTimer = d->behaviourTimer = 10000;
    OM_Send(plane_, OMSlot::AI);
    EXPECT_EQ(d->target == enemy, c.attacks) << int{c.restraint} << "/" << int{c.level};
    EXPECT_EQ(d->mode, c.attacks ? PLANE_MODE_SELECT_ATTACK : PLANE_MODE_TRANSIT);
  }
}

// A missile within 150000 brings chaff and flares before the evasion; one
// at 300000 only the evasion; one beyond 400000 nothing.
TEST_F(ThreatTest, MissileCheckByDistance) {
  struct Case {
    int32_t distance;
    bool decoys, evades;
  };
  for (const Case& c : {Case{120000, true, true}, Case{300000, false, true}, Case{450000, false, false}}) {
    Fresh();
    LockRecord r{};
    Lock(At(7, 2, -c.distance), &r, 3);
    PlaneData* d = Data(plane_);
    d->threatTimer = d->fireTimer = 10000;
    d->behaviourTimer = 10000;
    OM_Send(plane_, OMSlot::AI);
    EXPECT_EQ(d->flareCount, c.decoys ? 8 : 10) << c.distance;
    EXPECT_EQ(d->chaffCount, c.decoys ? 8 : 10) << c.distance;
    // A jink sets the next decision 2048 ms off; an aerobatic evasion
    // changes the mode.
    const bool evaded = d->behaviourTimer == 2048 - 41 || d->mode != PLANE_MODE_TRANSIT;
    EXPECT_EQ(evaded, c.evades) << c.distance;
  }
}

// Pairs of decoys until the count runs out: 15 gives pairs at 15, 13 ... 1.
TEST_F(ThreatTest, CountermeasuresLeaveInPairs) {
  PlaneData* d = Data(plane_);
  d->flareCount = 15;
  int pairs = 0;
  As(plane_, [&](PlaneData*) {
    for (int i = 0; i < 10; ++i) {
      pairs += d->flareCount > 0;
      planeFireCounter_(12);
    }
  });
  EXPECT_EQ(d->flareCount, 0);
  EXPECT_EQ(pairs, 8);
  EXPECT_EQ(aitest::CountOf(debrisClass), 16);
  As(plane_, [&](PlaneData*) { planeFireCounter_(11); });
  EXPECT_EQ(d->chaffCount, 8);
  EXPECT_EQ(aitest::CountOf(debrisClass), 18);
}

// An odd draw jinks, an even one picks an aerobatic evasion that returns to
// the interrupted mode; a committed aircraft or a dead missile starts none.
TEST_F(ThreatTest, EvasionByTheDrawsLowBit) {
  const ObjectId missile = At(7, 2, -200000);
  PlaneData* d = Data(plane_);
  As(plane_, [&](PlaneData*) {
    d->behaviourTimer = 500;
    aitest::NextDrawWhere([](uint32_t v) { return (v & 1) != 0; });
    planeMissileAvoid_(missile);
    EXPECT_EQ(d->behaviourTimer, 2048) << "jinked";
    EXPECT_EQ(d->mode, PLANE_MODE_TRANSIT);

    aitest::NextDrawWhere([](uint32_t v) { return (v & 1) == 0; });
    planeMissileAvoid_(missile);
    EXPECT_EQ(d->behaviourTimer, 0);
    EXPECT_EQ(d->returnMode, PLANE_MODE_TRANSIT);
    EXPECT_TRUE(d->mode == PLANE_MODE_SPLIT_S || d->mode == PLANE_MODE_BREAK_UP ||
                d->mode == PLANE_MODE_CLIMBING_SPLIT_S || d->mode == PLANE_MODE_BREAK_DOWN);

    d->mode = PLANE_MODE_TRANSIT;
    d->behaviourTimer = 500;
    d->steerFlags = PLANE_STEER_COMMITTED;
    planeMissileAvoid_(missile);
    d->steerFlags = 0;
    planeMissileAvoid_(OM_NO_OBJECT);
    EXPECT_EQ(d->behaviourTimer, 500);
    EXPECT_EQ(d->mode, PLANE_MODE_TRANSIT);
  });
}

}  // namespace
