// What the engine start-up and the message tables call in the modules around
// them: the sound manager's file queue, the renderer's pixel depth and the
// explosion effect's texture record.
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

// File queue: 1 accepted; the estimate in milliseconds, or -1.
PEL_API int32_t smPlayFile_(const char* name, int8_t priority);
PEL_API int32_t smPlayFileWithOwner_(const char* name, int8_t priority, ObjectId owner);
PEL_API int32_t smFilePlayTimeEstimate_(const char* name);

// Renderer: stores the frame depth and hands it to the 3D library.
PEL_API int32_t rendererSetBitsPerPixel_(int32_t bits);

// The explosion effect's animation textures; the first word is non-zero once
// they are loaded.
struct Explosion2TextureRecord {
  uintptr_t loaded;
  uintptr_t textures[4];
};
extern Explosion2TextureRecord explosion2Textures;

}  // extern "C"

// What the stand-ins were asked since the last reset. Goes with the last
// stand-in.
struct StartServiceCalls {
  uint32_t setBitsPerPixel, filesQueued;
  int32_t bitsPerPixel;
  std::string lastFile;
  int8_t lastPriority;
  ObjectId lastOwner;
};
extern StartServiceCalls startServiceCalls;
