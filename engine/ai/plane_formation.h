// The PlaneFormation controller: one flight of up to four aircraft led by
// member 0 (an AI Plane or a player's jet). It has no body that flies and no
// per-tick handler; it hands its members the mission's targets and route
// points, tells them their stations beside the leader, answers members that
// ask for a target, re-forms the flight when members are lost and removes
// itself with the last of them. In a flight a player leads it also takes the
// player's wingman commands and voices the flight's radio chatter.
//
// Orders to members are FormationOrder messages (a code and a signed 16-bit
// argument): an id travels as its low 16 bits and is widened again by sign
// extension, so only ids of objects made at mission load arrive intact.
#pragma once

#include <cstdint>

#include "engine/objects/engine_classes.h"
#include "engine/objects/objects.h"

extern "C" {

constexpr int PLANE_FORM_MEMBERS = 4;
constexpr int PLANE_FORM_PLACEMENT_BYTES = 60;

// What the flight does, from the mission; 4 when a player leads it.
enum : uint8_t {
  PLANE_FORM_TASK_PATROL = 0,     // fly the route round and round; attack what the leader sights
  PLANE_FORM_TASK_ESCORT = 1,     // the leader escorts target 0
  PLANE_FORM_TASK_STRIKE = 2,     // fly the route, then the whole flight attacks target 0
  PLANE_FORM_TASK_SPLIT = 3,      // fly the route, then each member takes a target of its own
  PLANE_FORM_TASK_PLAYER = 4,     // led by a player's jet
};

// Shapes; 6 and 7 give no stations.
enum : int8_t {
  PLANE_FORM_ABREAST_STARBOARD = 0,
  PLANE_FORM_ABREAST_PORT = 1,
  PLANE_FORM_VIC = 2,
  PLANE_FORM_ASTERN = 3,
  PLANE_FORM_ECHELON_STARBOARD = 4,
  PLANE_FORM_ECHELON_PORT = 5,
  PLANE_FORM_FREE = 6,
  PLANE_FORM_PAIR = 7,
};

struct PlaneFormationData {
  GameObject3D* object3D;  // never moved
  ObjectId members[PLANE_FORM_MEMBERS];  // member 0 leads; 0xFFFF empty
  ObjectId targets[PLANE_FORM_MEMBERS];  // entries that name no live object are free
  ObjectId route[PLANE_FORM_MEMBERS];    // route points, flown in order
  int8_t shape;
  int16_t spacing;        // hundreds of world units
  uint8_t task;
  uint16_t memberCount;   // members still counted as alive
  uint8_t routeIndex;     // the route point being flown
  int32_t inFormation[PLANE_FORM_MEMBERS];  // member 0's: its orders are taken
  ObjectId owner;         // told of the end of the flight
};

// The 60-byte placement a theatre library passes from the mission file:
// references there, ids when the record is made in code.
struct PlaneFormationPlacement {
  uint32_t members[PLANE_FORM_MEMBERS];
  uint32_t targets[PLANE_FORM_MEMBERS];
  uint32_t route[PLANE_FORM_MEMBERS];
  uint32_t task;   // low byte used
  uint32_t shape;  // low byte used
  uint32_t owner;
};

PEL_API void planeFormReadPlacement_(const uint8_t* bytes60, PlaneFormationPlacement* out);
PEL_API void planeFormWritePlacement_(const PlaneFormationPlacement* placement, uint8_t* bytes60);

// Handlers (the class's nine slots).
PEL_API OM_Word planeFormSetup_(OM_Word placement, OM_Word fromMission, OM_Word, OM_Word);
PEL_API OM_Word planeFormPostCreate_(OM_Word, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word planeFormRouteFinished_(OM_Word, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word planeFormEnemySighted_(OM_Word enemy, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word planeFormDestroyedReport_(OM_Word source, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word planeFormSetSecondaryTarget_(OM_Word target, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word planeFormOrder_(OM_Word code, OM_Word argument, OM_Word, OM_Word);
PEL_API OM_Word planeFormQuery_(OM_Word, OM_Word, OM_Word, OM_Word);

// Operations on the controller whose handler runs.
// The first live target at or after start, or -1; a start above 4 counts as
// 0, a start of 4 finds nothing.
PEL_API int32_t planeFormNextTarget_(int32_t start);
PEL_API void planeFormAddTarget_(ObjectId id);
PEL_API void planeFormAllTarget_(void);
PEL_API void planeFormShareTargets_(void);
PEL_API void planeFormAllRoute_(void);
PEL_API void planeFormAnnounce_(void);
PEL_API void planeFormSetShape_(int32_t shape, int32_t spacing);
PEL_API void planeFormSnap_(void);
PEL_API void planeFormMemberLost_(ObjectId id);
// The station offset of member 1 to 3 in a shape at d world units: false
// when the shape gives that member no station.
PEL_API bool planeFormStationOffset_(int32_t shape, int32_t member, int32_t d, int32_t* out);

// Radio chatter: the line of a message shown and spoken to member 0, with the
// speaker's call sign before it (addressed 1: the leader speaks to a member)
// or after it (0: a member speaks).
PEL_API void planeFormChatter_(int32_t addressed, ObjectId speaker, int32_t messageId);
// A chatter line's text: first, then as much of second as fits, in a
// buffer of PLANE_FORM_CHATTER_BYTES, always ended.
constexpr int PLANE_FORM_CHATTER_BYTES = 256;
PEL_API void planeFormJoin_(char* out, const char* first, const char* second);
// The call sign message (45, 46, 47) of a live member 1, 2 or 3; else -1.
PEL_API int32_t planeFormSpeakerName_(ObjectId id);

}  // extern "C"
