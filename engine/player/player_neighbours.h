// The modules around the player's jet, in one include: its data, stores and
// weapons, autopilot, cockpit, model parts, tick records and sensors.
#pragma once

#include <cstdint>

#include "engine/player/player_data.h"
#include "engine/player/stores/armament.h"
#include "engine/player/targeting/autopilot.h"
#include "engine/player/cockpit/cockpit.h"
#include "engine/player/glass/model_parts.h"
#include "engine/player/player_jet.h"
#include "engine/player/targeting/targeting.h"


