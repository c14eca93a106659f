// The `ShipGenPoint` class: a place at sea where a mission script may bring a
// ship into the world. It has no shape; every tick it counts the ships near
// it, so that a script can ask it (Claim) whether it is free.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"

extern "C" {

constexpr int32_t SHIP_GEN_POINT_REACH = 65536;  // the scan's half size on every axis
constexpr uint16_t SHIP_GEN_POINT_KINDS = 2;      // kind 1: ships and submarines

struct ShipGenPointData {
  CollisionObject* object;
  ObjectId claimant;  // the object holding the point, or the first ship found near it this tick
  int32_t count;      // ships found near it this tick (1 after a claim)
};

extern ObjectClass shipGenPointClass;

OM_Word shipGenPointSetup_(OM_Word block, OM_Word, OM_Word, OM_Word);
OM_Word shipGenPointAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word shipGenPointGet3DObject_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word shipGenPointAreaScanHit_(OM_Word hit, OM_Word, OM_Word, OM_Word);
OM_Word shipGenPointClaim_(OM_Word, OM_Word, OM_Word, OM_Word);

}  // extern "C"
