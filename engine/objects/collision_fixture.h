// Test helpers for collisions and area searches: a collidable class whose
// objects move by a fixed step each tick and log every Collision and
// AreaScanHit they receive, box shapes from the shape writer, and landscapes
// put in through the renderer's links.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/collision.h"
#include "engine/objects/objects_fixture.h"
#include "engine/view/render/landscape_fixture.h"
#include "testing/temp_dir.h"
#include "tools/formats/shape_writer.h"

namespace coltest {

using Log = std::vector<std::string>;
constexpr int32_t kPatch = 65536;
// Kind bytes of the scenes.
constexpr uint8_t kGroundUnit = 2, kPlane = 4, kMissile = 7, kBullet = 8, kExplosion = 10, kBeacon = 14;

struct MoverData {
  GameObject3D* object;
  int32_t step[3];
};

// What the handlers saw: "A>B" for a Collision of A with B ("A>ground" for
// the ground), "A?B" for an AreaScanHit of A's search finding B.
inline std::vector<std::string> log;
inline std::map<const void*, std::string> names;
inline std::string NameOf(const void* object) {
  if (!object) return "ground";
  auto it = names.find(object);
  return it == names.end() ? "?" : it->second;
}

inline OM_Word MoverAI(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto* data = static_cast<MoverData*>(OM_MyData);
  auto* c = reinterpret_cast<CollisionObject*>(data->object);
  pelObject& o = c->game.object;
  c->previousPosition[0] = o.x;
  c->previousPosition[1] = o.y;
  c->previousPosition[2] = o.z;
  _pelMoveBy(&o, data->step[0], data->step[1], data->step[2]);
  return 0;
}
inline OM_Word MoverCollision(OM_Word other, OM_Word, OM_Word, OM_Word) {
  log.push_back(NameOf(OM_Object3DOf(OM_MyData)) + ">" + NameOf(reinterpret_cast<const void*>(other)));
  return 0;
}
inline OM_Word MoverScanHit(OM_Word found, OM_Word, OM_Word, OM_Word) {
  log.push_back(NameOf(OM_Object3DOf(OM_MyData)) + "?" + NameOf(reinterpret_cast<const void*>(found)));
  return 0;
}

inline ObjectClass moverClass = {.name = "Mover",
                                 .size = sizeof(MoverData),
                                 .flags = OCF_COLLIDABLE | OCF_ZERO_DATA,
                                 .init = [] {
                                   OM_InitFunctionTable_(&moverClass);
                                   moverClass.handlers[OMSlot::AI] = MoverAI;
                                   moverClass.handlers[OMSlot::Collision] = MoverCollision;
                                   moverClass.handlers[OMSlot::AreaScanHit] = MoverScanHit;
                                 }};

// A shape of one box from -half to half. Its collision volumes: the box
// itself unless `volumes` is given (an empty list: none, so the object
// counts as one box of its radius); its extent unless `extent` is given.
inline qorfmt::Bytes BoxShape(qorfmt::Vec3 half, std::optional<std::vector<qorfmt::CollisionBox>> volumes = {},
                              int32_t extent = 0) {
  qorfmt::ShapeFile shape;
  shape.Level(100000).Box({-half.x, -half.y, -half.z}, {half.x, half.y, half.z}, {qorfmt::kMethodFlat, 1, {}});
  shape.maxExtent = extent;
  if (volumes) shape.info = *volumes;
  return shape.Write();
}

class CollisionTest : public omtest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    log.clear();
    names.clear();
    workIn_ = std::make_unique<omtest::WorkIn>(dir_.path());
    mover_ = OM_CreateClass_(&moverClass);
  }
  void TearDown() override {
    land_.reset();
    ObjectsTest::TearDown();
    workIn_.reset();
  }

  void PutShape(const std::string& name, const qorfmt::Bytes& bytes) {
    dir_.Write(name, std::string(bytes.begin(), bytes.end()));
  }

  // A moving object of the given shape (none: a dummy object of radius 0),
  // kind byte and step per tick, made active; it joins the pass at the end
  // of the next tick.
  CollisionObject* Mover(const std::string& name, const std::string& shape, uint8_t kind, qorfmt::Vec3 at,
                         qorfmt::Vec3 step = {}, uint16_t yaw = 0) {
    const ObjectId id = Spawn(mover_);
    auto* data = static_cast<MoverData*>(DataOf(id));
    auto* c = reinterpret_cast<CollisionObject*>(data->object);
    if (!shape.empty()) {
      EXPECT_EQ(OM_bSetObjectShape_(&c->game.object, shape.c_str()), 1) << shape;
    }
    _colAddMe(c);
    c->game.kind = kind;
    data->step[0] = step.x;
    data->step[1] = step.y;
    data->step[2] = step.z;
    Place(c, at, yaw);
    names[c] = name;
    return c;
  }
  // Places an object; its previous position is the same point.
  static void Place(CollisionObject* c, qorfmt::Vec3 at, uint16_t yaw = 0) {
    _pelMoveTo(&c->game.object, at.x, at.y, at.z);
    _pelRotateTo(&c->game.object, 0, yaw, 0);
    c->previousPosition[0] = at.x;
    c->previousPosition[1] = at.y;
    c->previousPosition[2] = at.z;
  }
  // Turns an object of the objects ring into a projectile.
  static void MakeProjectile(CollisionObject* c) {
    colRemoveMe_(c);
    _colAddProjectile(c);
  }

  landtest::Landscape& Land() {
    if (!land_) land_ = std::make_unique<landtest::Landscape>();
    return *land_;
  }
  // Names the static objects of the installed scenery S0, S1, ... in array
  // order.
  void NameStatics(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      std::string& name = names[&Land().statics()[i]];
      name = "S";
      name += std::to_string(i);
    }
  }

  qortest::TempDir dir_;
  std::unique_ptr<omtest::WorkIn> workIn_;
  std::unique_ptr<landtest::Landscape> land_;
  uint16_t mover_ = 0;
};

}  // namespace coltest
