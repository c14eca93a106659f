// What the instant-action controllers and generators share: their node
// pools and lists, the pacing arithmetic, the spawn of a unit and the tests
// of an object's position against listed players.
#pragma once

#include <cstdint>

#include "theatres/instant_action.h"

// A pool of count nodes from the 3D library's memory, all on the free list
// with the id 0xFFFF; a count of 0 or below, or a failed allocation, gives
// no nodes. The old array is freed first.
void instantPoolBuild(InstantNode** nodes, InstantNode** freeNodes, int32_t count);
void instantPoolFree(InstantNode** nodes, InstantNode** freeNodes);
// Takes a node off the free list onto the front of a list: false when the
// pool is empty.
bool instantListPush(InstantNode** list, InstantNode** freeNodes, ObjectId id);
// Moves every node of a list back to the free list.
void instantListRelease(InstantNode** list, InstantNode** freeNodes);
// Unlinks the first node holding the id; null when none does.
InstantNode* instantListUnlink(InstantNode** list, ObjectId id);
int32_t instantListCount(const InstantNode* list);

// Ticks per second at the engine's current tick length (integer); 0 when the
// tick length is not positive.
int32_t instantTicksPerSecond(void);
// Ticks between two searches: ticks per second x interval, 0 when either is
// not positive.
int32_t instantSearchTicks(int32_t interval);
// The chance per tick of a search: 65535 / (ticks per second x interval),
// or -1 (never) without a usable interval.
int32_t instantThreshold(int32_t interval);
// True on a tick that starts a search at the threshold's chance.
bool instantChanceSearch(int32_t threshold);

// Whether an id names a live object (its serial valid, not the Null_Object).
bool instantIsLiving(ObjectId id);

// The standard spawn: create by class id, Setup with the block (fromMission
// 0), into collision when the class is collidable, active. 0xFFFF when the
// object cannot be made.
ObjectId instantSpawn(uint16_t classId, const void* block);
// Into collision when its class is collidable.
void instantAddToCollision(ObjectId id);

// True when a listed player lies closer than reach in x while also closer
// than reach in z to the point.
bool instantPlayerNear(const InstantNode* players, int32_t x, int32_t z, int32_t reach);

// One of the 8 ring points at the given reach around a centre that no listed
// player is near (closer than keepOff in x and z), chosen at random; water
// points are refused when refuseWater is set. False when none is valid.
bool instantRingPoint(const int32_t* centre, int32_t reach, const InstantNode* players, int32_t keepOff,
                      bool refuseWater, int32_t* x, int32_t* z);

// The 32-bit string reference of a shape file name, bound on first use
// (the handle classes take for a shape from a block built in code).
uint32_t instantShapeRef(const char* name);

// Reads the generators' common block: members, interval, most near, the
// group (its first member the anchor) and the owner.
void instantReadGeneratorBlock(OM_Word block, OM_Word fromMission, ObjectGroup* members, int32_t* interval,
                               int32_t* mostNear, ObjectId* anchor);
