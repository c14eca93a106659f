// InstantTankAction: the generator of enemy ground vehicles. Once per
// interval it searches the area round its anchor; when fewer vehicles than
// its most-near number are there and its spawn controller grants it, it
// starts one vehicle on the road network near the anchor and away from the
// players, or at a ring point round the anchor.
#include <cstring>

#include "engine/objects/collision.h"
#include "engine/units/ground/roads.h"
#include "pel/fill/terrain.h"
#include "pel/io/files.h"
#include "pel/scene/maths.h"
#include "theatres/instant_support.h"
#include "theatres/script_classes.h"

namespace {

// Keeps a small state machine per generator: a tick that finds the countdown run out asks for an
// area scan, the scan's hits fill the player list and the vehicle count, and the next tick decides
// on a spawn from them. Road nodes are listed once, in PostCreate, and supply both start and
// destination. Players and road nodes share one node pool, so rebuilding it empties both lists.
// Setup has to run before PostCreate, since it builds the pool that PostCreate draws from.
constexpr int32_t kSearchRange = 2097152;
constexpr uint16_t kSearchKinds = 0x14;  // ground units and aircraft
constexpr int32_t kRoadReach = 1572864;
constexpr int32_t kRoadPlayerReach = 524288;
// Serves both as the distance of the ring points from the anchor and as the distance players must
// keep from the chosen point.
constexpr int32_t kRingReach = 786432;

// Entries 8 to 11 repeat 0 to 3, which doubles the weight of those four in the draw; DrawShape
// depends on this layout.
const char* const kShapes[12] = {"ZSU23_1.3DW", "T63_1.3DW",    "T72_1.3DW",    "T80_1.3DW",
                                 "JEEP_1.3DW",  "M113_1.3DW",   "TRUCK1_1.3DW", "TRUCK2_1.3DW",
                                 "ZSU23_1.3DW", "T63_1.3DW",    "T72_1.3DW",    "T80_1.3DW"};

uint16_t tankClassId = 0xFFFF;

InstantTankActionData& Me() { return *static_cast<InstantTankActionData*>(missionMyData()); }

// The list heads point into the array that the rebuild frees, so they have to be cleared along
// with it.
void ResetCounters(InstantTankActionData& me) {
  instantPoolBuild(&me.nodes, &me.freeNodes, INSTANT_TANK_POOL);
  me.players = me.places = nullptr;
  me.near = me.placeCount = me.playersNear = 0;
}

// A random first wait spreads generators with equal intervals over different ticks. With 250 ticks
// the result is 0 to 249; without a usable interval it is 0.
int32_t RandomPhase(int32_t interval) {
  const int32_t ticks = instantSearchTicks(interval);
  return ticks > 0 ? static_cast<int32_t>(_pelRnd() % static_cast<uint32_t>(ticks)) : 0;
}

OM_Word InstantTankAction_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantTankActionData& me = Me();
  scriptResetHead();
  groupClear(&me.members);
  // The pool pointers must be null before the first Setup, because building a pool frees whatever
  // they hold.
  me.nodes = me.freeNodes = me.players = me.places = nullptr;
  me.anchor = OM_NO_OBJECT;
  me.interval = me.mostNear = me.searchPending = me.countdown = 0;
  me.near = me.placeCount = me.playersNear = 0;
  return 1;
}

OM_Word InstantTankAction_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  InstantTankActionData& me = Me();
  scriptNoteSender();
  groupFree(&me.members);
  instantReadGeneratorBlock(block, fromMission, &me.members, &me.interval, &me.mostNear, &me.anchor);
  me.searchPending = 0;
  ResetCounters(me);
  me.countdown = RandomPhase(me.interval);
  return 0;
}

int32_t IsRoadNode(const OM_HeapEntry* entry) { return std::strcmp(entry->objectClass->name, "RoadNode") == 0; }

OM_Word InstantTankAction_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantTankActionData& me = Me();
  scriptNoteSender();
  const ObjectId first = idGetNextBenignObject_(OM_NO_OBJECT, IsRoadNode);
  ObjectId node = first;
  // The walk ends when there is no road node, when the pool is empty or when the search comes
  // round to the first node again. With a single road node the second lookup returns it and the
  // count stays at 1.
  while (node != OM_NO_OBJECT && instantListPush(&me.places, &me.freeNodes, node)) {
    ++me.placeCount;
    node = idGetNextBenignObject_(node, IsRoadNode);
    if (node == first) break;
  }
  return 0;
}

OM_Word InstantTankAction_Command(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  InstantTankActionData& me = Me();
  scriptNoteSender();
  if (!out) return 0;
  if (code == INSTANT_ANCHOR) {
    *reinterpret_cast<ObjectId*>(out) = me.anchor;
    return 1;
  }
  if (code == INSTANT_GENERATOR_ENTRY) {
    const auto& entry = *reinterpret_cast<const InstantSpawnEntry*>(out);
    me.mostNear = static_cast<int32_t>(entry.mostNear);
    me.interval = static_cast<int32_t>(entry.interval);
    me.countdown = RandomPhase(me.interval);
    // This empties the list of road nodes too, so they are listed again only by a PostCreate that
    // comes after this command.
    ResetCounters(me);
    return 1;
  }
  return 0;
}

OM_Word InstantTankAction_AreaScanHit(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  InstantTankActionData& me = Me();
  scriptNoteSender();
  const auto* hit = reinterpret_cast<const GameObject3D*>(hitWord);
  if (!hit) return 0;
  if (hit->kind & OBJ_KIND_PLAYER) {
    // A player who finds the pool empty is neither listed nor counted, which keeps playersNear
    // equal to the length of the list.
    if (!instantListPush(&me.players, &me.freeNodes, hit->owner)) return 0;
    ++me.playersNear;
  } else if ((hit->kind & OBJ_KIND_MASK) == 2) {
    ++me.near;
  }
  return 0;
}

// A road start near the anchor and away from the players: start node and a
// node connected to it.
bool RoadStart(InstantTankActionData& me, const GameObject3D* anchor, ObjectId* start, ObjectId* destination) {
  // A start and a different destination take at least two road nodes.
  if (me.placeCount <= 1) return false;
  ObjectId candidates[INSTANT_TANK_POOL];
  int32_t count = 0;
  for (const InstantNode* n = me.places; n && count < INSTANT_TANK_POOL; n = n->next) {
    const GameObject3D* o = scriptObject3DOf(n->id);
    if (!o) continue;
    const int64_t dx = int64_t{o->object.x} - anchor->object.x, dz = int64_t{o->object.z} - anchor->object.z;
    if ((dx < 0 ? -dx : dx) > kRoadReach || (dz < 0 ? -dz : dz) > kRoadReach) continue;
    if (instantPlayerNear(me.players, o->object.x, o->object.z, kRoadPlayerReach)) continue;
    candidates[count++] = n->id;
  }
  if (count == 0) return false;
  // Starts at a random candidate and wraps round, so each is asked at most once: with 5 candidates
  // and a start of 3 the order is 3, 4, 0, 1, 2.
  const int32_t from = static_cast<int32_t>(_pelRnd() % static_cast<uint32_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const ObjectId candidate = candidates[(from + i) % count];
    RoadNodeData* record = nullptr;
    // The node answers by storing a pointer to its own record. One that gives no answer or has no
    // links cannot start a route, so the next candidate gets its turn.
    if (!missionSend(candidate, OMSlot::Command, ROAD_NODE_COMMAND_DATA, reinterpret_cast<OM_Word>(&record)) ||
        !record || record->linkCount < 1)
      continue;
    int32_t pick = static_cast<int32_t>(_pelRnd() % static_cast<uint32_t>(record->linkCount));
    const RoadLink* link = record->links;
    while (link && pick-- > 0) link = link->next;
    // Covers a link list shorter than its count.
    if (!link) continue;
    *start = candidate;
    *destination = link->other;
    return true;
  }
  return false;
}

// A shape name that exists, each distinct name tried at most once; null when
// none does.
const char* DrawShape() {
  bool tried[8] = {};
  for (int32_t attempts = 0; attempts < 8; ++attempts) {
    // The first draw covers 12 entries and the remainder folds the repeats back: 1 and 9 both give
    // entry 1, while 5 comes only from 5.
    int32_t d = static_cast<int32_t>(_pelRnd() % 12u) % 8;
    while (tried[d]) d = (d + 1) % 8;
    // Marking a name before testing the file keeps a missing shape from being tried again. At most
    // 7 are marked when a new attempt begins, so the step to an untried entry always ends.
    tried[d] = true;
    if (_pelFExist(kShapes[d])) return kShapes[d];
  }
  return nullptr;
}

void TrySpawn(InstantTankActionData& me, const GameObject3D* anchor) {
  ObjectId start = OM_NO_OBJECT, destination = OM_NO_OBJECT;
  int32_t x = 0, z = 0;
  const bool road = RoadStart(me, anchor, &start, &destination);
  if (road) {
    const GameObject3D* s = scriptObject3DOf(start);
    if (!s) return;
    x = s->object.x;
    z = s->object.z;
  } else {
    // Without a road start the vehicle still needs a road node to head for, so an empty list means
    // no spawn.
    if (me.placeCount == 0) return;
    int32_t pick = static_cast<int32_t>(_pelRnd() % static_cast<uint32_t>(me.placeCount));
    const InstantNode* n = me.places;
    while (n && pick-- > 0) n = n->next;
    if (!n) return;
    destination = n->id;
    const int32_t centre[3] = {anchor->object.x, anchor->object.y, anchor->object.z};
    // The player test is strict, so a player exactly at the anchor rules out no point. One step
    // towards positive x from there, the player rules out the point straight out on that side but
    // not its two corners.
    if (!instantRingPoint(centre, kRingReach, me.players, kRingReach, true, &x, &z)) return;
  }
  const char* shape = DrawShape();
  if (!shape) return;
  const GameObject3D* startObject = scriptObject3DOf(start);
  uint32_t block[12] = {};
  block[0] = static_cast<uint32_t>(x);
  block[1] = static_cast<uint32_t>(z);
  block[2] = startObject ? startObject->object.yaw : 0;
  block[3] = road ? 5 : 0;  // the mode byte, the rest of its word zero
  block[4] = road ? 2 : 0;
  block[5] = 255;
  block[6] = 1000;
  block[7] = 400;
  block[8] = road ? start : OM_NO_OBJECT;
  block[9] = destination;
  block[10] = me.head.owner;
  block[11] = instantShapeRef(shape);
  ObjectId unit = instantSpawn(tankClassId, block);
  if (unit == OM_NO_OBJECT) return;
  // The owner receives the address of a local variable, so it has to take the id during the call.
  missionSend(me.head.owner, OMSlot::Command, INSTANT_REGISTER_UNIT, reinterpret_cast<OM_Word>(&unit));
}

OM_Word InstantTankAction_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantTankActionData& me = Me();
  scriptNoteSender();
  const GameObject3D* anchor = scriptObject3DOf(me.anchor);
  if (!anchor) {
    OM_DelayKillMe_(missionMyId(), 0);
    return 0;
  }
  const int32_t pending = me.searchPending;
  // Cleared before the decision, so each scan leads to at most one spawn, and a refusal means
  // waiting for the next scan.
  me.searchPending = 0;
  if (pending) {
    // The owner is asked for permission only when there is room: with a mostNear of 2, counts of 0
    // and 1 reach it.
    if (me.near < me.mostNear && missionSend(me.head.owner, OMSlot::Command, INSTANT_MAY_SPAWN)) TrySpawn(me, anchor);
  } else if (me.countdown < 0 && instantSearchTicks(me.interval) > 0) {
    lookInAreaForTypesEx_(&anchor->object.x, missionMyId(), nullptr, kSearchRange, kSearchKinds, nullptr);
    // The old results are cleared after the scan is requested, so this relies on the hits arriving
    // once the request has returned and before the next tick.
    instantListRelease(&me.players, &me.freeNodes);
    me.playersNear = me.near = 0;
    me.searchPending = 1;
    // The countdown drops at the end of this tick as well and must fall below 0, so 250 ticks put
    // the searches 251 ticks apart.
    me.countdown = instantSearchTicks(me.interval);
  }
  --me.countdown;
  return 0;
}

OM_Word InstantTankAction_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantTankActionData& me = Me();
  scriptNoteSender();
  groupFree(&me.members);
  instantPoolFree(&me.nodes, &me.freeNodes);
  // Both lists pointed into the array just freed.
  me.players = me.places = nullptr;
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&InstantTankActionClass);
  OM_Handler* h = InstantTankActionClass.handlers;
  h[OMSlot::Create] = InstantTankAction_Create;
  h[OMSlot::Setup] = InstantTankAction_Setup;
  h[OMSlot::PostCreate] = InstantTankAction_PostCreate;
  h[OMSlot::Command] = InstantTankAction_Command;
  h[OMSlot::AreaScanHit] = InstantTankAction_AreaScanHit;
  h[OMSlot::AI] = InstantTankAction_AI;
  h[OMSlot::Kill] = InstantTankAction_Kill;
  // Stored once for the whole file, so all generators of this class spawn with the same class id.
  OM_GetClassRef_(&tankClassId, "Tank");
}

}  // namespace

ObjectClass InstantTankActionClass = {
    .name = "InstantTankAction", .size = sizeof(InstantTankActionData), .flags = 0, .init = Init};
