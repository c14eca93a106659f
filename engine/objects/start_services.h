// What the engine start-up and the message tables call in the modules around
// them: the explosion effect's texture record. (The renderer's pixel depth is
// in engine/view/render/renderer.h.)
//
// Until those modules land, the bodies are small stand-ins, one file per
// module (standin_*.cpp); each declaration moves to its module's own header
// when the module replaces its stand-in.
#pragma once

#include <cstdint>
#include <string>

#include "engine/objects/objects.h"
#include "platform/win32_types.h"

extern "C" {

// Renderer: stores the frame depth and hands it to the 3D library.
PEL_API int32_t rendererSetBitsPerPixel_(int32_t bits);

// The explosion effect's animation textures (defined by the Explosion2
// module); the first word is non-zero once they are loaded.
struct Explosion2TextureRecord {
  uintptr_t loaded;
  uintptr_t textures[4];
};
extern Explosion2TextureRecord explosion2Textures;

}  // extern "C"
