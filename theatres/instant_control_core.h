// The core the four instant-action spawn controllers share: their block,
// the pool of unit nodes under the ceiling, the grant and registration of
// spawns, the configuration from the front end's spawn block and the
// release of destroyed units. Each controller class adds one or two
// handlers of its own.
#pragma once

#include "theatres/instant_action.h"

InstantControlData& instantControlMe(void);

OM_Word instantControl_Create(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word instantControl_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word instantControl_Command(OM_Word code, OM_Word out, OM_Word, OM_Word);
OM_Word instantControl_DestroyedReport(OM_Word source, OM_Word, OM_Word, OM_Word);
OM_Word instantControl_Kill(OM_Word, OM_Word, OM_Word, OM_Word);

// Fills the shared handlers of a controller class.
void instantControlInitHandlers(ObjectClass* objectClass);

// Unlinks a unit from the live list and returns its node to the free list
// (alive count - 1); false when it is not in the list.
bool instantControlRelease(InstantControlData& me, ObjectId unit);

// The anchor of a generator (its Command 18 answer) and the anchor's 3D
// object; null when either is missing.
GameObject3D* instantGeneratorAnchor(ObjectId generator, ObjectId* anchor);
