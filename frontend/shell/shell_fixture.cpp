#include "frontend/shell/shell_fixture.h"

#include <cstring>

#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_neighbours.h"
#include "engine/loader/loader.h"
#include "platform/ddraw.h"
#include "platform/dsound.h"
#include "platform/dynlib.h"
#include "tools/formats/front_pictures.h"

// The tests' own interface sound: instead of the engine's player it keeps the
// names the toolkit asks for, so the tests can see which sounds it plays.
// Defined in the test program, it takes the place of the engine's for the
// toolkit's calls.
extern "C" void smPlayInterfaceSoundFromMoxDLL_(pelDataFileRecord*, const char* name) {
  if (name && *name) shelltest::playedInterfaceSounds.emplace_back(name);
}

namespace {

// The device of the tests' own sound buffers, made on the first request.
IDirectSound* testSound = nullptr;
HWND testWindow = nullptr;

}  // namespace

// The tests' own loader of interface sounds: it keeps the names asked for
// and answers with a short silent buffer that plays, loops and stops.
extern "C" IDirectSoundBuffer* scLoadSoundFromMoxDLL_(pelDataFileRecord*, const char* name) {
  if (!name) return nullptr;
  shelltest::loadedInterfaceSounds.emplace_back(name);
  if (!testSound) {
    plat::UseSoundSinkForTesting(true);
    if (DirectSoundCreate(nullptr, &testSound, nullptr) != DS_OK) return nullptr;
    testSound->SetCooperativeLevel(testWindow, DSSCL_NORMAL);
  }
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
  DSBUFFERDESC d{sizeof d, 0, 2205, 0, &format};
  IDirectSoundBuffer* buffer = nullptr;
  return testSound->CreateSoundBuffer(&d, &buffer, nullptr) == DS_OK ? buffer : nullptr;
}

namespace shelltest {

std::vector<std::string> playedInterfaceSounds;
std::vector<std::string> loadedInterfaceSounds;

int ShellTest::presents = 0;
bool ShellTest::keepFrames = false;
std::vector<std::vector<uint32_t>> ShellTest::frames;

namespace {

// The data library of the tests holds the box buttons' captions.
pelDataFileRecord textsRecord;

}  // namespace

void ShellTest::SetUp() {
  PelTest::SetUp();
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  plat::SetDisplayForTesting({{640, 480, 16}, {800, 600, 32}}, {800, 600, 32}, 16u << 20);
  presents = 0;
  testWindow = window_.handle();
  keepFrames = false;
  frames.clear();
  goTraceHook = [](const char* text, intptr_t) {
    if (std::strcmp(text, "goUpdate FLIP") != 0) return;
    ++presents;
    if (!keepFrames) return;
    std::vector<uint32_t> pixels;
    uint32_t w = 0, h = 0;
    plat::LastShownFrame(&pixels, &w, &h);
    frames.push_back(std::move(pixels));
  };
  texts_ = LoadLibraryA("shell_test_texts.dll");
  ASSERT_NE(texts_, nullptr);
  textsRecord = {};
  textsRecord.module = texts_;
  goDataFile = &textsRecord;
  ASSERT_EQ(goCreateDirectDraw(0), 1);
  ASSERT_EQ(goSetDisplayMode(window_.handle(), 640, 480, 16), 1);
  ASSERT_NE(goWorkSurface, nullptr);
  ASSERT_EQ(goReadPixelFormat(), 1);

  // The cell sizes of the front end's four fonts.
  fonts_.push_back(qorfmt::DemoFrontFont(20, 22, 223, 3));
  fonts_.push_back(qorfmt::DemoFrontFont(16, 15, 223, 2));
  fonts_.push_back(qorfmt::DemoFrontFont(20, 13, 225, 1));
  fonts_.push_back(qorfmt::DemoFrontFont(14, 8, 112, 1));
  GoFont** fonts[] = {&large_, &normal_, &small_, &tiny_};
  for (size_t i = 0; i < fonts_.size(); ++i)
    *fonts[i] = goMakeFont(fonts_[i].data(), static_cast<uint32_t>(fonts_[i].size()));
  style_ = {};
  style_.font = normal_;
}

void ShellTest::TearDown() {
  goCloseDirectDraw(window_.handle());
  goTraceHook = nullptr;
  goFreeAll();
  goScreenList = nullptr;
  goCurrentScreen = 0;
  goPopupDimmed = 0;
  goOKBoxState = {};
  goYesNoBoxState = {};
  goMouse = {};
  goActiveWidget = nullptr;
  goDataFile = nullptr;
  FreeLibrary(texts_);
  frames.clear();
  playedInterfaceSounds.clear();
  loadedInterfaceSounds.clear();
  if (testSound) {
    testSound->Release();
    testSound = nullptr;
    plat::UseSoundSinkForTesting(false);
  }
  plat::ResetDisplayForTesting();
  std::filesystem::current_path(previous_);
  PelTest::TearDown();
}

GoBackground* ShellTest::MakeBackground() {
  auto* set = static_cast<GoBackground*>(goAlloc(sizeof(GoBackground)));
  set->plain = static_cast<uint32_t*>(goAlloc(640 * 480 * 4));
  set->blended = static_cast<uint32_t*>(goAlloc(640 * 480 * 4));
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const uint32_t blue = 40 + y * 100 / 480;
      set->plain[y * 640 + x] = 0xFF000000u | (20u << 16) | (30u << 8) | blue;
      const uint32_t stripe = ((x + y) / 8) % 2 ? 30 : 0;
      set->blended[y * 640 + x] = 0xFF000000u | ((70 + stripe) << 16) | ((80 + stripe) << 8) | (blue + 40);
    }
  }
  return set;
}

std::vector<uint32_t> ShellTest::Shown() const {
  std::vector<uint32_t> pixels;
  uint32_t w = 0, h = 0;
  plat::LastShownFrame(&pixels, &w, &h);
  return pixels;
}

uint16_t ShellTest::Pixel(IDirectDrawSurface* surface, int x, int y) {
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  if (surface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return 0;
  uint16_t v;
  std::memcpy(&v, static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch + x * 2, 2);
  surface->Unlock(nullptr);
  return v;
}

void ShellTest::SetPixel(IDirectDrawSurface* surface, int x, int y, uint16_t value) {
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  if (surface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return;
  std::memcpy(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch + x * 2, &value, 2);
  surface->Unlock(nullptr);
}

}  // namespace shelltest
