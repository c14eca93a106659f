// The frame of the Ethiopia theatre's mission controllers: each is the
// mission's system object, hands every destroyed report to the death
// manager, the objective flag and kill statistics queries to the mission
// state and the death manager, and identify questions to the identification
// database, and reports its objectives to the mission state. The classes add
// their own groups, counters and mission logic after this head.
#pragma once

#include <initializer_list>

#include "theatres/object_groups.h"

struct ControllerFrame {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup deathGroup;     // group 0: the death manager first
  ObjectId deathManager;      // group 0's leader, copied when Setup ends
  ObjectGroup stateGroup;     // group 1: the mission state first
  ObjectId missionState;      // group 1's leader, copied when Setup ends
  ObjectGroup describeGroup;  // group 2: the identification database first, read at each question
};

// The class's own groups (group 3 onwards), in parameter-block order.
struct ControllerGroups {
  static constexpr int kMax = 6;
  ControllerGroups(std::initializer_list<ObjectGroup*> list) {
    for (ObjectGroup* g : list)
      if (count < kMax) groups[count++] = g;
  }
  ObjectGroup* const* begin() const { return groups; }
  ObjectGroup* const* end() const { return groups + count; }
  ObjectGroup* groups[kMax] = {};
  int count = 0;
};

// Create: the frame's groups and the class's own are empty.
void controllerCreate(ControllerFrame& f, ControllerGroups own);
// Setup up to the class's working fields: the member table, the class's
// leading words, groups 0 to 2, the class's groups in block order and the
// owner; then the controller registers as the system object (the first
// registration of a mission stays) and copies the death manager and the
// mission state. An empty group's leader is 0xFFFF.
void controllerSetup(ControllerFrame& f, ScriptBlock& block, int32_t* leading, int leadingCount, ControllerGroups own);
// Kill: frees every group and releases the system object if it is this one.
void controllerKill(ControllerFrame& f, ControllerGroups own);
// Command: 37 goes to the death manager and 38 to the mission state, the
// asker kept as sender, with their answer; every other code is 0.
OM_Word controllerCommand(ControllerFrame& f, OM_Word code, OM_Word out, OM_Word key);
// DescribeObject: asked of group 2's leader, the asker kept as sender.
OM_Word controllerDescribeObject(ControllerFrame& f, OM_Word object);
// A destroyed report goes to the death manager first, always, the dying
// object kept as sender.
void controllerRelayDeath(ControllerFrame& f, OM_Word killer);
// Tells the mission state an outcome (11 primary, 12 secondary, 13 bonus,
// 14 failed).
void controllerReport(ControllerFrame& f, OM_Word code);
// Radio: announce is text and sound file, show the text alone.
void controllerAnnounce(ObjectId target, int32_t message);
void controllerShow(ObjectId target, int32_t message);

// The controller's handlers that are the frame's alone, for a class whose
// instance data begins with the frame and whose groups Groups() lists.
template <typename Data, ControllerGroups (*Groups)(Data&)>
struct ControllerHandlers {
  static OM_Word Create(OM_Word, OM_Word, OM_Word, OM_Word) {
    Data& me = scriptMy<Data>();
    controllerCreate(me.frame, Groups(me));
    return 1;
  }
  static OM_Word Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
    Data& me = scriptMy<Data>();
    scriptNoteSender();
    controllerKill(me.frame, Groups(me));
    return 0;
  }
  static OM_Word Command(OM_Word code, OM_Word out, OM_Word key, OM_Word) {
    scriptNoteSender();
    return controllerCommand(scriptMy<Data>().frame, code, out, key);
  }
  static OM_Word DescribeObject(OM_Word object, OM_Word, OM_Word, OM_Word) {
    scriptNoteSender();
    return controllerDescribeObject(scriptMy<Data>().frame, object);
  }
};

// Whether the sender of the message being handled is in a group.
inline bool controllerSenderIn(const ObjectGroup& group) { return groupHasSender(&group); }
