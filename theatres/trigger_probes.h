// Probe units for the tests of the theatres' trigger and controller
// classes: each logs the orders it hears with their sender, answers the
// queries those classes ask (speed, turn-order acceptance, the aircraft an
// escorted object names) and, told to, sends a message as the unit it
// stands for would.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/objects/object_internal.h"
#include "theatres/mission_test_fixture.h"
#include "theatres/script_classes.h"
#include "tools/mission/mission_writer.h"

namespace triggers {

struct Heard {
  ObjectId to;
  int slot;
  OM_Word a, b;
  ObjectId sender;
  bool operator==(const Heard&) const = default;
};
inline std::vector<Heard> heard;
inline void PrintTo(const Heard& h, std::ostream* os) {
  *os << "{to " << h.to << " slot " << h.slot << " (" << h.a << ", " << h.b << ") from " << h.sender << "}";
}

struct ProbeData {
  GameObject3D* object3D;
  int32_t speed;
  int32_t orderAnswer;  // to OrderQuery
  ObjectId named;       // written for Command 2; 0xFFFF: nothing written
};

inline ProbeData& ProbeOf(ObjectId id) { return *static_cast<ProbeData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }

// What a probe sends when told to.
struct Outgoing {
  ObjectId target;
  int slot;
  OM_Word a, b;
};
inline Outgoing outgoing;
constexpr OM_Word kSend = 900;

template <int Slot>
OM_Word Log(OM_Word a, OM_Word b, OM_Word, OM_Word) {
  if (Slot == OMSlot::ShowMessage || Slot == OMSlot::SpeakMessage) b = 0;
  heard.push_back({OM_MyId, Slot, a, b, OM_SenderId});
  if (Slot == OMSlot::OrderQuery) return static_cast<ProbeData*>(OM_MyData)->orderAnswer;
  return 0;
}

inline OM_Word ProbeCommand(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  if (code == kSend) return OM_Send(outgoing.target, outgoing.slot, outgoing.a, outgoing.b);
  heard.push_back({OM_MyId, OMSlot::Command, code, 0, OM_SenderId});
  const ProbeData& me = *static_cast<ProbeData*>(OM_MyData);
  if (code == 2 && out && me.named != OM_NO_OBJECT) *reinterpret_cast<ObjectId*>(out) = me.named;
  return 7;
}

inline ObjectClass probeClass = {
    .name = "TriggerProbe", .size = sizeof(ProbeData), .flags = 0, .init = [] {
      OM_InitFunctionTable_(&probeClass);
      OM_Handler* h = probeClass.handlers;
      h[OMSlot::TakeOffMessage] = Log<OMSlot::TakeOffMessage>;
      h[OMSlot::SetTarget] = Log<OMSlot::SetTarget>;
      h[OMSlot::SetSecondaryTarget] = Log<OMSlot::SetSecondaryTarget>;
      h[OMSlot::FormationOrder] = Log<OMSlot::FormationOrder>;
      h[OMSlot::SetFormationLeader] = Log<OMSlot::SetFormationLeader>;
      h[OMSlot::OrderQuery] = Log<OMSlot::OrderQuery>;
      h[OMSlot::DestroyedReport] = Log<OMSlot::DestroyedReport>;
      h[OMSlot::AssignRunway] = Log<OMSlot::AssignRunway>;
      h[OMSlot::ShowMessage] = Log<OMSlot::ShowMessage>;
      h[OMSlot::SpeakMessage] = Log<OMSlot::SpeakMessage>;
      h[OMSlot::DescribeObject] = Log<OMSlot::DescribeObject>;
      h[OMSlot::Command] = ProbeCommand;
      h[OMSlot::MySpeed] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
        return static_cast<OM_Word>(static_cast<ProbeData*>(OM_MyData)->speed);
      };
    }};

class TriggerTest : public missiontest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    heard.clear();
    OM_CreateClass_(&probeClass);
    OM_TickLength = 40;
  }
  static void Register(std::initializer_list<ObjectClass*> classes) {
    for (ObjectClass* c : classes) OM_CreateClass_(c);
  }

  static ObjectId Probe(int32_t x = 0, int32_t z = 0) {
    const ObjectId id = _OM_idCreateObject(probeClass.id);
    ProbeData& p = ProbeOf(id);
    p.speed = 0;
    p.orderAnswer = 1;
    p.named = OM_NO_OBJECT;
    p.object3D->object.x = x;
    p.object3D->object.y = -5000;
    p.object3D->object.z = z;
    return id;
  }
  static std::vector<ObjectId> Probes(int n) {
    std::vector<ObjectId> ids;
    for (int i = 0; i < n; ++i) ids.push_back(Probe());
    return ids;
  }
  static std::vector<uint32_t> Ids(const std::vector<ObjectId>& ids) { return {ids.begin(), ids.end()}; }

  // A script object set up from a block built in code (its references are
  // ids), active or not.
  static ObjectId Script(ObjectClass& c, const qorfmt::ScriptBlockWriter& block, bool active = true) {
    const ObjectId id = _OM_idCreateObject(c.id);
    const qorfmt::Bytes bytes = block.bytes();
    OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(bytes.data()), 0);
    if (active) _OM_MakeActive(id);
    return id;
  }

  // A unit sends a message to a script object, as itself.
  static OM_Word From(ObjectId unit, ObjectId target, int slot, OM_Word a = 0, OM_Word b = 0) {
    outgoing = {target, slot, a, b};
    return OM_Send(unit, OMSlot::Command, kSend);
  }
  static void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) _OM_DoAI(40);
  }
  // Whether the object ticks from the next tick on: a request made during
  // this tick counts before the object manager carries it out.
  static bool Active(ObjectId id) {
    for (const om::IdNode* n = om::activateList.head; n; n = n->next)
      if (n->id == id) return true;
    for (const om::IdNode* n = om::benignList.head; n; n = n->next)
      if (n->id == id) return false;
    return OM_HeapIndexOf(id) < OM_BENIGN_BASE;
  }
  static GameObject3D* Object3D(ObjectId id) { return ProbeOf(id).object3D; }

  // The messages of one slot (and command code), in order.
  static std::vector<Heard> Of(int slot, OM_Word code = ~OM_Word{0}) {
    std::vector<Heard> out;
    for (const Heard& h : heard)
      if (h.slot == slot && (code == ~OM_Word{0} || h.a == code)) out.push_back(h);
    return out;
  }
  // Message ids of the radio lines heard, in order (ShowMessage texts
  // matched against the message table).
  static std::vector<Heard> To(ObjectId id) {
    std::vector<Heard> out;
    for (const Heard& h : heard)
      if (h.to == id) out.push_back(h);
    return out;
  }
};

}  // namespace triggers
