// changeSide: swaps a group of objects between the two main sides whenever
// anyone sends it a command.
#include <initializer_list>

#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

struct ChangeSideData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup objects;  // A
};

ChangeSideData& Me() { return scriptMy<ChangeSideData>(); }

OM_Word changeSide_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().objects);
  return 1;
}

OM_Word changeSide_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  ChangeSideData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  groupFree(&me.objects);
  scriptReadGroup(b, &me.objects);
  scriptReadOwner(b);
  return 0;
}

OM_Word changeSide_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().objects);
  return 0;
}

// Whatever the code: sides 0 and 1 swap, other sides stay; deleted members
// are skipped. Answers 0 (not handled) and writes nothing.
OM_Word changeSide_Command(OM_Word, OM_Word, OM_Word, OM_Word) {
  ChangeSideData& me = Me();
  scriptNoteSender();
  for (uint16_t i = 0; i < me.objects.count; ++i) {
    GameObject3D* object = scriptObject3DOf(me.objects.members[i].id);
    if (!object) continue;
    if (object->side == 0)
      object->side = 1;
    else if (object->side == 1)
      object->side = 0;
  }
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&changeSideClass);
  OM_Handler* h = changeSideClass.handlers;
  h[OMSlot::Create] = changeSide_Create;
  h[OMSlot::Setup] = changeSide_Setup;
  h[OMSlot::Kill] = changeSide_Kill;
  h[OMSlot::Command] = changeSide_Command;
}

}  // namespace

ObjectClass changeSideClass = {.name = "changeSide", .size = sizeof(ChangeSideData), .flags = 0, .init = Init};
