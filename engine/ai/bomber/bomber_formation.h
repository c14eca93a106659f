// The BomberFormation class: the controller of a group of up to twelve
// TyvBombers flying a route of up to nine points to a target. It gives its
// bombers their formation, station, leader, target, first route point and
// payload, lays those that start in formation on their stations, ticks only
// until the group has formed up, then advances the route as the leader
// finishes each leg, passes targets on and picks a new leader when the
// leader is lost. The station geometry is shared with the bombers.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

extern "C" {

constexpr int BOMBER_FORM_MEMBERS = 12;
constexpr int BOMBER_FORM_ROUTE = 9;
constexpr int BOMBER_FORM_STATIONS = 9;

struct BomberFormationData {
  GameObject3D* object3D;  // never moved
  ObjectId route[BOMBER_FORM_ROUTE];
  ObjectId target;
  ObjectId members[BOMBER_FORM_MEMBERS];  // slot = station; 0xFFFF empty
  uint8_t kept;                           // from the placement; not used
  uint16_t memberCount;
  uint8_t routeIndex;
  uint8_t leaderIndex;
  uint32_t cleared;
  uint16_t payloadKind;
  uint16_t payloadLoad;  // 0: no payload orders
  ObjectId owner;        // told when the last bomber is lost; 0xFFFF none
};

// The placement: 25 little-endian 32-bit words. References are mission
// reference numbers when the block comes from a mission file, ids otherwise.
struct BomberFormationPlacement {
  uint32_t target;
  uint32_t members[BOMBER_FORM_MEMBERS];
  uint32_t route[BOMBER_FORM_ROUTE];
  uint32_t kept;         // low byte
  uint32_t payloadKind;  // low 16 bits
  uint32_t payloadLoad;  // low 16 bits
};
constexpr int BOMBER_FORM_PLACEMENT_WORDS = 25;
constexpr int BOMBER_FORM_PLACEMENT_BYTES = BOMBER_FORM_PLACEMENT_WORDS * 4;
static_assert(sizeof(BomberFormationPlacement) == BOMBER_FORM_PLACEMENT_BYTES);

void bomberFormReadPlacement_(const uint8_t* bytes, BomberFormationPlacement* out);
void bomberFormWritePlacement_(const BomberFormationPlacement* placement, uint8_t* bytes);

// Station offsets: x across (starboard positive), y vertical, z along the
// heading (ahead positive), in the formation's frame.
extern const int32_t bomberFormStations[BOMBER_FORM_STATIONS][3];
// The offset of any station index: the table's for stations 0 to 8, and for
// 9 and above rows of three further back, each station a place of its own.
void bomberFormStationOffset_(uint8_t station, int32_t* out);

extern ObjectClass bomberFormationClass;
extern uint16_t bomberFormationClassId;

// Handlers.
OM_Word bomberFormSetup_(OM_Word placement, OM_Word fromMission, OM_Word, OM_Word);
OM_Word bomberFormPostCreate_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word bomberFormAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word bomberFormRouteFinished_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word bomberFormDestroyedReport_(OM_Word source, OM_Word, OM_Word, OM_Word);
OM_Word bomberFormSetSecondaryTarget_(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word bomberFormLeaderLost_(OM_Word, OM_Word, OM_Word, OM_Word);

// Where a bomber at station b keeps station on a leader that holds station
// a; nothing written while the leader is dead.
void bomberFormStationPoint_(ObjectId leader, uint8_t a, uint8_t b, int32_t* out);
// Of the controller whose handler runs: lays the bomber of a slot on its
// station at once; removes a bomber from the group (0 when it lists no such
// bomber, which then changes nothing).
void bomberFormPlaceMember_(int32_t slot);
int32_t bomberFormMemberLost_(ObjectId id);

}  // extern "C"
