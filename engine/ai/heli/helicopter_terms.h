// The terms the Helicopter's steps and detection share: the destination
// point, the reference height and holding a height above it, headings to
// points, the forward vectors, the gun check, the sidestep and the line of
// sight from the target.
#pragma once

#include <cstdint>

#include "engine/ai/heli/helicopter.h"

namespace heli {

// The destination object's position while the destination id is live, else
// the fallback point.
void DestinationPoint(HelicopterData* h, int32_t* out);
// The target's position from its Get3DObject slot; false without a live
// target.
bool TargetPosition(HelicopterData* h, int32_t* out);
// The position of the target's 3D object stored when it was chosen; false
// when none was stored.
bool StoredTargetPosition(HelicopterData* h, int32_t* out);

// The terrain height under the helicopter minus its y.
int64_t HeightOverTerrain(HelicopterData* h);
// The higher (smaller y) of the terrain height and the obstacle top.
int32_t ReferenceHeight(HelicopterData* h);
// Desired vertical speed = reference height - height - y.
void HoldAboveReference(HelicopterData* h, int32_t height);

// out = q - the helicopter's position.
void ToPoint(HelicopterData* h, const int32_t* q, int32_t* out);
int32_t Distance(HelicopterData* h, const int32_t* q);
int32_t HorizontalDistance(HelicopterData* h, const int32_t* q);
// The heading (sign-extended 16-bit angle) of the horizontal vector to q.
int32_t HeadingTo(HelicopterData* h, const int32_t* q);
// Desired heading and desired yaw both toward q.
void HeadAndFace(HelicopterData* h, const int32_t* q);
// State HS_ROUTE with the destination as the target.
void LeaveToRoute(HelicopterData* h);

// F: the body's forward vector of length 32767 at its own pitch and heading.
void Forward(const pelObject& body, int32_t* out);
// TF: the target's forward vector from its main 3D object.
void TargetForward(HelicopterData* h, int32_t* out);
// S(heading) . v: S is the horizontal vector of length 32767 at heading -
// 16384, so a positive value puts v to the left of that heading.
int64_t SideDot(uint16_t heading, const int32_t* v);

// The gun check: r (the vector to the target) within 45 degrees of the
// axis, the target below the helicopter, nearer than 60000, the gun enabled
// and, when asking, the controller's EnemySighted answering non-zero. When
// all hold the fire flag is set; the result says whether it was.
enum GunCheckFlags : uint32_t { kAsking = 1, kNotAsking = 0, kEnableNotTested = 2 };
bool GunCheck(HelicopterData* h, const int32_t* axis, const int32_t* r, int32_t targetY, uint32_t flags);
// A quarter turn of the desired heading across the target's forward vector,
// at the dash speed.
void Sidestep(HelicopterData* h);
// The terrain lets the target point see the helicopter.
bool LineOfSight(HelicopterData* h, const int32_t* from);

}  // namespace heli
