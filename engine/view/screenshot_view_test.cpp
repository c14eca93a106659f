// Screenshots through the game view on the software device at 32 bits: the
// debug tools on, the screenshot key, one frame; the file holds the header
// and the frame's pixels as they were on the locked surface.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/software/software_fixture.h"
#include "engine/loader/loader.h"
#include "engine/view/render/renderer.h"
#include "engine/view/view_fixture.h"
#include "platform/ddraw.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "testing/temp_dir.h"
#include "testing/test_window.h"

namespace {

// The surface's pixels when it was locked last.
struct LockSpy {
  // The surface's own lock function, saved by the test before it installs Lock. It must be set
  // first, since Lock calls through it.
  static inline surfBracketFn lock;
  static inline std::vector<uint8_t> pixels;
  // Runs the real lock first, then copies pitch * height bytes, so any row padding is kept and
  // readers must step by pitch.
  static int32_t Lock(pelSurface* s) {
    const int32_t result = lock(s);
    const pelDisplayMode* f = s->header.modes;
    pixels.assign(s->pixels, s->pixels + static_cast<size_t>(f->pitch) * f->height);
    return result;
  }
};

// Joins four bytes lowest first: 80 02 E0 01 gives 0x01E00280. The cast to uint8_t stops bytes of
// 0x80 and above from being sign-extended where char is signed.
uint32_t Word(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= uint32_t{static_cast<uint8_t>(bytes[at + k])} << (8 * k);
  return v;
}

class ScreenshotView : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    plat::SetDisplayForTesting(softtest::kModes, {800, 600, 32}, softtest::kFreeVideoMemory);
    _pelResetGetNextDevice();
    // Keeps the first record named devsoft.so and closes the others. If none matches, device_
    // stays null, which TearDown allows for.
    while (pelDeviceRecord* r = _pelGetNextDevice(nullptr)) {
      if (!device_ && std::string(r->fileName) == "devsoft.so") device_ = r;
      else pelCloseDevice(r);
    }
    ASSERT_NE(device_, nullptr);
    ASSERT_EQ(pelOpenDevice(device_, window_.handle()), nullptr);
    device_->choosePixelFormat(device_, 32);
    pelDisplayMode* mode = device_->header.modes;
    while (mode && std::string(mode->name) != "640x480 (32 Bit)") mode = mode->next;
    ASSERT_NE(mode, nullptr);
    for (int i = 0; i < 256; ++i) palette_.entries[i] = {static_cast<uint8_t>(i), 0, 0, 0};
    ASSERT_NE(device_->setDisplayMode(device_, mode, &palette_), nullptr);
    ASSERT_EQ(_bGAMEVIEWCreate(window_.handle(), &view_), 1);
    SetWindowLongPtrA(window_.handle(), GWL_USERDATA, reinterpret_cast<LONG_PTR>(&view_));
    GameView_FullScreenCamera = view_.camera;
    GameView_WindowActive = 1;
    rendererBitsPerPixel = 32;
    // The shot is written relative to the current folder, so the test moves into a temporary one.
    // With the counter at 0 the file is named 00000000.tga.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    rendererShotCounter = 0;
  }
  // Leaves the temporary folder before folder_ is destroyed, and disposes of the view while its
  // device is still open.
  void TearDown() override {
    std::filesystem::current_path(previous_);
    GameView_DebugTools_(0);
    GameView_FullScreenCamera = nullptr;
    _GAMEVIEWDispose(&view_);
    if (device_) pelCloseDevice(device_);
    plat::ResetDisplayForTesting();
    ViewTest::TearDown();
  }
  void Frame() { _FSWindowProc(window_.handle(), 0x9000, 16, 0); }
  // Bit 29 of the last argument marks Alt as held; bits 30 and 31 mark a release. Alt itself goes
  // up last, without bit 29.
  void ScreenshotKey() {
    _p_GVInputHandler_ActivateGameView(&view_);
    _FSWindowProc(window_.handle(), WM_SYSKEYDOWN, 0x12, 1 << 29);         // Alt
    _FSWindowProc(window_.handle(), WM_SYSKEYDOWN, 'S', 1 << 29);          // Alt+S
    _FSWindowProc(window_.handle(), WM_SYSKEYUP, 'S', (1 << 29) | (3u << 30));
    _FSWindowProc(window_.handle(), WM_KEYUP, 0x12, 3u << 30);
  }

  qortest::TestWindow window_{640, 480};
  qortest::TempDir folder_;
  std::filesystem::path previous_;
  pelDeviceRecord* device_ = nullptr;
  pelPalette palette_{};
  GameView view_{};
};

TEST_F(ScreenshotView, TheKeySavesTheFrameAsTheLockedSurfaceHoldsIt) {
  Frame();  // the first frame: a picture to save at the next overlay
  pelSurface* surface = view_.camera->surface;
  ASSERT_NE(surface, nullptr);
  // A pattern over the rendered frame, so that every pixel counts.
  const pelDisplayMode* f = surface->header.modes;
  surface->surfLock(surface);
  // Column and row both enter the value, so a shifted or flipped picture differs: (9, 470) gives
  // 0x2D304F.
  for (uint32_t y = 0; y < f->height; ++y)
    for (uint32_t x = 0; x < f->width; ++x) softtest::SetPixel32(surface, x, y, (x * 7) ^ (y << 12) ^ 0x00305070u);
  surface->surfUnlock(surface);
  LockSpy::lock = surface->surfLock;
  surface->surfLock = LockSpy::Lock;

  // Without the debug tools the key asks for nothing.
  ScreenshotKey();
  // Bit 0 of requests is the pending screenshot: the key sets it and the next frame clears it.
  EXPECT_EQ(view_.requests & 1, 0);
  GameView_DebugTools_(1);
  ScreenshotKey();
  ASSERT_EQ(view_.requests & 1, 1);
  // Emptied so that pixels found later can only come from a lock during the next frame.
  LockSpy::pixels.clear();
  Frame();
  surface->surfLock = LockSpy::lock;
  EXPECT_EQ(view_.requests & 1, 0);
  EXPECT_EQ(rendererShotCounter, 1u);

  const std::string shot = folder_.Read("00000000.tga");
  ASSERT_EQ(shot.size(), 18u + 640u * 480u * 4u);
  // Little-endian sizes: 0x0280 is 640 and 0x01E0 is 480. Type 2 is uncompressed true colour, and
  // 0x20 puts the first row at the top.
  const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x02, 0xE0, 0x01, 32, 0x20};
  EXPECT_EQ(std::memcmp(shot.data(), header, 18), 0);
  ASSERT_FALSE(LockSpy::pixels.empty());
  // Counting gives one failure with a total instead of up to 307200 separate ones.
  int differing = 0;
  for (uint32_t y = 0; y < 480; ++y)
    for (uint32_t x = 0; x < 640; ++x) {
      uint32_t locked;
      // Locked rows are pitch bytes apart, while the file's rows are packed at 2560 bytes.
      std::memcpy(&locked, LockSpy::pixels.data() + size_t(y) * f->pitch + 4 * x, 4);
      differing += Word(shot, 18 + (size_t(y) * 640 + x) * 4) != locked;
    }
  EXPECT_EQ(differing, 0) << "rows top-down, as PELGETPIXEL reads the locked surface";
  // The pattern itself went into the shot, where the overlay had not drawn.
  EXPECT_EQ(Word(shot, 18 + (size_t(470) * 640 + 9) * 4) & 0xFFFFFF, ((9u * 7) ^ (470u << 12) ^ 0x00305070u) & 0xFFFFFF);
}

}  // namespace
