#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/sound/sound_test_support.h"

namespace soundtest {
namespace {

// Sound started with the tests' classes loaded and the camera at the origin
// attached as the listener.
class ChannelTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    Start();
    smLoadSoundClasses_();
    smAttachMike_(&camera_);
  }
};

TEST_F(ChannelTest, CreationAndTheClassVolumeScale) {
  const ObjectId owner = Owner(10, 20, 30);
  struct Case {
    uint8_t soundClass;
    int32_t baseVolume;
  };
  for (const Case& c : {Case{0, 0}, Case{4, -584}, Case{2, -806}, Case{1, -806}}) {
    SoundChannel* channel = Channel(owner, c.soundClass, false, true);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->baseVolume, c.baseVolume);
    EXPECT_EQ(smChannels, channel);  // the newest first
    EXPECT_EQ(channel->active, 0u);
    EXPECT_EQ(Status(channel->buffer), 0u);  // silent until played
    EXPECT_EQ(channel->frequency, smClasses[c.soundClass].format.nSamplesPerSec);
    EXPECT_EQ(channel->position[2], 30);
  }
  // 3D off: the 3D interface starts disabled.
  SoundChannel* channel = Channel(owner, 2, false, true);
  DWORD mode = 0;
  ASSERT_EQ(channel->buffer3D->GetMode(&mode), DS_OK);
  EXPECT_EQ(mode, DS3DMODE_DISABLE);
  smProcess3D_(1);
  channel = Channel(owner, 2, false, true);
  ASSERT_EQ(channel->buffer3D->GetMode(&mode), DS_OK);
  EXPECT_EQ(mode, DS3DMODE_NORMAL);

  EXPECT_EQ(Channel(owner, SM_NO_CLASS), nullptr);
  EXPECT_EQ(Channel(owner, 6), nullptr);
  EXPECT_EQ(Channel(owner, 30), nullptr);
  EXPECT_EQ(Channel(owner, SM_AMBIENT_CLASS), nullptr);
  EXPECT_EQ(smCreateSound_(nullptr), nullptr);
}

TEST_F(ChannelTest, OneShotsEndInRangeOrAtOnceOutOfIt) {
  const ObjectId near = Owner(0, 0, 1000), far = Owner(0, 0, 60000);
  SoundChannel* out = Channel(far, 2);
  smPlaySound_(out);
  EXPECT_EQ(smIsSoundPlaying_(out), 0u);
  EXPECT_EQ(Status(out->buffer), 0u);
  ASSERT_EQ(soundEvents.size(), 1u);
  EXPECT_EQ(soundEvents[0], std::make_pair(far, out));

  SoundChannel* in = Channel(near, 2);
  smPlaySound_(in);
  EXPECT_EQ(smIsSoundPlaying_(in), 1u);
  EXPECT_EQ(Status(in->buffer), DSBSTATUS_PLAYING);
  EXPECT_EQ(Volume(in->buffer), -806);
  smUpdateSounds_();
  EXPECT_EQ(soundEvents.size(), 1u);
  // 0.1 s of samples at 22050 is 0.1 s of the 44100 output.
  plat::AdvanceSoundSink(4410);
  smUpdateSounds_();
  EXPECT_EQ(smIsSoundPlaying_(in), 0u);
  ASSERT_EQ(soundEvents.size(), 2u);
  EXPECT_EQ(soundEvents[1], std::make_pair(near, in));
  smUpdateSounds_();
  EXPECT_EQ(soundEvents.size(), 2u);

  // Stopping an inactive channel changes nothing; stopping an active one
  // ends it without a word.
  smStopSound_(in);
  smPlaySound_(in);
  smStopSound_(in);
  EXPECT_EQ(smIsSoundPlaying_(in), 0u);
  EXPECT_EQ(Status(in->buffer), 0u);
  EXPECT_EQ(soundEvents.size(), 2u);
}

TEST_F(ChannelTest, ALoopOutOfRangeStaysActiveAndResumes) {
  const ObjectId owner = Owner(0, 0, 1000);
  SoundChannel* loop = Channel(owner, 2, true);
  smPlaySound_(loop);
  EXPECT_EQ(Status(loop->buffer), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  plat::AdvanceSoundSink(100);
  const DWORD cursor = PlayCursor(loop->buffer);
  EXPECT_EQ(cursor, 100u);  // 50 frames of 16-bit samples at half the output rate

  MoveTo(owner, 0, 0, 50001);
  smUpdateSounds_();
  EXPECT_EQ(Status(loop->buffer), 0u);
  EXPECT_EQ(smIsSoundPlaying_(loop), 1u);
  plat::AdvanceSoundSink(100);
  EXPECT_EQ(PlayCursor(loop->buffer), cursor);

  MoveTo(owner, 0, 0, 49000);
  smUpdateSounds_();
  EXPECT_EQ(Status(loop->buffer), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  EXPECT_EQ(PlayCursor(loop->buffer), cursor);
  EXPECT_TRUE(soundEvents.empty());

  // Started out of range, a loop waits silently for the frame update.
  SoundChannel* waiting = Channel(Owner(0, 0, 70000), 2, true);
  smPlaySound_(waiting);
  EXPECT_EQ(smIsSoundPlaying_(waiting), 1u);
  EXPECT_EQ(Status(waiting->buffer), 0u);
  EXPECT_TRUE(soundEvents.empty());
}

TEST_F(ChannelTest, AnOwnersDeathDropsItsChannelsSilently) {
  const ObjectId doomed = Owner(), other = Owner();
  SoundChannel* a = Channel(doomed, 2, true);
  Channel(doomed, 3);
  SoundChannel* kept = Channel(other, 2);
  smPlaySound_(a);
  const uint32_t before = plat::SoundBufferCountForTesting();
  OM_DestroyObject_(doomed);
  smUpdateSounds_();
  EXPECT_EQ(plat::SoundBufferCountForTesting(), before - 2);
  EXPECT_EQ(smChannels, kept);
  EXPECT_EQ(kept->next, nullptr);
  EXPECT_TRUE(soundEvents.empty());

  // A channel without owner is never dropped.
  SoundChannel* ownerless = Channel(SM_NO_OWNER, 2);
  ASSERT_NE(ownerless, nullptr);
  smUpdateSounds_();
  EXPECT_EQ(smChannels, ownerless);
}

TEST_F(ChannelTest, CockpitViewMutesItsClasses) {
  const ObjectId owner = Owner(0, 0, 100);
  SoundChannel* loop = Channel(owner, 3, true);   // muted in the cockpit
  SoundChannel* shot = Channel(owner, 3);
  SoundChannel* outside = Channel(owner, 2, true);
  smPlaySound_(loop);
  smPlaySound_(shot);
  smPlaySound_(outside);
  camera_.cameraFlags = CAMERA_IN_COCKPIT;
  smUpdateSounds_();
  // Muted counts as infinitely far: both are stopped and stay active.
  EXPECT_EQ(loop->mutedByView, 1u);
  EXPECT_EQ(Status(loop->buffer), 0u);
  EXPECT_EQ(Status(shot->buffer), 0u);
  EXPECT_EQ(smIsSoundPlaying_(loop), 1u);
  EXPECT_EQ(smIsSoundPlaying_(shot), 1u);
  EXPECT_EQ(outside->mutedByView, 0u);
  EXPECT_NE(Status(outside->buffer), 0u);
  // A one-shot started while muted ends at once.
  SoundChannel* late = Channel(owner, 3);
  smUpdateSounds_();
  smPlaySound_(late);
  ASSERT_EQ(soundEvents.size(), 1u);
  EXPECT_EQ(soundEvents[0].second, late);

  // Back outside: the loop sounds again, the stopped one-shot has ended.
  camera_.cameraFlags = 0;
  smUpdateSounds_();
  EXPECT_EQ(loop->mutedByView, 0u);
  EXPECT_NE(Status(loop->buffer), 0u);
  EXPECT_EQ(smIsSoundPlaying_(shot), 0u);
  ASSERT_EQ(soundEvents.size(), 2u);
  EXPECT_EQ(soundEvents[1].second, shot);
}

TEST_F(ChannelTest, ThreeDChannelsAreAttenuatedByDistanceWhileThreeDIsOff) {
  // Class 2: minimum distance 1000, base volume -806.
  const ObjectId owner = Owner(0, 0, 2000);
  SoundChannel* channel = Channel(owner, 2, true, true);
  smPlaySound_(channel);
  EXPECT_EQ(Volume(channel->buffer), -806 - 100);
  MoveTo(owner, 0, 0, 999);
  smUpdateSounds_();
  EXPECT_EQ(Volume(channel->buffer), -806);
  MoveTo(owner, 0, 0, 40000);
  smUpdateSounds_();
  EXPECT_EQ(Volume(channel->buffer), -806 - 3900);
  // With 3D on, the device would place it: the base volume.
  smProcess3D_(1);
  smUpdateSounds_();
  EXPECT_EQ(Volume(channel->buffer), -806);
  smProcess3D_(0);

  // A plain channel never is; a minimum distance of 0 gives no attenuation.
  SoundChannel* plain = Channel(owner, 2, true, false);
  SoundChannel* zero = Channel(owner, 7, true, true);
  smPlaySound_(plain);
  smPlaySound_(zero);
  EXPECT_EQ(Volume(plain->buffer), -806);
  EXPECT_EQ(Volume(zero->buffer), 0);

  // Without a camera, every channel is silent.
  smAttachMike_(nullptr);
  smApplyVolume_(plain);
  EXPECT_EQ(Volume(plain->buffer), SM_SILENCE);
}

TEST_F(ChannelTest, RetuningVolumePitchAndDistances) {
  SoundChannel* channel = Channel(Owner(), 2, true, true);
  SoundParams params{};
  params.volume = 50.0f;
  params.pitch = 50.0f;
  params.changes = SOUND_CHANGE_VOLUME | SOUND_CHANGE_PITCH;
  EXPECT_EQ(smSetSoundFrequency_(channel, &params), 1);
  EXPECT_EQ(channel->baseVolume, -5849);
  EXPECT_EQ(Volume(channel->buffer), -5849);
  EXPECT_EQ(channel->frequency, 11025u);
  DWORD frequency = 0;
  ASSERT_EQ(channel->buffer->GetFrequency(&frequency), DS_OK);
  EXPECT_EQ(frequency, 11025u);

  struct Case {
    float volume;
    int32_t base;
  };
  params.changes = SOUND_CHANGE_VOLUME;
  for (const Case& c : {Case{100, 0}, Case{0, -9999}, Case{250, 0}, Case{-5, -9999}}) {
    params.volume = c.volume;
    smSetSoundFrequency_(channel, &params);
    EXPECT_EQ(channel->baseVolume, c.base) << c.volume;
  }

  // Swapped distances are put right and given to the 3D interface.
  channel->parameters.flMinDistance = 9000;
  channel->parameters.flMaxDistance = 10;
  params.changes = 0x10;
  EXPECT_EQ(smSetSoundFrequency_(channel, &params), 1);
  EXPECT_EQ(channel->parameters.flMinDistance, 10.0f);
  EXPECT_EQ(channel->parameters.flMaxDistance, 9000.0f);
  smListener->CommitDeferredSettings();
  float maximum = 0;
  ASSERT_EQ(channel->buffer3D->GetMaxDistance(&maximum), DS_OK);
  EXPECT_EQ(maximum, 9000.0f);
  // Parameters the device refuses make the result 0.
  channel->parameters.lConeOutsideVolume = 5;
  EXPECT_EQ(smSetSoundFrequency_(channel, &params), 0);
  EXPECT_EQ(smSetSoundFrequency_(nullptr, &params), 0);
}

TEST_F(ChannelTest, AStereoPairLagsTheSecondSound) {
  // Class 2 at 22050 16-bit mono: 44100 bytes a second.
  for (int32_t x : {3789, 30000}) {
    SCOPED_TRACE(x);
    const ObjectId owner = Owner(x, 0, 30000);
    SoundChannel* first = Channel(owner, 2);
    SoundChannel* second = Channel(owner, 2);
    const int32_t pan = smPanTowards_(&OM_Object3DOf(DataOf(owner))->object);
    smPlayStereoPair_(first, second);
    LONG p1 = 0, p2 = 0;
    first->buffer->GetPan(&p1);
    second->buffer->GetPan(&p2);
    EXPECT_EQ(p1, pan);
    EXPECT_EQ(p2, -pan);
    EXPECT_EQ(PlayCursor(first->buffer), 0u);
    const int32_t lag = std::abs(pan) > 500 ? 10000 : std::abs(pan);
    const DWORD bytes = static_cast<DWORD>(44100 * static_cast<float>(lag * 0.002 * 0.0001));
    EXPECT_EQ(PlayCursor(second->buffer), bytes / 2 * 2);
    if (x == 30000) {
      EXPECT_GT(std::abs(pan), 500);
      EXPECT_EQ(PlayCursor(second->buffer), 88u);  // 2 ms
    } else {
      EXPECT_LE(std::abs(pan), 500);
      EXPECT_GT(std::abs(pan), 200);
    }
  }
  smPlayStereoPair_(nullptr, smChannels);
}

TEST_F(ChannelTest, ALostBufferIsRestoredAndRefilledWhenStarted) {
  SoundChannel* channel = Channel(Owner(), 0);
  plat::LoseSoundBuffersForTesting();
  smPlaySound_(channel);
  EXPECT_EQ(Status(channel->buffer), DSBSTATUS_PLAYING);
  // The refill puts the lead and the samples back.
  void* p1 = nullptr;
  DWORD n1 = 0;
  ASSERT_EQ(smClasses[0].buffer->Lock(8820, 2, &p1, &n1, nullptr, nullptr, 0), DS_OK);
  EXPECT_EQ(std::memcmp(p1, smClasses[0].samples, 2), 0);
  smClasses[0].buffer->Unlock(p1, n1, nullptr, 0);
}

}  // namespace
}  // namespace soundtest
