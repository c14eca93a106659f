// Turret guns: the limited step, set-up, aiming at buildings, the burst cycle
// and the aim offsets; and a gun placement tracking a crossing target.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/units/units_fixture.h"

namespace {

using unittest::bullets;

TEST(AngleStep, StaysInsideTheArc) {
  struct Case {
    uint16_t current, wanted, upper, lower;
    int32_t step;
  };
  for (const Case& c : {
           Case{100, 65000, 0xFFFF, 0, 64900},  // the long way up, never across the 0 seam
           Case{65000, 100, 0xFFFF, 0, -64900},
           Case{100, 50, 16384, static_cast<uint16_t>(-16382), -50},
           Case{100, 300, 16384, static_cast<uint16_t>(-16382), 200},
           Case{0, 32768, 17000, static_cast<uint16_t>(-17000), 0},  // behind a tank's turret
           Case{16000, 18000, 17000, static_cast<uint16_t>(-17000), 0},
           Case{16000, 17000, 17000, static_cast<uint16_t>(-17000), 1000},
           Case{0, 40000, static_cast<uint16_t>(-19000), 19000, 40000 - 65536},  // a gunner's rear arc
           Case{500, 500, 1000, 0, 0},
       }) {
    EXPECT_EQ(angleLimitedStep_(c.current, c.wanted, c.upper, c.lower), c.step)
        << c.current << " -> " << c.wanted << " in " << int16_t(c.lower) << ".." << int16_t(c.upper);
  }
  EXPECT_EQ(angleUpDistance_(65000, 100), 636);
  EXPECT_EQ(angleDownDistance_(65000, 100), 64900);
}

class GunTest : public unittest::UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    gunner = NewOwner();
    const int32_t muzzle[3] = {0, 0, 0};
    const uint16_t level[3] = {0, 0, 0};
    weaponStationInit_(Object(gunner), &station, WS_RAPID_GUN, muzzle, level, 40, 0, 2, 800000);
  }
  // A gun of this test's station with the limits and accuracy.
  void Init(int16_t yawUpper, int16_t yawLower, int16_t pitchUpper, int16_t pitchLower, float accuracy,
            int16_t tolerance = 300) {
    const GunSetup setup = {gunner, &station, &turret, &barrel, yawUpper, yawLower, pitchUpper, pitchLower,
                            tolerance, accuracy};
    gunInit_(&gun, &setup);
  }
  // A building of collision kind 3 at a position, 400 high (its shape's
  // first collision box has the half height 200).
  ObjectId Building(int32_t x, int32_t y, int32_t z) {
    qorfmt::ShapeFile shape;
    shape.Level(0x7FFFFFFE).Box({-100, -400, -100}, {100, 0, 100}, {qorfmt::kMethodFlat, 0, {}});
    Put("HQ.3DW", shape);
    const ObjectId id = NewOwner();
    EXPECT_EQ(OM_bSetObjectShape_(&Object(id)->object, "HQ.3DW"), 1);
    Object(id)->kind = 3;
    _pelMoveTo(&Object(id)->object, x, y, z);
    return id;
  }

  ObjectId gunner = OM_NO_OBJECT;
  WeaponStation station{};
  GunRecord gun{};
  pelObject turret{}, barrel{};
};

TEST_F(GunTest, SetUpCentresEachAngleInItsArc) {
  struct Case {
    int16_t yawUpper, yawLower, pitchUpper, pitchLower;
    uint16_t yaw, pitch;
  };
  for (const Case& c : {Case{17000, -17000, 2000, -10000, 0, static_cast<uint16_t>(-4000)},
                        Case{-1, 0, -1, 0, 0, 0}, Case{16384, -16382, 5461, -10923, 1, static_cast<uint16_t>(-2731)},
                        Case{-19000, 19000, 9000, -9000, 0, 0}, Case{30000, 20000, 0, 0, static_cast<uint16_t>(-7768), 0}}) {
    Init(c.yawUpper, c.yawLower, c.pitchUpper, c.pitchLower, 1.0f);
    EXPECT_EQ(station.angles[1], c.yaw);
    EXPECT_EQ(station.angles[0], c.pitch);
    EXPECT_EQ(turret.yaw, c.yaw);
    EXPECT_EQ(barrel.pitch, c.pitch);
  }
  EXPECT_EQ(gun.target, OM_NO_OBJECT);
  EXPECT_EQ(gun.turnRate, 10);
  EXPECT_EQ(gun.burstClock, 0);
  EXPECT_EQ(gun.pitchOffset, 0) << "accuracy 1 aims without offsets";
  EXPECT_EQ(gun.yawOffset, 0);
}

// A building is aimed at its middle; the turret turns the long way round to
// it at its turn rate, never across the 0 seam that its limits exclude.
TEST_F(GunTest, ATurretStepsAtItsTurnRateAndKeepsOffTheSeam) {
  Init(-1, 0, 2000, -10000, 1.0f);
  // 536 angle units to the left of straight ahead, a million units away.
  const double left = 536 * 2 * std::numbers::pi / 65536;
  const ObjectId hq = Building(static_cast<int32_t>(-1000000 * std::sin(left)), 0,
                               static_cast<int32_t>(1000000 * std::cos(left)));
  gunSetTargetObject_(&gun, Object(hq));
  EXPECT_EQ(gun.fixedAim, 1);
  EXPECT_EQ(gun.target, hq);
  EXPECT_EQ(gun.aimPoint[1], -100) << "the middle: half the box's half height above the base";

  uint16_t previous = station.angles[1];
  int steps = 0;
  while (gun.rateLimited || steps == 0) {
    gunUpdate_(&gun);
    if (!gun.rateLimited) break;
    ++steps;
    EXPECT_EQ(static_cast<uint16_t>(station.angles[1] - previous), 400) << "10 units per ms at 40 ms ticks";
    previous = station.angles[1];
    ASSERT_LT(steps, 200);
  }
  EXPECT_EQ(steps, 162);
  EXPECT_NEAR(station.angles[1], 65000, 2);
  EXPECT_EQ(turret.yaw, station.angles[1]);
  EXPECT_EQ(barrel.pitch, station.angles[0]);
  EXPECT_EQ(gun.onTarget, 1);
}

// Bursts: no shot during the first 500 ms, then one second of fire in every
// 1.5 s while on target.
TEST_F(GunTest, FiresInBurstsWhileOnTarget) {
  Init(-1, 0, 2000, -10000, 1.0f);
  const ObjectId hq = Building(0, 0, 200000);
  gunSetTargetObject_(&gun, Object(hq));
  std::string shots;
  for (int i = 0; i < 13 + 25 + 13 + 3; ++i) {
    const size_t before = bullets.size();
    gunUpdate_(&gun);
    shots += bullets.size() > before ? 'x' : '.';
  }
  EXPECT_EQ(shots, std::string(13, '.') + std::string(25, 'x') + std::string(13, '.') + "xxx");
  EXPECT_EQ(gun.burstClock, -1000 + 3 * 40);

  // A target that dies is dropped and the gun idles.
  OM_DestroyObject_(hq);
  gunUpdate_(&gun);
  EXPECT_EQ(gun.target, OM_NO_OBJECT);
  EXPECT_EQ(smIsSoundPlaying_(station.channel), 0u);
}

// The aim offsets: drawn at set-up (pitch then yaw, up to 3000 each) and after
// every shot (pitch up to 1000, yaw up to 3000), scaled by the spread.
TEST_F(GunTest, AimOffsetsAfterEachShot) {
  _pelInitRnd(2024);
  Init(-1, 0, 2000, -10000, 0.8f, 2000);
  auto high = [] { return static_cast<float>(_pelRnd() >> 16); };
  _pelInitRnd(2024);
  const float spread = 1.0f - 0.8f;
  float r1 = high(), r2 = high();
  EXPECT_EQ(gun.pitchOffset, static_cast<int16_t>(r1 * spread * 3000 / 65536));
  EXPECT_EQ(gun.yawOffset, static_cast<int16_t>(r2 * spread * 3000 / 65536));

  const ObjectId hq = Building(0, 0, 100000);
  gunSetTargetObject_(&gun, Object(hq));
  gun.burstClock = -1000;
  int shots = 0;
  for (int i = 0; i < 20; ++i) {
    const size_t before = bullets.size();
    const uint32_t state = _pelGetRndSeed();
    gunUpdate_(&gun);
    if (bullets.size() == before) continue;
    ++shots;
    _pelInitRnd(state);  // the gun's two numbers again
    r1 = high();
    r2 = high();
    EXPECT_EQ(gun.pitchOffset, static_cast<int16_t>(r1 * spread * 1000 / 65536));
    EXPECT_EQ(gun.yawOffset, static_cast<int16_t>(r2 * spread * 3000 / 65536));
    EXPECT_GE(gun.pitchOffset, 0);
    EXPECT_LE(gun.pitchOffset, 199);
    EXPECT_GE(gun.yawOffset, 0);
    EXPECT_LE(gun.yawOffset, 599);
  }
  EXPECT_GT(shots, 10);
}

// A gun placement and a target crossing in front of it at a quarter of the
// bullets' speed: the turret follows, fires in bursts, and every bullet
// leaves toward where it meets the target, well ahead of where the target is.
TEST_F(GunTest, AGunPlacementLeadsACrossingTarget) {
  // The placement covers the half circle ahead of it.
  Init(16384, -16384, 2000, -10000, 1.0f, 200);
  constexpr int32_t kUnitsPerMs = 20;  // the bullets make 78.125
  const ObjectId target = NewOwner(-300000, -20000, 400000, 0, 16384, 0);
  unittest::OwnerData* t = Data(target);
  t->speed = kUnitsPerMs * 10240;
  t->direction[0] = 32767;
  t->tick = [](unittest::OwnerData* self) { self->object->object.x += kUnitsPerMs * OM_TickLength; };
  gunSetTarget_(&gun, target);
  static GunRecord* tracking = &gun;
  Data(gunner)->tick = [](unittest::OwnerData*) { gunUpdate_(tracking); };

  std::string shots;
  int led = 0;
  for (int tick = 0; tick < 110; ++tick) {
    const size_t before = bullets.size();
    _OM_DoAI(40);
    shots += bullets.size() > before ? 'x' : '.';
    if (bullets.size() == before) continue;
    const BulletSetupBlock& b = bullets.back();
    // Where the bullet meets the target: |T + V t| = s t, solved for t.
    const pelObject& at = Object(target)->object;
    const double tx = at.x, ty = at.y, tz = at.z, v = kUnitsPerMs, s = 800000 / 10240.0;
    const double qa = v * v - s * s, qb = 2 * tx * v, qc = tx * tx + ty * ty + tz * tz;
    const double time = (-qb - std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa);
    const double meetYaw = std::atan2(tx + v * time, tz) * 65536 / (2 * std::numbers::pi);
    const double nowYaw = std::atan2(tx, tz) * 65536 / (2 * std::numbers::pi);
    const double yaw = static_cast<int16_t>(b.angles[1]);
    EXPECT_NEAR(yaw, meetYaw, 250) << "tick " << tick;
    EXPECT_GT(yaw - nowYaw, 1500) << "tick " << tick;
    ++led;
  }
  // A burst of 25 shots from 500 ms on, a pause of 13 ticks, the next burst.
  EXPECT_EQ(shots.substr(0, 13), std::string(13, '.'));
  EXPECT_NE(shots.find(std::string(20, 'x')), std::string::npos) << shots;
  const std::string pause = std::string(1, 'x').append(13, '.').append(1, 'x');
  EXPECT_NE(shots.find(pause), std::string::npos) << shots;
  EXPECT_GE(led, 40);
}

}  // namespace
