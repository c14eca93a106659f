#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/sound/sound_test_support.h"

namespace soundtest {
namespace {

// The bytes of a buffer.
std::vector<uint8_t> Contents(IDirectSoundBuffer* buffer) {
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  EXPECT_EQ(buffer->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
  std::vector<uint8_t> bytes(static_cast<uint8_t*>(p1), static_cast<uint8_t*>(p1) + n1);
  buffer->Unlock(p1, n1, p2, n2);
  return bytes;
}

TEST_F(SoundTest, TheLeadIsSilenceBeforeTheSamples) {
  Start();
  smRequestSoundClass_(0);  // 16-bit mono at 22050: 44100 bytes a second
  smRequestSoundClass_(5);  // 8-bit mono at 11025
  smLoadSoundClasses_();
  const SoundClass& c = smClasses[0];
  ASSERT_NE(c.buffer, nullptr);
  EXPECT_EQ(c.flags, SOUND_FLAG_LEAD);
  std::vector<uint8_t> bytes = Contents(c.buffer);
  ASSERT_EQ(bytes.size(), c.size + 8820u);
  EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + 8820, 0), 8820);
  EXPECT_TRUE(std::equal(bytes.begin() + 8820, bytes.end(), c.samples));

  // 8-bit silence is the middle value, not 0.
  bytes = Contents(smClasses[5].buffer);
  ASSERT_EQ(bytes.size(), smClasses[5].size + 2205u);
  EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + 2205, 0x80), 2205);
  EXPECT_NE(bytes[2205], 0x80);
}

TEST_F(SoundTest, AClassWithoutVolumeOrPropTakesTheDefaults) {
  Start();
  smAttachMike_(&camera_);
  const ObjectId owner = Owner();  // at the camera
  SoundChannel* channel = Channel(owner, 1);  // loaded on demand
  ASSERT_NE(channel, nullptr);
  const SoundClass& c = smClasses[1];
  EXPECT_EQ(smClassVolume_(1), 25u);
  EXPECT_EQ(smClassFlags_(1), 0u);
  EXPECT_EQ(channel->baseVolume, -806);
  const DS3DBUFFER zero{};
  EXPECT_EQ(std::memcmp(&c.parameters, &zero, sizeof zero), 0);
  EXPECT_EQ(c.format.nChannels, 2);
  // A maximum distance of 0: even at the camera the one-shot is out of
  // range and ends at once.
  smPlaySound_(channel);
  EXPECT_EQ(smIsSoundPlaying_(channel), 0u);
  ASSERT_EQ(soundEvents.size(), 1u);
  EXPECT_EQ(soundEvents[0].second, channel);
}

TEST_F(SoundTest, RequestsAndLoadingOnDemand) {
  Start();
  smRequestSoundClass_(SM_NO_CLASS);
  smRequestSoundClass_(48);
  for (const SoundClass& c : smClasses) EXPECT_EQ(c.requested, 0u);
  smRequestSoundClass_(2);
  smRequestSoundClass_(3);
  // Duplicating an unloaded class loads it with every other requested one.
  IDirectSoundBuffer* copy = smDuplicateClassBuffer_(4);
  ASSERT_NE(copy, nullptr);
  copy->Release();
  EXPECT_NE(smClasses[2].buffer, nullptr);
  EXPECT_NE(smClasses[3].buffer, nullptr);
  EXPECT_NE(smClasses[4].buffer, nullptr);  // the odd-length chunk before "data" is skipped
  EXPECT_EQ(smClasses[4].size, 200u);

  // A WAVE image without samples leaves its class unloaded; so does a
  // number with no image at all.
  EXPECT_EQ(smDuplicateClassBuffer_(6), nullptr);
  EXPECT_EQ(smClasses[6].samples, nullptr);
  EXPECT_EQ(smDuplicateClassBuffer_(20), nullptr);
  EXPECT_EQ(smDuplicateClassBuffer_(SM_AMBIENT_CLASS), nullptr);

  // Released classes keep their requests; cleared ones do not.
  smReleaseSoundClasses_();
  EXPECT_EQ(smClasses[2].buffer, nullptr);
  EXPECT_EQ(smClasses[2].requested, 1u);
  smLoadRequestedClasses_();
  EXPECT_NE(smClasses[3].buffer, nullptr);
  smReleaseSoundClasses_();
  smClearSoundClasses_();
  EXPECT_EQ(smClasses[2].requested, 0u);
}

TEST_F(SoundTest, LoadingBuildsBothPoolsWithTheClassParameters) {
  Start();
  smLoadSoundClasses_();
  EXPECT_EQ(smClasses[SM_BOOM_CLASS].requested, 1u);
  EXPECT_EQ(smClasses[SM_FLYBY_CLASS].requested, 1u);
  for (const SoundPoolEntry& e : smBoomPool) ASSERT_TRUE(e.buffer && e.buffer3D);
  for (const SoundPoolEntry& e : smFlyByPool) ASSERT_TRUE(e.buffer && e.buffer3D);
  float maximum = 0;
  ASSERT_EQ(smBoomPool[7].buffer3D->GetMaxDistance(&maximum), DS_OK);
  EXPECT_EQ(maximum, 50000.0f);
  // A second load rebuilds them without leaving the first duplicates behind.
  smLoadSoundClasses_();
  EXPECT_EQ(plat::SoundBufferCountForTesting(), 2u + 50u + 10u);
  smDestroySounds_();
  EXPECT_EQ(smBoomPool[0].buffer, nullptr);
  EXPECT_EQ(plat::SoundBufferCountForTesting(), 2u);  // the class buffers stay until the reset
}

TEST_F(SoundTest, ALoadedClassOutlivesTheReloadOfItsLibrary) {
  Start();
  smRequestSoundClass_(2);
  smLoadSoundClasses_();
  const std::vector<uint8_t> before = Contents(smClasses[2].buffer);
  // The reload replaces the library handle; the class keeps pointing into
  // the earlier image, which must stay readable for a refill.
  smLoadSoundClasses_();
  plat::LoseSoundBuffersForTesting();
  smClasses[2].buffer->Restore();
  smFillClassBuffer_(2);
  EXPECT_EQ(Contents(smClasses[2].buffer), before);
  smResetSounds_();
  EXPECT_EQ(smClasses[2].samples, nullptr);
}

}  // namespace
}  // namespace soundtest
