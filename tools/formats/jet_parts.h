// The player jet's moving parts as child shapes at named points of its
// model: ailerons, elevators, rudder, four speed brakes, the pilot's head,
// the nozzle with its afterburner flame, and three landing gears with doors,
// legs, pistons and wheels; and the muzzle flash "qor_flar.3dw". Every child
// sits at a point of its own name, where the part animation attaches it
// again after hiding it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"
#include "tools/formats/shape_writer.h"

namespace qorfmt {

inline const char kMuzzleFlashFile[] = "qor_flar.3dw";

// Adds the parts' child items (and so their points) to a jet model, whose
// frame has +z forward, -y up and +x right in centimetres.
void AddJetPartItems(ShapeFile& jet);
// The child shapes the items name, by file name; they go beside the jet.
std::vector<std::pair<std::string, Bytes>> JetPartFiles();
Bytes MuzzleFlash();

}  // namespace qorfmt
