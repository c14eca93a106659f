// Probe units for the tests of the script objects: objects that record
// every message a script object sends them (with its sender), answer the
// queries the script objects ask, and stand in for the unit classes the
// generators create, under those classes' names. A fixture registers them
// with the classes under test and drives the world tick by tick.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/objects/message_table.h"
#include "engine/units/ground/roads.h"
#include "theatres/mission.h"
#include "theatres/mission_test_fixture.h"
#include "theatres/script_classes.h"
#include "tools/mission/mission_writer.h"

namespace probes {

struct Msg {
  ObjectId to;
  int slot;
  OM_Word a, b;
  ObjectId sender;
  std::vector<uint32_t> words;  // a Setup block's first 32 words, Command 39's 13
};

inline std::vector<Msg> heard;
inline std::function<void()> inside;        // run inside a probe's handler by Command kInside
inline std::map<ObjectId, OM_Word> answers;  // IsAlive, Claim and Command 16 answers (default 1)
inline std::map<ObjectId, ObjectId> anchors;  // Command 18 answers
inline std::map<ObjectId, RoadNodeData*> roads;  // Command 55 answers
inline std::map<ObjectId, ObjectId> described;  // DescribeObject answers
inline std::vector<ObjectId> registered;        // ids of Command 17

constexpr OM_Word kInside = 9999;

struct ProbeData {
  GameObject3D* object3D;
};

inline OM_Word Answer(ObjectId id) {
  const auto it = answers.find(id);
  return it == answers.end() ? 1 : it->second;
}

inline void Record(int slot, OM_Word a, OM_Word b, std::vector<uint32_t> words = {}) {
  heard.push_back({OM_MyId, slot, a, b, OM_SenderId, std::move(words)});
}

inline OM_Word ProbeCommand(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  const ObjectId me = OM_MyId;
  if (code == kInside) {
    inside();
    return 1;
  }
  std::vector<uint32_t> words;
  if (code == 39 && out) words.assign(reinterpret_cast<const uint32_t*>(out), reinterpret_cast<const uint32_t*>(out) + 13);
  if (code == 17 && out) registered.push_back(*reinterpret_cast<const ObjectId*>(out));
  Record(OMSlot::Command, code, out, words);
  if (code == 16) return Answer(me);
  if (code == 18 && out && anchors.count(me)) {
    *reinterpret_cast<ObjectId*>(out) = anchors[me];
    return 1;
  }
  if (code == 55 && out && roads.count(me)) {
    *reinterpret_cast<RoadNodeData**>(out) = roads[me];
    return 1;
  }
  return 1;
}

inline OM_Handler Recorder(int slot) {
  // One handler per slot: the slot is known from the table it sits in.
  switch (slot) {
#define PROBE_SLOT(s)                                                     \
  case OMSlot::s:                                                         \
    return [](OM_Word a, OM_Word b, OM_Word, OM_Word) -> OM_Word {        \
      Record(OMSlot::s, a, b);                                            \
      return 0;                                                           \
    };
    PROBE_SLOT(SetTarget)
    PROBE_SLOT(SetSecondaryTarget)
    PROBE_SLOT(AssignRunway)
    PROBE_SLOT(TakeOffMessage)
    PROBE_SLOT(DestroyedReport)
    PROBE_SLOT(AreaScanHit)
    PROBE_SLOT(PostCreate)
    PROBE_SLOT(AI)
    PROBE_SLOT(RouteFinished)
    PROBE_SLOT(FormationQuery)
    PROBE_SLOT(ShowMessage)
    PROBE_SLOT(SpeakMessage)
#undef PROBE_SLOT
  }
  return nullptr;
}

// Setup records the first N words of a block built in code.
template <int N>
OM_Word ProbeSetup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  std::vector<uint32_t> words;
  if (block && fromMission == 0) words.assign(reinterpret_cast<const uint32_t*>(block), reinterpret_cast<const uint32_t*>(block) + N);
  Record(OMSlot::Setup, block, fromMission, words);
  return 0;
}

template <int N>
void InitProbe(ObjectClass* c) {
  OM_InitFunctionTable_(c);
  OM_Handler* h = c->handlers;
  for (int slot : {OMSlot::SetTarget, OMSlot::SetSecondaryTarget, OMSlot::AssignRunway, OMSlot::TakeOffMessage,
                   OMSlot::DestroyedReport, OMSlot::AreaScanHit, OMSlot::PostCreate, OMSlot::AI,
                   OMSlot::RouteFinished, OMSlot::FormationQuery, OMSlot::ShowMessage, OMSlot::SpeakMessage})
    h[slot] = Recorder(slot);
  h[OMSlot::Command] = ProbeCommand;
  h[OMSlot::Setup] = ProbeSetup<N>;
  h[OMSlot::IsAlive] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word { return Answer(OM_MyId); };
  h[OMSlot::Claim] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
    Record(OMSlot::Claim, 0, 0);
    return Answer(OM_MyId);
  };
  h[OMSlot::DescribeObject] = [](OM_Word object, OM_Word, OM_Word, OM_Word) -> OM_Word {
    Record(OMSlot::DescribeObject, object, 0);
    return 77;
  };
}

// Each with the number of block words its class reads.
#define PROBE_CLASS(stem, className, words)                                                                \
  inline ObjectClass stem##Probe = {.name = className, .size = sizeof(ProbeData), .flags = 0, .init = [] { \
                                      InitProbe<words>(&stem##Probe);                                     \
                                    }};
PROBE_CLASS(unit, "Probe", 0)
PROBE_CLASS(tank, "Tank", 12)
PROBE_CLASS(plane, "Plane", 19)
PROBE_CLASS(heli, "Helicopter", 19)
PROBE_CLASS(bomber, "TyvBomber", 18)
PROBE_CLASS(ship, "TYVShip", 13)
PROBE_CLASS(genPoint, "ShipGenPoint", 0)
PROBE_CLASS(laser, "LaserDesignated", 10)
PROBE_CLASS(ils, "ILS", 0)
PROBE_CLASS(roadNode, "RoadNode", 0)
#undef PROBE_CLASS

// The messages of one slot (and command code, for Command) sent to an id.
inline std::vector<Msg> To(ObjectId id, int slot, OM_Word code = -1) {
  std::vector<Msg> out;
  for (const Msg& m : heard)
    if (m.to == id && m.slot == slot && (code == -1 || slot != OMSlot::Command || m.a == code)) out.push_back(m);
  return out;
}
// Every message of a slot, to anyone.
inline std::vector<Msg> Of(int slot, OM_Word code = -1) {
  std::vector<Msg> out;
  for (const Msg& m : heard)
    if (m.slot == slot && (code == -1 || slot != OMSlot::Command || m.a == code)) out.push_back(m);
  return out;
}

class ScriptTest : public missiontest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    heard.clear();
    answers.clear();
    anchors.clear();
    roads.clear();
    registered.clear();
    inside = nullptr;
    for (ObjectClass* c : {&unitProbe, &tankProbe, &planeProbe, &heliProbe, &bomberProbe, &shipProbe, &genPointProbe,
                           &laserProbe, &ilsProbe, &roadNodeProbe})
      OM_CreateClass_(c);
    OM_TickLength = 40;
  }

  // A probe of a class, at a position, with a side and kind byte.
  ObjectId Probe(ObjectClass& c = unitProbe, int32_t x = 0, int32_t z = 0, uint8_t kind = 2, uint8_t side = 0) {
    const ObjectId id = _OM_idCreateObject(c.id);
    GameObject3D* o = Object3D(id);
    o->object.x = x;
    o->object.z = z;
    o->kind = kind;
    o->side = side;
    return id;
  }
  // Registers the classes under test (after the probes).
  static void Register(std::initializer_list<ObjectClass*> classes) {
    for (ObjectClass* c : classes) OM_CreateClass_(c);
  }
  // A script object of a registered class, set up from a block built in code (ids for
  // references), made active.
  ObjectId Script(ObjectClass& c, const qorfmt::Bytes& block, bool active = true) {
    const ObjectId id = _OM_idCreateObject(c.id);
    OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(block.data()), 0);
    if (active) _OM_MakeActive(id);
    return id;
  }
  static GameObject3D* Object3D(ObjectId id) { return OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  template <typename T>
  static T& Data(ObjectId id) {
    return *static_cast<T*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  }
  // Runs f inside a probe's handler: what f sends comes from that probe.
  void From(ObjectId probe, std::function<void()> f) {
    inside = std::move(f);
    OM_Send(probe, OMSlot::Command, kInside);
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) _OM_DoAI(40);
  }
  static bool Active(ObjectId id) { return OM_HeapIndexOf(id) < OM_BENIGN_BASE; }
};

}  // namespace probes
