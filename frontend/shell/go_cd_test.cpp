// CD music heard through the sound layer's test sink: the tracks of the disc
// are short runs of one constant level each (track n at n x 1000), so the
// output shows which track plays, and how loud.
#include "frontend/shell/go_cd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dsound.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "platform/mixer.h"
#include "testing/temp_dir.h"
#include "testing/test_window.h"
#include "tools/formats/sound_writer.h"

namespace {

constexpr uint32_t kTrackFrames = 300;

std::string Track(int level) {
  qorfmt::Bytes samples;
  for (uint32_t i = 0; i < kTrackFrames; ++i) {
    samples.push_back(static_cast<uint8_t>(level & 0xFF));
    samples.push_back(static_cast<uint8_t>((level >> 8) & 0xFF));
  }
  const qorfmt::Bytes image = qorfmt::WaveImage({22050, 16, 1}, samples);
  return std::string(image.begin(), image.end());
}

class CDMusic : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    for (int n = 2; n <= 11; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "MUSIC/TRACK%02d.WAV", n);
      dir_.Write(name, Track(n * 1000));
    }
    std::filesystem::current_path(dir_.path());
    plat::ResetMixerForTesting();
    plat::UseSoundSinkForTesting(true);
    ASSERT_EQ(DirectSoundCreate(nullptr, &sound_, nullptr), DS_OK);
    ASSERT_EQ(sound_->SetCooperativeLevel(window_.handle(), DSSCL_PRIORITY), DS_OK);
    const DSBUFFERDESC d{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME, 0, 0, nullptr};
    ASSERT_EQ(sound_->CreateSoundBuffer(&d, &primary_, nullptr), DS_OK);
    const WAVEFORMATEX output{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    ASSERT_EQ(primary_->SetFormat(&output), DS_OK);
    window_.onMessage = [this](const qortest::SeenMessage& m) {
      if (m.message == MM_MCINOTIFY) goCDNotify(m.window, m.wParam, m.lParam);
    };
    goCDTrack = 2;
    goCDDevice = static_cast<uint32_t>(goCDOpen(window_.handle()));
  }
  void TearDown() override {
    window_.onMessage = nullptr;
    if (goCDDevice) goCDClose(window_.handle(), goCDDevice);
    goCDDevice = 0;
    Pump();
    if (primary_) primary_->Release();
    if (sound_) sound_->Release();
    plat::UseSoundSinkForTesting(false);
    plat::ResetMixerForTesting();
    std::filesystem::current_path(previous_);
  }

  HWND Window() const { return window_.handle(); }
  // The left channel of the next frames of output.
  std::vector<int> Heard(uint32_t frames) {
    const std::vector<uint8_t> out = plat::AdvanceSoundSink(frames);
    std::vector<int> left;
    for (size_t i = 0; i + 3 < out.size(); i += 4) left.push_back(static_cast<int16_t>(out[i] | out[i + 1] << 8));
    return left;
  }
  static bool All(const std::vector<int>& heard, int level, int slack = 0) {
    for (int v : heard)
      if (std::abs(v - level) > slack) return false;
    return !heard.empty();
  }
  // Handles the messages waiting: the device's notices reach goCDNotify.
  static void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  std::vector<WPARAM> NoticeCodes() const {
    std::vector<WPARAM> codes;
    for (const auto& m : window_.Seen(MM_MCINOTIFY)) codes.push_back(m.wParam);
    return codes;
  }

  qortest::TempDir dir_;
  qortest::TestWindow window_;
  IDirectSound* sound_ = nullptr;
  IDirectSoundBuffer* primary_ = nullptr;
  std::filesystem::path previous_;
};

TEST_F(CDMusic, ATrackPlaysToItsEndAndItsNoticePlaysItAgain) {
  ASSERT_NE(goCDDevice, 0u);
  // The music is not the effects': the master volume does not reach it.
  ASSERT_EQ(primary_->SetVolume(DSBVOLUME_MIN), DS_OK);
  ASSERT_EQ(goSetCDTrack(Window(), 3), 1);
  ASSERT_EQ(goCDPlay(Window(), goCDDevice), 1);
  EXPECT_TRUE(All(Heard(kTrackFrames), 3000));
  // One track only: silence, not track 4, until the notice is handled.
  EXPECT_TRUE(All(Heard(20), 0));
  ASSERT_EQ(NoticeCodes().size(), 0u);
  Pump();
  ASSERT_EQ(NoticeCodes(), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
  EXPECT_EQ(window_.Seen(MM_MCINOTIFY)[0].lParam, static_cast<LPARAM>(goCDDevice));
  EXPECT_TRUE(All(Heard(kTrackFrames), 3000));
}

TEST_F(CDMusic, TrackElevenPlaysToTheEndOfTheDisc) {
  // A disc with a track after 11 shows that 11 has no end of its own.
  dir_.Write("MUSIC/TRACK12.WAV", Track(12000));
  goCDClose(Window(), goCDDevice);
  goCDDevice = static_cast<uint32_t>(goCDOpen(Window()));
  ASSERT_NE(goCDDevice, 0u);
  ASSERT_EQ(goSetCDTrack(Window(), 11), 1);
  ASSERT_EQ(goCDPlay(Window(), goCDDevice), 1);
  EXPECT_TRUE(All(Heard(kTrackFrames), 11000));
  EXPECT_TRUE(All(Heard(kTrackFrames), 12000));
  EXPECT_TRUE(All(Heard(20), 0));
  Pump();
  // After the first device's close: the end of the play.
  EXPECT_EQ(NoticeCodes(), (std::vector<WPARAM>{MCI_NOTIFY_ABORTED, MCI_NOTIFY_SUCCESSFUL}));
}

TEST_F(CDMusic, VolumeZeroStopsForGoodAndOnlyThePlayFlagStartsItAgain) {
  ASSERT_EQ(goCDPlay(Window(), goCDDevice), 1);
  EXPECT_TRUE(All(Heard(50), 2000));
  ASSERT_EQ(goSetCDVolume(Window(), 0.0f, 0), 1);
  EXPECT_TRUE(All(Heard(50), 0));
  // The stop's notices never play the track again.
  Pump();
  for (WPARAM code : NoticeCodes()) EXPECT_EQ(code, MCI_NOTIFY_ABORTED);
  EXPECT_TRUE(All(Heard(kTrackFrames), 0));
  // While stopped, a play is a stop.
  EXPECT_EQ(goCDPlay(Window(), goCDDevice), 1);
  EXPECT_TRUE(All(Heard(50), 0));

  ASSERT_EQ(goSetCDVolume(Window(), 0.5f, 0), 1);
  EXPECT_TRUE(All(Heard(50), 0));
  ASSERT_EQ(goSetCDVolume(Window(), 0.0f, 0), 1);
  ASSERT_EQ(goSetCDVolume(Window(), 0.5f, 1), 1);
  EXPECT_TRUE(All(Heard(50), 1000, 1));
  // Turning up music that plays does not start it again from the top.
  ASSERT_EQ(goSetCDVolume(Window(), 1.0f, 1), 1);
  EXPECT_TRUE(All(Heard(kTrackFrames - 50), 2000));
  EXPECT_TRUE(All(Heard(20), 0));
}

TEST_F(CDMusic, FractionsAreClampedAndTruncated) {
  const struct {
    float fraction;
    float read;
  } cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 16383.0f / 65535.0f}, {1.0f, 1.0f}};
  for (const auto& c : cases) {
    ASSERT_EQ(goSetCDVolume(Window(), c.fraction, 0), 1) << c.fraction;
    float read = -1;
    ASSERT_EQ(goGetCDVolume(Window(), &read), 1);
    EXPECT_FLOAT_EQ(read, c.read) << c.fraction;
  }
  EXPECT_EQ(plat::OpenMixersForTesting(), 0);  // open only for each read or write
}

TEST_F(CDMusic, OnlyTracksTwoToElevenAreTaken) {
  const struct {
    int track;
    int32_t result;
    uint8_t after;
  } cases[] = {{1, 0, 2}, {12, 0, 2}, {-3, 0, 2}, {11, 1, 11}, {5, 1, 5}, {0, 0, 5}, {2, 1, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(goSetCDTrack(Window(), c.track), c.result) << c.track;
    EXPECT_EQ(goCDTrack, c.after) << c.track;
  }
  EXPECT_TRUE(All(Heard(20), 0));  // setting a track does not play it
}

TEST_F(CDMusic, AFadeEndsSilentAndStoppedWithTheVolumeBack) {
  ASSERT_EQ(goSetCDVolume(Window(), 0.8f, 0), 1);
  ASSERT_EQ(goCDPlay(Window(), goCDDevice), 1);
  EXPECT_TRUE(All(Heard(20), 1600, 1));
  ASSERT_EQ(goCDFadeOut(Window(), goCDDevice, 0), 1);
  float volume = 0;
  ASSERT_EQ(goGetCDVolume(Window(), &volume), 1);
  EXPECT_NEAR(volume, 0.8f, 1.0f / 65535);
  EXPECT_TRUE(All(Heard(50), 0));
  Pump();
  EXPECT_TRUE(All(Heard(kTrackFrames), 0));
}

TEST_F(CDMusic, WithoutTrackFilesEveryCallFailsQuietly) {
  goCDClose(Window(), goCDDevice);
  goCDDevice = 0;
  std::filesystem::remove_all(dir_.Join("MUSIC"));
  EXPECT_EQ(goCDOpen(Window()), 0);
  EXPECT_EQ(goCDPlay(Window(), goCDDevice), 0);
  EXPECT_EQ(goCDStop(Window(), goCDDevice), 0);
  EXPECT_EQ(goCDFadeOut(Window(), goCDDevice, 0), 0);
  EXPECT_EQ(goCDClose(Window(), goCDDevice), 0);
  EXPECT_EQ(goCDNotify(Window(), MCI_NOTIFY_SUCCESSFUL, 0), 1);
  Pump();
  EXPECT_TRUE(All(Heard(50), 0));
  // The volume is still the mixer's to set.
  EXPECT_EQ(goSetCDVolume(Window(), 0.5f, 1), 1);
}

TEST_F(CDMusic, AnUnreadableVolumeLeavesTheMusicAtTheDevicesOwn) {
  plat::SetNoMixerForTesting(true);
  float volume = -1;
  EXPECT_EQ(goGetCDVolume(Window(), &volume), 0);
  EXPECT_EQ(volume, -1);
  EXPECT_EQ(goSetCDVolume(Window(), 0.0f, 0), 0);
  ASSERT_EQ(goCDPlay(Window(), goCDDevice), 1);
  EXPECT_TRUE(All(Heard(20), 2000));
}

TEST_F(CDMusic, ALineWithManyControlsIsReadWhole) {
  // More controls than the usual room for six: all are read into room of
  // their own, and the first is still the volume.
  plat::SetCompactDiscControlsForTesting(9);
  ASSERT_EQ(goMixerOpen(), 1);
  const uint32_t volumeControl = goCDVolumeControl;
  mixerClose(goMixer);
  goMixer = nullptr;
  plat::SetCompactDiscControlsForTesting(0);
  ASSERT_EQ(goMixerOpen(), 1);
  EXPECT_EQ(goCDVolumeControl, volumeControl);
  mixerClose(goMixer);
  goMixer = nullptr;
}

}  // namespace
