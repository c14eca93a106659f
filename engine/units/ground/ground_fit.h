// Rests a ground vehicle on the terrain: its y on the ground under it, its
// pitch along the slope 1000 ahead along its heading, its roll across the
// slope 1000 to its side. Trains and tanks use it after every move.
#pragma once

#include "pel/scene/object.h"

extern "C" {

constexpr int32_t GROUND_FIT_REACH = 1000;

void groundFit_(pelObject* object);

}  // extern "C"
