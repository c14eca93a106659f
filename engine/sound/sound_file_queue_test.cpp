#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/loader/loader.h"
#include "engine/sound/sound_stream.h"
#include "engine/sound/sound_test_support.h"
#include "testing/temp_dir.h"
#include "tools/formats/sound_writer.h"

namespace soundtest {
namespace {

using qorfmt::Bytes;
using qorfmt::WaveSpec;

constexpr int8_t kPriority = 1;
constexpr uint32_t kOutputRate = 44100;  // the high quality's output
constexpr uint32_t kFrame = kOutputRate / 20;  // one frame of the game view: 50 ms

// Sound started, in a folder of spoken files.
class FileQueueTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    Start();
  }
  void TearDown() override {
    smClearFileQueue_();
    SoundTest::TearDown();
  }

  // A file of constant samples.
  void Wave(const std::string& name, const WaveSpec& form, uint32_t bytes, uint8_t value = 0x40) {
    ASSERT_TRUE(qorfmt::SaveBytes(dir_.Join(name), qorfmt::WaveImage(form, Bytes(bytes, value))));
  }
  void Raw(const std::string& name, const Bytes& bytes) { ASSERT_TRUE(qorfmt::SaveBytes(dir_.Join(name), bytes)); }

  // Frames of the game view until the seconds have passed: the left output
  // samples, and the sample index at which each SoundEvent arrived.
  struct Timeline {
    std::vector<int16_t> left;
    std::vector<size_t> events;
  };
  static Timeline Run(double seconds) {
    Timeline t;
    while (t.left.size() < seconds * kOutputRate) {
      const std::vector<uint8_t> out = plat::AdvanceSoundSink(kFrame);
      for (size_t i = 0; i + 3 < out.size(); i += 4) t.left.push_back(static_cast<int16_t>(out[i] | out[i + 1] << 8));
      const size_t before = soundEvents.size();
      smUpdateSounds_();
      for (size_t e = before; e < soundEvents.size(); ++e) t.events.push_back(t.left.size());
    }
    return t;
  }
  static size_t FirstSound(const std::vector<int16_t>& v, size_t from = 0) {
    for (size_t i = from; i < v.size(); ++i)
      if (v[i] != 0) return i;
    return v.size();
  }
  static size_t LastSound(const std::vector<int16_t>& v) {
    for (size_t i = v.size(); i > 0; --i)
      if (v[i - 1] != 0) return i;
    return 0;
  }

  qortest::TempDir dir_;
  omtest::WorkIn work_{dir_.path()};
};

TEST_F(FileQueueTest, AFileSoundsTwoSecondsAfterItsStartAndTellsItsOwnerWhenHeard) {
  Wave("Speech.wav", {22050, 16, 1}, 88200);
  EXPECT_EQ(smFilePlayTimeEstimate_("speech.WAV"), 2000);  // names are found without regard to case
  const ObjectId owner = Owner();
  ASSERT_EQ(smPlayFileWithOwner_("SPEECH.wav", kPriority, owner), 1);
  const Timeline t = Run(5.0);
  EXPECT_NEAR(FirstSound(t.left), 2 * kOutputRate, 2);
  EXPECT_NEAR(LastSound(t.left), 4 * kOutputRate, 2);
  ASSERT_EQ(t.events.size(), 1u);
  EXPECT_EQ(soundEvents[0], std::make_pair(owner, static_cast<SoundChannel*>(nullptr)));
  EXPECT_GE(t.events[0], 4 * kOutputRate);  // once the last half has played
  EXPECT_LE(t.events[0], 4 * kOutputRate + 2 * kFrame);
  EXPECT_EQ(smFileQueueCount, 0u);
}

TEST_F(FileQueueTest, HigherPrioritiesFirstEqualOnesInTurnAndFiftyAtMost) {
  Wave("first.wav", {11025, 8, 1}, 1100);
  ASSERT_EQ(smPlayFile_("first.wav", kPriority), 1);
  const char* names[] = {"a", "b", "c", "d", "e"};
  const int8_t priorities[] = {1, 5, 1, 5, 3};
  for (int i = 0; i < 5; ++i) ASSERT_EQ(smPlayFileWithOwner_(names[i], priorities[i], Owner()), 1);
  const std::string order[] = {"first.wav", "b", "d", "e", "a", "c"};
  ASSERT_EQ(smFileQueueCount, 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(smFileQueue[i].fileName, order[i]) << i;

  // A higher priority never displaces the file that is playing.
  ASSERT_EQ(smPlayFile_("urgent", 100), 1);
  EXPECT_STREQ(smFileQueue[0].fileName, "first.wav");
  EXPECT_STREQ(smFileQueue[1].fileName, "urgent");
  while (smFileQueueCount < SM_FILE_QUEUE_SIZE) ASSERT_EQ(smPlayFile_("more", kPriority), 1);
  // One too many is refused, and its owner told at once: it will never be
  // heard.
  const ObjectId late = Owner();
  EXPECT_EQ(smPlayFileWithOwner_("one too many", kPriority, late), 0);
  EXPECT_EQ(smFileQueueCount, static_cast<uint32_t>(SM_FILE_QUEUE_SIZE));
  ASSERT_EQ(soundEvents.size(), 1u);
  EXPECT_EQ(soundEvents[0].first, late);

  // Cleared: nobody is told.
  smClearFileQueue_();
  EXPECT_EQ(smFileQueueCount, 0u);
  Run(1.0);
  EXPECT_EQ(soundEvents.size(), 1u);
}

// A file that cannot be opened is skipped, and its owner told when its turn
// comes, so that nobody waits for a speech that never plays.
TEST_F(FileQueueTest, FilesPlayInTurnAndThoseThatCannotOpenAreSkipped) {
  Wave("one.wav", {11025, 8, 1}, 2000);
  Wave("two.wav", {11025, 8, 1}, 2000);
  const ObjectId a = Owner(), b = Owner(), missing = Owner();
  ASSERT_EQ(smPlayFileWithOwner_("one.wav", kPriority, a), 1);
  ASSERT_EQ(smPlayFileWithOwner_("nowhere.wav", kPriority, missing), 1);
  ASSERT_EQ(smPlayFileWithOwner_("two.wav", kPriority, b), 1);
  const Timeline t = Run(7.0);
  ASSERT_EQ(soundEvents.size(), 3u);
  EXPECT_EQ(soundEvents[0].first, a);
  EXPECT_EQ(soundEvents[1].first, missing);
  EXPECT_EQ(soundEvents[2].first, b);
  EXPECT_EQ(t.events[0], t.events[1]) << "told as the first ends, not after the second";
  EXPECT_EQ(smFileQueueCount, 0u);

  // The first file of an empty queue that cannot play is refused, and its
  // owner told at once.
  EXPECT_EQ(smPlayFileWithOwner_("nowhere.wav", kPriority, a), 0);
  EXPECT_EQ(smFileQueueCount, 0u);
  ASSERT_EQ(soundEvents.size(), 4u);
  EXPECT_EQ(soundEvents[3].first, a);
}

TEST_F(FileQueueTest, UnusableFilesAreRefusedAndEstimatedAtMinusOne) {
  const Bytes pcm = qorfmt::PcmFormat({11025, 8, 1});
  Bytes noRate = pcm;
  noRate[8] = noRate[9] = noRate[10] = noRate[11] = 0;
  Bytes noBlock = pcm;
  noBlock[12] = noBlock[13] = 0;
  Bytes adpcm = pcm;
  adpcm[0] = 2;
  const Bytes data(100, 0x80);
  struct Case {
    const char* name;
    Bytes image;
  };
  for (const Case& c : {Case{"no byte rate", qorfmt::RiffImage({{"fmt ", noRate}, {"data", data}})},
                        Case{"no block size", qorfmt::RiffImage({{"fmt ", noBlock}, {"data", data}})},
                        Case{"not PCM", qorfmt::RiffImage({{"fmt ", adpcm}, {"data", data}})},
                        Case{"short format", qorfmt::RiffImage({{"fmt ", Bytes(pcm.begin(), pcm.begin() + 12)}})},
                        Case{"no data", qorfmt::RiffImage({{"fmt ", pcm}})},
                        Case{"no format", qorfmt::RiffImage({{"data", data}})},
                        Case{"not RIFF", Bytes{'R', 'I', 'F'}},
                        Case{"empty", Bytes{}}}) {
    SCOPED_TRACE(c.name);
    Raw("bad.wav", c.image);
    EXPECT_EQ(smFilePlayTimeEstimate_("bad.wav"), -1);
    EXPECT_EQ(smPlayFileWithOwner_("bad.wav", kPriority, Owner()), 0);
    WaveStream s{};
    EXPECT_EQ(wsOpen_(smDevice, &s, "bad.wav"), WS_NOT_PCM);
  }
  EXPECT_EQ(smFilePlayTimeEstimate_("missing.wav"), -1);
  WaveStream s{};
  EXPECT_EQ(wsOpen_(smDevice, &s, "missing.wav"), WS_NOT_OPENED);
  EXPECT_EQ(omtest::CountBlocks(PEL_AREA_SOUND), 0);  // every format block given back

  // The estimate does not wrap for long files: 100 000 000 declared bytes at
  // 11025 a second.
  Bytes header = qorfmt::RiffImage({{"fmt ", pcm}});
  const Bytes dataHeader{'d', 'a', 't', 'a', 0x00, 0xE1, 0xF5, 0x05};
  header.insert(header.end(), dataHeader.begin(), dataHeader.end());
  Raw("long.wav", header);
  EXPECT_EQ(smFilePlayTimeEstimate_("long.wav"), 9070294);
}

TEST_F(FileQueueTest, OddAndShortDataAreWrittenInEvenLocksFollowedBySilence) {
  // 1001 bytes of 8-bit data: the lock takes 1000, the position moves 1001.
  Wave("odd.wav", {11025, 8, 1}, 1001, 0xC0);
  ASSERT_EQ(smPlayFile_("odd.wav", kPriority), 1);
  EXPECT_EQ(smFileStream.writePosition, 0u);
  Run(1.1);
  EXPECT_EQ(smFileStream.writePosition, 11025u);
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  ASSERT_EQ(smFileStream.buffer->Lock(0, 22050, &p1, &n1, &p2, &n2, 0), DS_OK);
  const auto* bytes = static_cast<const uint8_t*>(p1);
  EXPECT_EQ(bytes[999], 0xC0);
  EXPECT_EQ(bytes[1000], 0x80);  // the odd byte is not written: the silence stays
  EXPECT_EQ(bytes[1001], 0x80);
  EXPECT_EQ(bytes[11024], 0x80);
  smFileStream.buffer->Unlock(p1, n1, p2, n2);

  // A file shorter than its declared data ends where it ends.
  smClearFileQueue_();
  Bytes image = qorfmt::WaveImage({22050, 16, 1}, Bytes(4000, 0x40));
  image[40] = 0x00;  // 88320 bytes declared, 4000 present
  image[41] = 0x59;
  image[42] = 0x01;
  Raw("short.wav", image);
  const ObjectId owner = Owner();
  ASSERT_EQ(smPlayFileWithOwner_("short.wav", kPriority, owner), 1);
  const Timeline t = Run(6.5);
  EXPECT_NEAR(FirstSound(t.left), 2 * kOutputRate, 2);
  EXPECT_LT(LastSound(t.left), 2 * kOutputRate + 4200);
  EXPECT_EQ(t.events.size(), 1u);
}

TEST_F(FileQueueTest, WithoutADeviceOwnersAreToldAtOnce) {
  smSoundClose_();
  const ObjectId owner = Owner();
  EXPECT_EQ(smPlayFileWithOwner_("anything.wav", kPriority, owner), 1);
  ASSERT_EQ(soundEvents.size(), 1u);
  EXPECT_EQ(soundEvents[0].first, owner);
  EXPECT_EQ(smPlayFile_("anything.wav", kPriority), 1);
  EXPECT_EQ(soundEvents.size(), 1u);
  EXPECT_EQ(smFileQueueCount, 0u);
}

// A data library whose one "FILE" resource is a short sound.
Bytes g_libraryImage;
const void* FindFile(pelDataFileRecord*, const char* name) {
  return std::string(name) == "click" ? g_libraryImage.data() : nullptr;
}

TEST_F(FileQueueTest, InterfaceSoundsPlayOneAtATime) {
  Wave("beep.wav", {22050, 16, 1}, 4000);
  smPlayInterfaceSound_("beep.wav");
  ASSERT_NE(smInterfaceSound, nullptr);
  EXPECT_EQ(Status(smInterfaceSound), DSBSTATUS_PLAYING);
  const uint32_t buffers = plat::SoundBufferCountForTesting();

  g_libraryImage = qorfmt::WaveImage({22050, 16, 1}, Bytes(400, 0x10));
  pelDataFileRecord record{};
  record.findFile = FindFile;
  smPlayInterfaceSoundFromMoxDLL_(&record, "click");
  ASSERT_NE(smInterfaceSound, nullptr);
  EXPECT_EQ(Status(smInterfaceSound), DSBSTATUS_PLAYING);
  EXPECT_EQ(plat::SoundBufferCountForTesting(), buffers);  // the previous one was released

  // An empty name stops the last one and plays nothing; so does a missing
  // resource or file.
  smPlayInterfaceSoundFromMoxDLL_(&record, "");
  EXPECT_EQ(smInterfaceSound, nullptr);
  EXPECT_EQ(plat::SoundBufferCountForTesting(), buffers - 1);
  smPlayInterfaceSoundFromMoxDLL_(&record, "none");
  EXPECT_EQ(smInterfaceSound, nullptr);
  smPlayInterfaceSound_("none.wav");
  EXPECT_EQ(smInterfaceSound, nullptr);

  // The frame update releases it.
  smPlayInterfaceSound_("beep.wav");
  ASSERT_NE(smInterfaceSound, nullptr);
  smUpdateSounds_();
  EXPECT_EQ(smInterfaceSound, nullptr);
}

}  // namespace
}  // namespace soundtest
