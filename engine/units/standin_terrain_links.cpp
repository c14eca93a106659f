// Stand-ins for the scene renderer's effect colour tables and the Glide
// texture-type word: the tables are absent.
#include "engine/units/unit_neighbours.h"

EffectColourTables rendererEffectColourTables;
int32_t glideTextureType;
