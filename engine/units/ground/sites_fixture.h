// Test helpers of the site classes: the effects fixture (flat ground whose
// height grid the test may raise into a ridge), aircraft doubles that log the
// radar notices, damage and scan hits they receive, inert missiles that log
// their set-up blocks, and the site shapes written into the working folder.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/object_refs.h"
#include "engine/units/effects_fixture.h"
#include "engine/units/spawn.h"
#include "tools/formats/site_shapes.h"

namespace sitetest {

// A RadarLockOnMe an aircraft double received: the sweep notice has no
// record (priority -1).
struct Notice {
  ObjectId receiver;
  ObjectId sender;
  const LockRecord* record;
  int32_t priority;
};
inline std::vector<Notice> notices;
// AreaScanHit calls received: who received which object's hit from whom.
struct ScanHit {
  ObjectId receiver;
  ObjectId sender;
  ObjectId found;
};
inline std::vector<ScanHit> scanHits;
// Reports and other one-word messages the doubles received.
struct Message {
  ObjectId receiver;
  ObjectId sender;
  int slot;
  OM_Word word;
};
inline std::vector<Message> messages;
// What the doubles answer to EnemySighted.
inline OM_Word enemySightedAnswer = 1;

struct CraftData {
  CollisionObject* object;
  int32_t speed;
  int32_t direction[3];
};

inline CraftData* CraftMe() { return static_cast<CraftData*>(OM_MyData); }

inline void InstallCraft();
inline ObjectClass craftClass = {
    .name = "Craft", .size = sizeof(CraftData), .flags = OCF_COLLIDABLE | OCF_ZERO_DATA, .init = [] {
      InstallCraft();
    }};

// A message sent on from the receiver's own handler, so that it arrives with
// the receiver as its sender: Command (to, slot, word).
inline OM_Word Relay(OM_Word to, OM_Word slot, OM_Word word, OM_Word) {
  return OM_Send(static_cast<ObjectId>(to), static_cast<int>(slot), word);
}

template <int Slot>
OM_Word LogMessage(OM_Word word, OM_Word, OM_Word, OM_Word) {
  messages.push_back({OM_MyId, OM_SenderId, Slot, word});
  return 0;
}

inline void InstallCraft() {
  OM_InitFunctionTable_(&craftClass);
  OM_Handler* h = craftClass.handlers;
  h[OMSlot::RadarLockOnMe] = [](OM_Word record, OM_Word, OM_Word, OM_Word) -> OM_Word {
    const auto* lock = reinterpret_cast<const LockRecord*>(record);
    notices.push_back({OM_MyId, OM_SenderId, lock, lock ? lock->priority : -1});
    return 0;
  };
  h[OMSlot::Damage] = [](OM_Word, OM_Word amount, OM_Word strength, OM_Word source) -> OM_Word {
    unittest::hits.push_back(
        {OM_MyId, static_cast<int32_t>(amount), static_cast<int32_t>(strength), static_cast<ObjectId>(source)});
    return 0;
  };
  h[OMSlot::AreaScanHit] = [](OM_Word hit, OM_Word, OM_Word, OM_Word) -> OM_Word {
    scanHits.push_back({OM_MyId, OM_SenderId, reinterpret_cast<const GameObject3D*>(hit)->owner});
    return 0;
  };
  h[OMSlot::EnemySighted] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word { return enemySightedAnswer; };
  h[OMSlot::DestroyedReport] = LogMessage<OMSlot::DestroyedReport>;
  h[OMSlot::RouteFinished] = LogMessage<OMSlot::RouteFinished>;
  h[OMSlot::MySpeed] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word { return CraftMe()->speed; };
  h[OMSlot::MyDirection] = [](OM_Word out, OM_Word, OM_Word, OM_Word) -> OM_Word {
    std::memcpy(reinterpret_cast<int32_t*>(out), CraftMe()->direction, sizeof CraftMe()->direction);
    return 0;
  };
  h[OMSlot::Command] = Relay;
}

// Kind bytes of the doubles: aircraft are tested against the ground.
constexpr uint8_t kFighter = 0x14;
constexpr uint8_t kPlayerJet = 0x54;
constexpr uint8_t kHelicopter = 0x15;
constexpr uint8_t kBomber = 0x16;

class SitesTest : public unittest::EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    notices.clear();
    scanHits.clear();
    messages.clear();
    enemySightedAnswer = 1;
    craft_ = OM_CreateClass_(&craftClass);
    // Missiles only log their blocks and wait; a test ends one by relaying
    // its report.
    missileClass.handlers[OMSlot::Setup] = unittest::LogSetup<MissileSetupBlock, &unittest::missiles>;
    missileClass.handlers[OMSlot::AI] = OM_DefaultNothing_;
    missileClass.handlers[OMSlot::Collision] = OM_DefaultNothing_;
    missileClass.handlers[OMSlot::Command] = Relay;
    for (auto& [name, bytes] : qorfmt::SiteShapeFiles()) Put(name, bytes);
  }

  // An aircraft double, active from the next tick.
  ObjectId NewCraft(int32_t x, int32_t y, int32_t z, uint8_t kind = kFighter, uint8_t side = 0) {
    const ObjectId id = _OM_idCreateObject(craft_);
    _OM_MakeActive(id);
    CollisionObject* c = Craft(id)->object;
    c->game.kind = kind;
    c->game.side = side;
    c->boundingRadius = 500;
    Move(id, x, y, z);
    return id;
  }
  static CraftData* Craft(ObjectId id) { return static_cast<CraftData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  static void Move(ObjectId id, int32_t x, int32_t y, int32_t z) {
    CollisionObject* c = Craft(id)->object;
    _pelMoveTo(&c->game.object, x, y, z);
    c->previousPosition[0] = x, c->previousPosition[1] = y, c->previousPosition[2] = z;
  }
  // A message from one object, sent through that object's own handler.
  static OM_Word SendAs(ObjectId from, ObjectId to, int slot, OM_Word word = 0) {
    return OM_Send(from, OMSlot::Command, to, slot, word);
  }
  static void Ticks(int n, int32_t length = 40) {
    for (int i = 0; i < n; ++i) _OM_DoAI(length);
  }

  // A string reference for a shape name, as the blocks carry them.
  int32_t Ref(const char* name) {
    const int32_t ref = nextRef_++;
    OM_bCreateStringRef_(ref, name);
    return ref;
  }

  template <typename Data>
  static Data* DataOf(ObjectId id) {
    return static_cast<Data*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  }

  // The grid points of column `x` (map units of 65536) raised to y.
  void Ridge(int32_t column, int32_t y) {
    table_[1] = y;
    for (int32_t row = 0; row < PEL_HEIGHT_GRID; ++row) heights_[size_t(row) * PEL_HEIGHT_GRID + size_t(column)] = 1;
  }

  // Notices of one receiver; sweeps are priority -1.
  static std::vector<int32_t> PrioritiesOf(ObjectId receiver) {
    std::vector<int32_t> p;
    for (const Notice& n : notices)
      if (n.receiver == receiver) p.push_back(n.priority);
    return p;
  }
  static size_t MessagesTo(ObjectId receiver, int slot) {
    size_t n = 0;
    for (const Message& m : messages) n += m.receiver == receiver && m.slot == slot;
    return n;
  }

  uint16_t craft_ = 0;
  int32_t nextRef_ = 500;
};

}  // namespace sitetest
