// Stand-in for the game view's camera record until it lands: the fields the
// sound manager reads, in the record's order.
#pragma once

#include "pel/scene/object.h"

extern "C" {

constexpr uint16_t CAMERA_FLAG_COCKPIT = 0x0080;

struct Camera {
  void* surface;
  pelObject* pelCamera;
  uint16_t cameraFlags;
};

}  // extern "C"
