#include "tools/formats/cockpit_shape.h"

namespace qorfmt {

namespace {

constexpr uint32_t kPanel = ShapeColour(20, 60, 64, 70);
constexpr uint32_t kNeedle = ShapeColour(250, 240, 240, 240);
constexpr uint32_t kGlow = ShapeColour(249, 255, 60, 40);

Face Lit(uint32_t colour) { return {kMethodFlatLit, colour, {}}; }

// A gauge part: a thin plate, with child parts at points of their names.
Bytes Part(const std::vector<std::pair<std::string, std::string>>& children, uint32_t colour) {
  ShapeFile s;
  for (const auto& [file, point] : children) s.Child(file, point, {{0, 0, -2}});
  s.Level(100000).Box({-40, -40, -2}, {40, 40, 0}, Lit(colour));
  return s.Write();
}

}  // namespace

const std::vector<CockpitAnchor>& CockpitAnchors() {
  static const std::vector<CockpitAnchor> anchors = {
      {"HUD_O", {-420, -1300, 2600}}, {"HUD_X", {420, -1300, 2600}}, {"HUD_Y", {-420, -700, 2600}},
      {"LMFD_O", {-1100, 200, 2200}}, {"LMFD_X", {-500, 200, 2200}}, {"LMFD_Y", {-1100, 800, 2200}},
      {"RMFD_O", {500, 200, 2200}},   {"RMFD_X", {1100, 200, 2200}}, {"RMFD_Y", {500, 800, 2200}},
      {"TWI_O", {-1250, -250, 2250}}, {"TWI_X", {-900, -250, 2250}}, {"TWI_Y", {-1250, 100, 2250}},
      {"LCD_O", {-250, 250, 2200}},   {"LCD_X", {250, 250, 2200}},   {"LCD_Y", {-250, 550, 2200}},
  };
  return anchors;
}

std::vector<std::pair<std::string, Bytes>> CockpitFiles() {
  ShapeFile panel;
  panel.Child("CK_NEEDL.3DW", "ALTN", {{700, 600, 2150}});
  panel.Child("CK_HSI.3DW", "HSI", {{0, 900, 2150}});
  panel.Child("CK_ADI.3DW", "ADI", {{0, 600, 2150}});
  panel.Child("CK_NEEDL.3DW", "LARM", {{-300, 1200, 1600}});
  panel.Child("CK_NEEDL.3DW", "RARM", {{300, 1200, 1600}});
  panel.Child("CK_NEEDL.3DW", "AMIN", {{-700, 600, 2150}});
  panel.Child("CK_SAI.3DW", "SAI", {{-400, 900, 2150}});
  panel.Child("CK_NEEDL.3DW", "DIAL1", {{900, 1000, 2150}});
  panel.Child("CK_NEEDL.3DW", "DIAL2", {{1000, 1000, 2150}});
  panel.Child("CK_NEEDL.3DW", "DIAL3", {{1100, 1000, 2150}});
  panel.Child("CK_NEEDL.3DW", "DIAL4", {{1200, 1000, 2150}});
  for (const CockpitAnchor& a : CockpitAnchors()) panel.Point(a.name, {a.at});
  panel.Level(100000).Box({-1400, 0, 2200}, {1400, 1400, 2300}, Lit(kPanel));

  std::vector<std::pair<std::string, Bytes>> files;
  files.emplace_back(kCockpitShapeFile, panel.Write());
  files.emplace_back("CK_NEEDL.3DW", Part({}, kNeedle));
  files.emplace_back("CK_HSI.3DW", Part({{"CK_NEEDL.3DW", "HSID"}, {"CK_HSIN.3DW", "HSIN"}}, kPanel));
  files.emplace_back("CK_HSIN.3DW", Part({{"CK_NEEDL.3DW", "HSIB"}}, kNeedle));
  files.emplace_back("CK_ADI.3DW", Part({{"CK_ADIND.3DW", "ADIND"}, {"CK_NEEDL.3DW", "ADI_LDP"},
                                         {"CK_NEEDL.3DW", "ADI_GSD"}},
                                        kPanel));
  files.emplace_back("CK_ADIND.3DW", Part({{"CK_NEEDL.3DW", "ADISPHR"}}, kNeedle));
  files.emplace_back("CK_SAI.3DW", Part({{"CK_SAIND.3DW", "SAIND"}}, kPanel));
  files.emplace_back("CK_SAIND.3DW", Part({{"CK_NEEDL.3DW", "SAISPHR"}}, kNeedle));
  {
    ShapeFile glow;
    glow.Level(100000).Box({-20, -20, -2}, {20, 20, 0}, Lit(kGlow));
    files.emplace_back(kCockpitGlowFile, glow.Write());
  }
  return files;
}

}  // namespace qorfmt
