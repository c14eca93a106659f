// What the controls packing reads of the local player's controls record: its
// axes through the record's operations, its actions and selections directly,
// and the clearing of the one-shot parts after a send. The record is the
// controls module's (engine/controls), below both the view and the network.
#pragma once

#include "engine/controls/controls.h"
