// The script frame: messages sent and relayed through the library's module
// links by the object system's frame rules, the group bit of a sender, the
// parameter block reader, timers and radio messages.
#include <gtest/gtest.h>

#include "engine/objects/message_table.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/object_refs.h"
#include "theatres/mission.h"
#include "theatres/mission_script.h"
#include "theatres/mission_test_fixture.h"

namespace {

// What a probe's handler saw: its own id and its sender, as the object
// manager's globals and as the library's links give them.
struct Seen {
  std::string what;
  ObjectId me, sender, linkMe, linkSender;
};
std::vector<Seen> seen;
int depth;
uint32_t bits[5];
ObjectId bitIds[5];

enum Code : OM_Word {
  kRecord = 2,
  kLibrarySend = 1,     // sends kRecord to the id in out
  kEngineSend = 3,      // the same through the object system
  kAskRelay = 4,        // asks the object in out to relay to the one in key
  kRelay = 5,           // relays kRecord to the id in out
  kNest = 6,            // sends itself kNest until the stack refuses
  kBits = 7,            // the group bits of bitIds
  kSendBits = 8,        // sends kBits to the id in out
};

OM_Word ProbeCommand(OM_Word code, OM_Word out, OM_Word key, OM_Word) {
  const ObjectId target = static_cast<ObjectId>(out);
  switch (code) {
    case kRecord:
      seen.push_back({"record", OM_MyId, OM_SenderId, missionMyId(), missionSenderId()});
      return 42;
    case kLibrarySend: {
      const OM_Word r = missionSend(target, OMSlot::Command, kRecord);
      seen.push_back({"after", OM_MyId, OM_SenderId, missionMyId(), missionSenderId()});
      return r;
    }
    case kEngineSend: return OM_Send(target, OMSlot::Command, kRecord);
    case kAskRelay: return OM_Send(target, OMSlot::Command, kRelay, key);
    case kRelay: return missionRelay(target, OMSlot::Command, kRecord);
    case kNest:
      ++depth;
      missionSend(missionMyId(), OMSlot::Command, kNest);
      return 1;
    case kSendBits: return missionSend(target, OMSlot::Command, kBits);
    case kBits:
      for (int i = 0; i < 5; ++i) bits[i] = groupSetBitOf(bitIds[i]);
      scriptNoteSender();
      return 1;
  }
  return 0;
}

std::vector<std::string> radio;
OM_Word ProbeShow(OM_Word text, OM_Word, OM_Word, OM_Word) {
  radio.push_back(std::string("show ") + reinterpret_cast<const char*>(text));
  return 0;
}
OM_Word ProbeSpeak(OM_Word file, OM_Word, OM_Word, OM_Word) {
  radio.push_back(std::string("speak ") + reinterpret_cast<const char*>(file));
  return 0;
}

ObjectClass probeClass = {.name = "ScriptProbe", .size = sizeof(ScriptObjectData), .flags = 0, .init = [] {
                            OM_InitFunctionTable_(&probeClass);
                            probeClass.handlers[OMSlot::Command] = ProbeCommand;
                            probeClass.handlers[OMSlot::ShowMessage] = ProbeShow;
                            probeClass.handlers[OMSlot::SpeakMessage] = ProbeSpeak;
                          }};

class ScriptFrameTest : public missiontest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    seen.clear();
    radio.clear();
    depth = 0;
    probe_ = OM_CreateClass_(&probeClass);
  }
  ObjectId New() { return _OM_idCreateObject(probe_); }
  static ScriptObjectHead& HeadOf(ObjectId id) {
    return static_cast<ScriptObjectData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)->head;
  }
  uint16_t probe_ = 0;
};

TEST_F(ScriptFrameTest, TheLibrarysSendAndTheObjectSystemsAreSeenAlike) {
  const ObjectId a = New(), b = New();
  EXPECT_EQ(OM_Send(a, OMSlot::Command, kLibrarySend, b), 42);
  EXPECT_EQ(*links_.lastResult, 42) << "the library keeps the result";
  OM_Send(a, OMSlot::Command, kEngineSend, b);
  ASSERT_EQ(seen.size(), 3u);
  const Seen& library = seen[0];
  const Seen& engine = seen[2];
  EXPECT_EQ(library.me, b);
  EXPECT_EQ(library.sender, a);
  EXPECT_EQ(library.linkSender, a);
  EXPECT_EQ(engine.me, library.me);
  EXPECT_EQ(engine.sender, library.sender);
  EXPECT_EQ(seen[1].me, a) << "after the send the sender's own frame is back";
  EXPECT_EQ(seen[1].sender, OM_NO_OBJECT);
  EXPECT_EQ(OM_FrameTop, OM_FrameStack);
}

TEST_F(ScriptFrameTest, ARelayKeepsTheFirstSender) {
  const ObjectId s = New(), a = New(), b = New();
  OM_Send(s, OMSlot::Command, kAskRelay, a, b);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].me, b);
  EXPECT_EQ(seen[0].sender, s) << "b sees the object that sent to a";
  EXPECT_EQ(OM_FrameTop, OM_FrameStack);
}

TEST_F(ScriptFrameTest, SendsRefuseToNestPastTheFrameStack) {
  const ObjectId a = New();
  OM_Send(a, OMSlot::Command, kNest);
  EXPECT_EQ(depth, OM_FRAME_STACK_SIZE - 1) << "every frame above the base one, and no more";
  EXPECT_EQ(OM_FrameTop, OM_FrameStack);
}

TEST_F(ScriptFrameTest, AMessageToADeadObjectGetsTheDefault) {
  const ObjectId a = New();
  OM_DestroyObject_(a);
  EXPECT_EQ(missionSend(a, OMSlot::Command, kRecord), 0);
  EXPECT_EQ(missionSend(OM_NO_OBJECT, OMSlot::IsAlive), 1);
  EXPECT_TRUE(seen.empty());
}

// Three members y < x < z sit median first: x at entry 0, y at 1, z at 2.
TEST_F(ScriptFrameTest, ASendersGroupBitComesFromTheMemberTable) {
  const ObjectId self = New(), x = New(), y = New(), z = New(), owner = New();
  const ObjectId sorted[3] = {std::min({x, y, z}), 0, std::max({x, y, z})};
  const ObjectId median = x + y + z - sorted[0] - sorted[2];
  ScriptObjectHead& head = HeadOf(self);
  for (ObjectId& m : head.members) m = OM_NO_OBJECT;
  head.members[0] = median;
  head.members[1] = sorted[0];
  head.members[2] = sorted[2];
  head.owner = owner;
  head.ownerBit = SCRIPT_OWNER_BIT;
  const ObjectId stranger = New();
  const ObjectId ids[5] = {median, sorted[0], sorted[2], owner, stranger};
  std::copy(ids, ids + 5, bitIds);
  OM_Send(sorted[2], OMSlot::Command, kSendBits, self);
  EXPECT_EQ(std::vector<uint32_t>(bits, bits + 5), (std::vector<uint32_t>{1, 2, 4, SCRIPT_OWNER_BIT, 0}));
  EXPECT_EQ(head.lastSender, sorted[2]);
  EXPECT_EQ(head.lastSenderBit, 4u);
}

TEST_F(ScriptFrameTest, TheBlockReaderResolvesReferencesAndStopsAtTheRecordsEnd) {
  const ObjectId a = New();
  OM_bCreateObjectRef_(5, a);
  uint8_t* fromFile = missionNewBlock(12);
  const uint32_t words[3] = {5, 6, 3};  // a reference, one nobody bears, a group of 3
  std::memcpy(fromFile, words, sizeof words);
  ScriptBlock file(fromFile, 1);
  EXPECT_EQ(file.Reference(), a);
  EXPECT_EQ(file.Reference(), OM_NO_OBJECT);
  uint32_t present = 99;
  EXPECT_EQ(file.GroupCount(&present), 3);
  EXPECT_EQ(present, 0u) << "the group's words would lie past the record";
  EXPECT_EQ(file.Word(), 0u);
  missionFreeBlock(fromFile);

  const uint32_t built[2] = {a, 0xFFFF0003u};  // built by code: ids, and a count in its low half
  ScriptBlock code(built, 0);
  EXPECT_EQ(code.Reference(), a);
  EXPECT_EQ(code.GroupCount(&present), 3) << "a count is the low 16 bits";

  ScriptBlock none(nullptr, 1);
  EXPECT_EQ(none.Word(), 0u);
  OM_CleanObjectRefs_();
}

TEST_F(ScriptFrameTest, TimersRunOutBelowZeroByTheEnginesTick) {
  ASSERT_EQ(*missionGameLink[0], OM_TickLength);
  OM_TickLength = 16;
  int32_t timer = 32;
  EXPECT_FALSE(scriptTimerRunOut(&timer));
  EXPECT_FALSE(scriptTimerRunOut(&timer)) << "exactly 0 acts one tick later";
  EXPECT_TRUE(scriptTimerRunOut(&timer));
  EXPECT_EQ(timer, -16);
}

TEST_F(ScriptFrameTest, ARadioMessageIsShownThenSpoken) {
  const ObjectId player = New();
  scriptRadioMessage(player, 7);
  EXPECT_EQ(radio, (std::vector<std::string>{std::string("show ") + stGetMessageString_(7), std::string("speak ") + ftGetWAVFileName_(7)}));
}

}  // namespace
