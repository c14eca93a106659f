// Test doubles of the objects a Plane talks to: a formation, a controller, a
// target or a locking aircraft or missile. Each double is an object of one
// small class that records the messages it gets (slot, arguments, sender),
// answers IsAlive, MySpeed and MyDirection as the test sets them, and can be
// made to send a lock record to another object, as a locker does.
#pragma once

#include <functional>
#include <vector>

#include "engine/ai/plane.h"
#include "engine/ai/plane_fixture.h"
#include "pel/pel.h"
#include "tools/formats/effect_content.h"
#include "tools/formats/store_shapes.h"
#include "tools/formats/weapon_content.h"

namespace aitest {

struct DoubleData {
  GameObject3D* object;
  int32_t alive;
  int32_t speed;
  int32_t direction[3];
  int32_t turnRate;
};

struct Call {
  ObjectId to;
  int slot;
  OM_Word a, b;
  ObjectId sender;
};

inline std::vector<Call>& Calls() {
  static std::vector<Call> calls;
  return calls;
}

// What a double does when it is sent Command (besides recording it): the
// controller's way of handing out a new destination.
inline std::function<void(ObjectId self, OM_Word code)>& CommandHook() {
  static std::function<void(ObjectId, OM_Word)> hook;
  return hook;
}
inline std::function<void(ObjectId self)>& QueryHook() {
  static std::function<void(ObjectId)> hook;
  return hook;
}

// What a double answers to IlsApproach (a beacon granting the runway).
inline OM_Word& IlsAnswer() {
  static OM_Word answer = 1;
  return answer;
}

template <int Slot>
OM_Word Record(OM_Word a, OM_Word b, OM_Word, OM_Word) {
  Calls().push_back({OM_MyId, Slot, a, b, OM_SenderId});
  if (Slot == OMSlot::Command && CommandHook()) CommandHook()(OM_MyId, a);
  if (Slot == OMSlot::FormationQuery && QueryHook()) QueryHook()(OM_MyId);
  if (Slot == OMSlot::IlsApproach) return IlsAnswer();
  return 0;
}

inline DoubleData* DoubleOf() { return static_cast<DoubleData*>(OM_MyData); }

// SoundEvent(target, record): sends the record to the target's RadarLockOnMe
// with the double as the sender.
inline OM_Word SendLock(OM_Word target, OM_Word record, OM_Word, OM_Word) {
  return OM_Send(static_cast<ObjectId>(target), OMSlot::RadarLockOnMe, record);
}

inline ObjectClass& DoubleClass() {
  static ObjectClass c = {.name = "PlaneTestDouble", .size = sizeof(DoubleData), .flags = OCF_ZERO_DATA, .init = [] {
                            ObjectClass& k = DoubleClass();
                            OM_InitFunctionTable_(&k);
                            OM_Handler* h = k.handlers;
                            h[OMSlot::FormationOrder] = Record<OMSlot::FormationOrder>;
                            h[OMSlot::EnemySighted] = Record<OMSlot::EnemySighted>;
                            h[OMSlot::DestroyedReport] = Record<OMSlot::DestroyedReport>;
                            h[OMSlot::Command] = Record<OMSlot::Command>;
                            h[OMSlot::FormationQuery] = Record<OMSlot::FormationQuery>;
                            h[OMSlot::RadarLockOnMe] = Record<OMSlot::RadarLockOnMe>;
                            h[OMSlot::Damage] = Record<OMSlot::Damage>;
                            h[OMSlot::LeaderLost] = Record<OMSlot::LeaderLost>;
                            h[OMSlot::SetSecondaryTarget] = Record<OMSlot::SetSecondaryTarget>;
                            h[OMSlot::SoundEvent] = SendLock;
                            h[OMSlot::IlsApproach] = Record<OMSlot::IlsApproach>;
                            h[OMSlot::TookOff] = Record<OMSlot::TookOff>;
                            h[OMSlot::Landed] = Record<OMSlot::Landed>;
                            h[OMSlot::TaxiDone] = Record<OMSlot::TaxiDone>;
                            h[OMSlot::RouteFinished] = Record<OMSlot::RouteFinished>;
                            h[OMSlot::IsAlive] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
                              return DoubleOf()->alive;
                            };
                            h[OMSlot::MyTurnRate] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
                              return DoubleOf()->turnRate;
                            };
                            h[OMSlot::MySpeed] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
                              return DoubleOf()->speed;
                            };
                            h[OMSlot::MyDirection] = [](OM_Word out, OM_Word, OM_Word, OM_Word) -> OM_Word {
                              for (int i = 0; i < 3; ++i) reinterpret_cast<int32_t*>(out)[i] = DoubleOf()->direction[i];
                              return 0;
                            };
                            h[OMSlot::Get3DObject] = classGetObject3D_;
                            h[OMSlot::GetMain3DObject] = classGetMainObject_;
                          }};
  return c;
}

inline DoubleData* DoubleData_(ObjectId id) {
  return static_cast<DoubleData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
}

// A double of a collision kind (4 aircraft, 6 bomber, 7 missile, 14 runway
// beacon) and side at a position, alive, flying north at the speed, with a
// shape when one is named.
inline ObjectId MakeDouble(uint8_t kind, uint8_t side, const int32_t* position, int32_t speed = 0,
                           const char* shape = nullptr) {
  uint16_t classId = _OM_GetClassId(DoubleClass().name);
  if (classId == 0xFFFF) classId = OM_CreateClass_(&DoubleClass());
  const ObjectId id = _OM_idCreateObject(classId);
  DoubleData* d = DoubleData_(id);
  if (shape) OM_bSetObjectShape_(&d->object->object, shape);
  d->alive = 1;
  d->speed = speed;
  d->direction[2] = 32767;
  d->object->kind = kind;
  d->object->side = side;
  d->object->object.x = position[0];
  d->object->object.y = position[1];
  d->object->object.z = position[2];
  return id;
}

// The calls recorded for one double and slot.
inline std::vector<Call> CallsTo(ObjectId to, int slot) {
  std::vector<Call> out;
  for (const Call& c : Calls())
    if (c.to == to && c.slot == slot) out.push_back(c);
  return out;
}

// Seeds the library's generator so that its next number passes a test.
template <typename Pred>
void NextDrawWhere(Pred pred) {
  for (uint32_t seed = 1;; ++seed) {
    PELINITRND(seed);
    if (pred(PELRND())) {
      PELINITRND(seed);
      return;
    }
  }
}

// Objects of a class, active or waiting to become so.
inline int CountOf(const ObjectClass& c) {
  int n = 0;
  for (uint16_t i = 0; i < OM_ActiveCount; ++i) n += _OM_HandlerHeap[i].objectClass == &c;
  for (uint16_t i = 0; i < OM_BenignCount; ++i) n += _OM_HandlerHeap[OM_BENIGN_BASE + i].objectClass == &c;
  return n;
}

// The PlaneTest fixture on the ridge land, with the weapons' shapes in the
// folder and the doubles' records cleared.
class PlaneDoublesTest : public PlaneTest {
 protected:
  void SetUp() override {
    PlaneTest::SetUp();
    for (const auto& files : {qorfmt::EffectContentFiles(), qorfmt::StoreContentFiles(), qorfmt::WeaponContentFiles()})
      for (const auto& [name, bytes] : files) Put(name, bytes);
    Calls().clear();
  }
  void TearDown() override {
    Calls().clear();
    CommandHook() = nullptr;
    QueryHook() = nullptr;
    IlsAnswer() = 1;
    PlaneTest::TearDown();
  }
  qorai::RidgeLand land_;
};

}  // namespace aitest
