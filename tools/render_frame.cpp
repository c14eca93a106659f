// Renders one frame of the scene renderer headless into a memory surface of
// the software render device and writes it as a PNG:
//
//   render_frame [--map VELT] [--pos x,y,z] [--angles pitch,yaw,roll]
//                [--size 320x240] [--bits 8|32] [--out frame.png]
//
// Positions are world units (y grows downward, 65536 a tile), angles 16-bit
// (65536 a full turn). The landscape is the theatre's generated one.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/demo_scene_checks.h"
#include "testing/reference_image.h"
#include "tools/render_scene.h"

namespace {

bool Triple(const char* text, int64_t out[3]) {
  char* end = nullptr;
  for (int i = 0; i < 3; ++i) {
    out[i] = std::strtoll(text, &end, 0);
    if (end == text || (i < 2 && *end != ',')) return false;
    text = end + 1;
  }
  return *end == '\0';
}

int Usage() {
  std::fprintf(stderr,
               "usage: render_frame [--map VELT] [--pos x,y,z] [--angles pitch,yaw,roll] [--size 320x240] "
               "[--bits 8|32] [--out frame.png]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string map = "VELT", out = "frame.png";
  int64_t pos[3] = {256 * 65536, -60000, 200 * 65536}, angles[3] = {1200, 0, 0};
  int width = 320, height = 240, bits = 32;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* v = argv[++i];
    if (a == "--map") map = v;
    else if (a == "--out") out = v;
    else if (a == "--pos" && Triple(v, pos)) continue;
    else if (a == "--angles" && Triple(v, angles)) continue;
    else if (a == "--size" && std::sscanf(v, "%dx%d", &width, &height) == 2 && width > 0 && height > 0 &&
             width <= 4096 && height <= 4096) continue;
    else if (a == "--bits" && (std::string(v) == "8" || std::string(v) == "32")) bits = std::atoi(v);
    else return Usage();
  }
  qortool::FrameRenderer renderer;
  std::string error;
  if (!renderer.Open(map, bits, width, height, &error)) {
    std::fprintf(stderr, "render_frame: %s\n", error.c_str());
    return 1;
  }
  renderer.Render({static_cast<int32_t>(pos[0]), static_cast<int32_t>(pos[1]), static_cast<int32_t>(pos[2]),
                   static_cast<uint16_t>(angles[0]), static_cast<uint16_t>(angles[1]),
                   static_cast<uint16_t>(angles[2])});
  renderer.SelectFrame();
  const qortest::Image image =
      bits == 8 ? qortest::CaptureScreen(demotest::PaletteOf(renderer.palette())) : qortest::CaptureScreen32();
  if (!qortest::WritePng(out, image)) {
    std::fprintf(stderr, "render_frame: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("render_frame: wrote %s (%dx%d, %d bits)\n", out.c_str(), width, height, bits);
  return 0;
}
