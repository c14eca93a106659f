// The screen transition.
#include "frontend/widgets/go_transition.h"

#include <cstring>

#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/shell/go_pictures.h"
#include "frontend/widgets/go_screens.h"
#include "pel/core/memory.h"

namespace {

// The pixel offsets of the four passes.
constexpr int32_t kPasses[4][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};

}  // namespace

namespace {

int32_t Reveal(int32_t id) {
  if (!goWorkSurface || !goBackSurface) return 0;
  if (!goSurfaceInVideoMemory()) {
    goDrawScreen(id, goBackSurface);
    goUpdate();
    return 1;
  }
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  goWorkSurface->GetSurfaceDesc(&d);
  if (d.ddpfPixelFormat.dwRGBBitCount != 16 || d.lPitch <= 0 || d.dwWidth < GO_DISPLAY_WIDTH ||
      d.dwHeight < GO_DISPLAY_HEIGHT)
    return 0;
  const uint32_t pitch = static_cast<uint32_t>(d.lPitch);
  const uint32_t bytes = pitch * GO_DISPLAY_HEIGHT;
  auto* picture = static_cast<uint8_t*>(PELMEMALLOC(bytes));
  if (!picture) return 0;

  // The new picture, composed once.
  if (id >= 0) {
    goDrawScreen(id, goBackSurface);
    goWorkSurface->Blt(nullptr, goBackSurface, nullptr, DDBLT_WAIT, nullptr);
    if (void* work = goLockDDSurface(goWorkSurface)) {
      std::memcpy(picture, work, bytes);
      goUnlockDDSurface(goWorkSurface);
    }
  } else {
    std::memset(picture, 0, bytes);
  }
  // The old picture: what the display shows.
  goWorkSurface->Blt(nullptr, goFrontSurface, nullptr, DDBLT_WAIT, nullptr);
  smPlayInterfaceSoundFromMoxDLL_(goDataFile, GO_SOUND_SCREEN);

  for (const auto& offset : kPasses) {
    if (auto* work = static_cast<uint8_t*>(goLockDDSurface(goWorkSurface))) {
      for (int32_t y = offset[1]; y < GO_DISPLAY_HEIGHT; y += 2) {
        const auto* from = reinterpret_cast<const uint16_t*>(picture + y * pitch);
        auto* to = reinterpret_cast<uint16_t*>(work + y * pitch);
        for (int32_t x = offset[0]; x < GO_DISPLAY_WIDTH; x += 2) to[x] = from[x];
      }
      goUnlockDDSurface(goWorkSurface);
      goBackSurface->Blt(nullptr, goWorkSurface, nullptr, DDBLT_WAIT, nullptr);
      goUpdate();
    }
  }
  PELMEMFREE(picture);
  return 1;
}

}  // namespace

int32_t goScreenTransition(int32_t id) {
  // A box that came up while a screen was being entered: that screen is
  // shown first, then the box over it, whichever of the two is asked for.
  const int32_t under = goScreenUnderWaitingBox();
  if (under < 0 || (id != under && id != goCurrentScreen)) return Reveal(id);
  if (!Reveal(under)) return 0;
  goBoxStopsWaiting();
  return Reveal(goCurrentScreen);
}
