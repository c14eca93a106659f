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
  tank.Child("TURRET.3DW", "TURRET", {{10, -170, -20}, 0, 0x14000, 0});
  tank.Point("EXHAUST", {{0, -140, -340}});
  shapetest::AddCube(tank.Level(1000), 100);
  ShapeLayout layout;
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

  void* tankImage = first->shape;
  void* tankTables[2] = {shapetest::VertexNormals(tankImage, 0), shapetest::FaceNormals(tankImage, 0)};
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
  for (pelObject* o = root->firstChild; o; o = o->firstChild) ++depth;
  EXPECT_GT(depth, 0);
  EXPECT_LE(depth, 16);
  EXPECT_TRUE(pelShapeLockOn);
}

}  // namespace
