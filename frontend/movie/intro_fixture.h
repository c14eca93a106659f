// Test fixture of the intro: the toolkit's display for a test window with a
// current screen and the OK box, the music's tracks in the test's folder,
// the registry in the test's folder, and a movie written there on request.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/sound/sound.h"
#include "frontend/program/go_startup.h"
#include "frontend/movie/go_intro.h"
#include "frontend/common/go_program.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_cd.h"
#include "frontend/widgets/go_transition.h"
#include "frontend/shell/shell_fixture.h"
#include "platform/cursor.h"
#include "platform/dsound.h"
#include "platform/messages.h"
#include "platform/mixer.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "tools/formats/intro_movie.h"

namespace introtest {

constexpr int32_t kScreen = 5;

class IntroTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    goDefaultOptions();
    plat::SetRegistryFolderForTesting(dir_.path().c_str());
    plat::ResetMixerForTesting();
    for (int n = 2; n <= 11; ++n) {
      qorfmt::Bytes samples;
      for (int i = 0; i < 2000; ++i) {
        samples.push_back(0);
        samples.push_back(static_cast<uint8_t>(n * 4));
      }
      const qorfmt::Bytes image = qorfmt::WaveImage({22050, 16, 1}, samples);
      char name[32];
      std::snprintf(name, sizeof name, "MUSIC/TRACK%02d.WAV", n);
      dir_.Write(name, std::string(image.begin(), image.end()));
    }
    GoBackground* background = MakeBackground();
    goScreenOKBox(window_.handle(), GO_MSG_CREATE, reinterpret_cast<intptr_t>(background),
                  reinterpret_cast<intptr_t>(&style_));
    goCreateScreen(kScreen, 0, 0, 640, 480, background, nullptr);
    goSetScreen(kScreen);
    goScreenTransition(kScreen);
    screenPicture_ = Shown();
    procedure_ = GetWindowLongPtrA(window_.handle(), GWLP_WNDPROC);
    goCDDevice = 0;
    goCDTrack = 2;
    // Sound through the test sink: the movie's sound and the music are
    // heard only as far as the test advances it.
    plat::UseSoundSinkForTesting(true);
    ASSERT_EQ(smSoundInit_(), SM_INIT_OK);
  }
  void TearDown() override {
    goAVIRelease();
    SetWindowLongPtrA(window_.handle(), GWLP_WNDPROC, procedure_);
    if (goCDDevice) goCDClose(window_.handle(), goCDDevice);
    goCDDevice = 0;
    Pump();
    while (ShowCursor(TRUE) < 0) {
    }
    smSoundClose_();
    plat::UseSoundSinkForTesting(false);
    plat::ResetMixerForTesting();
    plat::SetRegistryFolderForTesting(nullptr);
    ShellTest::TearDown();
  }

  HWND Window() const { return window_.handle(); }
  WNDPROC Procedure() const {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window_.handle(), GWLP_WNDPROC));
  }
  void WriteMovie(bool video, bool audio, uint32_t frames) {
    std::optional<qorfmt::AviVideo> v;
    std::optional<qorfmt::AviAudio> a;
    if (video) v = qorfmt::IntroVideo(frames);
    if (audio) a = qorfmt::IntroAudio(frames);
    WriteMovie(v, a);
  }
  void WriteMovie(const std::optional<qorfmt::AviVideo>& video, const std::optional<qorfmt::AviAudio>& audio) {
    const qorfmt::Bytes movie = qorfmt::AviImage(video, audio);
    dir_.Write("NEW_03.AVI", std::string(movie.begin(), movie.end()));
  }
  static void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  static int CursorCount() {
    const int count = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    return count;
  }
  // Whether the next frames of output hold any sound (8-bit output).
  static bool Heard(uint32_t frames) {
    for (uint8_t b : plat::AdvanceSoundSink(frames))
      if (b != 0x80) return true;
    return false;
  }
  static std::string BoxText() {
    return goCurrentScreen == GO_SCREEN_OK_BOX && goOKBoxState.text->text ? goOKBoxState.text->text : "";
  }

  std::vector<uint32_t> screenPicture_;
  LONG_PTR procedure_ = 0;
};

}  // namespace introtest
