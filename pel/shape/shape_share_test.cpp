/*
 * Loads shapes whose child items name other shape files and checks the object trees that result. A
 * test describes its files with the shape writer, stores them with Put and loads the parent by
 * path. It then compares the attached objects, the lock counts of shared images and tables, and
 * the blocks left in the memory areas. The later tests feed in self-referring and oversized trees,
 * where loading has to stop or be refused without keeping memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pel/shape/shape_test_fixture.h"

namespace {

using qorfmt::ShapeFile;
using qorfmt::ShapeLayout;
using shapetest::Blocks;
using shapetest::Locks;
using ShareTest = shapetest::ShapeTest;

class ChildTest : public ShareTest {
 protected:
  void SetUp() override {
    ShareTest::SetUp();
    ShapeFile turret;
    shapetest::AddCube(turret.Level(1000), 20);
    Put("data/turret.3dw", turret);
  }
  std::vector<pelObject*> Children(pelObject* parent) {
    std::vector<pelObject*> children;
    for (pelObject* c = parent->firstChild; c; c = c->nextSibling) children.push_back(c);
    return children;
  }
};

TEST_F(ChildTest, AChildItemAttachesASecondShapeAtItsPlacement) {
  ShapeFile tank;
  // The middle angle does not fit 16 bits: 0x14000 - 0x10000 leaves 0x4000, the yaw expected
  // below.
  tank.Child("TURRET.3DW", "TURRET", {{10, -170, -20}, 0, 0x14000, 0});
  tank.Point("EXHAUST", {{0, -140, -340}});
  shapetest::AddCube(tank.Level(1000), 100);
  ShapeLayout layout;
  // Written through Write(&layout) instead of the ShapeFile overload of Put, which would drop the
  // item offsets needed to find the child item in the image.
  Put("data/tank.3dw", tank.Write(&layout));

  pelObject* first = _pelLoad("DATA\\TANK.3DW");
  ASSERT_NE(first, nullptr);
  pelObject* top = _pelFindObject(first, "TURRET");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(Children(first), std::vector<pelObject*>{top});
  EXPECT_EQ(top->x, 10);
  EXPECT_EQ(top->y, -170);
  EXPECT_EQ(top->z, -20);
  EXPECT_EQ(top->yaw, 0x4000);
  EXPECT_STREQ(_pelMemName(top->shape), "DATA\\TURRET.3DW") << "found in the parent's folder";
  // Once attached, the item's shape word resolves to the very image the child object holds; a
  // refused item resolves to null, as the next test checks.
  EXPECT_EQ(pelShapeReference(first->shape, layout.items[0] + PEL_CHILD_SHAPE), top->shape);
  EXPECT_EQ(Locks(top->shape), 1) << "attaching takes no lock of its own";
  EXPECT_EQ(Locks(shapetest::VertexNormals(top->shape, 0)), 1);
  EXPECT_TRUE(pelShapeLockOn);
  EXPECT_EQ(_pelGetPointPosition(first, "EXHAUST", nullptr)[2], -340) << "items still read after locating";
  EXPECT_EQ(_pelGetPointPosition(first, "TURRET", nullptr)[0], 10);
  EXPECT_EQ(_pelGetPointAngles(first, "TURRET", nullptr)[1], 0x4000) << "the low 16 bits of the angle";

  // A second tank gets its own turret. The tank's extra locks leave the
  // turret's tables to the turret objects, which lock and release them.
  pelObject* second = _pelLoad("data\\tank.3dw");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->shape, first->shape);
  pelObject* other = _pelFindObject(second, "TURRET");
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, top);
  EXPECT_EQ(other->shape, top->shape);
  EXPECT_EQ(Locks(top->shape), 2);
  EXPECT_EQ(Locks(shapetest::VertexNormals(top->shape, 0)), 2);

  // Taken while the tank objects still stand: these addresses are what the block lists must come
  // down to once both turrets are gone.
  void* tankImage = first->shape;
  void* tankTables[2] = {shapetest::VertexNormals(tankImage, 0), shapetest::FaceNormals(tankImage, 0)};
  // The object is freed before its record, since _pelFreeObject still needs the record to be
  // there. Two rounds bring the turret's lock count from 2 to 0.
  for (pelObject* turret : {top, other}) {
    _pelFreeObject(turret);
    _pelMemFree(turret);
  }
  EXPECT_EQ(Blocks(PEL_AREA_SHAPES), (std::vector<void*>{tankImage, pelShapeSlots(tankImage)}));
  EXPECT_EQ(Blocks(PEL_AREA_LOCATED), (std::vector<void*>{tankTables[0], tankTables[1]}));
}

TEST_F(ChildTest, ChildrenThatCannotBeMadeOrAttachedLeaveNothingBehind) {
  // A group with no geometry of its own still gets its children.
  ShapeFile group;
  // Item numbers follow the order of these calls, so item 1 is the one that succeeds and items 0,
  // 2, 3 and 4 are refused, each for a different reason.
  group.Child("NOSUCH.3DW", "GUN", {{1, 1, 1}});
  group.Child("TURRET.3DW", "TURRET", {{2, 2, 2}});
  group.Child("TURRET.3DW", "TURRET", {{3, 3, 3}});       // the name is taken
  group.Child("TURRET.3DW", "TOOLONGNAME", {{4, 4, 4}});  // more than 8 characters
  group.Child("TURRET.3DW", "PARENT", {{5, 5, 5}});       // reserved
  ShapeLayout layout;
  Put("data/group.3dw", group.Write(&layout));

  const size_t before = Blocks(PEL_AREA_SCENE).size();
  pelObject* object = _pelLoad("DATA\\GROUP.3DW");
  ASSERT_NE(object, nullptr);
  const std::vector<pelObject*> children = Children(object);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0]->x, 2);
  EXPECT_EQ(pelShapeReference(object->shape, layout.items[1] + PEL_CHILD_SHAPE), children[0]->shape);
  for (int refused : {0, 2, 3, 4})
    EXPECT_EQ(pelShapeReference(object->shape, layout.items[refused] + PEL_CHILD_SHAPE), nullptr) << refused;
  EXPECT_EQ(Locks(children[0]->shape), 1) << "refused children gave their locks back";
  EXPECT_EQ(Blocks(PEL_AREA_SCENE).size(), before + 4) << "two records and their internal records";
}

TEST_F(ChildTest, AShapeThatNamesItselfAsAChildStops) {
  ShapeFile loop;
  loop.Child("LOOP.3DW", "SELF", {{0, 0, 100}});
  shapetest::AddCube(loop.Level(1000), 10);
  Put("loop.3dw", loop);

  pelObject* root = _pelLoad("LOOP.3DW");
  ASSERT_NE(root, nullptr);
  int depth = 0;
  // The shape has one child item, so following firstChild alone measures the whole chain.
  for (pelObject* o = root->firstChild; o; o = o->firstChild) ++depth;
  EXPECT_GT(depth, 0);
  EXPECT_LE(depth, 16);
  EXPECT_TRUE(pelShapeLockOn);
}

TEST_F(ChildTest, ATreeOfTooManyChildObjectsIsRefusedWholeAndLeavesNothingBehind) {
  // Three times itself: three children at each of sixteen levels.
  ShapeFile thrice;
  // Full levels would add up to 3 + 9 + 27 + 81 = 120 children after four and 363 after five,
  // already beyond the 256 that the flat files show to be the limit.
  for (const char* point : {"A", "B", "C"}) thrice.Child("THRICE.3DW", point, {{0, 0, 100}});
  shapetest::AddCube(thrice.Level(1000), 10);
  Put("data/thrice.3dw", thrice);
  // A plain shape above it: the bound is the whole tree's.
  ShapeFile above;
  above.Child("TURRET.3DW", "TURRET", {{1, 1, 1}});
  above.Child("THRICE.3DW", "THRICE", {{2, 2, 2}});
  Put("data/above.3dw", above);
  // Many children side by side, and as many again one too many.
  auto flat = [](int children) {
    ShapeFile f;
    // Names must differ, as a repeated one is refused; T0 to T256 also stay within 8 characters.
    for (int i = 0; i < children; ++i) f.Child("TURRET.3DW", ("T" + std::to_string(i)).c_str(), {{i, 0, 0}});
    return f;
  };
  Put("data/flat256.3dw", flat(256));
  Put("data/flat257.3dw", flat(257));

  const struct {
    const char* name;
    size_t children;  // 0: refused
  } cases[] = {{"DATA\\THRICE.3DW", 0}, {"DATA\\ABOVE.3DW", 0}, {"DATA\\FLAT257.3DW", 0},
               {"DATA\\FLAT256.3DW", 256}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted anew for each case, so blocks that stay from an earlier case do not upset the
    // comparison.
    const size_t scene = Blocks(PEL_AREA_SCENE).size();
    const size_t shapes = Blocks(PEL_AREA_SHAPES).size();
    const size_t located = Blocks(PEL_AREA_LOCATED).size();
    pelObject* object = _pelLoad(c.name);
    EXPECT_TRUE(pelShapeLockOn);
    if (!c.children) {
      EXPECT_EQ(object, nullptr);
      EXPECT_EQ(Blocks(PEL_AREA_SCENE).size(), scene);
      EXPECT_EQ(Blocks(PEL_AREA_SHAPES).size(), shapes);
      EXPECT_EQ(Blocks(PEL_AREA_LOCATED).size(), located);
      continue;
    }
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Children(object).size(), c.children);
    _pelFreeObject(object);
    _pelMemFree(object);
  }

  // The bound is counted afresh for each load: a tree within it still loads
  // after one beyond it was refused.
  ShapeFile loop;
  loop.Child("LOOP.3DW", "SELF", {{0, 0, 100}});
  shapetest::AddCube(loop.Level(1000), 10);
  Put("data/loop.3dw", loop);
  // If the count carried over, chains sixteen deep would reach 16 * 20 = 320 and a late load would
  // fail the bound of 256.
  for (int i = 0; i < 20; ++i) {
    pelObject* root = _pelLoad("DATA\\LOOP.3DW");
    ASSERT_NE(root, nullptr) << i;
    _pelFreeObject(root);
    _pelMemFree(root);
  }
}

}  // namespace
