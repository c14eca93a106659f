// One frame of the scene renderer drawn headless, shared by render_frame, its
// reference-image test and the frame benchmark: a theatre's generated
// landscape put into the renderer's links as a theatre library puts it, a row
// of the demo buildings beside the airfield strip as static scenery, and the
// frame drawn by RenderScene_ into a memory surface of the software device.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "engine/view/game_view.h"
#include "tools/demo_scene.h"
#include "tools/landscape/landscape.h"

namespace qortool {

struct RenderPose {
  int32_t x, y, z;             // world units; y grows downward
  uint16_t pitch, yaw, roll;   // 65536 = a full turn
};

// Where a frame renderer draws: a memory surface of the software device, or
// the full-screen frame surface of a device in the display mode of the size
// and depth ("devsoft.so" at 8 or 32 bits, "devaccel.so" at 16 or 32), which
// Present shows.
struct FrameTarget {
  std::string device = "devsoft.so";
  bool fullScreen = false;
};

class FrameRenderer {
 public:
  FrameRenderer() = default;
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // Sets the library up at the depth (8 or 32), opens the device for a
  // window of its own, loads the landscape of the theatre ("SARN", "VELT",
  // "ORIM", "TESK") and starts the renderer, with a surface of the size.
  // False, with the reason, when something cannot be had.
  bool Open(const std::string& theatre, int32_t bitsPerPixel, int32_t width, int32_t height, std::string* error,
            const FrameTarget& target = FrameTarget{});

  // Draws one frame from the pose into the memory surface: cleared to the
  // haze colour, then the scene, the cloud haze as the cockpit view draws it
  // and, by day, the lens flare.
  void Render(const RenderPose& pose);
  // The cloud layer on or off (off at first), and night (the moon, no flare).
  void SetClouds(bool on);
  void SetNight(bool on);
  // The pitch and yaw that look straight at the sun.
  std::array<uint16_t, 2> TowardsSun() const;

  // The frame's pixels, selected as the library's screen again (for
  // qortest::CaptureScreen).
  void SelectFrame();
  // Shows a full-screen frame (surfPresent); nothing for a memory surface.
  void Present();
  // The device and surface drawn into.
  pelDeviceRecord* device() const { return device_; }
  pelSurface* surface() const { return surface_; }
  const pelPalette& palette() const { return *scene_.palette; }
  const qorland::Landscape& land() const { return land_; }
  // Where the demo buildings stand: beside the strip, at its height.
  std::array<int32_t, 3> BuildingsAt() const;

 private:
  bool OpenFullScreen(const std::string& theatre, int32_t bitsPerPixel, int32_t width, int32_t height,
                      std::string* error);
  bool StartRenderer(const std::string& theatre, int32_t bitsPerPixel);
  void FillLinks(const std::string& theatre);

  HWND window_ = nullptr;
  pelDeviceRecord* device_ = nullptr;
  pelSurface* surface_ = nullptr;
  std::vector<uint8_t> pixels_;
  std::unique_ptr<DemoContentFolder> content_;
  DemoScene scene_;
  qorland::Landscape land_{};
  std::vector<uint8_t> intensity_;
  // The day's clouds, and its 8-bit sun and cloud tables matched to the
  // frame's palette.
  qorfmt::MisClouds clouds_;
  std::vector<uint8_t> sunTable8_, cloudBlend8_;
  std::vector<int32_t> heightTable_;
  std::vector<LandTileRecord> tiles_;
  std::vector<GameObject3D> statics_;
  std::vector<PatchEntry> entries_;
  PatchBucket bucket_{};
  pelObject* eye_ = nullptr;
  Camera camera_{};
};

}  // namespace qortool
