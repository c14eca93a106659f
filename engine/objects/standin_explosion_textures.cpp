// Stand-in for the explosion effect's texture record; no effect loads
// textures yet.
#include "engine/objects/start_services.h"

Explosion2TextureRecord explosion2Textures;
