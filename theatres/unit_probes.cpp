#include "theatres/unit_probes.h"

#include <ostream>

#include "theatres/mission_script.h"

namespace scriptprobe {

void PrintTo(const Heard& h, std::ostream* os) {
  *os << "{to " << h.to << " slot " << h.slot << " (" << h.a << ") from " << h.sender;
  if (!h.text.empty()) *os << " \"" << h.text << "\"";
  *os << "}";
}

namespace {

// What a probe sends when told to.
struct Outgoing {
  ObjectId target;
  int slot;
  OM_Word a, b;
} outgoing;
constexpr OM_Word kSend = 0x5E4D;

// The slot is a template argument because a handler receives four words and no slot number. For
// the two text slots the string is copied and `a` is recorded as 0, so comparisons never depend on
// an address; a null text is recorded as empty.
template <int Slot>
OM_Word Log(OM_Word a, OM_Word, OM_Word, OM_Word) {
  std::string text;
  if ((Slot == OMSlot::ShowMessage || Slot == OMSlot::SpeakMessage) && a) text = reinterpret_cast<const char*>(a);
  heard.push_back({OM_MyId, Slot, (Slot == OMSlot::ShowMessage || Slot == OMSlot::SpeakMessage) ? 0 : a, OM_SenderId,
                   text});
  return 0;
}

OM_Word ProbeCommand(OM_Word code, OM_Word a, OM_Word, OM_Word) {
  // The trigger itself is not logged, so `heard` holds no trace of the test's own prompting. The
  // target's answer travels back through here to the caller of `From`.
  if (code == kSend) return OM_Send(outgoing.target, outgoing.slot, outgoing.a, outgoing.b);
  heard.push_back({OM_MyId, OMSlot::Command, code, OM_SenderId, ""});
  return 0;
}

}  // namespace

ObjectClass probeClass = {
    .name = "ScriptProbe", .size = sizeof(ProbeData), .flags = 0, .init = [] {
      OM_InitFunctionTable_(&probeClass);
      OM_Handler* h = probeClass.handlers;
      h[OMSlot::Command] = ProbeCommand;
      h[OMSlot::TakeOffMessage] = Log<OMSlot::TakeOffMessage>;
      h[OMSlot::SetTarget] = Log<OMSlot::SetTarget>;
      h[OMSlot::SetSecondaryTarget] = Log<OMSlot::SetSecondaryTarget>;
      h[OMSlot::SetAttacker] = Log<OMSlot::SetAttacker>;
      h[OMSlot::ShowMessage] = Log<OMSlot::ShowMessage>;
      h[OMSlot::SpeakMessage] = Log<OMSlot::SpeakMessage>;
      h[OMSlot::Notify] = Log<OMSlot::Notify>;
      h[OMSlot::DestroyedReport] = Log<OMSlot::DestroyedReport>;
      h[OMSlot::DescribeObject] = Log<OMSlot::DescribeObject>;
      // IsAlive and Get3DObject answer without logging, so scripts that poll them do not fill
      // `heard`.
      h[OMSlot::IsAlive] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
        return static_cast<OM_Word>(static_cast<ProbeData*>(OM_MyData)->alive);
      };
      h[OMSlot::Get3DObject] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
        return reinterpret_cast<OM_Word>(static_cast<ProbeData*>(OM_MyData)->object3D);
      };
    }};

void ScriptTest::SetUp() {
  MissionTest::SetUp();
  heard.clear();
  OM_CreateClass_(&probeClass);
}

ObjectId ScriptTest::Probe(int32_t x, int32_t y, int32_t z) {
  const ObjectId id = _OM_idCreateObject(probeClass.id);
  ProbeOf(id).alive = 1;
  Place(id, x, y, z);
  return id;
}

std::vector<ObjectId> ScriptTest::Probes(int n) {
  std::vector<ObjectId> ids;
  for (int i = 0; i < n; ++i) ids.push_back(Probe());
  return ids;
}

// The id must be a probe's, as the data is cast unchecked. The heap index is looked up on each
// call because it changes when an object moves between the active and benign lists.
ProbeData& ScriptTest::ProbeOf(ObjectId id) {
  return *static_cast<ProbeData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
}

void ScriptTest::Place(ObjectId id, int32_t x, int32_t y, int32_t z) {
  pelObject& o = ProbeOf(id).object3D->object;
  o.x = x;
  o.y = y;
  o.z = z;
}

ObjectId ScriptTest::Script(ObjectClass& c, const qorfmt::Bytes& bytes) {
  const ObjectId id = _OM_idCreateObject(c.id);
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(bytes.data()), 0);
  return id;
}

ObjectId ScriptTest::Script(ObjectClass& c, const qorfmt::ScriptBlockWriter& block) { return Script(c, block.bytes()); }

void ScriptTest::Remove(ObjectId id) {
  // Kill goes first, while the object's data still exists for its handler to free the groups it
  // holds.
  OM_Send(id, OMSlot::Kill);
  OM_DestroyObject_(id);
}

OM_Word ScriptTest::From(ObjectId unit, ObjectId target, int slot, OM_Word a, OM_Word b) {
  outgoing = {target, slot, a, b};
  return OM_Send(unit, OMSlot::Command, kSend);
}

// Order is kept in both halves: with slots 5, 7, 5 heard, `Take(5)` returns the two 5s and leaves
// the 7.
std::vector<Heard> ScriptTest::Take(int slot) {
  std::vector<Heard> out, rest;
  for (const Heard& h : heard) (slot < 0 || h.slot == slot ? out : rest).push_back(h);
  heard = rest;
  if (slot < 0) heard.clear();
  return out;
}

void ScriptTest::Ticks(int n) {
  // 25 ticks make 1000 ms.
  for (int i = 0; i < n; ++i) _OM_DoAI(40);
}

std::vector<uint32_t> Ids(const std::vector<ObjectId>& ids) { return {ids.begin(), ids.end()}; }

}  // namespace scriptprobe
