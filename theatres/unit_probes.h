// Probe units for the tests of the mission-script classes: each logs every
// message it hears with its sender, answers IsAlive and Get3DObject from its
// own record, and sends a message as itself when told to.
#pragma once

#include <string>
#include <vector>

#include "engine/objects/objects.h"
#include "theatres/mission_test_fixture.h"
#include "tools/mission/mission_writer.h"

namespace scriptprobe {

struct Heard {
  ObjectId to;
  int slot;
  OM_Word a;
  ObjectId sender;
  std::string text;  // ShowMessage's and SpeakMessage's text
  bool operator==(const Heard&) const = default;
};
void PrintTo(const Heard& h, std::ostream* os);
inline std::vector<Heard> heard;

struct ProbeData {
  GameObject3D* object3D;
  int32_t alive;  // IsAlive's answer
};
extern ObjectClass probeClass;

class ScriptTest : public missiontest::MissionTest {
 protected:
  void SetUp() override;

  // A probe unit at a position, alive.
  ObjectId Probe(int32_t x = 0, int32_t y = 0, int32_t z = 0);
  std::vector<ObjectId> Probes(int n);
  static ProbeData& ProbeOf(ObjectId id);
  static void Place(ObjectId id, int32_t x, int32_t y, int32_t z);

  // A script object of a class, set up from a block built by code (its
  // references are ids).
  ObjectId Script(ObjectClass& c, const qorfmt::ScriptBlockWriter& block);
  ObjectId Script(ObjectClass& c, const qorfmt::Bytes& block);

  // A script object killed (its Kill frees what it holds) and deleted.
  static void Remove(ObjectId id);
  // A unit sends a message to a target as itself; the answer.
  OM_Word From(ObjectId unit, ObjectId target, int slot, OM_Word a = 0, OM_Word b = 0);
  // What was heard in one slot (all slots with -1), then forgotten.
  static std::vector<Heard> Take(int slot = -1);
  // Moves between the active and benign lists take effect at the next tick.
  static bool Active(ObjectId id) { return OM_HeapIndexOf(id) < OM_BENIGN_BASE; }
  static bool Exists(ObjectId id) { return OM_IsLive(id); }
  // Ticks of 40 ms.
  static void Ticks(int n);
};

std::vector<uint32_t> Ids(const std::vector<ObjectId>& ids);

}  // namespace scriptprobe
