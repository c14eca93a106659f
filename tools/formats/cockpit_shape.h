// A small cockpit panel model "qor_ckpt.3dw": the five display anchors (each
// origin, x edge and y edge), the eighteen gauge parts the cockpit turns, as
// children (some nested) at points of their own names, and the lamp glow
// "TWI_GLOW.3DW". The frame has +z forward, -y up, in cockpit units.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"
#include "tools/formats/shape_writer.h"

namespace qorfmt {

inline const char kCockpitShapeFile[] = "qor_ckpt.3dw";
inline const char kCockpitGlowFile[] = "TWI_GLOW.3DW";

struct CockpitAnchor {
  const char* name;
  Vec3 at;
};
// The fifteen anchors as written (before the cockpit turns them).
const std::vector<CockpitAnchor>& CockpitAnchors();

// The panel model and every file it names, by file name.
std::vector<std::pair<std::string, Bytes>> CockpitFiles();

}  // namespace qorfmt
