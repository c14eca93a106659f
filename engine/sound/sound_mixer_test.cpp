#include <gtest/gtest.h>

#include <string>

#include "engine/sound/sound_mixer.h"
#include "engine/sound/sound_test_support.h"
#include "testing/temp_dir.h"
#include "tools/formats/sound_writer.h"

namespace soundtest {
namespace {

using qorfmt::AmbientSound;
using qorfmt::Bytes;
using qorfmt::WaveSpec;

const WaveSpec kMono16{22050, 16, 1};
const WaveSpec kMono8{11025, 8, 1};

Bytes Constant16(size_t samples, int16_t value) {
  Bytes b;
  for (size_t i = 0; i < samples; ++i) {
    b.push_back(static_cast<uint8_t>(value & 0xFF));
    b.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  return b;
}

// Sound started with the listener at the origin, in a folder holding the
// ambient file.
class MixerTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    Start();
    smAttachMike_(&camera_);
  }

  SoundChannel* Ambient(const Bytes& file) {
    EXPECT_TRUE(qorfmt::SaveBytes(dir_.Join("BrixSound.cs"), file));
    const SoundRequest request{Owner(), SM_AMBIENT_CLASS, 0, 0};
    return smCreateSound_(&request);
  }
  // The whole buffer as 16-bit samples.
  static std::vector<int16_t> Samples16(IDirectSoundBuffer* b) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    std::vector<int16_t> out;
    EXPECT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    const auto* bytes = static_cast<const uint8_t*>(p1);
    for (DWORD i = 0; i + 1 < n1; i += 2) out.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
    b->Unlock(p1, n1, p2, n2);
    return out;
  }
  // Sample frames of the game view for the seconds.
  static void Run(double seconds) {
    for (double t = 0; t < seconds; t += 0.05) {
      plat::AdvanceSoundSink(2205);
      smUpdateSounds_();
    }
  }

  qortest::TempDir dir_;
  omtest::WorkIn work_{dir_.path()};
};

TEST_F(MixerTest, OneSoundEverySecondFromTheFirstSample) {
  // Half a second of sound, a gap of 1000 ms: picks 22050 + 1 steps apart.
  SoundChannel* c = Ambient(qorfmt::AmbientFile(kMono16, {{1000, Constant16(11025, 1000)}}));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->frequency, 22050u);
  EXPECT_EQ(smIsSoundPlaying_(c), 1u);
  EXPECT_EQ(c->mixer->sounds[0].gap, 22050u);
  EXPECT_EQ(Samples16(c->buffer), std::vector<int16_t>(44100, 0));  // silent until played

  smPlaySound_(c);
  std::vector<int16_t> s = Samples16(c->buffer);
  struct Span {
    size_t from, to;
    int16_t value;
  };
  for (const Span& k : {Span{0, 11025, 1000}, Span{11025, 22051, 0}, Span{22051, 33076, 1000}, Span{33076, 44100, 0}})
    for (size_t i = k.from; i < k.to; ++i) ASSERT_EQ(s[i], k.value) << i;

  // The first half is rendered again once the write cursor has left it; the
  // next pick lands two steps into it.
  Run(1.05);
  s = Samples16(c->buffer);
  EXPECT_EQ(s[1], 0);
  EXPECT_EQ(s[2], 1000);
  EXPECT_EQ(s[11026], 1000);
  EXPECT_EQ(s[11027], 0);
  EXPECT_EQ(s[22051], 1000);  // the second half is not yet due
}

TEST_F(MixerTest, OverlappingCopiesAreClampedAndEightBitSoundMixesAboutItsCentre) {
  // A gap of 100 ms under a sound of 0.5 s.
  SoundChannel* c = Ambient(qorfmt::AmbientFile(kMono16, {{100, Constant16(11025, 30000)}}));
  ASSERT_NE(c, nullptr);
  smPlaySound_(c);
  std::vector<int16_t> s = Samples16(c->buffer);
  EXPECT_EQ(s[100], 30000);
  EXPECT_EQ(s[2300], 32767);

  WAVEFORMATEX f8{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0};
  SoundMixer* m = mxCreate_(smDevice, &f8);
  ASSERT_NE(m, nullptr);
  const Bytes up(5512, 0xC0);  // half a second, +64 about the centre
  mxAddSound_(m, up.data(), static_cast<uint32_t>(up.size()), 100);
  mxStart_(m);
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  ASSERT_EQ(m->buffer->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
  const auto* bytes = static_cast<const uint8_t*>(p1);
  EXPECT_EQ(bytes[10], 0xC0);    // one voice
  EXPECT_EQ(bytes[1200], 0xFF);  // two: +128 clamped to +127
  m->buffer->Unlock(p1, n1, p2, n2);
  mxDestroy_(m);
}

TEST_F(MixerTest, StoppedTheSoundsRunOnThenSilenceThenTheBufferStops) {
  SoundChannel* c = Ambient(qorfmt::AmbientFile(kMono16, {{1000, Constant16(11025, 1000)}}));
  ASSERT_NE(c, nullptr);
  smPlaySound_(c);
  smStopSound_(c);
  EXPECT_EQ(smIsSoundPlaying_(c), 0u);
  EXPECT_EQ(c->mixer->playing, 0u);
  EXPECT_EQ(c->mixer->fadeHalves, 1u);
  std::vector<int16_t> s = Samples16(c->buffer);
  EXPECT_EQ(s[5000], 1000);      // before the finish point: as rendered
  EXPECT_EQ(s[22051 + 10], 0);   // the pick after it is taken back
  EXPECT_EQ(Status(c->buffer), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  Run(3.0);
  EXPECT_EQ(Status(c->buffer), 0u);
  EXPECT_EQ(smIsSoundPlaying_(c), 0u);

  // Started again, it renders anew.
  smPlaySound_(c);
  EXPECT_EQ(c->mixer->playing, 1u);
  EXPECT_EQ(Samples16(c->buffer)[100], 1000);

  // A sound of 1.5 s sounds at the finish point and runs on from there; the
  // copy picked after it is taken back.
  SoundChannel* longer = Ambient(qorfmt::AmbientFile(kMono16, {{1000, Constant16(33075, 1000)}}));
  ASSERT_NE(longer, nullptr);
  smPlaySound_(longer);
  EXPECT_EQ(Samples16(longer->buffer)[25000], 2000);
  smStopSound_(longer);
  s = Samples16(longer->buffer);
  EXPECT_EQ(s[25000], 1000);
  EXPECT_EQ(s[33074], 1000);
  EXPECT_EQ(s[33075], 0);
}

TEST_F(MixerTest, APickWithEveryVoiceSoundingWaits) {
  WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  SoundMixer* m = mxCreate_(smDevice, &f);
  ASSERT_NE(m, nullptr);
  const Bytes longSound = Constant16(44100, 1);
  mxAddSound_(m, longSound.data(), static_cast<uint32_t>(longSound.size()), 0);
  mxStart_(m);
  EXPECT_EQ(m->voiceCount, MX_MAX_VOICES);
  EXPECT_EQ(m->gapCountdown, 0u);
  mxDestroy_(m);
}

TEST_F(MixerTest, TheFileIsReadWithinItsBytes) {
  const Bytes one = Constant16(100, 7);
  auto withWord = [](Bytes file, size_t at, uint32_t word) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(word >> (8 * i));
    return file;
  };
  auto withCount = [&](const Bytes& file, uint32_t count) { return withWord(file, 18, count); };
  const Bytes two = qorfmt::AmbientFile(kMono16, {{10, one}, {20, one}});
  Bytes noRate = two;
  noRate[8] = noRate[9] = noRate[10] = noRate[11] = 0;
  Bytes noBlock = two;
  noBlock[12] = noBlock[13] = 0;
  const Bytes hugeRate = withWord(two, 8, 0xF0000000u);
  std::vector<AmbientSound> eleven(11, AmbientSound{10, one});
  struct Case {
    const char* what;
    Bytes file;
    int sounds;  // -1: no mixer
  };
  for (const Case& c : {
           Case{"two sounds", two, 2},
           Case{"eleven: the last ignored", qorfmt::AmbientFile(kMono16, eleven), 10},
           Case{"count 0", withCount(two, 0), 0},
           Case{"negative count", withCount(two, 0x80000000u), 0},
           Case{"count beyond the file", withCount(two, 1000000), 2},
           Case{"second record cut short", Bytes(two.begin(), two.end() - 1), 1},
           Case{"record header cut short", Bytes(two.begin(), two.begin() + 22 + 208 + 5), 1},
           Case{"size beyond the file", withWord(two, 26, 1000), 0},
           Case{"no byte rate", noRate, -1},
           Case{"no block size", noBlock, -1},
           Case{"a byte rate beyond any buffer", hugeRate, -1},
           Case{"not a format the device plays", qorfmt::AmbientFile({22050, 12, 1}, {{10, one}}), -1},
           Case{"header cut short", Bytes(two.begin(), two.begin() + 21), -1},
       }) {
    SCOPED_TRACE(c.what);
    SoundMixer* m = mxLoadImage_(smDevice, c.file.data(), c.file.size());
    if (c.sounds < 0) {
      EXPECT_EQ(m, nullptr);
      continue;
    }
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->soundCount, c.sounds);
    mxDestroy_(m);
  }
  SoundMixer* m = mxLoadImage_(smDevice, two.data(), two.size());
  EXPECT_EQ(m->sounds[1].gap, 441u);  // 20 ms in sample steps
  mxDestroy_(m);
  // A count of 0 plays silence.
  SoundChannel* silent = Ambient(withCount(two, 0));
  ASSERT_NE(silent, nullptr);
  smPlaySound_(silent);
  EXPECT_EQ(Samples16(silent->buffer), std::vector<int16_t>(44100, 0));

  // No file, or an unusable one: no channel.
  ASSERT_TRUE(qorfmt::SaveBytes(dir_.Join("BrixSound.cs"), noRate));
  const SoundRequest request{Owner(), SM_AMBIENT_CLASS, 0, 0};
  EXPECT_EQ(smCreateSound_(&request), nullptr);
  std::remove(dir_.Join("BrixSound.cs").c_str());
  EXPECT_EQ(smCreateSound_(&request), nullptr);
}

}  // namespace
}  // namespace soundtest
