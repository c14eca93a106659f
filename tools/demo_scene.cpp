#include "tools/demo_scene.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <unistd.h>

#include "tools/formats/demo_palette.h"
#include "tools/formats/demo_shapes.h"
#include "tools/library_setup.h"

namespace qortool {

namespace {

constexpr uint32_t kCaptionColour = 0xFFFFFF;

pelObject* Place(const char* file, int32_t x, int32_t y, int32_t z) {
  pelObject* object = _pelCreateObject(nullptr, PEL_KIND_SHAPE, file);
  if (object) _pelMoveTo(object, x, y, z);
  return object;
}

void RemapWithTextures(pelObject* object, const pelPalette* palette) {
  if (object->shape) _pelRemapShape(object->shape, palette);
  for (pelObject* child = object->firstChild; child; child = child->nextSibling) RemapWithTextures(child, palette);
}

// The sky as 0xRRGGBB, for the device's clear.
uint32_t SkyColour(const DemoScene& scene) {
  const pelPaletteEntry& e = scene.palette->entries[qorfmt::kDemoSkyIndex];
  return uint32_t{e.red} << 16 | uint32_t{e.green} << 8 | e.blue;
}

}  // namespace

DemoContentFolder::DemoContentFolder() {
  previous_ = std::filesystem::current_path();
  path_ = std::filesystem::temp_directory_path() / ("qor_demo_" + std::to_string(::getpid()));
  std::filesystem::create_directories(path_);
  std::filesystem::current_path(path_);
  for (const auto& [name, bytes] : qorfmt::DemoContentFiles()) qorfmt::SaveBytes(name, bytes);
}

DemoContentFolder::~DemoContentFolder() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

bool LoadDemoScene(DemoScene* scene) {
  DemoScene& s = *scene;
  s.palette = _pelPaletteLoad(qorfmt::kDemoPaletteFile);
  if (!s.palette) return false;
  s.camera = _pelCreateCamera(200000, 100, 100);
  _pelMoveTo(s.camera, 0, -700, -2600);
  _pelRotateTo(s.camera, 700, 0, 0);
  s.lights.push_back(_pelCreateLight(PEL_KIND_AMBIENT_LIGHT, 70, 0));
  pelObject* sun = _pelCreateLight(PEL_KIND_VECTOR_LIGHT, 185, 0);
  _pelRotateTo(sun, 9000, 52000, 0);
  s.lights.push_back(sun);
  s.jet = Place(qorfmt::kDemoJetFile, 200, -500, 600);
  s.tank = Place(qorfmt::kDemoTankFile, -1100, 0, 1200);
  s.ship = Place(qorfmt::kDemoShipFile, 7000, 300, 22000);
  s.building = Place(qorfmt::kDemoBuildingFile, -6000, 0, 16000);
  if (!s.jet || !s.tank || !s.ship || !s.building) return false;
  s.turret = _pelFindObject(s.tank, "TURRET");
  for (pelObject* object : {s.jet, s.tank, s.ship, s.building}) _pelSetRenderMethod(object, kStandardRenderMethod);
  // Remapping every shape leaves the 8-bit copies of .T32 textures as they
  // are; remapping a shape on its own rebuilds those of its texture items.
  _pelRemapAllShapes(s.palette);
  for (pelObject* object : {s.jet, s.tank, s.ship, s.building}) RemapWithTextures(object, s.palette);
  // What a mission's loader reads into the library for 8-bit screens.
  const qorfmt::Bytes shades = qorfmt::DemoShadeTable();
  std::memcpy(pelShadeTable8, shades.data(), sizeof pelShadeTable8);
  return true;
}

void DrawDemoScene(const DemoScene& s, uint32_t frame) {
  const auto turn = static_cast<int32_t>(frame);
  _pelRotateTo(s.jet, 2500, turn * 300, 6000);
  _pelRotateTo(s.tank, 0, 20000 + turn * 90, 0);
  if (s.turret) _pelRotateTo(s.turret, 0, turn * 250, 0);
  _pelRotateTo(s.ship, 0, 44000 + turn * 40, 0);
  _pelRotateTo(s.building, 0, 6000, 0);

  _pelClearObjects();
  _pelSelectCamera(s.camera);
  for (pelObject* light : s.lights) _pelInsertObject(light);
  // The shapes are drawn without a depth test, as the game draws them: the
  // draw list runs from the farthest to the nearest.
  for (pelObject* object : {s.ship, s.building, s.tank, s.jet}) _pelInsertObject(object);
  _pelDrawObjects();
}

void SetUpPelDemo(int32_t bitsPerPixel, pelMemoryScreen* screen) {
  SetUpLibrary(bitsPerPixel);
  _pelSelectMemoryScreen(screen);
  _pelSetMyClipArea(0, 0, screen->width, screen->height);
}

void DrawPelDemoFrame(const DemoScene& scene, uint32_t frame) {
  if (pelPixelDepthIndex == 0) {
    _pelClsColour(qorfmt::kDemoSkyIndex);
  } else {
    // The library clears true-colour screens only to greys.
    auto* pixels = reinterpret_cast<uint32_t*>(pelScreen.pixels);
    for (uint32_t y = 0; y < pelScreen.height; ++y)
      std::fill_n(pixels + size_t{y} * pelScreen.pitch, pelScreen.width, SkyColour(scene));
  }
  _pelZBCls();
  DrawDemoScene(scene, frame);
}

bool DrawDeviceDemoFrame(pelDeviceRecord* d, pelSurface* surface, bool fullScreen, const DemoScene& scene,
                         uint32_t frame) {
  if (!surface || !surface->header.modes) return false;
  // The world at half resolution where the surface offers it (devsofthalf's
  // frame surface), the caption at full resolution over it, as the game
  // draws its cockpit over the world. The option is switched while the
  // surface is locked and takes effect when it is begun again.
  const bool halved = fullScreen && surface->surfSetOption;
  if (halved && surface->surfBegin(surface) == 0) surface->surfSetOption(surface, 1, 1);
  surface->surfClearRect(surface, nullptr, SkyColour(scene));
  // Beginning the surface selects it as the library's memory screen with its
  // depth and clip area; the frame surface's begin also puts the device's
  // vertex hook and polygon routine into the library's render functions.
  if (surface->surfBegin(surface) != 0) return false;
  DrawDemoScene(scene, frame);
  if (halved) {
    surface->surfSetOption(surface, 1, 0);
    surface->surfBegin(surface);
  }
  const pelDisplayMode& f = *surface->header.modes;
  const std::string caption = std::string(d->header.name) + (fullScreen ? ", full screen " : ", window ") +
                              std::to_string(f.width) + "x" + std::to_string(f.height) + " (" +
                              std::to_string(f.depth) + " Bit)";
  _pelPrint(&_pelFont7x7, surface->surfColourToPixel(surface, kCaptionColour), 8, 8, caption.c_str());
  return true;
}

}  // namespace qortool
