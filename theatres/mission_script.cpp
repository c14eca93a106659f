// The script frame: sends and relays through the library's module links,
// the group bit of a sender, the parameter block reader, timers and radio
// messages.
#include "theatres/mission_script.h"

#include "engine/objects/object_refs.h"
#include "engine/objects/message_table.h"
#include "theatres/engine_links.h"
#include "theatres/mission.h"

namespace {

const OM_ModuleLinks& L() { return missionOMLinks; }

// My data, my id and the sender from the top frames, as the object manager
// loads them.
void LoadFrame() {
  MessageFrame* top = *L().frameTop;
  *L().myData = top->data;
  *L().myId = top->id;
  *L().senderId = top > L().frameStack ? top[-1].id : OM_NO_OBJECT;
}

bool Room(int frames) { return *L().frameTop + frames <= L().frameStack + OM_FRAME_STACK_SIZE - 1; }

OM_Word CallOnTop(ObjectId id, int slot, OM_Word a, OM_Word b, OM_Word c, OM_Word d) {
  const uint16_t heapIndex = missionHeapIndexOf(id);
  const OM_HeapEntry& entry = L().handlerHeap[heapIndex];
  *L().currentHeapIndex = heapIndex;
  *++*L().frameTop = {entry.data, id};
  LoadFrame();
  const OM_Handler handler = entry.objectClass->handlers[slot];
  const OM_Word result = handler ? handler(a, b, c, d) : 0;
  *L().lastResult = result;
  return result;
}

void Pop(int frames) {
  *L().frameTop -= frames;
  LoadFrame();
}

}  // namespace

uint16_t missionHeapIndexOf(ObjectId id) {
  const OM_IdEntry& e = L().idTable[OM_SlotOf(id)];
  return e.serial == OM_SerialOf(id) ? e.heapIndex : OM_NULL_HEAP_INDEX;
}

OM_Word missionSend(ObjectId id, int slot, OM_Word a, OM_Word b, OM_Word c, OM_Word d) {
  if (!Room(1)) return 0;
  const OM_Word result = CallOnTop(id, slot, a, b, c, d);
  Pop(1);
  return result;
}

OM_Word missionRelay(ObjectId id, int slot, OM_Word a, OM_Word b, OM_Word c, OM_Word d) {
  if (!Room(2)) return 0;
  // A frame of my own data under the sender's id, so that the target sees
  // that sender below its own frame.
  *++*L().frameTop = {*L().myData, *L().senderId};
  const OM_Word result = CallOnTop(id, slot, a, b, c, d);
  Pop(2);
  return result;
}

void* missionMyData(void) { return *L().myData; }
ObjectId missionMyId(void) { return *L().myId; }
ObjectId missionSenderId(void) { return *L().senderId; }

uint32_t groupSetBitOf(ObjectId id) {
  const ScriptObjectHead& head = static_cast<ScriptObjectData*>(missionMyData())->head;
  // Median-first table: the smaller ids of an entry reached with step s lie
  // at entry + s, the larger ones at entry + 2s.
  int entry = 0;
  for (int step = 1; step < 32; step *= 2) {
    if (head.members[entry] == id) return 1u << entry;
    entry += head.members[entry] < id ? 2 * step : step;
  }
  return id == head.owner ? SCRIPT_OWNER_BIT : 0;
}

void scriptNoteSender(void) {
  ScriptObjectHead& head = static_cast<ScriptObjectData*>(missionMyData())->head;
  head.lastSender = missionSenderId();
  head.lastSenderBit = groupSetBitOf(head.lastSender);
}

ScriptBlock::ScriptBlock(const void* block, int32_t fromMission)
    : at_(static_cast<const uint8_t*>(block)), end_(nullptr), fromMission_(fromMission == 1) {
  bounded_ = !at_ || fromMission_;  // no block at all: every word reads as 0
  if (at_ && fromMission_) end_ = at_ + missionBlockLength(at_);
}

uint32_t ScriptBlock::wordsLeft() const {
  if (!bounded_) return UINT32_MAX;
  return at_ && at_ < end_ ? static_cast<uint32_t>((end_ - at_) / 4) : 0;
}

uint32_t ScriptBlock::Word() {
  if (wordsLeft() == 0) return 0;
  const uint32_t w = uint32_t{at_[0]} | uint32_t{at_[1]} << 8 | uint32_t{at_[2]} << 16 | uint32_t{at_[3]} << 24;
  at_ += 4;
  return w;
}

ObjectId ScriptBlock::Reference() {
  const uint32_t w = Word();
  return fromMission_ ? OM_idGetObjectFromRef_(w) : w;
}

int32_t ScriptBlock::GroupCount(uint32_t* wordsPresent) {
  const uint32_t word = Word();
  if (wordsPresent) *wordsPresent = word < wordsLeft() ? word : wordsLeft();
  return static_cast<int16_t>(word & 0xFFFF);
}

bool scriptTimerRunOut(int32_t* timer) {
  *timer -= *missionGameLink[0];
  return *timer < 0;
}

void scriptRadioMessage(ObjectId target, int32_t messageId, OM_Word second) {
  missionSend(target, OMSlot::ShowMessage, reinterpret_cast<OM_Word>(stGetMessageString_(messageId)), second);
  missionSend(target, OMSlot::SpeakMessage, reinterpret_cast<OM_Word>(ftGetWAVFileName_(messageId)), second);
}
