// Sea ripples: the `searipple` class, expanding rings on the water where
// something hit the sea. It emits a number of rings at an interval; each ring
// grows and fades; the object goes when all are emitted and faded, and at
// once at night.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

extern "C" {

constexpr int SEARIPPLE_MAX_RINGS = 10;

// The parameter block of the Setup handler.
struct SeaRippleBlock {
  int32_t x, z;
  int32_t interval;     // ms between rings
  int32_t rings;        // rings to emit
  int32_t growth;       // radius growth per 1024 ms
  int32_t fade;         // level growth per 1024 ms; a ring vanishes at 15
  int32_t startRadius;
  int32_t width;        // ring width; rings no wider are drawn as discs
};

struct SeaRippleRing {
  int32_t radius;       // x 16
  int32_t level;        // x 1024
};

struct SeaRippleData {
  GameObject3D* object;
  int32_t timer;
  int32_t interval;
  int32_t count;
  int32_t remaining;
  int32_t growth;       // x 16
  int32_t fade;         // x 1024
  int32_t startRadius;  // x 16
  int32_t width;        // x 16
  SeaRippleRing rings[SEARIPPLE_MAX_RINGS];
};

extern ObjectClass seaRippleClass;
extern uint16_t seaRippleClassId;

OM_Word searippleSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word searippleAI_(OM_Word, OM_Word, OM_Word, OM_Word);
void searippleDraw_(pelObject* object);

}  // extern "C"
