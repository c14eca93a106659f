/*
 * These tests drive a TargetingSystem through its own functions and read the result straight from
 * its fields. Contacts are spawned as real game objects, placed by writing their coordinates, and
 * offered to targetScanHit_, which files them in a unit's track array. targetUpdate_ then works on
 * those arrays: it chooses the target, sets the tracking and lock flags and fills ownLock. A lock
 * also reaches the contact as a RadarLockOnMe message, which a recording handler stores for the
 * test. Scanning therefore has to come before the update, and the jet's pose before both.
 */
#include "engine/player/targeting/targeting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/objects/objects_fixture.h"

namespace {

struct ContactData {
  GameObject3D* object;
};

// What the contacts' RadarLockOnMe handlers were sent: (contact, record).
std::vector<std::pair<ObjectId, LockRecord*>> radarCalls;

// Stores the address of the record and not its contents, so a test can check that the contact was
// handed the system's own record. OM_MyId names the object that is handling the message.
OM_Word RecordRadar(OM_Word record, OM_Word, OM_Word, OM_Word) {
  radarCalls.emplace_back(OM_MyId, reinterpret_cast<LockRecord*>(record));
  return 0;
}

ObjectClass contactClass = {.name = "Contact", .size = sizeof(ContactData), .flags = 0, .init = [] {
                              OM_InitFunctionTable_(&contactClass);
                              contactClass.handlers[OMSlot::Get3DObject] = classGetObject3D_;
                              contactClass.handlers[OMSlot::GetMain3DObject] = classGetMainObject_;
                              contactClass.handlers[OMSlot::RadarLockOnMe] = RecordRadar;
                            }};

constexpr double kDegree = 3.14159265358979 / 180;

// A jet at the origin, level and heading along +z, with the start
// configuration its set-up gives: every unit active with a 32-entry array,
// scan 180, track 3, snap 2, wide snap 16 and boresight 3 degrees.
class TargetingTest : public omtest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    // The list outlives a single test, so calls left by an earlier one would otherwise satisfy the
    // checks here.
    radarCalls.clear();
    contactClass_ = OM_CreateClass_(&contactClass);
    jet_ = Spawn(contactClass_);
    targetInit_(&s_, jet_);
    s_.systemFlags = TARGETING_ACTIVE;
    s_.radarRange = 926000.0;
    // The range and its square are separate fields; a test that changes one has to change the
    // other.
    s_.radarRangeSq = s_.radarRange * s_.radarRange;
    const double zero = 0;
    for (int u = 0; u < TARGET_UNITS; ++u) {
      targetUnitSetCursor_(&s_, u, &zero, &zero);
      targetUnitSetTrackArray_(&s_, u, TARGET_TRACKS, tracks_[u]);
      // Cone setters take the full angle in degrees and store half of it in radians with its
      // cosine: 180 gives a half of 1.5708 and a cosine of 0, 3 gives 0.02618 and 0.99966.
      targetUnitSetScanCone_(&s_, u, 180);
      targetUnitSetTrackCone_(&s_, u, 3);
      targetUnitSetSnapCone_(&s_, u, 2);
      targetUnitSetWideSnapCone_(&s_, u, 16);
      targetUnitSetSlewRate_(&s_, u, 3);
      s_.units[u].unitFlags = UNIT_ACTIVE;
    }
    targetSetBoresightCone_(&s_, 3);
    targetClearTrackSlots_(&s_);
    const int32_t at[3] = {0, 0, 0};
    const int16_t level[3] = {0, 0, 0};
    targetSetPose_(&s_, at, level);
  }

  // A contact of a kind and side at a world position (y down).
  ObjectId Contact(uint8_t kind, int32_t x, int32_t y, int32_t z, uint8_t side = 1) {
    const ObjectId id = Spawn(contactClass_);
    GameObject3D* o = static_cast<ContactData*>(DataOf(id))->object;
    o->kind = kind;
    o->side = side;
    o->object.x = x;
    o->object.y = y;
    o->object.z = z;
    return id;
  }
  GameObject3D* Object(ObjectId id) { return static_cast<ContactData*>(DataOf(id))->object; }
  void Scan(ObjectId id) { targetScanHit_(&s_, Object(id)); }
  // A point `degrees` off the nose to the right at distance d.
  static std::pair<int32_t, int32_t> OffNose(double degrees, double d) {
    // Both parts are truncated towards zero, so the point lies slightly nearer than d: 20 degrees
    // at 30000 gives x 10260 and z 28190.
    return {static_cast<int32_t>(std::sin(degrees * kDegree) * d), static_cast<int32_t>(std::cos(degrees * kDegree) * d)};
  }

  TargetingSystem s_{};
  // One row for each unit. The fixture owns the storage and the units only point to it, so tests
  // may read a track through either.
  TrackEntry tracks_[TARGET_UNITS][TARGET_TRACKS]{};
  uint16_t contactClass_ = 0;
  ObjectId jet_ = 0;
};

TEST_F(TargetingTest, SettersClampCursorsAndStoreCones) {
  const double x = 1.5, y = -2.0, a = 0.25, b = -0.75;
  targetUnitSetCursor_(&s_, 0, &x, &y);
  EXPECT_EQ(s_.units[0].cursorX, 1.0);
  EXPECT_EQ(s_.units[0].cursorY, -1.0);
  targetUnitSetCursor_(&s_, 0, &a, &b);
  EXPECT_EQ(s_.units[0].cursorX, 0.25);
  EXPECT_EQ(s_.units[0].cursorY, -0.75);
  EXPECT_NEAR(s_.units[0].scanCone.half, 1.5707963267949, 1e-13);
  EXPECT_NEAR(s_.units[0].scanCone.cosine, 0.0, 1e-14);
  EXPECT_NEAR(s_.units[0].trackCone.half, 0.026179938779915, 1e-15);
  EXPECT_NEAR(s_.units[0].trackCone.cosine, 0.99965732497556, 1e-14);
  // A false count, to show that handing over an array empties the unit and forgets its farthest
  // entry (-1).
  s_.units[0].trackCount = 5;
  targetUnitSetTrackArray_(&s_, 0, TARGET_TRACKS, tracks_[0]);
  EXPECT_EQ(s_.units[0].trackCount, 0);
  EXPECT_EQ(s_.units[0].farthestTrack, -1);
  for (const PaintSlot& slot : s_.paintSlots) EXPECT_EQ(slot.id, 0xFFFFu);
  EXPECT_EQ(s_.ownLock.owner, jet_);
  EXPECT_EQ(s_.ownLock.target, 0xFFFF);
}

TEST_F(TargetingTest, ScannedObjectsGoToTheirUnit) {
  Scan(Contact(5, 0, -400, 50000));    // helicopter 400 above the ground: surface unit
  Scan(Contact(5, 0, -600, 50000));    // 600 above: air unit
  Scan(Contact(1, 0, 0, 60000));       // ship
  Scan(Contact(3, 0, 0, 60000));       // a kind no unit takes
  Scan(Contact(4, 0, -9000, 2000000)); // beyond the radar range
  // The helicopter at 400 and the ship. The other helicopter goes to unit 1, and the last contact
  // is refused because 2000000 exceeds the range of 926000.
  EXPECT_EQ(s_.units[0].trackCount, 2);
  EXPECT_EQ(s_.units[1].trackCount, 1);

  // A missile is listed but never targetable.
  const ObjectId missile = Contact(7, 0, -5000, 10000);
  Scan(missile);
  ASSERT_EQ(s_.units[1].trackCount, 2);
  EXPECT_EQ(s_.units[1].trackArray[1].flags & TRACK_TARGETABLE, 0);
}

TEST_F(TargetingTest, AFullArrayKeepsTheNearest) {
  for (int i = 0; i < TARGET_TRACKS; ++i) Scan(Contact(1, 0, 0, 10000 + 1000 * i));
  ASSERT_EQ(s_.units[0].trackCount, TARGET_TRACKS);
  // Still within the radar range, so it is refused only because the 32 entries, at 10000 to 41000,
  // are all nearer.
  const ObjectId farther = Contact(1, 0, 0, 900000);
  Scan(farther);
  for (const TrackEntry& e : tracks_[0]) EXPECT_NE(e.id, farther);
  const ObjectId nearer = Contact(1, 0, 0, 500);
  Scan(nearer);
  EXPECT_EQ(tracks_[0][TARGET_TRACKS - 1].id, nearer) << "the farthest was the last";
  // The replaced entry was the farthest, so its remembered index no longer holds.
  EXPECT_EQ(s_.units[0].farthestTrack, -1);
}

TEST_F(TargetingTest, ChoosingTargets) {
  // Two aircraft in view at the jet's height: the farther one inside the
  // boresight cone wins.
  const int32_t at[3] = {0, -5000, 0};
  const int16_t level[3] = {0, 0, 0};
  targetSetPose_(&s_, at, level);
  const auto [x, z] = OffNose(20, 30000);
  const ObjectId near = Contact(4, x, -5000, z);
  const ObjectId far = Contact(4, 0, -5000, 90000);
  const ObjectId missile = Contact(7, 0, -5000, 20000);
  const ObjectId friendAhead = Contact(4, 0, -5000, 10000, 0);
  for (ObjectId id : {near, far, missile, friendAhead}) Scan(id);
  targetUpdate_(&s_, 40, 1000);
  SensorUnit& air = s_.units[1];
  EXPECT_EQ(air.targetId, far);
  EXPECT_TRUE(air.unitFlags & UNIT_ACQUIRED);

  // A cycle request steps to the next in view and wraps.
  air.unitFlags |= 1u << UNIT_CYCLE_SHIFT;
  targetUpdate_(&s_, 40, 1040);
  EXPECT_EQ(air.targetId, near);
  EXPECT_EQ(air.unitFlags & UNIT_CYCLE, 0u);
  air.unitFlags |= 3u << UNIT_CYCLE_SHIFT;  // -1: back
  targetUpdate_(&s_, 40, 1080);
  EXPECT_EQ(air.targetId, far);

  // Friendly targets only while the system allows them.
  s_.systemFlags |= TARGETING_FRIENDLY;
  // Without a current target the update chooses afresh. The friend at 10000 and the far aircraft
  // at 90000 are both straight ahead, and the friend wins.
  air.targetId = 0xFFFF;
  targetUpdate_(&s_, 40, 1120);
  EXPECT_EQ(air.targetId, friendAhead);
  EXPECT_NE(air.targetId, missile);
}

TEST_F(TargetingTest, OneInViewDropsTheCycleRequest) {
  // About 9.5 degrees above the nose, outside the boresight cone, yet chosen as the only
  // candidate.
  const ObjectId only = Contact(4, 0, -5000, 30000);
  Scan(only);
  targetUpdate_(&s_, 40, 0);
  s_.units[1].unitFlags |= 1u << UNIT_CYCLE_SHIFT;
  targetUpdate_(&s_, 40, 40);
  EXPECT_EQ(s_.units[1].targetId, only);
  EXPECT_EQ(s_.units[1].unitFlags & UNIT_CYCLE, 0u);
}

TEST_F(TargetingTest, TrackingAndLocking) {
  // 2 degrees off the nose: acquired, not tracked.
  auto [x2, z2] = OffNose(2, 50000);
  const ObjectId wide = Contact(4, x2, -5000, z2);
  Scan(wide);
  targetUpdate_(&s_, 40, 0);
  EXPECT_EQ(s_.units[1].targetId, wide);
  EXPECT_FALSE(s_.units[1].unitFlags & UNIT_TRACKING);

  // Within 1.5 degrees it is tracked; within the snap cone it locks.
  auto [x1, z1] = OffNose(1, 50000);
  // The contact is moved without a new scan: the update takes the position from the object itself.
  Object(wide)->object.x = x1;
  Object(wide)->object.z = z1;
  // The jet is at y 0. Left at -5000, the contact would stand about 5.7 degrees above the nose,
  // outside the track cone whatever its x and z.
  Object(wide)->object.y = 0;
  targetUpdate_(&s_, 40, 40);
  EXPECT_TRUE(s_.units[1].unitFlags & UNIT_TRACKING);
  // Truncation to x 872 and z 49992 makes the angle about 0.9993 degrees, just under half of the
  // snap cone's 2.
  EXPECT_TRUE(s_.units[1].unitFlags & UNIT_LOCKED) << "1 degree is inside the 2-degree snap cone";
  EXPECT_EQ(s_.ownLock.target, wide);
  EXPECT_EQ(s_.ownLock.priority, 1);
  // Asserted, because back() on an empty vector is undefined.
  ASSERT_FALSE(radarCalls.empty());
  EXPECT_EQ(radarCalls.back(), std::make_pair(wide, &s_.ownLock));

  targetReleaseLock_(&s_);
  EXPECT_EQ(s_.ownLock.target, 0xFFFF);
  EXPECT_EQ(radarCalls.back().second, &s_.ownLock);
  EXPECT_EQ(s_.ownLock.priority, 0);
}

TEST_F(TargetingTest, PaintsAndLocksOnTheJet) {
  std::vector<ObjectId> emitters;
  // One emitter more than there are slots; with 16 slots the extra one has index 16.
  for (int i = 0; i < TARGET_PAINT_SLOTS + 1; ++i) emitters.push_back(Contact(2, 1000 * i, 0, 20000));
  for (int i = 0; i < TARGET_PAINT_SLOTS; ++i) targetPainted_(&s_, emitters[i], 1000 + i);
  targetPainted_(&s_, emitters[16], 2000);
  for (const PaintSlot& slot : s_.paintSlots) EXPECT_NE(slot.id, emitters[16]) << "all slots fresh";
  // At 5001 the first slot, painted at 1000, is 4001 old, while the others, painted from 1001 on,
  // are at most 4000 old and stay.
  targetPainted_(&s_, emitters[16], 1000 + 4001);
  EXPECT_EQ(s_.paintSlots[0].id, emitters[16]) << "the oldest slot has expired";

  // A lock on the jet joins the third unit with its record; level 0 leaves.
  LockRecord lock{emitters[3], jet_, 2, 1, nullptr};
  targetLockedOn_(&s_, &lock);
  targetRebuildThreats_(&s_, 1000 + 4001);
  bool found = false;
  for (int32_t i = 0; i < s_.units[2].trackCount; ++i)
    if (tracks_[2][i].id == emitters[3]) {
      found = true;
      EXPECT_EQ(tracks_[2][i].lock, &lock);
      EXPECT_TRUE(tracks_[2][i].flags & TRACK_TARGETABLE) << "ground units may be targeted";
    }
  // Without this check the test would pass when the emitter is missing, since the checks in the
  // loop would not run.
  EXPECT_TRUE(found);
  lock.priority = 0;
  targetLockedOn_(&s_, &lock);
  EXPECT_EQ(s_.locksOnMe, nullptr);
}

TEST_F(TargetingTest, CueWithoutATargetLooksAhead) {
  const int32_t at[3] = {1000, -2000, 3000};
  const int16_t level[3] = {0, 0, 0};
  // A leftover value, to show that a cue without a target resets it.
  s_.cueClosure = 55;
  targetUpdateCue_(&s_, at, level, 40);
  EXPECT_EQ(s_.cueRange, 0);
  EXPECT_EQ(s_.cueClosure, 0);
  EXPECT_NEAR(s_.cuePoint[0], 1000, 1e-9);
  // The cue point has y upwards, so the world's -2000 becomes 2000; z is 10000 ahead of 3000.
  EXPECT_NEAR(s_.cuePoint[1], 2000, 1e-9);
  EXPECT_NEAR(s_.cuePoint[2], 13000, 1e-9);

  const ObjectId target = Contact(4, 1000, -2000, 43000);
  Scan(target);
  targetUpdate_(&s_, 40, 0);
  targetUpdateCue_(&s_, at, level, 40);
  // Measured from the pose passed to the cue, 43000 - 3000, and not from the system's own pose at
  // the origin.
  EXPECT_NEAR(s_.cueRange, 40000, 1e-9);
  EXPECT_EQ(s_.cueTargetPosition[2], 43000);
  // The second call finds the same range as the first, so the closure is 0. The first followed a
  // range of 0.
  targetUpdateCue_(&s_, at, level, 40);
  EXPECT_EQ(s_.cueClosure, 0);
}

TEST_F(TargetingTest, DumpPrintsTheSystemAndTheAirUnit) {
  s_.systemFlags = TARGETING_ACTIVE | TARGETING_FRIENDLY;
  const int32_t at[3] = {1, -2, 3};
  const int16_t angles[3] = {4, -5, 6};
  targetSetPose_(&s_, at, angles);
  s_.sensorTeam = 2;
  s_.units[1].unitFlags = UNIT_ACTIVE | UNIT_ACQUIRED | UNIT_LOCKED;
  // No object has to exist under this id; the dump only prints the number.
  s_.units[1].targetId = 77;
  s_.units[1].targetRange = 1.5;
  ::testing::internal::CaptureStdout();
  targetDumpSystem_(&s_);
  // The text is compared byte for byte, spelling and spaces included. The range comes from the
  // set-up, and the heading is the zero of the value-initialised system.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Targetting(System):\n"
            "  Active:          1\n"
            "  Damaged:         0\n"
            "  Target Friendly: 1\n"
            "  Pos:   1, -2, 3\n"
            "  Ang:   4, -5, 6\n"
            "  Team:  2\n"
            "  Range: 926000.000000\n"
            "Unit(Air):\n"
            "  Active:              1\n"
            "  Manual Designation:  0\n"
            "  Manual Select:       0\n"
            "  Target Acuired:      1\n"
            "  Target Visible:      0\n"
            "  Target Tracking:     0\n"
            "  Target Locked:       1\n"
            "  Target ID:           77\n"
            "  Target Range:        1.500000\n"
            "  Target Heading(rel): 0.000000\n");
}

}  // namespace
