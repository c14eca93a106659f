/*
 * Takes the sound device through start-up, a change of quality, volume setting and shutdown,
 * checking the state left in the shared globals. Start-up is a chain of library, device, primary
 * buffer and listener, and a break in it must leave no interface behind. Formats and volumes are
 * read back from the primary buffer, so the checks see what reached it and not just what was asked
 * for. The quality number is merely stored when set and takes effect at a later load, start-up or
 * format call.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/sound/sound_test_support.h"
#include "testing/temp_dir.h"

namespace soundtest {
namespace {

TEST_F(SoundTest, StartUpCodesWithEachFailure) {
  struct Case {
    plat::SoundFailure failure;
    uint8_t code;
  };
  // The last two cases share a code: a listener that can't be had and one that refuses its
  // parameters both end with all three interfaces released.
  for (const Case& c : {Case{plat::SoundFailure::Device, SM_INIT_NO_DEVICE},
                        Case{plat::SoundFailure::PrimaryBuffer, SM_INIT_NO_PRIMARY},
                        Case{plat::SoundFailure::Listener, SM_INIT_NO_LISTENER},
                        Case{plat::SoundFailure::ListenerParameters, SM_INIT_NO_LISTENER}}) {
    SCOPED_TRACE(static_cast<int>(c.code));
    plat::SetSoundFailureForTesting(c.failure);
    EXPECT_EQ(smSoundInit_(), c.code);
    EXPECT_EQ(smRetrieveSoundDevice_(), nullptr);
    EXPECT_EQ(smPrimary, nullptr);
    EXPECT_EQ(smListener, nullptr);
    // Nothing was kept: the device can be had again.
    plat::SetSoundFailureForTesting(plat::SoundFailure::None);
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    ds->Release();
  }

  ASSERT_EQ(smSoundInit_(), SM_INIT_OK);
  EXPECT_NE(smRetrieveSoundDevice_(), nullptr);
  DS3DLISTENER listener{};
  ASSERT_EQ(smListener->GetAllParameters(&listener), DS_OK);
  EXPECT_EQ(listener.vOrientFront.x, 1.0f);
  EXPECT_EQ(listener.vOrientTop.y, -1.0f);
  EXPECT_EQ(listener.flDistanceFactor, 0.01f);
  EXPECT_EQ(listener.flRolloffFactor, 0.9f);
  EXPECT_EQ(listener.flDopplerFactor, 0.4f);
  // A second start-up releases the first device before making one.
  EXPECT_EQ(smSoundInit_(), SM_INIT_OK);
}

TEST_F(SoundTest, WithoutTheQualitysLibraryThereIsNoSound) {
  qortest::TempDir dir;
  // Quality 0 needs TOLVA1, which is not copied, so start-up returns before it tries to create a
  // device.
  std::filesystem::copy_file(programDir_ + "/sound_tests/TOLVA2.so", dir.Join("TOLVA2.so"));
  plat::SetProgramDirForTesting(dir.path());
  EXPECT_EQ(smSoundInit_(), SM_INIT_NO_LIBRARY);
  EXPECT_EQ(smRetrieveSoundDevice_(), nullptr);
  EXPECT_EQ(smSelectWindow_(window_.handle()), 0);

  // Every call is harmless and answers as without a device.
  smSetVolume_(0.5f);
  smSetDecibelVolume_(-100);
  EXPECT_EQ(smGetDecibelVolume_(), -10000);
  // 0.01 is also what the law gives for silence: 10^(-10000/5000) = 10^-2.
  EXPECT_EQ(smGetVolume_(), 0.01);
  const ObjectId owner = Owner();
  smRequestSoundClass_(2);
  EXPECT_EQ(smClasses[2].requested, 1u);  // still recorded
  smLoadSoundClasses_();
  EXPECT_EQ(smClasses[2].buffer, nullptr);
  // The pools are still rebuilt without a device, but each duplicate comes back null.
  EXPECT_EQ(smBoomPool[0].buffer, nullptr);
  EXPECT_EQ(Channel(owner, 2), nullptr);
  SoundParams params{};
  EXPECT_EQ(smSetSoundFrequency_(nullptr, &params), 0);
  smPlaySound_(nullptr);
  smStopSound_(nullptr);
  EXPECT_EQ(smIsSoundPlaying_(nullptr), 0u);
  smUpdateSounds_();
  smSoundClose_();
  smSoundClose_();

  // With the library of the low quality present, low quality starts.
  smSetQuality_(1);
  EXPECT_EQ(smSoundInit_(), SM_INIT_OK);
}

TEST_F(SoundTest, TheQualityChoosesLibraryAndOutputFormat) {
  Start();
  WAVEFORMATEX output{};
  ASSERT_EQ(smPrimary->GetFormat(&output, sizeof output, nullptr), DS_OK);
  EXPECT_EQ(output.nSamplesPerSec, 44100u);
  EXPECT_EQ(output.nChannels, 2);
  EXPECT_EQ(output.wBitsPerSample, 16);
  smRequestSoundClass_(2);
  smLoadSoundClasses_();
  EXPECT_EQ(smClasses[2].format.nSamplesPerSec, 22050u);

  // Between missions: the low quality's library at the next load, its
  // format at the next flight.
  smResetSounds_();
  smSetQuality_(1);
  smRequestSoundClass_(2);
  smLoadSoundClasses_();
  EXPECT_EQ(smClasses[2].format.nSamplesPerSec, 11025u);
  EXPECT_EQ(smClasses[2].format.wBitsPerSample, 8);
  smGotoRenderQuality_(window_.handle());
  ASSERT_EQ(smPrimary->GetFormat(&output, sizeof output, nullptr), DS_OK);
  EXPECT_EQ(output.nSamplesPerSec, 22050u);
  EXPECT_EQ(output.nAvgBytesPerSec, 88200u);
}

TEST_F(SoundTest, VolumeLawBothWays) {
  Start();
  struct Case {
    float linear;
    int32_t decibels;
  };
  // The law is 5000 * log10(volume), cut toward zero and clamped: 0.5 gives -1505.15, stored as
  // -1505; 0.001 gives -15000, held at -10000; 2.0 gives about +1505, held at 0.
  for (const Case& c : {Case{1.0f, 0}, Case{0.5f, -1505}, Case{0.1f, -5000}, Case{0.01f, -10000},
                        Case{0.001f, -10000}, Case{0.0f, -10000}, Case{2.0f, 0}}) {
    SCOPED_TRACE(c.linear);
    smSetVolume_(c.linear);
    EXPECT_EQ(smGetDecibelVolume_(), c.decibels);
  }
  smSetVolume_(0.1f);
  EXPECT_NEAR(smGetVolume_(), 0.1, 1e-6);
  smSetDecibelVolume_(-10000);
  EXPECT_NEAR(smGetVolume_(), 0.01, 1e-9);
  smSetDecibelVolume_(0);
  EXPECT_EQ(smGetVolume_(), 1.0);
  // The decibel form passes its value on; the device refuses what is out of
  // range and keeps the volume.
  smSetDecibelVolume_(-2500);
  smSetDecibelVolume_(100);
  smSetDecibelVolume_(-10001);
  EXPECT_EQ(smGetDecibelVolume_(), -2500);
}

TEST_F(SoundTest, CloseReleasesEverythingOnce) {
  Start();
  const ObjectId owner = Owner();
  smRequestSoundClass_(2);
  smLoadSoundClasses_();
  ASSERT_NE(Channel(owner, 2, true), nullptr);
  // Classes 32 and 47 were not requested here; building the boom and fly-by pools loads them.
  EXPECT_EQ(plat::SoundBufferCountForTesting(), 3u + 50u + 10u + 1u);  // classes 2, 32, 47; the pools; a channel
  smSoundClose_();
  EXPECT_EQ(smRetrieveSoundDevice_(), nullptr);
  EXPECT_EQ(smChannels, nullptr);
  EXPECT_EQ(smClasses[2].buffer, nullptr);
  EXPECT_EQ(smBoomPool[49].buffer, nullptr);
  EXPECT_EQ(smFlyByPool[9].buffer3D, nullptr);
  // The device pointer is null by now, so this second close returns at once.
  smSoundClose_();
  // Sound can start again afterwards.
  EXPECT_EQ(smSoundInit_(), SM_INIT_OK);
}

}  // namespace
}  // namespace soundtest
