// Helpers shared by the scene-object modules.
#pragma once

#include "pel/scene/draw_list.h"

namespace pel {

// The static output records of the queries whose output may be null.
int32_t* StaticPosition();
uint16_t* StaticAngles();

void AdvanceFrameStamp();

// Brings the object up to date; true when this call did so, false when the
// object was already current for the frame stamp.
bool RefreshObject(pelObject* object);

// The position and angles of a named point of a shape object's shape; false
// when the object has no such point.
bool FindPoint(const pelObject* object, const char* name, int32_t position[3], uint16_t angles[3]);

// The object's kind row; an object without one behaves as if every slot were
// empty.
const pelKindFunctions& KindRow(const pelObject* object);

// The kind number with the caller-owned bit.
inline uint32_t KindAndOwner(const pelObject* object) { return object->flags & 0x1Fu; }

// A zero-filled block in the scene area.
void* AllocScene(uint32_t size);

// A fresh zero-filled internal record in the scene area, due for an update
// that builds its matrices.
pelObjectInternal* NewInternal(const pelKindFunctions* row);

// The parameters of a camera object, or null for any other object.
pelCameraParams* CameraOf(const pelObject* object);

// Built-in kind functions defined with cameras, lights and the draw list.
int32_t CameraCreate(pelObject* object, va_list* arguments);
int32_t LightCreate(pelObject* object, va_list* arguments);
void FreeParameters(pelObject* object);
void SoundInsert(pelObject* object);
void LightInsert(pelObject* object);
void PositionalLightInsert(pelObject* object);
void ShapeDraw(pelObject* object);
void NodeShapeDraw(pelObject* object);
void CameraDraw(pelObject* object);
void DrawNothing(pelObject* object);

}  // namespace pel
