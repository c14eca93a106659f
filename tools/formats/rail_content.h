// The railway's shapes: a locomotive with its chimney point "CHIM_1" and a
// goods carriage. Each one's information block is the box around it, whose
// half length (word 6, offset 0x18) places the carriages behind the
// locomotive.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

inline const char kLocomotiveFile[] = "LOCO_1.3DW";
inline const char kCarriageFile[] = "WAGON_1.3DW";

Bytes LocomotiveShape();
Bytes CarriageShape();

std::vector<std::pair<std::string, Bytes>> RailContentFiles();

}  // namespace qorfmt
