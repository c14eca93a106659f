// What the controls packing reads of the local player's controls record: its
// axes through the record's operations, its actions and selections directly,
// and the clearing of the one-shot parts after a send. The record belongs to
// the game view's controls module.
#pragma once

#include "engine/view/input/controls.h"
