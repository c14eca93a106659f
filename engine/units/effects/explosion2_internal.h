// What the Explosion2 modules share between the class and its particle
// callbacks: the add rule, the puff texture and the drag row of the tick.
#pragma once

#include "engine/units/effects/explosion2.h"

extern "C" {

// Copies the model into the next free slot at the position (null: the
// origin); world-space particles get the effect's position added. A full
// array drops the particle.
void explosion2AddParticle_(Explosion2Data* effect, const Explosion2Particle* model, const int32_t* position);

extern void* explosion2PuffTexture;
// The row of Explosion2DragTable for the current tick length.
extern const double* explosion2DragRow;

}  // extern "C"
