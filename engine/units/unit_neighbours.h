// The services the weapons, effects and units call in the modules around
// them: the scene renderer's terrain ray and blob shadows, and the Glide back
// end's texture-type word. The renderer's effect colour tables are declared
// with the renderer (engine/view/render/renderer.h).
//
// Until those modules land, the bodies are small stand-ins, one file per
// module (standin_*.cpp); each declaration moves to its module's own header
// when the module replaces its stand-in.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"
#include "engine/objects/startup.h"
#include "engine/sound/sound.h"
#include "engine/view/render/renderer.h"

// The released-store records of the player armament, which the missiles and
// bombs take over.
#include "engine/units/weapons/released_stores.h"

extern "C" {

// Scene renderer: whether the segment clears the terrain (0), meets it (1,
// contact written), leaves the map (2) or starts below it (3, the start
// written as contact). contact may be null.
int32_t TerrainRayCast_(const int32_t* start, const int32_t* end, int32_t* contact);
// A round blob shadow on the ground under a position; strength 1-15.
void AddShadowRecord_(const int32_t* position, int32_t radius, int32_t strength);
// The Glide back end's current texture type (engine/view/glide), cleared
// while a trail is drawn.
extern int32_t glideTextureType;

}  // extern "C"
