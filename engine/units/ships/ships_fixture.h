// Test helpers of the surface ships: the effects fixture's world (the sea at
// y = 0, targets that log the damage they take), the ship shapes, ships set
// up from blocks built in code, a formation controller double that relays
// turn orders as the mission scripts' formation controller does, and
// missiles that only log their set-up.
#pragma once

#include <vector>

#include "engine/objects/object_refs.h"
#include "engine/units/effects_fixture.h"
#include "engine/units/ships/tyv_ship.h"
#include "engine/units/spawn.h"
#include "tools/formats/ship_shapes.h"

namespace shiptest {

// A message a controller or a target received.
struct Heard {
  ObjectId receiver;
  int slot;
  ObjectId sender;
  OM_Word a, b;
  bool operator==(const Heard&) const = default;
};
inline std::vector<Heard> heard;

// The controller double: it logs what its ships report and passes every
// turn order (codes 1 and 2) of a ship on to each ship of its formation,
// the sender too, once the ship answers the readiness query.
constexpr int kMaxShips = 9;
struct ConvoyData {
  GameObject3D* object;
  int count;
  ObjectId ships[kMaxShips];
};

template <int Slot>
OM_Word Log(OM_Word a, OM_Word b, OM_Word, OM_Word) {
  heard.push_back({OM_MyId, Slot, OM_SenderId, a, b});
  return 0;
}

inline OM_Word Relay(OM_Word code, OM_Word value, OM_Word, OM_Word) {
  heard.push_back({OM_MyId, OMSlot::FormationOrder, OM_SenderId, code, value});
  if (code != 1 && code != 2) return 0;
  const ConvoyData copy = *static_cast<ConvoyData*>(OM_MyData);
  for (int i = 0; i < copy.count; ++i)
    if (OM_Send(copy.ships[i], OMSlot::OrderQuery)) OM_Send(copy.ships[i], OMSlot::FormationOrder, code, value);
  return 0;
}

inline void InstallConvoy();
inline ObjectClass convoyClass = {
    .name = "Convoy", .size = sizeof(ConvoyData), .flags = OCF_ZERO_DATA, .init = [] { InstallConvoy(); }};
inline void InstallConvoy() {
  OM_InitFunctionTable_(&convoyClass);
  OM_Handler* h = convoyClass.handlers;
  h[OMSlot::RouteFinished] = Log<OMSlot::RouteFinished>;
  h[OMSlot::FormationQuery] = Log<OMSlot::FormationQuery>;
  h[OMSlot::SetSecondaryTarget] = Log<OMSlot::SetSecondaryTarget>;
  h[OMSlot::DestroyedReport] = Log<OMSlot::DestroyedReport>;
  h[OMSlot::FormationOrder] = Relay;
}

// String references of the ship shapes: 60 + the type row; and two shapes
// whose type point names no row.
constexpr int32_t kShipRef = 60;
constexpr int32_t kNoTypeRef = 70;
constexpr int32_t kBadTypeRef = 71;

struct ShipPlan {
  int type = SHIP_DESTROYER;
  int32_t x = 10000000, z = 10000000;
  uint16_t heading = 0;
  uint8_t side = 0;
  uint8_t state = SHIP_LONE;
  uint8_t slot = 0;
  ObjectId controller = OM_NO_OBJECT;
  ObjectId waypoint = OM_NO_OBJECT;
  ObjectId leader = OM_NO_OBJECT;
  ObjectId attackTarget = OM_NO_OBJECT;
  uint32_t unarmed = 0;
  int32_t shape = -1;  // a string reference; -1: the type's own shape
};

class ShipTest : public unittest::EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    heard.clear();
    shipLeaderSlot = 0;
    convoy_ = OM_CreateClass_(&convoyClass);
    // Missiles log their set-up blocks and do nothing else.
    missileClass.handlers[OMSlot::Setup] = unittest::LogSetup<MissileSetupBlock, &unittest::missiles>;
    missileClass.handlers[OMSlot::AI] = OM_DefaultNothing_;
    // Targets log the locks they hear of, with the lock's state then.
    unittest::targetClass.handlers[OMSlot::RadarLockOnMe] = [](OM_Word record, OM_Word, OM_Word, OM_Word) -> OM_Word {
      auto* lock = reinterpret_cast<LockRecord*>(record);
      unittest::lockNotices.push_back({OM_MyId, lock, lock ? lock->priority : int8_t{0}});
      return 0;
    };
    for (const auto& [name, bytes] : qorfmt::ShipShapeFiles()) Put(name, bytes);
    for (int row = 0; row < SHIP_TYPES; ++row) OM_bCreateStringRef_(kShipRef + row, qorfmt::ShipFile(row));
    qorfmt::ShapeFile plain;
    shapetest::AddCube(plain.Level(100000), 500);
    Put("NOTYPE.3DW", plain);
    qorfmt::ShapeFile odd;
    odd.Point("TYPE", {{505, 0, 0}});
    shapetest::AddCube(odd.Level(100000), 500);
    Put("ODDTYPE.3DW", odd);
    OM_bCreateStringRef_(kNoTypeRef, "NOTYPE.3DW");
    OM_bCreateStringRef_(kBadTypeRef, "ODDTYPE.3DW");
  }
  void TearDown() override {
    OM_CleanStringRefs_();
    EffectsTest::TearDown();
  }

  static ShipSetupBlock Block(const ShipPlan& s) {
    return {s.side,      s.attackTarget, s.waypoint, s.slot,  s.x,
            0,           s.z,            s.heading,  s.controller,
            static_cast<uint32_t>(s.shape >= 0 ? s.shape : kShipRef + s.type),
            s.leader,    s.state,        s.unarmed};
  }
  static ObjectId NewShip(const ShipPlan& s) { return units::SpawnActive(tyvShipClassId, Block(s)); }
  static ShipData* Ship(ObjectId id) { return static_cast<ShipData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  static pelObject& Hull(ObjectId id) { return Ship(id)->object->game.object; }

  ObjectId NewConvoy(std::initializer_list<ObjectId> ships) {
    const ObjectId id = _OM_idCreateObject(convoy_);
    auto* c = static_cast<ConvoyData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
    for (ObjectId s : ships) c->ships[c->count++] = s;
    return id;
  }
  // A target object of a kind standing at a place: its previous position is
  // its position, so that the collision pass sees it still.
  ObjectId Standing(int32_t x, int32_t y, int32_t z, uint8_t kind) {
    const ObjectId id = NewTarget(x, y, z, kind);
    auto* c = reinterpret_cast<CollisionObject*>(Object3D(id));
    c->previousPosition[0] = x;
    c->previousPosition[1] = y;
    c->previousPosition[2] = z;
    return id;
  }
  // A waypoint object at a place on the sea.
  ObjectId NewWaypoint(int32_t x, int32_t z) { return Standing(x, 0, z, 0); }
  // An aircraft of a side at a place and height above the sea.
  ObjectId NewAircraft(int32_t x, int32_t height, int32_t z, uint8_t side = 1) {
    const ObjectId id = Standing(x, -height, z, 4);
    Object3D(id)->side = side;
    return id;
  }

  static void Run(int ticks, int32_t t = 40) {
    for (int i = 0; i < ticks; ++i) _OM_DoAI(t);
  }
  // The messages of a kind one receiver heard.
  static std::vector<shiptest::Heard> Got(ObjectId receiver, int slot) {
    std::vector<shiptest::Heard> out;
    for (const auto& h : heard)
      if (h.receiver == receiver && h.slot == slot) out.push_back(h);
    return out;
  }

  uint16_t convoy_ = 0;
};

}  // namespace shiptest
