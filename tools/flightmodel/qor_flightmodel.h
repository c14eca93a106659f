// The project's own flight-model description of the Qor, the jet the player
// flies, and its initial conditions.
#pragma once

#include "tools/flightmodel/fm_writer.h"

namespace fmw {

// The description's game path, the initial conditions of an air start, and
// those the game's files carry: the jet standing on its wheels, whose
// altitude is the height of its reference point above the terrain.
inline constexpr const char* kQorBase = "FlightModels\\Qor\\Qor";
Description QorDescription();
InitialConditions QorInitialConditions();
InitialConditions QorStandingConditions();

}  // namespace fmw
