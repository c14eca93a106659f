#include "tools/formats/site_shapes.h"

#include <cmath>
#include <numbers>

#include "tools/formats/shape_writer.h"

namespace qorfmt {

namespace {

using Section = std::vector<std::pair<int32_t, int32_t>>;

Face Solid(uint8_t red, uint8_t green, uint8_t blue) { return {kMethodFlat, ShapeColour(0, red, green, blue), {}}; }

// Each face shaded by its own light, as the other demo shapes are.
ShapeLevel& LitLevel(ShapeFile& shape, int32_t threshold) {
  ShapeLevel& level = shape.Level(threshold);
  level.MethodVariant(kMethodFlatLit);
  return level;
}

Section Ring(int sides, int32_t a, int32_t b, int32_t radius) {
  Section section;
  for (int i = 0; i < sides; ++i) {
    const double angle = 2 * std::numbers::pi * i / sides;
    section.push_back({a + static_cast<int32_t>(std::lround(radius * std::cos(angle))),
                       b + static_cast<int32_t>(std::lround(radius * std::sin(angle)))});
  }
  return section;
}

Placement At(int32_t x, int32_t y, int32_t z) { return {{x, y, z}}; }

const Face kSand = Solid(176, 160, 112);
const Face kOlive = Solid(96, 104, 60);
const Face kDarkOlive = Solid(64, 72, 44);
const Face kGrey = Solid(140, 144, 148);
const Face kWhite = Solid(220, 220, 215);
const Face kBlack = Solid(30, 30, 30);

// A sandbagged ring of earth around a site, 2 x radius across.
void Revetment(ShapeLevel& level, int32_t radius) {
  level.Prism(Axis::kY, Ring(8, 0, 0, radius), 0, -120, kSand, 85);
}

// A radar site: a cabin on a mast with a tilted dish on top.
Bytes RadarSite() {
  ShapeFile radar;
  ShapeLevel& fine = LitLevel(radar, 30000);
  Revetment(fine, 900);
  fine.Box({-300, -300, -400}, {300, 0, 400}, kOlive);
  fine.Prism(Axis::kY, Ring(6, 0, 0, 60), -300, -1300, kGrey);
  fine.Prism(Axis::kZ, Ring(8, 0, -1500, 450), -60, 60, kWhite, 40);
  ShapeLevel& far = LitLevel(radar, 300000);
  far.Box({-300, -300, -400}, {300, 0, 400}, kOlive);
  far.Box({-450, -1900, -60}, {450, -1300, 60}, kWhite);
  return radar.Write();
}

// A SAM launcher: a turntable with two missiles on rails angled upward.
Bytes SamSite() {
  ShapeFile sam;
  ShapeLevel& fine = LitLevel(sam, 30000);
  Revetment(fine, 800);
  fine.Prism(Axis::kY, Ring(8, 0, 0, 350), 0, -150, kDarkOlive);
  for (int32_t side : {-120, 120}) {
    fine.Box({side - 40, -260, -300}, {side + 40, -180, 300}, kGrey);
    fine.Prism(Axis::kZ, Ring(6, side, -320, 50), -350, 450, kWhite);
    fine.Prism(Axis::kZ, Ring(6, side, -320, 50), 450, 600, kWhite, 0);
  }
  ShapeLevel& far = LitLevel(sam, 300000);
  far.Box({-350, -150, -350}, {350, 0, 350}, kDarkOlive);
  far.Box({-170, -370, -350}, {170, -180, 600}, kWhite);
  return sam.Write();
}

// A heavy flak gun: a long barrel raised steeply over a cruciform mount.
Bytes FlakGun() {
  ShapeFile flak;
  ShapeLevel& fine = LitLevel(flak, 30000);
  Revetment(fine, 700);
  fine.Box({-500, -60, -60}, {500, 0, 60}, kOlive);
  fine.Box({-60, -60, -500}, {60, 0, 500}, kOlive);
  fine.Box({-150, -350, -200}, {150, -60, 200}, kDarkOlive);
  fine.Prism(Axis::kY, Ring(8, 0, 180, 45), -300, -1100, kBlack);
  ShapeLevel& far = LitLevel(flak, 300000);
  far.Box({-500, -350, -500}, {500, 0, 500}, kOlive);
  return flak.Write();
}

// The base of a turning gun: a low mount with the cradle on top.
Bytes GunBase(const char* cradleFile, int32_t radius, int32_t cradleHeight) {
  ShapeFile base;
  base.Child(cradleFile, "cradle", At(0, -cradleHeight, 0));
  ShapeLevel& fine = LitLevel(base, 30000);
  Revetment(fine, radius);
  fine.Prism(Axis::kY, Ring(8, 0, 0, radius / 3), 0, -cradleHeight, kDarkOlive);
  ShapeLevel& far = LitLevel(base, 300000);
  far.Box({-radius / 3, -cradleHeight, -radius / 3}, {radius / 3, 0, radius / 3}, kDarkOlive);
  return base.Write();
}

// A cradle: the part that turns in heading, carrying the barrel that pitches.
Bytes Cradle(const char* barrelFile, int32_t width, int32_t trunnionHeight) {
  ShapeFile cradle;
  cradle.Child(barrelFile, "gun", At(0, -trunnionHeight, 0));
  ShapeLevel& fine = LitLevel(cradle, 30000);
  fine.Box({-width, -trunnionHeight - 40, -120}, {width, 0, 120}, kOlive);
  ShapeLevel& far = LitLevel(cradle, 200000);
  far.Box({-width, -trunnionHeight, -120}, {width, 0, 120}, kOlive);
  return cradle.Write();
}

// Barrels pointing along +z from the trunnion.
Bytes Barrels(const std::vector<int32_t>& offsets, int32_t length, int32_t calibre) {
  ShapeFile barrel;
  barrel.Point("MUZZLE", At(0, 0, length));
  ShapeLevel& fine = LitLevel(barrel, 20000);
  fine.Box({-calibre * 2, -calibre * 2, -150}, {calibre * 2, calibre * 2, 150}, kDarkOlive);
  for (int32_t x : offsets) fine.Prism(Axis::kZ, Ring(6, x, 0, calibre), 150, length, kBlack);
  ShapeLevel& far = LitLevel(barrel, 150000);
  far.Box({-calibre * 2, -calibre, -150}, {calibre * 2, calibre, length}, kBlack);
  return barrel.Write();
}

// A launcher site: a pad with the rail frame hinged at its back edge.
Bytes LauncherSite() {
  ShapeFile site;
  site.Child(kLauncherFrameFile, "frame", At(0, -150, -400));
  ShapeLevel& fine = LitLevel(site, 30000);
  fine.Box({-350, -150, -600}, {350, 0, 600}, kGrey);
  fine.Box({-250, -300, -500}, {250, -150, -300}, kDarkOlive);
  ShapeLevel& far = LitLevel(site, 300000);
  far.Box({-350, -150, -600}, {350, 0, 600}, kGrey);
  return site.Write();
}

// The rail frame: lying flat it points forward; pitched up it raises the
// missile it carries.
Bytes LauncherFrame() {
  ShapeFile frame;
  ShapeLevel& fine = LitLevel(frame, 30000);
  fine.Box({-160, -60, 0}, {160, 0, 1000}, kOlive);
  fine.Prism(Axis::kZ, Ring(8, 0, -130, 70), 50, 900, kWhite);
  fine.Prism(Axis::kZ, Ring(8, 0, -130, 70), 900, 1100, kWhite, 0);
  ShapeLevel& far = LitLevel(frame, 200000);
  far.Box({-160, -200, 0}, {160, 0, 1100}, kOlive);
  return frame.Write();
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> SiteShapeFiles() {
  return {
      {kRadarSiteFile, RadarSite()},
      {kSamSiteFile, SamSite()},
      {kFlakGunFile, FlakGun()},
      {kAAGunFile, GunBase(kAACradleFile, 600, 250)},
      {kAACradleFile, Cradle(kAABarrelFile, 160, 150)},
      {kAABarrelFile, Barrels({-70, 70}, 700, 25)},
      {kGunPlacementFile, GunBase(kPlacementCradleFile, 700, 300)},
      {kPlacementCradleFile, Cradle(kPlacementBarrelFile, 200, 180)},
      {kPlacementBarrelFile, Barrels({0}, 900, 45)},
      {kLauncherSiteFile, LauncherSite()},
      {kLauncherFrameFile, LauncherFrame()},
  };
}

}  // namespace qorfmt
