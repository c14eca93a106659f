/*
 * Drives the camera's public operations on the fixture's camera_ and then reads both their return
 * values and the camera's own fields. Thing and Jet place objects in the world, and their ids are
 * what the camera follows. The tests rely on camera_ starting in the fixed mode, so each one
 * selects a mode before checking what depends on it. Several write fields such as distance or
 * cameraFlags directly, to set up a state without going through the operation that would normally
 * produce it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/view/view_fixture.h"

namespace {

using viewtest::CameraTest;

TEST_F(CameraTest, ZoomStepsByAThirtySecondAndStopsAtTheTargetsSizeAndTheFarLimit) {
  const ObjectId thing = Thing(300, 1 << 20, -5000, 1 << 20);
  Camera_idSetTarget_(camera_, thing);
  ASSERT_EQ(camera_->targetExtent, 1200u);
  EXPECT_EQ(uiCamera_ZoomIn_(camera_), 2422u);  // 2500 - 2500 / 32
  uint32_t distance = 0;
  // At a thirty-second a step, about 23 steps in reach 1200 and about 121 steps out reach 50000.
  // Both loops run well past that, so the last value shows that the limit holds and is not merely
  // passed.
  for (int i = 0; i < 100; ++i) distance = uiCamera_ZoomIn_(camera_);
  EXPECT_EQ(distance, 1200u);
  for (int i = 0; i < 200; ++i) distance = uiCamera_ZoomOut_(camera_);
  EXPECT_EQ(distance, 50000u);
  EXPECT_EQ(uiCamera_ZoomIn_(nullptr), 0u);
}

TEST_F(CameraTest, FollowingSetsTheSmallestDistanceFromTheTargetsSize) {
  struct Row {
    bool jet;
    int32_t size;
    uint32_t distanceBefore, extent, distance, maxDistance;
  };
  // The extent is four times the size for a thing (300 gives 1200) and the size itself for a jet.
  // The distance is raised to the extent when it is smaller and is otherwise kept. In the last row
  // the extent 80000 exceeds the limit 50000, and the new limit is 4 x 80000 + 1 = 320001.
  const Row rows[] = {
      {false, 300, 500, 1200, 1200, 50000},      // things are looked at from four times their size
      {false, 300, 2500, 1200, 2500, 50000},     // a farther camera stays where it is
      {true, 300, 100, 300, 300, 50000},         // player aircraft from their own size
      {false, 20000, 500, 80000, 80000, 320001},  // larger than the far limit: the limit moves out
  };
  for (const Row& r : rows) {
    const ObjectId id = r.jet ? Jet(r.size, 1 << 20, -5000, 1 << 20) : Thing(r.size, 1 << 20, -5000, 1 << 20);
    // Both fields are reset for each row because following an object can change them; the target
    // alone carries over, which lets the return value be checked against the previous one.
    camera_->distance = r.distanceBefore;
    camera_->maxDistance = 50000;
    const ObjectId previous = camera_->targetId;
    EXPECT_EQ(Camera_idSetTarget_(camera_, id), previous);
    EXPECT_EQ(Camera_idGetTarget_(camera_), id);
    EXPECT_EQ(camera_->targetExtent, r.extent) << r.size;
    EXPECT_EQ(camera_->distance, r.distance) << r.size;
    EXPECT_EQ(camera_->maxDistance, r.maxDistance) << r.size;
  }

  // A dead object changes nothing.
  const ObjectId followed = camera_->targetId;
  const ObjectId dead = Thing(50, 0, 0, 0);
  OM_DestroyObject_(dead);
  // A refusal returns OM_NO_OBJECT, not the id still being followed, so this result does not mean
  // that the camera has lost its target.
  EXPECT_EQ(Camera_idSetTarget_(camera_, dead), OM_NO_OBJECT);
  EXPECT_EQ(camera_->targetId, followed);
}

TEST_F(CameraTest, TheOrbitAndFixedSettingsComeBackAfterAnotherMode) {
  const ObjectId thing = Thing(100, 1 << 20, -5000, 1 << 20);
  // This must come before the orbit is selected, since the pose is checked again at the end as the
  // one the fixed camera returns to.
  Camera_MoveTo_(camera_, 300000, -20000, 400000);
  Camera_idSetTarget_(camera_, thing);
  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_ORBIT));
  EXPECT_EQ(Camera_MoveTo_(camera_, 1, 2, 3), 0);  // only the fixed camera moves
  Camera_SetAngles_(camera_, 1000, 2000, 0);
  Camera_SetFocusOffset_(camera_, 10, 20, 30);
  camera_->distance = 3333;

  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_COCKPIT));
  const uint16_t zero[3] = {0, 0, 0};
  EXPECT_EQ(0, std::memcmp(camera_->viewAngles, zero, sizeof zero));
  // Overwrites the orbit's distance while in the cockpit, so the 3333 found afterwards can only
  // come from settings kept when the orbit was left.
  camera_->distance = 9000;
  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_ORBIT));
  EXPECT_EQ(camera_->viewAngles[0], 1000);
  EXPECT_EQ(camera_->viewAngles[1], 2000);
  EXPECT_EQ(camera_->distance, 3333u);
  EXPECT_EQ(camera_->focusOffset[2], 30);
  EXPECT_TRUE(camera_->cameraFlags & CAMERA_MODE_FLAG);

  // The fixed camera's pose was kept when the orbit began.
  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_FIXED));
  EXPECT_EQ(Position(camera_), (std::vector<int32_t>{300000, -20000, 400000}));
  EXPECT_EQ(bCamera_SelectMode_(camera_, CAMERA_FIXED), 1);  // the current mode again
}

TEST_F(CameraTest, AFailedSetUpKeepsTheOldMode) {
  // No glance chosen, and no followed object for the trail and the fly-by.
  for (int mode : {CAMERA_GLANCE, CAMERA_TRAIL, CAMERA_FLYBY}) {
    EXPECT_EQ(bCamera_SelectMode_(camera_, mode), 0) << mode;
    EXPECT_EQ(camera_->mode, CAMERA_FIXED) << mode;
  }
  EXPECT_EQ(camera_->trail, nullptr);
  EXPECT_EQ(bCamera_SelectMode_(nullptr, CAMERA_ORBIT), 0);
}

TEST_F(CameraTest, TheCockpitViewLimitNarrowsThePitchAsTheHeadingTurns) {
  struct Row {
    uint16_t flags;
    int32_t heading, pitch;
    int16_t wantHeading, wantPitch;
  };
  constexpr uint16_t kLimited = CAMERA_IN_COCKPIT | CAMERA_VIEW_LIMIT;
  // The expected pitches fit a cosine that reaches zero at heading 16000, not at the true quarter
  // turn of 16384. Heading 8000 is then exactly halfway: 9000 x 0.7071 = 6363.96, cut to 6363.
  const Row rows[] = {
      {kLimited, 16000, 5000, 16000, 0},     // looking sideways: level only
      {kLimited, 0, 12000, 0, 9000},         // looking ahead: up to 9000
      {kLimited, 0, -12000, 0, -9000},
      {kLimited, 8000, 9000, 8000, 6363},    // 9000 x cos(45 degrees)
      {kLimited, 20000, 0, 16000, 0},        // the heading stops at a quarter turn less a little
      {kLimited, -20000, 0, -16000, 0},
      {CAMERA_IN_COCKPIT, 20000, 12000, 20000, 12000},  // no limit without the view limit flag
  };
  for (const Row& r : rows) {
    camera_->cameraFlags = r.flags;
    // The angles are added to, so they start from zero for each row.
    std::memset(camera_->viewAngles, 0, sizeof camera_->viewAngles);
    Camera_AddAngles_(camera_, r.pitch, r.heading, 0);
    uint16_t angles[3];
    ASSERT_TRUE(bCamera_GetAngles_(camera_, angles));
    // Angles are stored unsigned: a heading of -16000 is held as 49536, and the cast brings the
    // sign back.
    EXPECT_EQ(static_cast<int16_t>(angles[1]), r.wantHeading) << r.heading << " " << r.pitch;
    EXPECT_EQ(static_cast<int16_t>(angles[0]), r.wantPitch) << r.heading << " " << r.pitch;
  }
  Camera_SetViewLimit_(camera_, 1);
  EXPECT_TRUE(camera_->cameraFlags & CAMERA_VIEW_LIMIT);
  Camera_SetViewLimit_(camera_, 0);
  EXPECT_FALSE(camera_->cameraFlags & CAMERA_VIEW_LIMIT);
  EXPECT_EQ(bCamera_GetAngles_(camera_, nullptr), 0);
}

TEST_F(CameraTest, TheListenerHearsTheFollowedObjectsSpeedExceptFromFixedPlaces) {
  const ObjectId thing = Thing(100, 1 << 20, -5000, 1 << 20, 0, 700);
  Camera_idSetTarget_(camera_, thing);
  EXPECT_EQ(iCamera_ListenerSpeed_(camera_), 0);  // fixed camera
  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_ORBIT));
  EXPECT_EQ(iCamera_ListenerSpeed_(camera_), 700);
  EXPECT_EQ(p_Camera_ListenerMatrix_(camera_), PELGETWORLDMATRIX(&ObjectOf(thing)));
  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_FLYBY));
  EXPECT_EQ(iCamera_ListenerSpeed_(camera_), 0);
  EXPECT_EQ(p_Camera_ListenerMatrix_(camera_), camera_->listenerMatrix);
  EXPECT_EQ(camera_->listenerMatrix[0], 32767);
  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_FREE));
  camera_->freeCameraSpeed = 2.5;
  // The free camera's own speed counts here, scaled by 100: 2.5 gives 250. The followed object's
  // 700 plays no part.
  EXPECT_EQ(iCamera_ListenerSpeed_(camera_), 250);
  ASSERT_TRUE(bCamera_SelectMode_(camera_, CAMERA_ORBIT));
  // The camera is still in orbit and followed this object, so the zero comes from the object being
  // gone and not from the mode.
  OM_DestroyObject_(thing);
  EXPECT_EQ(iCamera_ListenerSpeed_(camera_), 0);
}

TEST_F(CameraTest, GlancesAreChosenFromTheGivenTable) {
  const GlancePreset table[2] = {{0, {0, 0, 0}, {0, 0, 0}}, {0, {100, 0, 0}, {0, 16384, 0}}};
  EXPECT_EQ(bCamera_SelectGlance_(camera_, 0), 0);  // no table yet
  Camera_SetGlanceTable_(camera_, table, 2);
  EXPECT_EQ(bCamera_SelectGlance_(camera_, 2), 0);
  EXPECT_EQ(bCamera_SelectGlance_(camera_, -1), 0);
  EXPECT_EQ(bCamera_SelectGlance_(camera_, 1), 1);
  // The chosen glance points into the caller's table, so the table has to outlive its use by the
  // camera.
  EXPECT_EQ(camera_->currentGlance, &table[1]);
  // Passing no table overrides the count of 5 with 0 and drops the current glance, which would
  // otherwise still point into the old table. The old table is returned.
  EXPECT_EQ(Camera_SetGlanceTable_(camera_, nullptr, 5), table);
  EXPECT_EQ(camera_->glanceCount, 0u);
  EXPECT_EQ(camera_->currentGlance, nullptr);
}

}  // namespace
