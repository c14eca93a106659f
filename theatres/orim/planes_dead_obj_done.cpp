// Planes_Dead_Obj_Done: every 5120 ms counts the aircraft of its group A
// that are dead; once more than three are and SetTarget has named the leader
// of group B or C, it signals its owner, once.
#include "theatres/object_groups.h"
#include "theatres/polling_watch.h"
#include "theatres/script_classes.h"

namespace {

constexpr int32_t kPeriod = 5120;  // ms

struct PlanesDeadObjData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup aircraft;  // A
  ObjectGroup groupB, groupC;
  ObjectGroup unused;  // D: read from the block, used by no handler
  uint16_t word;       // the block's leading word (low 16 bits), used by no handler
  ObjectId leaderB, leaderC;
  uint8_t done;
  int32_t countdown;  // ms
  int16_t mode;       // 0 until SetTarget: 2 leader B, 3 leader C, 1 anything else
};

PlanesDeadObjData& Me() { return scriptMy<PlanesDeadObjData>(); }

ObjectGroup* Groups(PlanesDeadObjData& me, int i) {
  ObjectGroup* groups[] = {&me.aircraft, &me.groupB, &me.groupC, &me.unused};
  return groups[i];
}

OM_Word Planes_Dead_Obj_Done_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  for (int i = 0; i < 4; ++i) groupClear(Groups(Me(), i));
  return 1;
}

OM_Word Planes_Dead_Obj_Done_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  me.word = static_cast<uint16_t>(b.Word());
  for (int i = 0; i < 4; ++i) scriptReadGroup(b, Groups(me, i));
  scriptReadOwner(b);
  return 0;
}

OM_Word Planes_Dead_Obj_Done_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  for (int i = 0; i < 4; ++i) groupFree(Groups(Me(), i));
  return 0;
}

OM_Word Planes_Dead_Obj_Done_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  me.done = 0;
  me.countdown = kPeriod;
  me.mode = 0;
  // An empty group has no leader: 0xFFFF.
  me.leaderB = groupFirstMember(&me.groupB);
  me.leaderC = groupFirstMember(&me.groupC);
  return 0;
}

OM_Word Planes_Dead_Obj_Done_SetTarget(OM_Word id, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  const auto target = static_cast<ObjectId>(id);
  me.mode = target == me.leaderB ? 2 : target == me.leaderC ? 3 : 1;
  return 0;
}

OM_Word Planes_Dead_Obj_Done_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  if (me.done) return 0;
  if (!scriptTimerRunOut(&me.countdown)) return 0;
  if (pollingCountDead(me.aircraft) > 3 && (me.mode == 2 || me.mode == 3)) {
    missionSend(me.head.owner, OMSlot::Notify);
    me.done = 1;
  }
  me.countdown = kPeriod;
  return 0;
}

void Planes_Dead_Obj_DoneInit() {
  OM_InitFunctionTable_(&Planes_Dead_Obj_DoneClass);
  OM_Handler* h = Planes_Dead_Obj_DoneClass.handlers;
  h[OMSlot::Create] = Planes_Dead_Obj_Done_Create;
  h[OMSlot::Setup] = Planes_Dead_Obj_Done_Setup;
  h[OMSlot::Kill] = Planes_Dead_Obj_Done_Kill;
  h[OMSlot::PostCreate] = Planes_Dead_Obj_Done_PostCreate;
  h[OMSlot::SetTarget] = Planes_Dead_Obj_Done_SetTarget;
  h[OMSlot::AI] = Planes_Dead_Obj_Done_AI;
}

}  // namespace

ObjectClass Planes_Dead_Obj_DoneClass = {.name = "Planes_Dead_Obj_Done", .size = sizeof(PlanesDeadObjData),
                                         .flags = 0, .init = Planes_Dead_Obj_DoneInit};
