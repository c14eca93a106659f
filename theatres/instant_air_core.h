// The core the helicopter and aircraft generators share: chance-paced area
// searches round the anchor and one new unit at a ring point round it per
// granted spawn.
#pragma once

#include "theatres/instant_action.h"

struct InstantAirKind {
  ObjectClass* objectClass;
  uint16_t* unitClassId;  // the class spawned, bound by name
  uint16_t searchKinds;
  int32_t heightOffset;   // added to the ground's y at the spawn point
  // Fills the unit's 19-word block for a spawn point.
  void (*fillBlock)(const InstantAirActionData& me, const int32_t* at, uint32_t* block);
  // Creates the unit (before its Setup); 0xFFFF when it cannot be made.
  ObjectId (*create)(uint16_t classId);
  bool runPostCreate;  // the generator runs the unit's PostCreate itself
  OM_Handler ai;       // the class's AI handler, which runs instantAirTick
};

// One tick of a generator of that kind.
OM_Word instantAirTick(const InstantAirKind& kind);

// Fills the handlers of a generator class of that kind.
void instantAirInitHandlers(const InstantAirKind* kind);
