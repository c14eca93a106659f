// The modules around the player's jet, in one include: its data, stores and
// weapons, autopilot, cockpit, model parts, tick records and sensors.
#pragma once

#include <cstdint>

#include "engine/player/player_data.h"
#include "engine/player/armament.h"
#include "engine/player/autopilot.h"
#include "engine/player/cockpit.h"
#include "engine/player/model_parts.h"
#include "engine/player/player_jet.h"
#include "engine/player/targeting.h"


