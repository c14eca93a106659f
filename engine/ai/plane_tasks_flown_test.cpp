// The Plane's behaviours at the airfield, on ground-attack runs, in transit,
// in formation and leaving, against beacon, target, leader and controller
// doubles on flat land with a ridge.
#include <algorithm>
#include <cmath>

#include "engine/ai/plane_doubles.h"
#include "pel/fill/terrain.h"

namespace {

using aitest::CallsTo;
using aitest::MakeDouble;
using aitest::PlaneDoublesTest;

class FlownTest : public PlaneDoublesTest {
 protected:
  void SetUp() override {
    PlaneDoublesTest::SetUp();
    controller_ = MakeDouble(0, 1, qorai::kStart);
    const int32_t at[3] = {256 * qorai::kCell, qorai::kFlatY, 150 * qorai::kCell};
    beacon_ = MakeDouble(14, 1, at);  // runway heading north
  }
  ObjectId Plane(int8_t mode, int32_t dx, int32_t height, int32_t dz, uint16_t heading) {
    PlaneSetupBlock b = Block();
    b.mode = static_cast<uint32_t>(mode);
    b.position[0] = 256 * qorai::kCell + dx;
    b.position[1] = qorai::kFlatY - height;
    b.position[2] = 150 * qorai::kCell + dz;
    b.angles[1] = heading;
    const ObjectId id = Create(b);
    Data(id)->controller = controller_;
    Data(id)->homeRunway = beacon_;
    Data(id)->destination = beacon_;
    return id;
  }
  ObjectId controller_ = OM_NO_OBJECT, beacon_ = OM_NO_OBJECT;
};

// Lined up within 3 units the run starts; 4 off at taxi speed the aircraft
// turns on the spot. Rotation above 52880; gear up over 1000; mode 7 and
// TookOff once past 15000 with energy to spare.
TEST_F(FlownTest, TakeOff) {
  for (const uint16_t heading : {uint16_t{3}, uint16_t{4}}) {
    const ObjectId id = Plane(PLANE_MODE_TAKE_OFF, 0, 0, -20000, heading);
    As(id, [&](PlaneData* d) {
      d->behaviourTimer = 400;
      planeTakeOff_();
      EXPECT_EQ(d->wantSpeed, heading == 3 ? d->planeType->maxSpeed : 960) << heading;
      EXPECT_EQ(d->behaviourTimer, heading == 3 ? 400 : 100);
    });
  }
  const ObjectId id = Plane(PLANE_MODE_TAKE_OFF, 0, 0, -20000, 0);
  PlaneData* d = Data(id);
  pelObject& o = Object(id);
  struct Step {
    int32_t speed, height;
    int16_t pitch;
    bool onGround;
    int8_t mode;
  };
  for (const Step& s : {Step{52880, 0, 0, true, PLANE_MODE_TAKE_OFF}, Step{52881, 900, -2000, true, PLANE_MODE_TAKE_OFF},
                        Step{60000, 1001, -2000, false, PLANE_MODE_TAKE_OFF},
                        Step{200000, 15001, -2000, false, PLANE_MODE_ILS_APPROACH}}) {
    d->airspeed = s.speed;
    o.y = HeightAt(o.x, o.z) - s.height;
    As(id, [](PlaneData*) { planeTakeOff_(); });
    EXPECT_EQ(d->wantPitch, s.pitch) << s.speed;
    EXPECT_EQ((o.data & 2) != 0, s.onGround) << s.speed;
    EXPECT_EQ(d->mode, s.mode) << s.speed << " (the next task: the runway, home)";
  }
  EXPECT_EQ(CallsTo(controller_, OMSlot::TookOff).size(), 1u);
}

// Inside both 2000-unit cones the approach is asked for; refused, the
// aircraft flies on to the approach point 160000 out.
TEST_F(FlownTest, ApproachGrantedOrRefused) {
  for (const bool granted : {true, false}) {
    aitest::IlsAnswer() = granted ? 1 : 0;
    aitest::Calls().clear();
    // 200000 out on the approach path (south of the beacon, 2000 up the
    // slope), flying north at the beacon.
    const double slope = 2000 * 3.141592653589793 / 32768;
    const ObjectId id = Plane(PLANE_MODE_ILS_APPROACH, 0, static_cast<int32_t>(200000 * std::tan(slope)), -200000, 0);
    As(id, [&](PlaneData* d) {
      d->object3D->object.pitch = 2000;
      planeIlsApproach_();
      EXPECT_EQ(d->mode, granted ? PLANE_MODE_LANDING : PLANE_MODE_ILS_APPROACH);
      // Refused, it flies on to the approach point (44000 ahead, beyond a
      // turning radius and 20000), where it will ask again.
      EXPECT_EQ(CallsTo(beacon_, OMSlot::IlsApproach).size(), 1u);
      if (!granted) EXPECT_NEAR(static_cast<int16_t>(d->wantHeading), 0, 200);
    });
  }
}

// Touchdown needs the glide pitch within 512, the runway heading within
// 128 and the glide path's line within 800.
TEST_F(FlownTest, TouchdownTolerances) {
  struct Case {
    uint16_t pitch, heading;
    int32_t dx;
    bool down;
  };
  for (const Case& c : {Case{2000, 0, 0, true}, Case{2512, 128, 0, true}, Case{2513, 0, 0, false},
                        Case{2000, 129, 0, false}, Case{2000, 0, 1500, false}}) {
    const ObjectId id = Plane(PLANE_MODE_LANDING, c.dx, 5000, -100000, c.heading);
    As(id, [&](PlaneData* d) {
      pelObject& o = d->object3D->object;
      o.pitch = c.pitch;
      // On the glide path abreast: 100000 out, up the 2000 slope, two radii
      // over the beacon.
      const double slope = 2000 * 3.141592653589793 / 32768;
      o.y = qorai::kFlatY - 2 * reinterpret_cast<CollisionObject*>(d->object3D)->boundingRadius -
            static_cast<int32_t>(100000 * std::tan(slope));
      planeLanding_();
      EXPECT_EQ(d->mode == PLANE_MODE_TOUCHDOWN, c.down) << c.pitch << "/" << c.heading << "/" << c.dx;
    });
  }
}

// Past the beacon the roll-out holds the wheels on the ground and stops;
// stopped, it tells the controller and taxis to the spot it is given.
TEST_F(FlownTest, RollOutLandedAndTaxi) {
  const ObjectId id = Plane(PLANE_MODE_ROLL_OUT, 0, 200, 20000, 0);
  PlaneData* d = Data(id);
  d->airspeed = 0;
  d->airspeedF = 0;
  As(id, [](PlaneData*) { planeRollOut_(); });
  EXPECT_EQ(d->mode, PLANE_MODE_TAXI);
  EXPECT_EQ(CallsTo(controller_, OMSlot::Landed).size(), 1u);
  const int32_t spotAt[3] = {Object(id).x + 300, qorai::kFlatY, Object(id).z + 200};
  const ObjectId spot = MakeDouble(0, 1, spotAt);
  OM_Send(id, OMSlot::AssignRunway, spot);
  As(id, [](PlaneData*) { planeTaxi_(); });
  EXPECT_EQ(d->parkingSpot, OM_NO_OBJECT);
  EXPECT_EQ(CallsTo(beacon_, OMSlot::TaxiDone).size(), 1u);
}

// A bomb run releases at the first growth of the predicted miss, or breaks
// away over the target without a release.
TEST_F(FlownTest, BombRelease) {
  const int32_t targetAt[3] = {256 * qorai::kCell, qorai::kFlatY, 150 * qorai::kCell + 200000};
  const ObjectId target = MakeDouble(2, 2, targetAt);
  const ObjectId id = Plane(PLANE_MODE_WEAPON_RELEASE, 0, 20000, 0, 0);
  PlaneData* d = Data(id);
  d->target = target;
  d->groundMissile.count = 0;
  int released = 0;
  int steps = 0;
  while (d->mode == PLANE_MODE_WEAPON_RELEASE && steps++ < 3000) {
    const uint8_t before = d->bombStore.count;
    const int32_t lastMiss = d->bombMiss;
    OM_Send(id, OMSlot::AI);
    if (d->bombStore.count < before) {
      ++released;
      EXPECT_NE(lastMiss, 0) << "released when the miss grew from its least";
    }
  }
  EXPECT_EQ(d->mode, PLANE_MODE_RUN_OUT);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(d->bombMiss, 0);
  // Over the target with a miss still shrinking: away without a release.
  const ObjectId over = Plane(PLANE_MODE_WEAPON_RELEASE, 0, 20000, 199000, 0);
  Data(over)->target = target;
  Data(over)->groundMissile.count = 0;
  Data(over)->bombMiss = 900000;
  As(over, [](PlaneData*) { planeWeaponRelease_(); });
  EXPECT_EQ(Data(over)->mode, PLANE_MODE_RUN_OUT);
  EXPECT_EQ(Data(over)->bombStore.count, 4);
}

// A missile leaves the aircraft in mode 20 from 250000, sends it out at
// 150000; the gun fires only high and far enough; nothing left: home.
TEST_F(FlownTest, MissileGunAndNoWeapons) {
  for (const int32_t range : {250000, 150000}) {
    const int32_t at[3] = {256 * qorai::kCell, qorai::kFlatY, 150 * qorai::kCell + range};
    const ObjectId target = MakeDouble(2, 2, at);
    const ObjectId id = Plane(PLANE_MODE_WEAPON_RELEASE, 0, 20000, 0, 0);
    As(id, [&](PlaneData* d) {
      d->target = target;
      planeWeaponRelease_();
      EXPECT_EQ(d->groundMissile.count, 3);
      EXPECT_EQ(d->mode, range > 200000 ? PLANE_MODE_WEAPON_RELEASE : PLANE_MODE_RUN_OUT) << range;
    });
  }
  for (const int32_t height : {20000, 12000}) {
    const int32_t at[3] = {256 * qorai::kCell, qorai::kFlatY, 150 * qorai::kCell + 100000};
    const ObjectId target = MakeDouble(2, 2, at, 0, qorai::kFighterShape);
    const ObjectId id = Plane(PLANE_MODE_WEAPON_RELEASE, 0, height, 0, 0);
    As(id, [&](PlaneData* d) {
      d->target = target;
      d->groundMissile.count = d->bombStore.count = 0;
      pelObject& o = d->object3D->object;
      o.pitch = static_cast<uint16_t>(PELATAN(height, 100000));
      planeWeaponRelease_();
      EXPECT_EQ(d->gunsFiring, height > 14000 ? 1 : 0) << height;
      d->gunRounds = 0;
      d->mode = PLANE_MODE_ATTACK_RUN;
      planeAttackRun_();
      EXPECT_EQ(d->mode, PLANE_MODE_ILS_APPROACH) << "no weapon left: home";
      EXPECT_EQ(d->destination, beacon_);
    });
  }
}

// The approach aims over a ridge between the aircraft and a target behind
// it, 15000 above the ridge; a route point on the ground is flown to 15000
// over the terrain under the aircraft.
TEST_F(FlownTest, OverTheRidge) {
  const int32_t behind[3] = {256 * qorai::kCell, qorai::kFlatY, 214 * qorai::kCell};
  const ObjectId target = MakeDouble(2, 2, behind);
  const ObjectId id = Plane(PLANE_MODE_ATTACK_RUN, 0, 30000, 40 * qorai::kCell, 0);  // south of the ridge
  As(id, [&](PlaneData* d) {
    d->target = target;
    planeAttackRun_();
    EXPECT_LT(d->wantPitch, 0) << "climbing for the ridge";
    d->destination = target;
    planeFlyToObject_();
    EXPECT_LT(d->wantPitch, 0);
  });
}

// In hard turns of the leader a mode-23 wingman changes sides once, a
// mode-24 one never; far off it chases at up to twice the leader's speed;
// it never flies slower than 52880.
TEST_F(FlownTest, FormationFlying) {
  const int32_t at[3] = {256 * qorai::kCell, qorai::kFlatY - 100000, 150 * qorai::kCell};
  const ObjectId leader = MakeDouble(4, 1, at, 100000);
  for (const int8_t mode : {PLANE_MODE_FORMATION_LEFT, PLANE_MODE_FORMATION_RIGHT}) {
    const ObjectId id = Plane(mode, -25000, 100000 + 5000, -20000, 0);
    PlaneData* d = Data(id);
    d->leader = leader;
    for (int i = 0; i < 3; ++i) d->stationOffset[i] = i == 0 ? -25000 : i == 1 ? 5000 : -20000;
    As(id, [&](PlaneData*) {
      int swaps = 0;
      for (const int16_t turn : {int16_t{9000}, int16_t{9000}, int16_t{0}, int16_t{9000}}) {
        aitest::DoubleData_(leader)->speed = 100000;
        aitest::DoubleData_(leader)->turnRate = turn;
        const int32_t side = d->stationOffset[0];
        planeFormationFly_();
        swaps += side != d->stationOffset[0];
      }
      EXPECT_EQ(swaps, mode == PLANE_MODE_FORMATION_LEFT ? 2 : 0) << "once per hard turn";
      EXPECT_GE(d->wantSpeed, 52880);
    });
    // 600000 off its station: up to twice the leader's speed.
    d->object3D->object.z -= 600000;
    aitest::DoubleData_(leader)->turnRate = 0;
    aitest::DoubleData_(leader)->speed = 150000;
    As(id, [&](PlaneData*) { planeFormationFly_(); });
    EXPECT_EQ(d->wantSpeed, 300000);
  }
}

// Escorting a bomber flying north, the fighter closes on the point behind
// it, then runs out to the point ahead and back, staying with it and never
// below its cruise speed; over a bomber on the ground it circles at cruise
// speed; a bomber that is gone ends the escort.
TEST_F(FlownTest, EscortFlown) {
  const int32_t at[3] = {256 * qorai::kCell, qorai::kFlatY - 100000, 150 * qorai::kCell};
  const int32_t bomberSpeed = 120000;
  const ObjectId bomber = MakeDouble(6, 1, at, bomberSpeed);
  const ObjectId id = Plane(PLANE_MODE_ESCORT, 60000, 100000, -60000, 0);
  PlaneData* d = Data(id);
  d->destination = bomber;
  pelObject& b = aitest::DoubleData_(bomber)->object->object;
  int legChanges = 0;
  for (int tick = 0; tick < 6000; ++tick) {  // four minutes
    const uint8_t leg = d->escortLeg;
    _OM_DoAI(40);
    b.z += bomberSpeed * 40 / 10240;
    ASSERT_EQ(d->mode, PLANE_MODE_ESCORT) << tick;
    legChanges += leg != d->escortLeg;
    EXPECT_LT(d->escortLeg, 2);
    EXPECT_GE(d->wantSpeed, d->planeType->cruiseSpeed);
  }
  EXPECT_GE(legChanges, 2) << "ahead and back again";
  const double dx = double(Object(id).x) - b.x, dz = double(Object(id).z) - b.z;
  EXPECT_LT(std::sqrt(dx * dx + dz * dz), 250000) << "stays with the bomber";

  // On the ground: circling 60000 above it at cruise speed.
  b.y = HeightAt(b.x, b.z);
  Object(id).y = b.y - 60000;
  As(id, [&](PlaneData*) { planeEscortBomber_(); });
  EXPECT_EQ(d->wantSpeed, d->planeType->cruiseSpeed);
  // Gone: the next task.
  aitest::DoubleData_(bomber)->alive = 0;
  As(id, [&](PlaneData*) { planeEscortBomber_(); });
  EXPECT_NE(d->mode, PLANE_MODE_ESCORT);
}

// Leaving, the aircraft flies to the exit over the map's corner and is
// removed there with its two reports; a look ahead beyond the map's edge
// does not hold it off.
TEST_F(FlownTest, LeavingAtTheExit) {
  const ObjectId system = MakeDouble(0, 0, qorai::kStart);
  OM_ReleaseSystemObject_(OM_SystemObject);
  OM_RegisterSystemObject_(system);
  PlaneSetupBlock b = Block();
  b.mode = PLANE_MODE_LEAVE;
  b.position[0] = 600000;
  b.position[1] = -400000;
  b.position[2] = 600000;
  b.angles[1] = 0xA000;  // toward the corner
  const ObjectId id = Create(b);
  Data(id)->controller = controller_;
  int ticks = 0;
  while (OM_IsLive(id) && ticks++ < 3000) _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(id));
  EXPECT_EQ(CallsTo(controller_, OMSlot::DestroyedReport).size(), 1u);
  EXPECT_EQ(CallsTo(system, OMSlot::DestroyedReport).size(), 1u);
}

// At taxi and roll-out speeds the pitch rate limit exceeds 16 bits: it is
// held at 32767, and the nose turns the right way.
TEST_F(FlownTest, PitchSteeringAtTaxiSpeed) {
  const ObjectId id = Plane(PLANE_MODE_ROLL_OUT, 0, 300, 20000, 0);
  As(id, [](PlaneData* d) {
    for (const int32_t speed : {5000, 9000, 18000}) {
      d->object3D->object.pitch = 0;
      d->pitchRate = 0;
      d->airspeed = speed;
      d->wantPitch = -2000;
      planeAITurnX_(60);
      EXPECT_LT(d->pitchRate, 0) << speed;
    }
  });
}

}  // namespace
