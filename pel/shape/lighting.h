// Shape lighting: the lights placed where the lighting needs them, the light
// intensity of a normal, and the environment-mapped texture coordinates of
// mapped polygons.
//
// Directions of the light records carry 10 fraction bits (1024 = 1.0), unit
// normals 9; light intensities are 0-255.
#pragma once

#include <cstdint>

#include "pel/scene/draw_list.h"
#include "pel/shape/vertex.h"

extern "C" {

// Before the draw list is drawn: each light's position (whole units) and
// forward axis in camera space, from the last light to the first.
void pelPlaceLightsInCameraSpace(void);

}  // extern "C"

namespace pel {

// The parameter record of a light in the light list; null for one made
// without parameters.
pelLightParams* LightParamsOf(const pelObject* light);

// At the start of an object's draw: each light's forward, first and second
// axes in the object's axes, from the last light to the first.
void PlaceLightsForObject(const pelObject* object);

enum class LightMode {
  kVertex,  // the vertex normal of a slot, lit once per object draw
  kFace,    // the face normal at an index
};

// The light 0-255 that the scene's lights give a normal of the current
// level; omni and spot lights are evaluated at the polygon centre. A normal
// the current object does not have (or no object being drawn) counts as the
// zero vector, which only ambient lights reach. The result is kept in the
// normal entry, and in vertex mode a slot already lit gives it back.
int32_t LightIntensity(uint32_t index, LightMode mode);

// Camera-space position, whole units, at which omni and spot lights are
// evaluated.
extern int32_t polygonCentre[3];

// The centre of the count vertices along the ring; a ring of 32 or more
// vertices leaves it as it was.
void SetPolygonCentre(const pelVertex* ring, uint32_t count);

// Texture coordinates of the count vertices along the ring (attribute words 6
// and 7) from their vertex normals and the axes of the first light of the
// light list. False, writing nothing, when the scene has no light.
bool EnvironmentCoordinates(pelVertex* ring, uint32_t count);

}  // namespace pel
