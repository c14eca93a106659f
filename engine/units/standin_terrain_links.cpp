// Stand-in for the Glide back end's texture-type word until the back end
// lands: a trail clears it while it draws.
#include "engine/units/unit_neighbours.h"

int32_t glideTextureType;
