// The `TyvFlak` class: a heavy flak gun that fills a box of sky above it
// with timed bursts.
//
// Every 2048 ms the gun scans its box for aircraft, aims a shell at the one
// chosen by the previous scan (leading it, with a little scatter) and times
// the shell's burst by the distance; up to four bursts can be on their way.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"

extern "C" {

// The parameter block of the Setup handler (32-bit words).
struct TyvFlakSetupBlock {
  uint32_t side;           // low byte
  int32_t position[3];     // used as given
  int32_t zone[3];         // centre of the fire zone; 0: the gun's x, its y less halfHeight, its z
  int32_t halfHeight;      // absolute value taken
  int32_t halfWidth;       // absolute value taken; x and z
  uint32_t shape;          // a string reference
  uint32_t linked;         // a mission reference number when from a mission file
  int32_t accuracyPercent;
  int32_t burstDamage;
  int32_t burstRadius;
};
static_assert(sizeof(TyvFlakSetupBlock) == 56);

constexpr int TYVFLAK_BURSTS = 4;

struct TyvFlakData {
  CollisionObject* object;
  ObjectId target;                       // chosen by the last scan; 0xFFFF none
  int32_t bursts[TYVFLAK_BURSTS][3];     // where each shell bursts
  int32_t zoneCentre[3];
  int32_t zoneHalf[3];
  int32_t burstTimers[TYVFLAK_BURSTS];   // ms; 0: free
  int32_t scanCountdown;                 // ms
  float accuracy;
  int32_t burstDamage;
  int32_t burstRadius;
  ObjectId linked;
};

extern ObjectClass tyvFlakClass;
extern uint16_t tyvFlakClassId;

OM_Word tyvFlakSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word tyvFlakAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tyvFlakDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word tyvFlakAreaScanHit_(OM_Word hit, OM_Word, OM_Word, OM_Word);

}  // extern "C"
