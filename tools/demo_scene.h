// The scene of the two demonstration programs, shared with their tests so
// that a test draws exactly what a program draws: the demo content written
// into a folder of its own, a camera, an ambient and a vector light, and the
// generated jet, tank (with its turret), ship and building, set up the way
// the game sets up its shapes and the tables its mission brings.
//
// pel_demo draws the scene into a memory screen of its own; dev_demo draws it
// through a render device's surface, where the device's surface selection
// (and, on its full-screen frame surface, its vertex hook and polygon
// routine) take over from the library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "devices/devices.h"
#include "pel/pel.h"

namespace qortool {

// The demo content in a temporary folder, which is the current folder while
// it exists (the library loads the shapes, their children and the texture by
// name from there).
class DemoContentFolder {
 public:
  DemoContentFolder();
  ~DemoContentFolder();
  DemoContentFolder(const DemoContentFolder&) = delete;
  DemoContentFolder& operator=(const DemoContentFolder&) = delete;

 private:
  std::filesystem::path previous_, path_;
};

struct DemoScene {
  pelPalette* palette = nullptr;
  pelObject* camera = nullptr;
  std::vector<pelObject*> lights;
  pelObject* jet = nullptr;
  pelObject* tank = nullptr;
  pelObject* turret = nullptr;
  pelObject* ship = nullptr;
  pelObject* building = nullptr;
};

// The render method the game gives every standard shape object: the main
// draw pass with gouraud lighting (a shape's own MethodVariant may choose
// another lit variant).
constexpr uint32_t kStandardRenderMethod = 0x8080;

// Loads the demo palette and shapes from the current folder and sets them up
// as the game does: the standard render method on every shape, the shapes
// remapped to the palette, and the 8-bit shade table of a mission made with
// that palette in place. False when something could not be loaded.
bool LoadDemoScene(DemoScene* scene);

// Turns the shapes for the frame and draws the scene into the selected
// screen with the library's object drawing. Clears nothing.
void DrawDemoScene(const DemoScene& scene, uint32_t frame);

// pel_demo: a memory screen of 320 x 200 pixels of the depth.
constexpr int kPelDemoWidth = 320;
constexpr int kPelDemoHeight = 200;

// The library set up for the depth as the engine does, and the memory screen
// selected with the fillers' clip area set to it: the renderer's
// initialisation takes the clip area from the screen selected at that moment,
// and pel_demo selects its own screen afterwards.
void SetUpPelDemo(int32_t bitsPerPixel, pelMemoryScreen* screen);

// One frame of pel_demo: the sky, the depth buffer cleared, the scene.
void DrawPelDemoFrame(const DemoScene& scene, uint32_t frame);

// One frame of dev_demo on a surface of the device (the window's surface, or
// the frame surface in full screen): cleared to the sky, the scene drawn
// (at half resolution where the frame surface offers it, as the game draws
// its world), the caption over it at full resolution. The surface is left
// begun and not presented. False when the surface cannot be drawn on.
bool DrawDeviceDemoFrame(pelDeviceRecord* device, pelSurface* surface, bool fullScreen, const DemoScene& scene,
                         uint32_t frame);

}  // namespace qortool
