// What every mission-script class shares: the common head of its instance
// data, the reader of its parameter block, sending and relaying messages
// through the library's module links, timers and radio messages.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

constexpr int SCRIPT_MEMBERS = 31;
constexpr uint32_t SCRIPT_OWNER_BIT = 0x80000000u;

// Follows the 3D object word at the start of a script object's instance data.
struct ScriptObjectHead {
  ObjectId members[SCRIPT_MEMBERS];  // sorted search table; 0xFFFF when empty
  ObjectId owner;
  uint32_t ownerBit;
  ObjectId lastSender;
  uint32_t lastSenderBit;
};

// The instance data of a script object: its 3D object word, then the head.
struct ScriptObjectData {
  GameObject3D* object3D;
  ScriptObjectHead head;
};

// The heap entry of an id by the frame rules: the Null_Object's entry for a
// stale id.
uint16_t missionHeapIndexOf(ObjectId id);

// Sends a message by the frame rules: the target sees the running handler's
// object as its sender. The result is kept as the last handler result. A
// send that would nest past the frame stack is refused and answers 0.
OM_Word missionSend(ObjectId id, int slot, OM_Word a = 0, OM_Word b = 0, OM_Word c = 0, OM_Word d = 0);
// Passes a message on so that the target sees the sender of the message
// being handled (not the relaying object) as its sender.
OM_Word missionRelay(ObjectId id, int slot, OM_Word a = 0, OM_Word b = 0, OM_Word c = 0, OM_Word d = 0);

// The running handler's object, its id and the sender of its message.
void* missionMyData(void);
// The running handler's instance data as its class's record.
template <typename T>
T& scriptMy() {
  return *static_cast<T*>(missionMyData());
}
ObjectId missionMyId(void);
ObjectId missionSenderId(void);

// The group bit of an id in the running object's member table: 1 << entry
// for a member, the owner bit for the owner, else 0.
uint32_t groupSetBitOf(ObjectId id);
// Every handler of a script class starts here: keeps the sender and its bit.
void scriptNoteSender(void);

// Reads a parameter block word by word. A block from the mission file
// (fromMission 1) carries its length, and words past it read as 0; a block
// built by code is trusted. References are resolved to ids when the block
// comes from the mission file.
class ScriptBlock {
 public:
  ScriptBlock(const void* block, int32_t fromMission);
  uint32_t Word();
  int32_t Int() { return static_cast<int32_t>(Word()); }
  // A reference: an object id (resolved when the block is the file's).
  ObjectId Reference();
  // A group's count (signed 16-bit, as stored) and the number of its words
  // that remain in the block.
  int32_t GroupCount(uint32_t* wordsPresent);
  bool fromMission() const { return fromMission_; }
  uint32_t wordsLeft() const;

 private:
  const uint8_t* at_;
  const uint8_t* end_;
  bool bounded_;
  bool fromMission_;
};

// A timer counts milliseconds down by the engine's tick; true once it has
// fallen below 0 (so a timer at exactly 0 fires one tick later).
bool scriptTimerRunOut(int32_t* timer);

// Announces a message of the message table to a target: its text as
// ShowMessage, then its sound file as SpeakMessage, each with the second
// word given.
void scriptRadioMessage(ObjectId target, int32_t messageId, OM_Word second = 0);
