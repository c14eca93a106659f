#include "tools/formats/jet_parts.h"

namespace qorfmt {

namespace {

constexpr uint32_t kGrey = ShapeColour(22, 150, 154, 160);
constexpr uint32_t kDark = ShapeColour(18, 70, 72, 76);
constexpr uint32_t kHelmet = ShapeColour(40, 200, 190, 60);
constexpr uint32_t kFlame = ShapeColour(60, 255, 170, 40);
constexpr uint32_t kFlash = ShapeColour(61, 255, 240, 160);

Face Lit(uint32_t colour) { return {kMethodFlatLit, colour, {}}; }

Bytes Solid(Vec3 lo, Vec3 hi, uint32_t colour) {
  ShapeFile s;
  s.Level(100000).Box(lo, hi, Lit(colour));
  return s.Write();
}

// The pilot's head. A depth test jumps over its box while the head lies
// less than 2 m ahead of the camera (or behind it): no outside view comes
// that near, while from the pilot's own eye and its glances the head would
// stand as a block before the cockpit, which the jet's model leaves to the
// cockpit there, as it leaves out the fuselage and canopy around the eye.
Bytes Head() {
  constexpr Vec3 kLow{-14, -18, -14}, kHigh{14, 14, 14};
  constexpr uint32_t kNearerThan = 3, kNear = 200;  // depth test: depth < 200
  ShapeLevel count(0);
  count.Box(kLow, kHigh, Lit(kHelmet));
  ShapeFile s;
  ShapeLevel& level = s.Level(100000);
  level.DepthTest(kNearerThan, kNear);
  level.Jump(level.Here() + 1 + count.Here());
  level.Box(kLow, kHigh, Lit(kHelmet));
  return s.Write();
}

// A gear assembly: door, leg (carrying its wheel) and piston.
Bytes GearAssembly(const char* door, const char* leg, const char* legFile, const char* piston) {
  ShapeFile s;
  s.Child("JP_DOOR.3DW", door, {{0, 0, 0}});
  s.Child(legFile, leg, {{0, 10, 0}});
  s.Child("JP_PISTON.3DW", piston, {{0, 10, -30}});
  s.Level(100000).Box({-10, -10, -10}, {10, 10, 10}, Lit(kDark));
  return s.Write();
}

Bytes GearLeg(const char* wheel) {
  ShapeFile s;
  s.Child("JP_WHEEL.3DW", wheel, {{0, 110, 0}});
  s.Level(100000).Box({-6, 0, -6}, {6, 100, 6}, Lit(kGrey));
  return s.Write();
}

}  // namespace

void AddJetPartItems(ShapeFile& jet) {
  jet.Child("JP_AIL.3DW", "LAIL", {{-420, 0, -280}});
  jet.Child("JP_AIL.3DW", "RAIL", {{420, 0, -280}});
  jet.Child("JP_ELV.3DW", "LELV", {{-200, 0, -640}});
  jet.Child("JP_ELV.3DW", "RELV", {{200, 0, -640}});
  jet.Child("JP_RUDR.3DW", "RUDR", {{0, -190, -640}});
  jet.Child("JP_BRAKE.3DW", "LTAB", {{-70, -45, -420}});
  jet.Child("JP_BRAKE.3DW", "LBAB", {{-70, 45, -420}});
  jet.Child("JP_BRAKE.3DW", "RTAB", {{70, -45, -420}});
  jet.Child("JP_BRAKE.3DW", "RBAB", {{70, 45, -420}});
  jet.Child("JP_HEAD.3DW", "HEAD", {{0, -75, 330}});
  jet.Child("JP_NOZL.3DW", "NOZL", {{0, 0, -720}});
  jet.Child("JP_LGEAR.3DW", "LLGP", {{-140, 60, -40}});
  jet.Child("JP_RGEAR.3DW", "RLGP", {{140, 60, -40}});
  jet.Child("JP_MGEAR.3DW", "MLGP", {{0, 60, 430}});
}

std::vector<std::pair<std::string, Bytes>> JetPartFiles() {
  std::vector<std::pair<std::string, Bytes>> files;
  files.emplace_back("JP_AIL.3DW", Solid({-120, -4, -40}, {120, 4, 0}, kGrey));
  files.emplace_back("JP_ELV.3DW", Solid({-110, -4, -50}, {110, 4, 0}, kGrey));
  files.emplace_back("JP_RUDR.3DW", Solid({-4, -120, -60}, {4, 0, 0}, kGrey));
  files.emplace_back("JP_BRAKE.3DW", Solid({-25, -3, -60}, {25, 3, 0}, kDark));
  files.emplace_back("JP_HEAD.3DW", Head());
  {
    ShapeFile nozzle;
    nozzle.Child("JP_FLAME.3DW", "FLAME", {{0, 0, -60}});
    nozzle.Level(100000).Prism(Axis::kZ, {{-45, -45}, {45, -45}, {45, 45}, {-45, 45}}, 0, -60, Lit(kDark), 80);
    files.emplace_back("JP_NOZL.3DW", nozzle.Write());
  }
  {
    ShapeFile flame;
    flame.Level(100000).Prism(Axis::kZ, {{-30, -30}, {30, -30}, {30, 30}, {-30, 30}}, 0, -260, Lit(kFlame), 0);
    files.emplace_back("JP_FLAME.3DW", flame.Write());
  }
  files.emplace_back("JP_LGEAR.3DW", GearAssembly("LHAT", "LGEA", "JP_LLEG.3DW", "LPST"));
  files.emplace_back("JP_RGEAR.3DW", GearAssembly("RHAT", "RGEA", "JP_RLEG.3DW", "RPST"));
  files.emplace_back("JP_MGEAR.3DW", GearAssembly("MHAT", "MGEA", "JP_MLEG.3DW", "MPST"));
  files.emplace_back("JP_LLEG.3DW", GearLeg("LWHL"));
  files.emplace_back("JP_RLEG.3DW", GearLeg("RWHL"));
  files.emplace_back("JP_MLEG.3DW", GearLeg("MWHL"));
  files.emplace_back("JP_DOOR.3DW", Solid({-3, 0, -40}, {3, 30, 40}, kGrey));
  files.emplace_back("JP_PISTON.3DW", Solid({-3, -3, 0}, {3, 3, 60}, kDark));
  files.emplace_back("JP_WHEEL.3DW", Solid({-8, -25, -25}, {8, 25, 25}, kDark));
  return files;
}

Bytes MuzzleFlash() {
  ShapeFile flash;
  flash.Level(100000).Prism(Axis::kZ, {{0, -30}, {26, 15}, {-26, 15}}, 0, 90, Lit(kFlash), 0);
  return flash.Write();
}

}  // namespace qorfmt
