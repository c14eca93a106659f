// What the engine start-up and the message tables call in the modules above
// them: the renderer's pixel depth, the sound device, the spoken files, the
// notifications and the explosion effect's texture record.
//
// The object system includes nothing above it. Those modules define these,
// and each defining file includes this header beside its own, so that the
// compiler holds the two declarations together.
#pragma once

#include <cstdint>
#include <string>

#include "engine/objects/objects.h"
#include "platform/win32_types.h"

extern "C" {

// Renderer: stores the frame depth and hands it to the 3D library.
PEL_API int32_t rendererSetBitsPerPixel_(int32_t bits);

// Sound manager: the device (a start-up result, 0 for success) and the window
// it serves; spoken files queued by priority, with the object told when one
// has played, and the estimated playing time of a file in milliseconds.
PEL_API uint8_t smSoundInit_(void);
PEL_API int32_t smSelectWindow_(HWND window);
PEL_API int32_t smPlayFileWithOwner_(const char* fileName, int8_t priority, ObjectId owner);
PEL_API int32_t smPlayFile_(const char* fileName, int8_t priority);
PEL_API int32_t smFilePlayTimeEstimate_(const char* fileName);

// Notifications: a line of text on the flight's notification list.
PEL_API void UserNotify_AddMessage_(int32_t mode, const char* text);

// The explosion effect's animation textures (defined by the Explosion2
// module); the first word is non-zero once they are loaded.
struct Explosion2TextureRecord {
  uintptr_t loaded;
  uintptr_t textures[4];
};
extern Explosion2TextureRecord explosion2Textures;

}  // extern "C"
