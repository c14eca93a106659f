/*
 * Turns a fixed plan of eight defences into objects of the file's first layer. Each object pairs a
 * reference number and a class index with a block of words laid out for its class. Positions are
 * small cell offsets from the sites' middle, usually with the terrain's y at that cell. Class and
 * shape names become table indices as they are needed, and the shapes themselves are appended
 * last.
 */
#include "tools/mission/demo_sites.h"

#include <algorithm>
#include <string>

#include "tools/formats/effect_content.h"
#include "tools/formats/site_shapes.h"

namespace qorfmt {

namespace {

constexpr uint32_t kEnemy = 1;
constexpr uint32_t kPlayerReference = 1;
// The shape of the missile type the SAM sites launch.
constexpr char kSamMissileFile[] = "Agm-45.3dw";

// A new name goes at the end, so indices already written into parameter blocks stay right.
uint32_t IndexOf(std::vector<std::string>& table, const std::string& name) {
  const auto at = std::find(table.begin(), table.end(), name);
  if (at != table.end()) return static_cast<uint32_t>(at - table.begin());
  table.push_back(name);
  return static_cast<uint32_t>(table.size() - 1);
}

// Negative values keep their two's-complement bits: -1000 becomes 0xFFFFFC18.
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

}  // namespace

// The file needs a layer beforehand, since at(0) throws without one.
void AddDemoSites(MissionFile& f, const std::function<int32_t(int32_t, int32_t)>& ground) {
  MisLayer& layer = f.layers.at(0);
  const auto at = [](int32_t cell) { return U(cell << 16); };
  const auto add = [&](uint32_t reference, const char* className, Bytes parameters) {
    layer.objects.push_back({reference, IndexOf(f.classes, className), 1, std::move(parameters)});
  };
  const auto shape = [&](const char* file) { return IndexOf(f.strings, file); };
  // Column c - 1 is 298, which at() turns into 298 * 65536 = 19529728.
  const int32_t c = kDemoSitesColumn, r = kDemoSitesRow;

  constexpr uint32_t kRadar = 200, kSamA = 201, kDetector = 202, kSamB = 203, kFlak = 204, kAAGun = 205,
                     kPlacement = 206, kLauncher = 207;
  // The radar sweeps 600000 around and hands the first SAM site what it sees
  // within 300000; the detector watches for the player only.
  add(kRadar, "Radar",
      Words({0x2, 300000, 500, kSamA, at(c - 1), U(ground(c - 1, r + 1)), at(r + 1), 0, 0, 0, shape(kRadarSiteFile), 0}));
  add(kSamA, "sam", Words({at(c - 4), U(ground(c - 4, r - 2)), at(r - 2), kEnemy, shape(kSamSiteFile), 0, 4, 4000}));
  add(kDetector, "Detector",
      Words({0x1, 250000, 500, kSamB, at(c + 6), U(ground(c + 6, r) - 1000), at(r), 0, 0, 0, 0, 0}));
  add(kSamB, "sam", Words({at(c + 6), U(ground(c + 6, r - 3)), at(r - 3), kEnemy, shape(kSamSiteFile), 0, 4, 3000}));
  // The flak fills the sky 20000 to 400000 above it, 200000 about.
  add(kFlak, "TyvFlak",
      Words({kEnemy, at(c + 1), U(ground(c + 1, r - 2)), at(r - 2), 0, 0, 0, 200000, 200000, shape(kFlakGunFile), 0, 60,
             20, 6000}));
  add(kAAGun, "AA_Base_Gun", Words({at(c - 6), U(ground(c - 6, r + 2)), at(r + 2), 120000, kEnemy, 0, 0, shape(kAAGunFile)}));
  add(kPlacement, "GunPlacement",
      Words({at(c + 3), U(ground(c + 3, r + 3)), at(r + 3), kEnemy, 300, 40, 700000, 0, 0, 30, shape(kGunPlacementFile)}));
  add(kLauncher, "WeaponBase", Words({at(c - 2), 0, at(r + 4), 0, 0, kPlayerReference, 0, 0, shape(kLauncherSiteFile)}));

  // Shapes are appended without looking for the same name, unlike classes and strings, so a second
  // call on one file would repeat them.
  for (auto& file : SiteShapeFiles()) f.shapes.push_back({file.first, file.second});
  // The missile the SAM sites launch.
  for (auto& file : EffectContentFiles())
    if (file.first == kSamMissileFile) f.shapes.push_back({file.first, file.second});
}

}  // namespace qorfmt
