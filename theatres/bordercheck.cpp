// bordercheck: watches one object against a border line through two
// points. Every 20.48 s it checks the object's side: crossing brings a
// warning (or, in the other variant, up to three) and, after 20.48 s spent
// across in all, the interceptors; coming back brings a welcome and the
// interceptors' recall.
#include <initializer_list>

#include "theatres/script_classes.h"
#include "theatres/unit_controllers.h"

namespace {

BorderCheckData& Me() { return *static_cast<BorderCheckData*>(missionMyData()); }

OM_Word bordercheck_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  BorderCheckData& me = Me();
  scriptResetHead();
  for (ObjectGroup* g : {&me.groupA, &me.groupB, &me.groupC, &me.groupD}) groupClear(g);
  me.watched = me.interceptors = me.recallCursor = me.borderCursor = nullptr;
  return 1;
}

OM_Word bordercheck_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  BorderCheckData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  me.variant = b.Int();
  me.insideSide = b.Int();
  me.announce = b.Int();
  for (ObjectGroup* g : {&me.groupA, &me.groupB, &me.groupC, &me.groupD}) {
    groupFree(g);
    scriptReadGroup(b, g);
  }
  scriptReadOwner(b);
  me.watched = me.groupB.members;
  me.interceptors = me.groupA.members;
  me.recallCursor = me.groupC.members;
  me.borderCursor = me.groupD.members;
  me.intercept = me.slope = 0.0f;
  me.checkTimer = BORDER_CHECK_MS;
  me.launchTimer = BORDER_CHECK_MS;
  me.across = me.launched = me.initialised = me.hasLine = me.warnings = 0;
  return 0;
}

// The line z = x * slope + intercept through the first two border points,
// in single precision. A vertical line gives an infinite or undefined slope,
// and the side test then follows the floating-point rules.
void ComputeLine(BorderCheckData& me) {
  if (me.groupD.count < 2) return;  // no line: never across
  const GameObject3D* p0 = scriptObject3DOf(me.borderCursor[0].id);
  const GameObject3D* p1 = scriptObject3DOf(me.borderCursor[1].id);
  if (!p0 || !p1) return;
  const float x0 = static_cast<float>(p0->object.x), z0 = static_cast<float>(p0->object.z);
  const float x1 = static_cast<float>(p1->object.x), z1 = static_cast<float>(p1->object.z);
  me.slope = (z1 - z0) / (x1 - x0);
  me.intercept = z0 - x0 * me.slope;
  me.hasLine = 1;
}

bool IsAcross(const BorderCheckData& me, const GameObject3D* o) {
  if (!me.hasLine) return false;
  const float line = static_cast<float>(o->object.x) * me.slope + me.intercept;
  const float z = static_cast<float>(o->object.z);
  return (z < line && me.insideSide == 0) || (z > line && me.insideSide != 0);
}

void Check(BorderCheckData& me, const GameObject3D* watched) {
  const ObjectId owner = me.head.owner;
  if (IsAcross(me, watched)) {
    if (me.announce) {
      if (me.variant == 0) {
        missionSend(owner, OMSlot::Command, BORDER_WARNING, 0);
      } else if (me.warnings < 3) {
        missionSend(owner, OMSlot::Command, BORDER_WARNING_2, 0);
        ++me.warnings;
      }
    }
    me.across = 1;
  } else {
    if (me.across && me.announce) {
      if (me.variant != 0) {
        missionSend(owner, OMSlot::Command, BORDER_WELCOME_2, 0);
        me.warnings = 0;
      } else {
        missionSend(owner, OMSlot::Command, BORDER_WELCOME, 0);
      }
    }
    me.across = 0;
  }
  me.checkTimer = BORDER_CHECK_MS;
}

OM_Word bordercheck_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  BorderCheckData& me = Me();
  scriptNoteSender();
  const ObjectId watchedId = me.watched ? me.watched->id : OM_NO_OBJECT;
  const GameObject3D* watched = scriptObject3DOf(watchedId);
  if (!watched) {
    OM_MakeBenign_(missionMyId());
    return 0;
  }
  if (!me.initialised) {
    // The interceptors wait unseen until they are launched.
    for (uint16_t i = 0; i < me.groupA.count; ++i) OM_MakeBenignNoCollisions_(me.interceptors[i].id);
    me.initialised = 1;
    ComputeLine(me);
  }
  if (scriptTimerRunOut(&me.checkTimer)) Check(me, watched);
  if (me.across) {
    // The launch timer runs only while across and is reloaded only after a
    // launch, so time across adds up over several crossings.
    if (scriptTimerRunOut(&me.launchTimer) && !me.launched) {
      for (uint16_t i = 0; i < me.groupA.count; ++i) {
        if (me.announce) missionSend(me.head.owner, OMSlot::Command, BORDER_INTERCEPTORS, 0);
        _OM_MakeActive(me.interceptors[i].id);
        missionSend(me.interceptors[i].id, OMSlot::SetSecondaryTarget, watchedId);
      }
      me.launched = 1;
      me.launchTimer = BORDER_CHECK_MS;
    }
  } else if (me.launched) {
    // Each interceptor is recalled to the recall target at its place; the
    // walk ends with the shorter group.
    me.recallCursor = me.groupC.members;
    for (uint16_t i = 0; i < me.groupA.count && i < me.groupC.count; ++i) {
      missionSend(me.interceptors[i].id, OMSlot::SetTarget, me.recallCursor->id);
      ++me.recallCursor;
    }
    me.launched = 0;
  }
  return 0;
}

OM_Word bordercheck_RouteFinished(OM_Word, OM_Word, OM_Word, OM_Word) {
  BorderCheckData& me = Me();
  scriptNoteSender();
  // An interceptor back from its recall disappears.
  if (me.head.lastSenderBit && me.groupA.count && me.interceptors[0].bit)
    OM_MakeBenignNoCollisions_(me.head.lastSender);
  return 0;
}

OM_Word bordercheck_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  BorderCheckData& me = Me();
  scriptNoteSender();
  for (ObjectGroup* g : {&me.groupA, &me.groupB, &me.groupC, &me.groupD}) groupFree(g);
  me.watched = me.interceptors = me.recallCursor = me.borderCursor = nullptr;
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&bordercheckClass);
  OM_Handler* h = bordercheckClass.handlers;
  h[OMSlot::Create] = bordercheck_Create;
  h[OMSlot::Setup] = bordercheck_Setup;
  h[OMSlot::AI] = bordercheck_AI;
  h[OMSlot::RouteFinished] = bordercheck_RouteFinished;
  h[OMSlot::Kill] = bordercheck_Kill;
}

}  // namespace

ObjectClass bordercheckClass = {.name = "bordercheck", .size = sizeof(BorderCheckData), .flags = 0, .init = Init};
