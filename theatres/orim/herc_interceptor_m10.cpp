// Herc_interceptor_m10: after a fixed delay clears one interceptor for
// take-off and wakes a second group with it; that group waits dormant and
// out of collision until then.
#include <initializer_list>

#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

// Setup reads the delay and both groups from the mission block, PostCreate makes group B benign,
// and AI then works the countdown off call by call. The launch and the waking happen together in
// the one AI call that finds the timer run out, which also sets done. The next AI call sees done
// and turns this object benign, so neither step is repeated.
constexpr int32_t kDefaultDelay = 184320;  // ms

struct HercInterceptorData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup interceptor;  // A: its leader is cleared for take-off
  ObjectGroup woken;        // B
  uint8_t done;
  int32_t countdown;        // ms
};

HercInterceptorData& Me() { return scriptMy<HercInterceptorData>(); }

OM_Word Herc_interceptor_m10_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  HercInterceptorData& me = Me();
  scriptResetHead();
  groupClear(&me.interceptor);
  groupClear(&me.woken);
  return 1;
}

OM_Word Herc_interceptor_m10_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  HercInterceptorData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  // The reads follow the order of the block: delay, group A, group B, owner. Moving one would
  // shift what the later ones get.
  me.countdown = b.Int();
  groupFree(&me.interceptor);
  groupFree(&me.woken);
  scriptReadGroup(b, &me.interceptor);
  scriptReadGroup(b, &me.woken);
  scriptReadOwner(b);
  me.done = 0;
  return 0;
}

OM_Word Herc_interceptor_m10_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  HercInterceptorData& me = Me();
  scriptNoteSender();
  groupFree(&me.interceptor);
  groupFree(&me.woken);
  return 0;
}

OM_Word Herc_interceptor_m10_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  HercInterceptorData& me = Me();
  scriptNoteSender();
  // Only an exact zero selects the default: 0 becomes 184320 ms, a little over three minutes,
  // while 5000 stays 5000.
  if (me.countdown == 0) me.countdown = kDefaultDelay;
  me.done = 0;
  for (uint16_t i = 0; i < me.woken.count; ++i) OM_MakeBenignNoCollisions_(me.woken.members[i].id);
  return 0;
}

OM_Word Herc_interceptor_m10_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  HercInterceptorData& me = Me();
  scriptNoteSender();
  if (me.done) {
    OM_MakeBenign_(missionMyId());
    return 0;
  }
  if (!scriptTimerRunOut(&me.countdown)) return 0;
  // An empty group A yields 0xFFFF as its first member; group B is woken all the same.
  missionSend(groupFirstMember(&me.interceptor), OMSlot::TakeOffMessage);
  for (uint16_t i = 0; i < me.woken.count; ++i) _OM_MakeActive(me.woken.members[i].id);
  me.done = 1;
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&Herc_interceptor_m10Class);
  OM_Handler* h = Herc_interceptor_m10Class.handlers;
  h[OMSlot::Create] = Herc_interceptor_m10_Create;
  h[OMSlot::Setup] = Herc_interceptor_m10_Setup;
  h[OMSlot::Kill] = Herc_interceptor_m10_Kill;
  h[OMSlot::PostCreate] = Herc_interceptor_m10_PostCreate;
  h[OMSlot::AI] = Herc_interceptor_m10_AI;
}

}  // namespace

ObjectClass Herc_interceptor_m10Class = {.name = "Herc_interceptor_m10", .size = sizeof(HercInterceptorData),
                                         .flags = 0, .init = Init};
