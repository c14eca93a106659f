// The camera's placement by view mode, shared by the camera's operations and
// its geometry.
#pragma once

#include "engine/view/game_view.h"

namespace camera {

// The followed object's world position and angles; false when it has no view
// object.
bool TargetPose(const Camera* c, int32_t* position, uint16_t* angles);

// Keeps the camera object inside the world and, when asked, above the ground.
void WorldClamp(Camera* c);

// Placements of the modes; 0 when the target has no view object.
int32_t PlaceFree(Camera* c);
int32_t PlaceOrbit(Camera* c);
int32_t PlaceChase(Camera* c);
int32_t PlaceFlyby(Camera* c);
int32_t PlaceTrail(Camera* c);
int32_t PlaceCockpit(Camera* c);
int32_t PlaceGlance(Camera* c);

// Set-ups and per-frame steps.
int32_t ChooseFlybyAnchor(Camera* c);
int32_t BuildTrail(Camera* c);
void RecordTrail(Camera* c);
void OrbitStep(Camera* c);

}  // namespace camera
