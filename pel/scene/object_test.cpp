/*
 * Exercises scene objects through the public calls, from creation and loading through attachment,
 * movement and queries to destruction. Most cases build small object trees, change them and
 * compare the records directly with expected fields. Recorder serves as a caller-supplied kind, so
 * tests can see which arguments and destroy calls reach a kind's functions. Its state is static
 * and shared, so tests that use it reset it first. Ownership is checked by comparing block counts
 * in the scene area before and after, and by reading the lock count of shared shapes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "pel/scene/scene_fixture.h"
#include "testing/temp_dir.h"

namespace {

using scenetest::ShapeBlock;
using scenetest::ShapeObject;

class ObjectTest : public scenetest::SceneTest {};

// Differences wrap at a full turn of 65536 and are then read as signed, so 2 against 65534 gives 4
// rather than -65532. This keeps tolerances valid across zero.
int AngleDiff(uint16_t a, uint16_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a - b)); }

// A caller's kind row that records what the library hands it.
struct Recorder {
  // Kind functions are plain pointers without a context argument, so the records have to be
  // static. They outlive a single test, hence Reset.
  static inline std::vector<int32_t> arguments;
  static inline std::vector<std::string> names;
  static inline std::vector<pelObject*> destroyed;
  // What the create functions return; setting it to 0 makes creation fail.
  static inline int32_t result = 1;
  static void Reset() {
    arguments.clear();
    names.clear();
    destroyed.clear();
    result = 1;
  }
  // Reads through the pointer to the list, so the second call continues where the first stopped
  // and the values are stored in call order.
  static int32_t TakeTwo(pelObject*, va_list* args) {
    arguments.push_back(va_arg(*args, int32_t));
    arguments.push_back(va_arg(*args, int32_t));
    return result;
  }
  static int32_t TakeName(pelObject*, va_list* args) {
    names.emplace_back(va_arg(*args, const char*));
    return result;
  }
  static void Destroy(pelObject* object) { destroyed.push_back(object); }
};

TEST_F(ObjectTest, CreationSetsKindOwnerAndRow) {
  pelObject* camera = _pelCreateObject(nullptr, PEL_KIND_CAMERA, 100000, 100, 100);
  ASSERT_NE(camera, nullptr);
  // Only the kind number is set: the library allocated this record, so the caller-owned bit is
  // clear.
  EXPECT_EQ(camera->flags, PEL_KIND_CAMERA);
  EXPECT_EQ(camera->internal->kind, &pelKindTable[PEL_KIND_CAMERA]);
  EXPECT_EQ(pelMemAreaOf(camera), PEL_AREA_SCENE);
  EXPECT_EQ(pelMemAreaOf(camera->internal), PEL_AREA_SCENE);

  pelObject* dummy = _pelAllocObject();
  EXPECT_EQ(dummy->flags, 0);
  EXPECT_EQ(dummy->internal->kind, &pelKindTable[PEL_KIND_DUMMY]);

  // A caller's fresh record becomes caller-owned and keeps that bit and its
  // internal record when it is made again; every other flag bit is cleared.
  pelObject record{};
  ASSERT_EQ(_pelCreateObject(&record, PEL_KIND_DUMMY), &record);
  EXPECT_EQ(record.flags, PEL_OBJECT_CALLER_OWNED);
  pelObjectInternal* internal = record.internal;
  // Puts draw bits into the flags so that the next creation has something to clear.
  _pelSetRenderMethod(&record, 0x80E0);
  // The bare form is used because the full shape create would read a file name, and none is passed
  // here.
  ASSERT_EQ(_pelCreateObject(&record, PEL_KIND_SHAPE | PEL_KIND_BARE), &record);
  EXPECT_EQ(record.flags, 0x10 | PEL_KIND_SHAPE);
  EXPECT_EQ(record.internal, internal);
  EXPECT_EQ(record.internal->kind, &pelKindTable[PEL_KIND_SHAPE]);

  // Initialising alone leaves the flags and gives no row.
  pelObject plain{};
  // Set by hand before initialising, to show that the call neither clears these bits nor adds the
  // caller-owned one.
  plain.flags = 0x8020;
  ASSERT_EQ(_pelInitObject(&plain), &plain);
  EXPECT_EQ(plain.flags, 0x8020);
  EXPECT_EQ(plain.internal->kind, nullptr);
  EXPECT_EQ(_pelGetMaxExtent(&plain), 0);
  EXPECT_EQ(_pelGetShapeInfo(&plain), nullptr);

  // The two records need different calls. The first carries the caller-owned bit, so destroying it
  // spares the stack record. The second has flags 0x8020, where bit 0x10 is clear, and destroying
  // it would try to free stack memory; _pelFreeObject leaves the record alone.
  _pelDestroyObject(&record);
  _pelFreeObject(&plain);
}

TEST_F(ObjectTest, ExtraBytesFollowEveryAllocatedRecord) {
  // Rounded up to whole words: (5 + 3) & ~3 is 8.
  _pelSetObjectExtra(5);
  EXPECT_EQ(pelState.objectExtra, 8u);
  pelObject* object = _pelAllocObject();
  ASSERT_EQ(pelHeaderOf(object)->requestedSize, sizeof(pelObject) + 8);
  // One past the record is the first extra byte.
  const auto* extra = reinterpret_cast<const uint8_t*>(object + 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(extra[i], 0) << i;
}

TEST_F(ObjectTest, CallerKindGetsItsRowAndTheArgumentsAfterIt) {
  Recorder::Reset();
  pelKindFunctions row{};
  row.create = Recorder::TakeTwo;
  // The row comes first and is consumed by the library, so the create function should see only 7
  // and -9.
  pelObject* object = _pelCreateObject(nullptr, PEL_KIND_CALLER, &row, 7, -9);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->flags, PEL_KIND_CALLER);
  EXPECT_EQ(object->internal->kind, &row);
  EXPECT_EQ(Recorder::arguments, (std::vector<int32_t>{7, -9}));

  // Bit 31 of the kind selects the bare create; without one the object is
  // returned as it is.
  Recorder::arguments.clear();
  // The row has a create function but no bare one. Empty arguments show that the full create is
  // not used as a substitute.
  EXPECT_NE(_pelCreateObject(nullptr, PEL_KIND_CALLER | PEL_KIND_BARE, &row, 1, 2), nullptr);
  EXPECT_TRUE(Recorder::arguments.empty());
  row.bareCreate = Recorder::TakeTwo;
  EXPECT_NE(_pelCreateObject(nullptr, PEL_KIND_CALLER | PEL_KIND_BARE, &row, 3, 4), nullptr);
  EXPECT_EQ(Recorder::arguments, (std::vector<int32_t>{3, 4}));
}

TEST_F(ObjectTest, FailedCreationFreesWhatTheLibraryAllocated) {
  Recorder::Reset();
  // Makes the create function report failure after it has read its arguments.
  Recorder::result = 0;
  pelKindFunctions row{};
  row.create = Recorder::TakeTwo;
  // Both the object and its internal record live in this area, so an equal count afterwards shows
  // that both were freed.
  const int before = qortest::BlockCount(PEL_AREA_SCENE);
  EXPECT_EQ(_pelCreateObject(nullptr, PEL_KIND_CALLER, &row, 1, 2), nullptr);
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_SCENE), before);

  // The caller's record stays, without an internal record.
  pelObject record{};
  // The record is marked caller-owned before the create function runs, so the failure path frees
  // only the internal record.
  EXPECT_EQ(_pelCreateObject(&record, PEL_KIND_CALLER, &row, 1, 2), nullptr);
  EXPECT_EQ(record.internal, nullptr);
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_SCENE), before);
}

TEST_F(ObjectTest, LoadMakesShapeObjectsOfThreeDwFilesOnly) {
  Recorder::Reset();
  pelKindFunctions row{};
  row.create = Recorder::TakeName;
  // Replacing the shape row keeps the disk out of this test: the loader's choice by extension is
  // seen through the recorded names.
  _pelSetObjectKind(PEL_KIND_SHAPE, &row);
  const struct {
    const char* name;
    bool made;
  } cases[] = {
      {"JET.3DW", true},     {"jet.3dw", true},  {"shapes\\tank.3Dw", true}, {"ENGINE.WAV", false},
      {"README", false},     {"A.B.3DW", false}, {"JET.3D", false},          {"JET.", false},
  };
  // The extension starts after the first dot, so "A.B.3DW" yields "B.3" and is refused. "JET.3D"
  // stops at the end of the name and compares as two characters.
  for (const auto& c : cases) {
    Recorder::names.clear();
    pelObject* object = _pelLoad(c.name);
    EXPECT_EQ(object != nullptr, c.made) << c.name;
    EXPECT_EQ(Recorder::names.size(), c.made ? 1u : 0u) << c.name;
    if (object) {
      EXPECT_EQ(Recorder::names[0], c.name);
      // No draw bits here, because the built-in shape create that adds them has been replaced.
      EXPECT_EQ(object->flags, PEL_KIND_SHAPE);
    }
    // The loader lowers the level while it works and must restore it whether or not an object was
    // made.
    EXPECT_EQ(pelState.traceLevel, 0) << c.name;
  }
}

TEST_F(ObjectTest, ShapeObjectsShareTheLoadedShape) {
  // Names are looked up from the working folder: _pelLoad reads the extension
  // after the first '.' of the name, which a temporary folder's name may hold.
  qortest::TempDir dir;
  // Switches the working folder for the test and restores it on scope exit. It is declared after
  // the temporary folder and so is destroyed first, which means the process has left that folder
  // before its cleanup.
  struct WorkIn {
    std::filesystem::path previous = std::filesystem::current_path();
    explicit WorkIn(const std::string& folder) { std::filesystem::current_path(folder); }
    ~WorkIn() { std::filesystem::current_path(previous); }
  } workIn(dir.path());
  const std::vector<uint8_t> image = scenetest::ShapeImage(250);
  dir.Write("shapes/jet.3dw", std::string(image.begin(), image.end()));

  pelObject* first = _pelLoad("shapes\\jet.3dw");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->flags, PEL_OBJECT_MAIN_PASS | 0x20 | PEL_KIND_SHAPE);
  EXPECT_EQ(_pelGetMaxExtent(first), 250);
  // Different case and no extension, yet the same shape: the second object must share the block
  // instead of loading another copy.
  pelObject* second = _pelCreateObject(nullptr, PEL_KIND_SHAPE, "SHAPES\\JET");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->shape, first->shape);
  // One lock for each of the two objects using the block.
  EXPECT_EQ(pelHeaderOf(first->shape)->lockCount, 2);

  // A file that cannot be loaded makes no object and leaves nothing behind.
  const int before = qortest::BlockCount(PEL_AREA_SCENE);
  // The count was taken with both shapes loaded, so it isolates what the two failed attempts leave
  // behind.
  EXPECT_EQ(_pelLoad("NOSUCHFILE.3DW"), nullptr);
  EXPECT_EQ(_pelCreateObject(nullptr, PEL_KIND_SHAPE, "NOSUCHFILE"), nullptr);
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_SCENE), before);
}

TEST_F(ObjectTest, AttachRefusesReservedLongAndDuplicateNames) {
  pelObject* parent = _pelAllocObject();
  pelObject* gun = _pelAllocObject();
  ASSERT_EQ(_pelAttachObject(gun, parent, "GUN", 1, 2, 3, 0, 0, 0), 1);

  pelObject* child = _pelAllocObject();
  // A position unlike the zeros passed below, so a refused attach that still wrote the record
  // would show.
  _pelMoveTo(child, 7, 8, 9);
  // Two reserved path words, a name of nine characters where eight fit, and a name a sibling
  // already has.
  for (const char* name : {"PARENT", "MYSELF", "NINECHARS", "GUN"}) {
    EXPECT_EQ(_pelAttachObject(child, parent, name, 0, 0, 0, 0, 0, 0), 0) << name;
    EXPECT_EQ(child->parent, nullptr) << name;
    EXPECT_EQ(child->x, 7) << name;
  }
  // Here the name is acceptable and the new parent is empty, so the refusal can come only from the
  // parent it already has.
  EXPECT_EQ(_pelAttachObject(gun, _pelAllocObject(), "OTHER", 0, 0, 0, 0, 0, 0), 0) << "already attached";

  // Names are case-sensitive; eight characters fill the name without a
  // terminator and are still found.
  EXPECT_EQ(_pelAttachObject(child, parent, "EIGHTCHR", 10, 20, 30, 0x12345, -1, 0), 1);
  EXPECT_EQ(std::memcmp(child->name, "EIGHTCHR", 8), 0);
  EXPECT_EQ(child->pitch, 0x2345);
  EXPECT_EQ(child->yaw, 0xFFFF);
  EXPECT_EQ(_pelFindObject(parent, "EIGHTCHR"), child);
  EXPECT_EQ(_pelAttachObject(_pelAllocObject(), parent, "gun", 0, 0, 0, 0, 0, 0), 1);
}

// Each attach inserts at the head of the list, so attaching A, B and C gives C, B, A. Both link
// directions are checked, including the null ends.
TEST_F(ObjectTest, NewestChildComesFirst) {
  pelObject* parent = _pelAllocObject();
  pelObject* a = _pelAllocObject();
  pelObject* b = _pelAllocObject();
  pelObject* c = _pelAllocObject();
  _pelAttachObject(a, parent, "A", 0, 0, 0, 0, 0, 0);
  _pelAttachObject(b, parent, "B", 0, 0, 0, 0, 0, 0);
  _pelAttachObject(c, parent, "C", 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(parent->firstChild, c);
  EXPECT_EQ(c->nextSibling, b);
  EXPECT_EQ(b->nextSibling, a);
  EXPECT_EQ(a->nextSibling, nullptr);
  EXPECT_EQ(a->previousSibling, b);
  EXPECT_EQ(b->previousSibling, c);
  EXPECT_EQ(c->previousSibling, nullptr);
}

TEST_F(ObjectTest, FindFollowsPaths) {
  pelObject* root = _pelAllocObject();
  pelObject* gun = _pelAllocObject();
  pelObject* tip = _pelAllocObject();
  _pelAttachObject(gun, root, "GUN", 0, 0, 0, 0, 0, 0);
  _pelAttachObject(tip, gun, "TIP", 0, 0, 0, 0, 0, 0);
  // Steps are separated by '>' and taken from the starting object. An entirely empty path means
  // the object itself, but an empty step within a path finds nothing, and neither does the parent
  // of a root.
  const struct {
    const char* path;
    pelObject* found;
  } cases[] = {
      {"GUN>MYSELF>PARENT>GUN", gun}, {"GUN>TIP", tip},       {"GUN>TIP>PARENT>PARENT", root},
      {"", root},                     {"MYSELF", root},       {"PARENT", nullptr},
      {"GUN>>TIP", nullptr},          {">GUN", nullptr},      {"GUN>", nullptr},
      {"TIP", nullptr},               {"GUNGUNGUN", nullptr}, {"gun", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(_pelFindObject(root, c.path), c.found) << '"' << c.path << '"';
  EXPECT_EQ(_pelFindObject(nullptr, "GUN"), nullptr);
}

TEST_F(ObjectTest, AttachedObjectFollowsItsParent) {
  pelObject* root = _pelAllocObject();
  _pelMoveTo(root, 1000, 0, 0);
  _pelRotateTo(root, 0, 16384, 0);  // forward is +x
  pelObject* child = _pelAllocObject();
  ASSERT_EQ(_pelAttachObject(child, root, "NOSE", 0, 0, 100, 0, 0, 0), 1);

  int32_t position[3];
  _pelGetWorldPosition(child, position);
  // 3276700 >> 15 is 99, added to the root's 1000; the unit just below 32768 accounts for the
  // missing one.
  EXPECT_EQ(position[0], 1099);  // 100 x 32767 >> 15
  EXPECT_EQ(position[1], 0);
  EXPECT_EQ(position[2], 0);

  // Moves show at the next query; every query on an attached object advances
  // the frame stamp, a query on a root does not.
  _pelMoveBy(root, 0, 50, 0);
  const uint16_t stamp = pelFrameStamp;
  EXPECT_EQ(_pelGetWorldPosition(child, nullptr)[1], 50);
  EXPECT_EQ(pelFrameStamp, static_cast<uint16_t>(stamp + 1));
  _pelGetWorldAngles(child, nullptr);
  EXPECT_EQ(pelFrameStamp, static_cast<uint16_t>(stamp + 2));
  // A root's own coordinates are already world coordinates, so with no output buffer the query
  // returns a pointer into the record itself.
  EXPECT_EQ(_pelGetWorldPosition(root, nullptr), &root->x);
  EXPECT_EQ(pelFrameStamp, static_cast<uint16_t>(stamp + 2));
}

TEST_F(ObjectTest, FirstUpdateBuildsTheMatrixWhateverTheAngles) {
  // A record whose angles equal the zeroed cache still gets its matrix, and
  // so does an object just attached, for its local matrix.
  for (uint16_t pitch : {0, 1}) {
    // Fresh records on each pass, so nothing cached from the previous pitch can hide a skipped
    // build.
    pelObject record{};
    record.pitch = pitch;
    _pelCreateObject(&record, PEL_KIND_DUMMY);
    // The diagonal is a full unit for pitch 1 as well, because the cosine of so small an angle
    // rounds to one.
    EXPECT_EQ(record.internal->worldMatrix[0], PEL_UNIT) << pitch;
    EXPECT_EQ(record.internal->worldMatrix[4], PEL_UNIT) << pitch;
    EXPECT_EQ(record.internal->worldMatrix[8], PEL_UNIT) << pitch;

    pelObject child{};
    child.pitch = pitch;
    _pelCreateObject(&child, PEL_KIND_DUMMY);
    // Clears the local matrix, so that a correct value below can come only from a rebuild after
    // the attach.
    std::memset(child.internal->localMatrix, 0, sizeof child.internal->localMatrix);
    ASSERT_EQ(_pelAttachObject(&child, &record, "C", 0, 0, 0, pitch, 0, 0), 1);
    // The world matrix is the product of the parent's and the local one, so fixed-point rounding
    // may cost a few units; the local matrix is checked exactly.
    EXPECT_GT(_pelGetWorldMatrix(&child)[8], PEL_UNIT - 4) << pitch;
    EXPECT_EQ(child.internal->localMatrix[8], PEL_UNIT) << pitch;
    // Takes the attached child along. Both records are caller-owned, so only their internal
    // records are freed.
    _pelDestroyObject(&record);
  }
}

TEST_F(ObjectTest, DetachKeepsTheWorldPlace) {
  pelObject* root = _pelAllocObject();
  _pelMoveTo(root, -500, 200, 3000);
  _pelRotateTo(root, 3000, 20000, -7000);
  pelObject* a = _pelAllocObject();
  pelObject* b = _pelAllocObject();
  pelObject* c = _pelAllocObject();
  _pelAttachObject(a, root, "A", 0, 0, 0, 0, 0, 0);
  // Attached second of three, so it sits in the middle of the list and its removal has to mend
  // links on both sides.
  _pelAttachObject(b, root, "B", 120, -40, 900, 1000, 2000, 3000);
  _pelAttachObject(c, root, "C", 0, 0, 0, 0, 0, 0);

  int32_t position[3];
  uint16_t angles[3];
  // The world place is read while still attached; after the detach the record's own fields must
  // hold these same values.
  _pelGetWorldPosition(b, position);
  _pelGetWorldAngles(b, angles);
  EXPECT_EQ(_pelDetachObject(b), 0);
  EXPECT_EQ(b->parent, nullptr);
  EXPECT_EQ(b->nextSibling, nullptr);
  EXPECT_EQ(b->previousSibling, nullptr);
  // All eight bytes are compared because a name that fills the field has no terminator.
  EXPECT_EQ(std::memcmp(b->name, "\0\0\0\0\0\0\0\0", 8), 0);
  EXPECT_EQ(b->x, position[0]);
  EXPECT_EQ(b->y, position[1]);
  EXPECT_EQ(b->z, position[2]);
  EXPECT_EQ(b->pitch, angles[0]);
  EXPECT_EQ(b->yaw, angles[1]);
  EXPECT_EQ(b->roll, angles[2]);
  // The siblings close up around the gap.
  EXPECT_EQ(root->firstChild, c);
  EXPECT_EQ(c->nextSibling, a);
  EXPECT_EQ(a->previousSibling, c);
  EXPECT_EQ(_pelDetachObject(b), 0);  // a root: nothing happens
  EXPECT_EQ(b->x, position[0]);

  EXPECT_EQ(_pelDetachChildren(root), 0);
  EXPECT_EQ(root->firstChild, nullptr);
  EXPECT_EQ(a->parent, nullptr);
  EXPECT_EQ(c->parent, nullptr);
}

TEST_F(ObjectTest, RotateLocalTurnsAboutTheObjectsOwnAxes) {
  pelObject* root = _pelAllocObject();
  _pelRotateTo(root, 0, 16384, 0);
  _pelRotateLocal(root, 0, 8192, 0);
  // A quarter turn of 16384 plus an eighth of 8192 is 24576. The tolerance allows for rounding
  // when angles are recovered from a matrix.
  EXPECT_NEAR(AngleDiff(root->yaw, 24576), 0, 8);
  EXPECT_NEAR(AngleDiff(root->pitch, 0), 0, 8);

  // Banked a quarter turn, a pitch about its own axis swings the nose sideways
  // in the world instead of raising it: the forward column (sin, 0, cos) of an
  // eighth of a half turn.
  _pelRotateTo(root, 0, 0, 16384);
  const int32_t* m = _pelRotateLocal(root, 4096, 0, 0);
  // 4096 is 22.5 degrees: 32767 times its sine is about 12539, and times its cosine about 30273.
  // Only the size of the sideways part is checked, not its direction.
  EXPECT_NEAR(std::abs(m[2]), 12539, 64);
  EXPECT_NEAR(m[5], 0, 64);
  EXPECT_NEAR(m[8], 30273, 64);

  // An attached object keeps its angles relative to its parent.
  pelObject* child = _pelAllocObject();
  _pelAttachObject(child, root, "C", 0, 0, 0, 0, 1000, 0);
  _pelRotateLocal(child, 0, 2000, 0);
  // 1000 + 2000, with nothing of the parent's own rotation mixed in.
  EXPECT_NEAR(AngleDiff(child->yaw, 3000), 0, 8);
}

TEST_F(ObjectTest, RelativeAnglesAimFromThePointAtTheObject) {
  const int32_t origin[3] = {0, 0, 0};
  pelObject* root = _pelAllocObject();
  _pelMoveTo(root, 100, 0, 0);
  uint16_t angles[3];
  ASSERT_EQ(_pelGetRelativeAngles(angles, root, origin), angles);
  EXPECT_EQ(angles[0], 0);
  // The object lies on +x from the origin, a quarter turn from forward +z.
  EXPECT_EQ(angles[1], 16384);
  _pelMoveTo(root, 0, 100, 100);
  // Equally far up and forward, which is 45 degrees or 8192, and upward counts as positive pitch.
  EXPECT_EQ(_pelGetRelativeAngles(nullptr, root, origin)[0], 8192);

  // An attached object is aimed at where it is in the world: the parent's
  // quarter-turn yaw puts local +x on world -z.
  pelObject* parent = _pelAllocObject();
  _pelRotateTo(parent, 0, 16384, 0);
  pelObject* child = _pelAllocObject();
  _pelAttachObject(child, parent, "C", 100, 0, 0, 0, 0, 0);
  _pelGetRelativeAngles(angles, child, origin);
  // The world position is on -z, directly behind the origin, hence half a turn.
  EXPECT_EQ(angles[1], 32768);
}

TEST_F(ObjectTest, RenderMethodReachesEveryDescendant) {
  pelObject* root = _pelAllocObject();
  pelObject* child = _pelAllocObject();
  // A node shape accepts a null shape pointer, which is enough for a test of flags.
  pelObject* grandchild = _pelCreateObject(nullptr, PEL_KIND_INTERNAL_SHAPE, nullptr);
  pelObject record{};
  _pelCreateObject(&record, PEL_KIND_DUMMY);
  _pelAttachObject(child, root, "C", 0, 0, 0, 0, 0, 0);
  _pelAttachObject(grandchild, child, "G", 0, 0, 0, 0, 0, 0);
  _pelAttachObject(&record, child, "R", 0, 0, 0, 0, 0, 0);
  // Sets bits outside the render method, so that the call is seen to clear them and not merely to
  // add its own.
  for (pelObject* o : {root, child, grandchild, &record}) o->flags |= 0x3F00;

  _pelSetRenderMethod(root, 0xFFFF);
  // 0xFFFF is cut down to 0xC0E0. The kind number and the caller-owned bit in the low five bits
  // survive, and everything else is replaced.
  EXPECT_EQ(root->flags, 0xC0E0);
  EXPECT_EQ(child->flags, 0xC0E0);
  EXPECT_EQ(grandchild->flags, PEL_KIND_INTERNAL_SHAPE | 0xC0E0);
  EXPECT_EQ(record.flags, PEL_OBJECT_CALLER_OWNED | 0xC0E0);
  EXPECT_EQ(_pelGetRenderMethod(grandchild), 0xC0E0u);
  _pelDestroyObject(root);
}

TEST_F(ObjectTest, AccessorsChangeTheRecord) {
  pelObject* o = _pelAllocObject();
  _pelMoveTo(o, 1000, 2, 3);
  _pelMoveBy(o, 5, -2, 0x7FFFFFFF);
  EXPECT_EQ(o->x, 1005);
  EXPECT_EQ(o->y, 0);
  EXPECT_EQ(o->z, static_cast<int32_t>(0x80000002u));  // wraps as a 32-bit word
  _pelRotateTo(o, 0x12345, -1, 0x10000);
  EXPECT_EQ(o->pitch, 0x2345);
  EXPECT_EQ(o->yaw, 0xFFFF);
  EXPECT_EQ(o->roll, 0);
  _pelRotateBy(o, 0x10, 2, -1);
  // Each sum stays within 16 bits: 0x2345 + 0x10 is 0x2355, 0xFFFF + 2 wraps to 1, and 0 - 1 wraps
  // to 0xFFFF.
  EXPECT_EQ(o->pitch, 0x2355);
  EXPECT_EQ(o->yaw, 1);
  EXPECT_EQ(o->roll, 0xFFFF);

  _pelMoveTo(o, 1000, 0, 0);
  _pelRotateTo(o, 0, 16384, 0);
  _pelMoveForward(o, 100);
  // A quarter-turn yaw faces +x, and the step of 100 scales to 99 as in the attached case.
  EXPECT_EQ(_pelGetPosition(o, nullptr)[0], 1099);
  uint16_t angles[3];
  EXPECT_EQ(_pelGetAngles(o, angles), angles);
  EXPECT_EQ(angles[1], 16384);

  EXPECT_EQ(_pelSetObjectData(o, 0xDEADBEEF), 0);
  EXPECT_EQ(_pelGetObjectData(o), 0xDEADBEEFu);
}

TEST_F(ObjectTest, ExtentAndInfoComeFromTheKind) {
  void* block = ShapeBlock(4321);
  pelObject* shape = ShapeObject(block);
  EXPECT_EQ(_pelGetMaxExtent(shape), 4321);
  uint32_t info;
  // Copied as bytes, since the result is an untyped pointer into the shape block.
  std::memcpy(&info, _pelGetShapeInfo(shape), 4);
  EXPECT_EQ(info, 0x1F0u);

  // The first word serves as the extent; the array stays on the stack because the object only
  // points to it.
  int32_t nodes[4] = {777, 0, 0, 0};
  pelObject* node = _pelCreateObject(nullptr, PEL_KIND_INTERNAL_SHAPE, nodes);
  EXPECT_EQ(node->flags, PEL_KIND_INTERNAL_SHAPE);  // no draw pass until a render method
  EXPECT_EQ(node->shape, nodes);
  EXPECT_EQ(_pelGetMaxExtent(node), 777);
  EXPECT_EQ(_pelGetShapeInfo(node), nullptr);

  pelObject* dummy = _pelAllocObject();
  EXPECT_EQ(_pelGetMaxExtent(dummy), 0);
  EXPECT_EQ(_pelGetShapeInfo(dummy), nullptr);
}

TEST_F(ObjectTest, NamedPointsOfTheShape) {
  using scenetest::ChildItem;
  using scenetest::PointItem;
  // PYLON1 occurs twice, first as a child item and then as a point, with different values to tell
  // them apart. Both sorts of item can serve as named points.
  void* block = ShapeBlock(100, {PointItem("NOSE", {0, 0, 50, 0, 0, 0}),
                                 ChildItem("GUNPOD.3DW", "PYLON1", {-30, -5, 10, 0x12345, 16384, -1}),
                                 PointItem("PYLON1", {9, 9, 9, 9, 9, 9}),
                                 PointItem("PGRIP", {1, 2, 3, 4, 5, 6})});
  pelObject* jet = ShapeObject(block);

  int32_t position[3];
  uint16_t angles[3];
  ASSERT_EQ(_pelGetPointPosition(jet, "PYLON1", position), position);  // the first match
  EXPECT_EQ(position[0], -30);
  EXPECT_EQ(position[1], -5);
  EXPECT_EQ(position[2], 10);
  ASSERT_EQ(_pelGetPointAngles(jet, "PYLON1", angles), angles);
  EXPECT_EQ(angles[0], 0x2345);
  EXPECT_EQ(angles[1], 16384);
  EXPECT_EQ(angles[2], 0xFFFF);
  EXPECT_EQ(_pelGetPointPosition(jet, "PGRIP", nullptr)[2], 3);
  EXPECT_EQ(_pelGetPointPosition(jet, "pgrip", nullptr), nullptr);
  // A child item is found by its point name, not by the file name it also carries.
  EXPECT_EQ(_pelGetPointAngles(jet, "GUNPOD.3DW", nullptr), nullptr);
  EXPECT_EQ(_pelGetPointPosition(_pelAllocObject(), "PGRIP", nullptr), nullptr);

  pelObject* store = _pelAllocObject();
  // A point that does not exist refuses the attach and leaves the object free, so the next call
  // can still succeed.
  EXPECT_EQ(_pelAttachObjectAt(store, jet, "PYLON9"), 0);
  ASSERT_EQ(_pelAttachObjectAt(store, jet, "PGRIP"), 1);
  EXPECT_EQ(store->parent, jet);
  EXPECT_EQ(std::string(store->name, 5), "PGRIP");
  // Position and angles are taken from the point, whose six values are 1 to 6, and the point's
  // name becomes the child's name.
  EXPECT_EQ(store->z, 3);
  EXPECT_EQ(store->roll, 6);
}

TEST_F(ObjectTest, MalformedItemListsFindNothing) {
  // Item sizes that are too small or run past the block end the search.
  const uint32_t sizes[] = {0, 4, 0x7FFFFFF0u};
  for (uint32_t size : sizes) {
    void* block = ShapeBlock(1, {scenetest::PointItem("P", {1, 2, 3, 4, 5, 6})});
    // Overwrites the size word of the first item after the block has been built correctly.
    std::memcpy(static_cast<uint8_t*>(block) + 0x48 + 4, &size, 4);
    EXPECT_EQ(_pelGetPointPosition(ShapeObject(block), "P", nullptr), nullptr) << size;
  }
  // An item list offset beyond the block.
  void* block = ShapeBlock(1);
  // Sixteen below 2^32, so adding a small header size in 32 bits would wrap round to a low offset
  // that looks valid.
  const uint32_t far = 0xFFFFFFF0u;
  std::memcpy(static_cast<uint8_t*>(block) + 0x30, &far, 4);
  EXPECT_EQ(_pelGetPointPosition(ShapeObject(block), "P", nullptr), nullptr);
}

TEST_F(ObjectTest, DestroyTakesTheChildrenAlong) {
  Recorder::Reset();
  pelKindFunctions row{};
  row.destroy = Recorder::Destroy;
  const int before = qortest::BlockCount(PEL_AREA_SCENE);
  // The row has no create function, so creation succeeds without reading further arguments.
  pelObject* root = _pelCreateObject(nullptr, PEL_KIND_CALLER, &row);
  pelObject* a = _pelCreateObject(nullptr, PEL_KIND_CALLER, &row);
  pelObject* b = _pelCreateCamera(1000, 100, 100);
  pelObject record{};
  _pelCreateObject(&record, PEL_KIND_CALLER, &row);
  _pelAttachObject(a, root, "A", 0, 0, 0, 0, 0, 0);
  _pelAttachObject(b, root, "B", 0, 0, 0, 0, 0, 0);
  _pelAttachObject(&record, a, "R", 0, 0, 0, 0, 0, 0);

  _pelDestroyObject(root);
  // Children are reported before their parents. The camera is destroyed too, but its kind has
  // another row and so is missing from this list.
  EXPECT_EQ(Recorder::destroyed, (std::vector<pelObject*>{&record, a, root}));
  EXPECT_EQ(record.internal, nullptr);  // the caller's record stays
  // The caller's record is on the stack, but its internal record came from the scene area and has
  // to be gone as well.
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_SCENE), before);

  // A destroyed child leaves its parent's list.
  pelObject* parent = _pelAllocObject();
  pelObject* x = _pelAllocObject();
  pelObject* y = _pelAllocObject();
  _pelAttachObject(x, parent, "X", 0, 0, 0, 0, 0, 0);
  _pelAttachObject(y, parent, "Y", 0, 0, 0, 0, 0, 0);
  // The newest child is the head of the list, so the parent's first-child link has to move on.
  _pelDestroyObject(y);
  EXPECT_EQ(parent->firstChild, x);
  EXPECT_EQ(x->previousSibling, nullptr);
}

TEST_F(ObjectTest, FreeKeepsTheRecordAndReleasesOnlyAShapeBlock) {
  Recorder::Reset();
  void* block = ShapeBlock(10);
  // A second lock keeps the block alive through the free, so its header can still be read: the
  // count goes from 2 to 1.
  _pelMemLock(block);
  pelObject* shape = ShapeObject(block);
  pelObject* child = _pelAllocObject();
  _pelAttachObject(child, shape, "C", 0, 0, 0, 0, 0, 0);
  _pelFreeObject(shape);
  // Reading the object here is valid because _pelFreeObject leaves the record in place.
  EXPECT_EQ(shape->internal, nullptr);
  EXPECT_EQ(shape->firstChild, nullptr);
  EXPECT_EQ(pelHeaderOf(block)->lockCount, 1);

  // Other kinds keep the caller's data in the shape word: it is not freed,
  // and the kind's destroy function does not run.
  int32_t nodes[4] = {5, 0, 0, 0};
  pelKindFunctions row{};
  row.destroy = Recorder::Destroy;
  pelObject* node = _pelCreateObject(nullptr, PEL_KIND_INTERNAL_SHAPE, nodes);
  _pelFreeObject(node);
  EXPECT_EQ(node->internal, nullptr);
  pelObject* custom = _pelCreateObject(nullptr, PEL_KIND_CALLER, &row);
  // The shape word is filled by hand with stack data; freeing it as a shape block would be an
  // error, so only the shape kind may do that.
  custom->shape = nodes;
  _pelFreeObject(custom);
  EXPECT_TRUE(Recorder::destroyed.empty());
}

TEST_F(ObjectTest, SetObjectKindReplacesSevenSlots) {
  pelKindFunctions row{};
  row.create = Recorder::TakeTwo;
  // A non-null spare in the source and a null one in the table show that this slot is left out of
  // the copy.
  row.spare = &row;
  pelKindTable[9].spare = nullptr;
  _pelSetObjectKind(9, &row);
  EXPECT_EQ(pelKindTable[9].create, Recorder::TakeTwo);
  EXPECT_EQ(pelKindTable[9].spare, nullptr);
  // Just past each end of the valid range, 0 to 15.
  _pelSetObjectKind(16, &row);  // no such row: nothing is written
  _pelSetObjectKind(-1, &row);

  // Existing objects of the kind follow their row.
  pelObject* dummy = _pelAllocObject();
  pelKindFunctions extent{};
  extent.maxExtent = [](pelObject*) { return 55; };
  _pelSetObjectKind(PEL_KIND_DUMMY, &extent);
  EXPECT_EQ(_pelGetMaxExtent(dummy), 55);
}

}  // namespace
