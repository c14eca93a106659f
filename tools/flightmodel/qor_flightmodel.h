// The project's own flight-model description of the Qor, the jet the player
// flies, and its initial conditions.
#pragma once

#include "tools/flightmodel/fm_writer.h"

namespace fmw {

// The description's game path, and the initial conditions of an air start.
inline constexpr const char* kQorBase = "FlightModels\\Qor\\Qor";
Description QorDescription();
InitialConditions QorInitialConditions();

}  // namespace fmw
