// A small cockpit panel model "qor_ckpt.3dw": the five display anchors (each
// origin, x edge and y edge), the eighteen gauge parts the cockpit turns, as
// children (some nested) at points of their own names, the gauge layout
// points, six lamp points, warning lamps lit by the model's data bits, two
// faces painted with the panel textures; the lamp glow "TWI_GLOW.3DW" and
// the gauge strip and panel textures. The frame has +z forward, -y up, in
// cockpit units.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"
#include "tools/formats/shape_writer.h"

namespace qorfmt {

inline const char kCockpitShapeFile[] = "qor_ckpt.3dw";
inline const char kCockpitGlowFile[] = "TWI_GLOW.3DW";
// The panel textures, each also written 8-bit (".TM").
inline const char kCockpitGaugesTga[] = "QORGAU#&.TGA";
inline const char kCockpitPanel2Tga[] = "QORCKP2#.TGA";
inline const char kCockpitPanel5Tga[] = "QORCKP5#.TGA";

// Where the gauges lie in the textures, in texels: digit strips (left, top,
// width, rows per digit), tapes (left, top, column width, length, zero row,
// window height) and the windows of the panel textures.
struct CockpitStrip {
  int32_t left, top, width, pitch;
};
struct CockpitTape {
  int32_t left, top, width, length, centre, window;
};
struct CockpitGaugeTexels {
  CockpitStrip altimeter, hsi, fuelFlow;
  CockpitTape aoa, vvi;
  std::array<int32_t, 2> aoaWindow, vviWindow;
  std::array<std::array<int32_t, 2>, 3> drums;  // ten-thousands, thousands, hundreds
  int32_t drumHeight, hundredsHeight;
  std::array<std::array<int32_t, 4>, 6> hsiWindows;  // left, top, right, bottom
  std::array<std::array<int32_t, 4>, 2> flowWindows;
};
const CockpitGaugeTexels& CockpitGauges();
// The three textures' pixels (256 x 256, 0xAARRGGBB) and their two forms.
std::vector<uint32_t> CockpitGaugeStrip();
std::vector<uint32_t> CockpitPanel2();
std::vector<uint32_t> CockpitPanel5();
// The two forms of a square picture (a panel texture, a map picture): a
// top-left true-colour image and the instrument colours of the mission palettes.
Bytes CockpitTextureTga(const std::vector<uint32_t>& pixels);
Bytes CockpitTexture8(const std::vector<uint32_t>& pixels);

struct CockpitAnchor {
  const char* name;
  Vec3 at;
};
// The fifteen anchors as written (before the cockpit turns them).
const std::vector<CockpitAnchor>& CockpitAnchors();

// The panel model and every file it names, by file name.
std::vector<std::pair<std::string, Bytes>> CockpitFiles();

}  // namespace qorfmt
