// Stand-in for the game view's camera record until it lands: the fields the
// sound manager reads, in the record's order, and what the camera module
// answers the listener (the speed and matrix of what the camera follows).
#pragma once

#include "pel/scene/object.h"

extern "C" {

constexpr uint16_t CAMERA_FLAG_COCKPIT = 0x0080;

struct Camera {
  void* surface;
  pelObject* pelCamera;
  uint16_t cameraFlags;
  int32_t listenerSpeed;           // in the units of MySpeed
  const int32_t* listenerMatrix;   // 3 x 3, scaled by 32768; null: the view has none
};

}  // extern "C"
