#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/objects/dvector_maths.h"
#include "engine/view/view_fixture.h"

namespace {

using viewtest::CameraTest;

constexpr int32_t kX = 1 << 22, kZ = 3 << 21, kAir = -5000;

TEST_F(CameraTest, TheFreeCameraSpeedsUpCoastsAndStopsWithoutBackingUp) {
  struct Row {
    uint8_t motion;
    double speed;
    uint32_t ms;
    double wantSpeed;
    int32_t wantTravelled;
  };
  const Row rows[] = {
      {1, 0.0, 100, 1.0, 50},        // forwards from rest
      {1, 999.5, 100, 1000.0, 99975},  // up to the top speed
      {2, 0.0, 100, -1.0, -50},      // backwards
      {2, -399.5, 100, -400.0, -39975},
      {0, 10.0, 100, 0.0, 0},        // drag would turn it round: it stops where it is
      {0, 100.0, 100, 60.0, 4000},   // drag slows it: 60 x 100 - 0.4 x 100 x 100 / 2
      {0, -100.0, 100, -60.0, -4000},
      {0, 0.0, 100, 0.0, 0},
  };
  for (const Row& r : rows) {
    Camera_MoveTo_(camera_, kX, kAir, kZ);
    ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_FREE));
    Camera_SetAngles_(camera_, 0, 3000, 0);
    camera_->freeCameraMotion = r.motion;
    camera_->freeCameraSpeed = r.speed;
    Camera_Update_(camera_, r.ms);
    EXPECT_DOUBLE_EQ(camera_->freeCameraSpeed, r.wantSpeed) << int(r.motion) << " " << r.speed;
    int32_t want[3] = {kX, kAir, kZ};
    const uint16_t angles[3] = {0, 3000, 0};
    PELPROJECTPOINT(want, angles, r.wantTravelled);
    EXPECT_EQ(Position(camera_), std::vector<int32_t>(want, want + 3)) << int(r.motion) << " " << r.speed;
    // A second placement in the same frame does not move it again.
    EXPECT_EQ(Camera_Select_(camera_), 1);
    EXPECT_EQ(Position(camera_), std::vector<int32_t>(want, want + 3));
    ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_FIXED));
  }
}

TEST_F(CameraTest, TheFreeCameraTurnsWithItsBankAndCanLevelIt) {
  struct Row {
    uint8_t flags;
    int16_t bank;
    int16_t wantHeading, wantBank;
  };
  const Row rows[] = {
      {0, 800, -100, 800},      // heading -= bank / 8
      {0, -800, 100, -800},
      {1, 1000, -145, 583},     // bank := (b + b/2 + b/4) / 3, heading -= bank' / 4
      {1, 80, 0, 0},            // levelled below 64
      {1, -1000, 146, -583},    // shifts round towards minus infinity
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_FREE));
    Camera_Update_(camera_, 10);
    camera_->freeCameraFlags = r.flags;
    camera_->viewAngles[0] = camera_->viewAngles[1] = 0;
    camera_->viewAngles[2] = static_cast<uint16_t>(r.bank);
    Camera_Update_(camera_, 10);
    EXPECT_EQ(static_cast<int16_t>(camera_->viewAngles[1]), r.wantHeading) << r.bank;
    EXPECT_EQ(static_cast<int16_t>(camera_->viewAngles[2]), r.wantBank) << r.bank;
    ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_FIXED));
  }
}

TEST_F(CameraTest, PlacementsBelowTheGroundAreLiftedAbove) {
  // Fixed camera, and the world's edges.
  Camera_MoveTo_(camera_, kX, 100000, kZ);
  EXPECT_EQ(camera_->pelCamera->y, HeightAt(kX, kZ) - 64);
  ASSERT_NE(HeightAt(kX, kZ), HeightAt(kZ, kX));
  Camera_MoveTo_(camera_, -5, -100000, 0x3000000);
  EXPECT_EQ(Position(camera_), (std::vector<int32_t>{0, -100000, 0x1FFFFFF}));

  // An orbit looking up from below the target: lifted and aimed at the focus.
  const ObjectId thing = Thing(100, kX, 0, kZ);
  Camera_idSetTarget_(camera_, thing);
  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_ORBIT));
  camera_->distance = 5000;
  ASSERT_EQ(Camera_SetAngles_(camera_, -8000, 0, 0), 1);
  int32_t eye[3];
  PELGETWORLDPOSITION(camera_->pelCamera, eye);
  EXPECT_EQ(eye[1], HeightAt(eye[0], eye[2]) - 64);
  const int32_t target[3] = {kX, 0, kZ};
  uint16_t aim[3] = {0, 0, 0};
  PELALIGN(aim, eye, target);
  EXPECT_EQ(camera_->viewAngles[0], aim[0]);
  EXPECT_EQ(camera_->viewAngles[1], aim[1]);
  EXPECT_EQ(camera_->pelCamera->pitch, aim[0]);

  // Without the ground flag the camera stays below.
  camera_->cameraFlags &= static_cast<uint16_t>(~CAMERA_ABOVE_GROUND);
  ASSERT_EQ(Camera_SetAngles_(camera_, -8000, 0, 0), 1);
  EXPECT_GT(camera_->pelCamera->y, HeightAt(camera_->pelCamera->x, camera_->pelCamera->z));
}

TEST_F(CameraTest, TheChaseViewLooksAlongTheTargetFromBehind) {
  const ObjectId thing = Thing(100, kX, kAir, kZ, 16384);
  Camera_idSetTarget_(camera_, thing);
  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_CHASE));
  camera_->distance = 2000;
  ASSERT_EQ(Camera_SetAngles_(camera_, 0, 0, 0), 1);
  EXPECT_NEAR(camera_->pelCamera->yaw, 16384, 2);
  EXPECT_NEAR(static_cast<int16_t>(camera_->pelCamera->pitch), 0, 2);
  EXPECT_NEAR(camera_->pelCamera->x, kX - 2000, 2);  // the thing heads along +x
  EXPECT_NEAR(camera_->pelCamera->z, kZ, 2);
}

TEST_F(CameraTest, TheCockpitEyeIsTheJetsExactPositionTurnedWithTheJet) {
  const ObjectId jet = Jet(300, kX, kAir, kZ, 16384);
  JetOf(jet)->player.cockpitWorld[0] = kX + 7;  // the eye differs from the view record's position
  Camera_idSetTarget_(camera_, jet);
  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_COCKPIT));
  ASSERT_EQ(Camera_SetAngles_(camera_, 0, 0, 0), 1);
  EXPECT_EQ(Position(camera_), (std::vector<int32_t>{kX + 7, kAir, kZ}));
  EXPECT_NEAR(camera_->pelCamera->yaw, 16384, 2);

  // A glance: the eye moved by the scaled offset, looking a quarter turn
  // further round.
  PELROTATETO(&JetOf(jet)->player.view.object, 0, 0, 0);
  const GlancePreset glances[1] = {{0, {100, 0, 50}, {0, 16384, 0}}};
  Camera_SetGlanceTable_(camera_, glances, 1);
  Camera_SetGlanceScale_(camera_, 2.0);
  ASSERT_EQ(bCamera_SelectGlance_(camera_, 0), 1);
  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_GLANCE));
  EXPECT_EQ(Position(camera_), (std::vector<int32_t>{kX + 7 + 200, kAir, kZ + 100}));
  EXPECT_NEAR(camera_->pelCamera->yaw, 16384, 2);
}

// The library's matrix of a camera or object at these angles: its columns are
// the object's right, down and forward axes in the world.
std::vector<int32_t> Axes(const uint16_t* angles) {
  int32_t m[9];
  PELGENERATE3DMATRIX(m, angles);
  return std::vector<int32_t>(m, m + 9);
}

TEST_F(CameraTest, TheCockpitViewTurnsWithTheJetInEveryAttitudeAndLooksAroundInItsFrame) {
  const ObjectId jet = Jet(300, kX, kAir, kZ, 0);
  Camera_idSetTarget_(camera_, jet);
  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_COCKPIT));
  // Banked beyond a quarter turn, inverted, nose down: the camera keeps the
  // jet's attitude (to the library's table precision), so the jet's own model
  // stays where it was on the screen.
  const uint16_t attitudes[][3] = {{0xFDD6, 0xFC6D, 17452}, {977, 0xFBE3, 26031}, {0xF000, 20000, 0x8000},
                                   {6000, 0xC000, 0xE000}};
  for (const auto& a : attitudes) {
    PELROTATETO(&JetOf(jet)->player.view.object, a[0], a[1], a[2]);
    ASSERT_EQ(Camera_SetAngles_(camera_, 0, 0, 0), 1);
    const uint16_t seen[3] = {camera_->pelCamera->pitch, camera_->pelCamera->yaw, camera_->pelCamera->roll};
    const std::vector<int32_t> want = Axes(a), got = Axes(seen);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], want[i], 64) << a[2] << " element " << i;
  }
  // Looking a quarter turn to the right of a jet in a 90-degree bank: the
  // view runs along the jet's right wing (down to the ground), not round the
  // world's vertical.
  PELROTATETO(&JetOf(jet)->player.view.object, 0, 0, 0x4000);
  ASSERT_EQ(Camera_SetAngles_(camera_, 0, 0x4000, 0), 1);
  const uint16_t seen[3] = {camera_->pelCamera->pitch, camera_->pelCamera->yaw, camera_->pelCamera->roll};
  const uint16_t wing[3] = {0, 0, 0x4000};
  const std::vector<int32_t> jetAxes = Axes(wing), view = Axes(seen);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(view[3 * i + 2], jetAxes[3 * i], 40) << i;  // forward = the jet's right
}

// The library's sine table turns an angle by whole steps of 16 units, taken
// from the angle's top bits: the camera's roll is put on the nearest step, so
// that a jet a hair off level to either side is drawn level, and a larger
// bank is drawn no further from it than half a step.
TEST_F(CameraTest, TheCockpitViewsRollIsThatOfTheNearestStepOfTheLibrarysTable) {
  const ObjectId jet = Jet(300, kX, kAir, kZ, 0);
  Camera_idSetTarget_(camera_, jet);
  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_COCKPIT));
  const struct {
    uint16_t bank, drawn;
  } rows[] = {{0, 0}, {3, 0}, {0xFFFD, 0}, {7, 0}, {0xFFF9, 0}, {9, 16}, {0xFFF7, 0xFFF0}, {0x4004, 0x4000}};
  for (const auto& r : rows) {
    PELROTATETO(&JetOf(jet)->player.view.object, 0, 0, r.bank);
    ASSERT_EQ(Camera_SetAngles_(camera_, 0, 0, 0), 1);
    EXPECT_EQ(camera_->pelCamera->roll, r.drawn) << r.bank;
  }
}

TEST_F(CameraTest, TheFlybyKeepsItsAnchorUntilTheTargetIsFartherOutThanBothEnds) {
  // Speed 2000: the stretch is 1000 long along +z, the anchor beside its middle.
  const ObjectId thing = Thing(100, kX, kAir, kZ, 0, 2000);
  Camera_idSetTarget_(camera_, thing);
  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_FLYBY));
  const std::vector<int32_t> anchor(camera_->flybyAnchor, camera_->flybyAnchor + 3);
  EXPECT_EQ(anchor[0], kX);
  EXPECT_NEAR(anchor[2], kZ + 500, 1);
  const double rangeSq = camera_->flybyRangeSq;
  EXPECT_NEAR(rangeSq, 500.0 * 500.0, 1001.0);
  EXPECT_EQ(camera_->flybyAnchorAngles[1], 0xC000);  // a quarter turn off the track

  const int32_t reach = static_cast<int32_t>(std::sqrt(rangeSq));
  // Approaching, passing and leaving up to the range: the same anchor.
  for (int32_t z : {kZ + 200, anchor[2], anchor[2] + 300, anchor[2] + reach}) {
    PELMOVETO(&ObjectOf(thing), kX, kAir, z);
    ASSERT_EQ(Camera_Select_(camera_), 1);
    EXPECT_EQ(std::vector<int32_t>(camera_->flybyAnchor, camera_->flybyAnchor + 3), anchor) << z;
    // The camera watches the target from beside the anchor.
    const int32_t target[3] = {kX, kAir, z};
    uint16_t aim[3];
    PELALIGN(aim, &camera_->pelCamera->x, target);
    EXPECT_EQ(camera_->pelCamera->yaw, aim[1]);
  }
  PELMOVETO(&ObjectOf(thing), kX, kAir, anchor[2] + reach + 1);
  ASSERT_EQ(Camera_Select_(camera_), 1);
  EXPECT_NEAR(camera_->flybyAnchor[2], anchor[2] + reach + 1 + 500, 1);
}

TEST_F(CameraTest, TheTrailStartsAsAStraightLineBehindTheTarget) {
  const ObjectId thing = Thing(100, kX, kAir, kZ);
  Camera_idSetTarget_(camera_, thing);
  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_TRAIL));
  ASSERT_NE(camera_->trail, nullptr);
  for (uint32_t i = 1; i < camera_->trailLength; ++i) {
    EXPECT_EQ(camera_->trail[i].z, kZ - 1000 * static_cast<int32_t>(i)) << i;
    EXPECT_EQ(camera_->trail[i].distance, 1000u) << i;
  }
  // The camera sits its distance back along the line, looking along it.
  EXPECT_EQ(Position(camera_), (std::vector<int32_t>{kX, kAir, kZ - 2500}));
  EXPECT_EQ(camera_->pelCamera->yaw, 0);
  EXPECT_EQ(camera_->pelCamera->pitch, 0);

  // Moves of less than 100 are not recorded; a longer one starts a new point.
  PELMOVETO(&ObjectOf(thing), kX, kAir, kZ + 99);
  Camera_Update_(camera_, 10);
  EXPECT_EQ(camera_->trailIndex, 0);
  PELMOVETO(&ObjectOf(thing), kX, kAir, kZ + 150);
  Camera_Update_(camera_, 10);
  EXPECT_EQ(camera_->trailIndex, static_cast<int32_t>(camera_->trailLength) - 1);
  EXPECT_EQ(camera_->trail[camera_->trailIndex].z, kZ + 150);
  EXPECT_EQ(camera_->trail[0].distance, 150u);

  // Leaving the trail frees it.
  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_ORBIT));
  EXPECT_EQ(camera_->trail, nullptr);
}

TEST_F(CameraTest, TheSlowOrbitTurnsAFullCircleIn328Frames) {
  const ObjectId thing = Thing(100, kX, kAir, kZ);
  Camera_idSetTarget_(camera_, thing);
  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_SLOW_ORBIT));
  const int32_t target[3] = {kX, kAir, kZ};
  // The turn measured as the bearing from the target to the camera.
  auto bearing = [&] {
    uint16_t a[3];
    PELALIGN(a, target, &camera_->pelCamera->x);
    return a[1];
  };
  uint16_t last = bearing();
  uint32_t turned = 0;
  int frames = 0;
  while (turned < 65536 && frames < 1000) {
    Camera_Update_(camera_, 16);
    const uint16_t now = bearing();
    turned += static_cast<uint16_t>(now - last);
    last = now;
    ++frames;
    EXPECT_NEAR(dVectorDistance_(target, &camera_->pelCamera->x), camera_->distance, 2.0);
  }
  EXPECT_EQ(frames, 328);

  // A lost target leaves the orbit turning about its last place.
  OM_DestroyObject_(thing);
  Camera_Update_(camera_, 16);
  EXPECT_NEAR(dVectorDistance_(target, &camera_->pelCamera->x), camera_->distance, 2.0);
}

}  // namespace
