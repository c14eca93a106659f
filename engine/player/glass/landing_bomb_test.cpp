/*
 * Tests the ILS update with a real beacon object and a zeroed PlayerData, and the mode check of
 * the bomb update. Place turns the beacon and moves the jet, then cockpitIlsUpdate_ fills ils_,
 * whose flags, deviations and distance are compared with values worked out by hand. Fields an
 * early return must not touch are preset and checked afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/objects/objects_fixture.h"
#include "engine/player/glass/hud.h"
#include "engine/player/cockpit/cockpit.h"

namespace {

// A jet and an ILS beacon at the origin; the runway's reference point B is
// 65535 units out along the beacon's heading at the end nearer the jet.
class IlsTest : public omtest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    beacon_ = Spawn(plain_);
    std::memset(static_cast<void*>(&jet_), 0, sizeof jet_);
    jetObject_ = {};
    jet_.object = &jetObject_;
    jet_.nearestBeacon = beacon_;
    std::memset(static_cast<void*>(&ils_), 0, sizeof ils_);
  }
  // The position goes into both the view object and the game object, so the result does not depend
  // on which of them supplies it.
  void Place(uint16_t beaconHeading, int32_t x, int32_t y, int32_t z) {
    OM_Object3DOf(DataOf(beacon_))->object.yaw = beaconHeading;
    jet_.view.object.x = x;
    jet_.view.object.y = y;
    jet_.view.object.z = z;
    jetObject_.object.x = x;
    jetObject_.object.y = y;
    jetObject_.object.z = z;
  }
  ObjectId beacon_ = 0;
  GameObject3D jetObject_;
  PlayerData jet_;
  LandingBombRecord ils_;
};

constexpr int32_t kB = 65535;

TEST_F(IlsTest, ConeAndDeviationsAtBothEndsOfTheAxis) {
  struct Case {
    const char* what;
    uint16_t heading;
    int32_t x, y, z;  // the jet
    uint8_t flags;
    double localiser, glideSlope;
  };
  // Up is negative y. With 25600 along the axis, a height of 1600 gives 2 * (8 * 1600 / 25600) - 1
  // = 0, and 800 gives -0.5. To the side, 16 * 1500 / 25600 = 0.9375 is inside, while 16 * 1700 =
  // 27200 exceeds 25600. Heading 16384 is a quarter turn.
  const Case cases[] = {
      {"on the slope", 0, 0, -1600, kB + 25600, 3, 0.0, 0.0},
      {"half below", 0, 0, -800, kB + 25600, 3, 0.0, -0.5},
      {"inside the side limit", 0, 1500, -1600, kB + 25600, 3, 0.9375, 0.0},
      {"outside the side limit", 0, 1700, -1600, kB + 25600, 1, 0, 0},
      {"closer than 1000", 0, 0, -50, kB + 990, 1, 0, 0},
      {"level with B", 0, 0, 0, kB + 25600, 1, 0, 0},
      {"below B", 0, 0, 100, kB + 25600, 1, 0, 0},
      {"above the slope range: held at +1", 0, 0, -4000, kB + 25600, 3, 0.0, 1.0},
      {"the other end of the axis", 0, 0, -1600, -kB - 25600, 3, 0.0, 0.0},
      {"a runway along x, jet to its side", 16384, kB + 25600, -1600, 1000, 3, -0.625, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Outside the cone the update leaves both deviations alone, so the zeros expected there must
    // be set first.
    ils_.localiserDeviation = ils_.glideSlopeDeviation = 0;
    Place(c.heading, c.x, c.y, c.z);
    cockpitIlsUpdate_(&ils_, &jet_);
    EXPECT_EQ(ils_.ilsFlags, c.flags);
    EXPECT_NEAR(ils_.localiserDeviation, c.localiser, 3e-3);  // B lies a few units off the exact point
    EXPECT_NEAR(ils_.glideSlopeDeviation, c.glideSlope, 1e-3);
  }
  // 185200 units make one nautical mile.
  Place(0, 0, -1600, kB + 185200);
  cockpitIlsUpdate_(&ils_, &jet_);
  EXPECT_NEAR(ils_.ilsDistance, 1.0, 1e-4);
}

// Without a usable beacon only the flags change; the deviations and the
// distance keep what the last approach left.
TEST_F(IlsTest, NoBeaconLeavesAllButTheFlags) {
  Place(0, 0, -1600, kB + 25600);
  cockpitIlsUpdate_(&ils_, &jet_);
  ASSERT_EQ(ils_.ilsFlags, 3);
  ils_.localiserDeviation = 0.25;
  ils_.glideSlopeDeviation = -0.75;
  // An extra bit shows that the update clears only its own two flags.
  ils_.ilsFlags |= 0x80;
  const double distance = ils_.ilsDistance;
  // nearestBeacon still holds the old id; the update has to notice that the object is gone.
  OM_DestroyObject_(beacon_);
  cockpitIlsUpdate_(&ils_, &jet_);
  EXPECT_EQ(ils_.ilsFlags, 0x80);
  EXPECT_EQ(ils_.ilsDistance, distance);
  EXPECT_EQ(ils_.localiserDeviation, 0.25);
  EXPECT_EQ(ils_.glideSlopeDeviation, -0.75);
}

TEST_F(IlsTest, OutsideTheBombingModesTheBombFieldsStay) {
  LandingBombRecord before;
  std::memset(static_cast<void*>(&before), 0, sizeof before);
  before.bombFallTime = 1234.5f;
  before.bombImpact[1] = 77;
  before.bombImpactHud[0] = 0.3;
  before.bombBlastRadius = 900;
  for (uint8_t mode : {1, 4, 11}) {
    ils_ = before;
    jet_.masterMode = mode;
    hudBombImpactUpdate_(&ils_, &jet_, nullptr);
    EXPECT_EQ(ils_.bombFallTime, 1234.5f) << int{mode};
    EXPECT_EQ(ils_.bombImpact[1], 77) << int{mode};
    EXPECT_EQ(ils_.bombImpactHud[0], 0.3) << int{mode};
    EXPECT_EQ(ils_.bombBlastRadius, 900) << int{mode};
  }
}

}  // namespace
