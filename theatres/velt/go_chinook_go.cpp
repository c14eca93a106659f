// GoChinookGo: an evacuation. The transports and their pursuers wait
// dormant and out of collision until every object of a set is destroyed;
// then both groups start and the player hears that the transports are
// leaving, and after a delay that attackers are closing in on them.
#include <initializer_list>

#include "engine/objects/start_services.h"
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"
#include "theatres/unit_controllers.h"

namespace {

constexpr int32_t kDefaultDelay = 10240;  // ms, for a delay of 0 or less
constexpr int32_t kTakingOff = 156, kAttackersClosing = 157, kSaveTheTroops = 158;
constexpr int32_t kShowAtOnce = 1;

struct GoChinookGoData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup transports;  // G1
  ObjectGroup attackers;   // G2
  ObjectGroup mustFall;    // G3
  ObjectGroup radio;       // G4: its first member hears the messages
  ObjectId messageTarget;
  int16_t alive;  // of G3, recounted every tick
  uint8_t started;
  int32_t delay;  // ms
};

GoChinookGoData& Me() { return scriptMy<GoChinookGoData>(); }

void Wake(const ObjectGroup& g) {
  for (uint16_t i = 0; i < g.count; ++i) _OM_MakeActive(g.members[i].id);
}

OM_Word GoChinookGo_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  GoChinookGoData& me = Me();
  scriptResetHead();
  for (ObjectGroup* g : {&me.transports, &me.attackers, &me.mustFall, &me.radio}) groupClear(g);
  return 1;
}

OM_Word GoChinookGo_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  GoChinookGoData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  me.delay = b.Int();
  if (me.delay <= 0) me.delay = kDefaultDelay;
  for (ObjectGroup* g : {&me.transports, &me.attackers, &me.mustFall, &me.radio}) {
    groupFree(g);
    scriptReadGroup(b, g);
  }
  scriptReadOwner(b);
  // No message target (an empty G4) reads as no object: the first tick ends it.
  me.messageTarget = groupFirstMember(&me.radio);
  me.started = 0;
  return 0;
}

OM_Word GoChinookGo_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  GoChinookGoData& me = Me();
  scriptNoteSender();
  for (const ObjectGroup* g : {&me.attackers, &me.transports})
    for (uint16_t i = 0; i < g->count; ++i) OM_MakeBenignNoCollisions_(g->members[i].id);
  return 0;
}

OM_Word GoChinookGo_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  GoChinookGoData& me = Me();
  scriptNoteSender();
  me.alive = static_cast<int16_t>(me.mustFall.count);
  if (!unitIsLiving(me.messageTarget)) {
    OM_MakeBenign_(missionMyId());
    return 0;
  }
  if (!me.started) {
    for (uint16_t i = 0; i < me.mustFall.count; ++i)
      if (!unitIsLiving(me.mustFall.members[i].id)) --me.alive;
    if (me.alive != 0) return 0;
    Wake(me.attackers);
    Wake(me.transports);
    me.started = 1;
    UserNotify_AddMessage_(kShowAtOnce, "");
    scriptRadioMessage(me.messageTarget, kTakingOff);
    return 0;
  }
  if (!scriptTimerRunOut(&me.delay)) return 0;
  UserNotify_AddMessage_(kShowAtOnce, "");
  scriptRadioMessage(me.messageTarget, kAttackersClosing);
  scriptRadioMessage(me.messageTarget, kSaveTheTroops);
  OM_MakeBenign_(missionMyId());
  return 0;
}

OM_Word GoChinookGo_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  GoChinookGoData& me = Me();
  scriptNoteSender();
  for (ObjectGroup* g : {&me.transports, &me.attackers, &me.mustFall, &me.radio}) groupFree(g);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&GoChinookGoClass);
  OM_Handler* h = GoChinookGoClass.handlers;
  h[OMSlot::Create] = GoChinookGo_Create;
  h[OMSlot::Setup] = GoChinookGo_Setup;
  h[OMSlot::PostCreate] = GoChinookGo_PostCreate;
  h[OMSlot::AI] = GoChinookGo_AI;
  h[OMSlot::Kill] = GoChinookGo_Kill;
}

}  // namespace

ObjectClass GoChinookGoClass = {.name = "GoChinookGo", .size = sizeof(GoChinookGoData), .flags = 0, .init = Init};
