#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/loader/loader.h"
#include "engine/sound/sound_test_support.h"
#include "pel/io/files.h"
#include "platform/resources.h"
#include "testing/temp_dir.h"
#include "tools/formats/sound_writer.h"

namespace soundtest {
namespace {

using qorfmt::Bytes;
using qorfmt::WaveChunk;

Bytes Word(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

struct Parsed {
  int32_t found = 0;
  WAVEFORMATEX format{};
  std::string samples;  // the samples as the parser bounds them
};

Parsed Parse(const Bytes& image) {
  Parsed p;
  std::memset(&p.format, 0xEE, sizeof p.format);
  const uint8_t* samples = nullptr;
  uint32_t size = 0;
  // An exact-size copy, so that a read past it is caught.
  std::vector<uint8_t> copy(image);
  p.found = scParseWave_(copy.data(), static_cast<uint32_t>(copy.size()), &p.format, &samples, &size);
  if (p.found) p.samples.assign(reinterpret_cast<const char*>(samples), size);
  return p;
}

TEST(WaveParser, ReadsGoodImagesAndRefusesOrBoundsMalformedOnes) {
  const qorfmt::WaveSpec form{22050, 16, 2};
  const Bytes pcm = qorfmt::PcmFormat(form);
  const Bytes samples{1, 2, 3, 4, 5, 6, 7, 8};

  Parsed p = Parse(qorfmt::WaveImage(form, samples));
  ASSERT_EQ(p.found, 1);
  EXPECT_EQ(p.samples, std::string("\1\2\3\4\5\6\7\x8"));
  EXPECT_EQ(p.format.nChannels, 2);
  EXPECT_EQ(p.format.nAvgBytesPerSec, 88200u);
  EXPECT_EQ(p.format.cbSize, 0);  // a 16-byte chunk has no extra size

  // An odd chunk before the samples is followed by its pad byte.
  p = Parse(qorfmt::WaveImage(form, samples, {{"LIST", {'x'}}}));
  EXPECT_EQ(p.samples.size(), 8u);
  // A later chunk overrides an earlier one.
  p = Parse(qorfmt::RiffImage({{"fmt ", pcm}, {"data", {9}}, {"data", {1, 2}}}));
  EXPECT_EQ(p.samples, std::string("\1\2"));

  struct Refused {
    const char* what;
    Bytes image;
  };
  Bytes notWave = qorfmt::WaveImage(form, samples);
  notWave[8] = 'X';
  for (const Refused& r : {Refused{"empty", {}}, Refused{"short header", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}},
                           Refused{"not WAVE", notWave}, Refused{"no data", qorfmt::RiffImage({{"fmt ", pcm}})}}) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(Parse(r.image).found, 0);
  }

  // The data chunk claims more than the image holds: cut to what is there.
  Bytes longData = qorfmt::WaveImage(form, samples);
  const size_t dataLength = longData.size() - samples.size() - 4;
  std::memcpy(&longData[dataLength], Word(0xFFFFFFF0u).data(), 4);
  p = Parse(longData);
  EXPECT_EQ(p.samples.size(), 8u);

  // The RIFF length ends the chunks even when the image goes on.
  Bytes shortRiff = qorfmt::WaveImage(form, samples);
  std::memcpy(&shortRiff[4], Word(4 + 8 + 16 + 8 + 3).data(), 4);
  p = Parse(shortRiff);
  EXPECT_EQ(p.samples, std::string("\1\2\3"));
  std::memcpy(&shortRiff[4], Word(4 + 8 + 16).data(), 4);
  EXPECT_EQ(Parse(shortRiff).found, 0);

  // A format chunk of 14 bytes is copied as far as it goes, the rest zero;
  // one shorter than 14 gives no format.
  p = Parse(qorfmt::RiffImage({{"fmt ", Bytes(pcm.begin(), pcm.begin() + 14)}, {"data", samples}}));
  EXPECT_EQ(p.format.nBlockAlign, 4);
  EXPECT_EQ(p.format.wBitsPerSample, 0);
  p = Parse(qorfmt::RiffImage({{"fmt ", Bytes(pcm.begin(), pcm.begin() + 12)}, {"data", samples}}));
  EXPECT_EQ(p.format.nBlockAlign, 0xEEEE);

  // A chunk length that runs past the end of everything stops the walk.
  Bytes huge = qorfmt::RiffImage({{"junk", {1, 2}}, {"data", samples}});
  std::memcpy(&huge[16], Word(0xFFFFFFFFu).data(), 4);
  EXPECT_EQ(Parse(huge).found, 0);
}

TEST_F(SoundTest, BuffersFromAnImageAFileAndTheDataLibrary) {
  const qorfmt::WaveSpec form{11025, 8, 1};
  const Bytes image = qorfmt::WaveImage(form, {10, 20, 30, 40, 50, 60});
  EXPECT_EQ(scCreateSoundBufferFromImage_(image.data(), static_cast<uint32_t>(image.size())), nullptr);  // no device
  Start();

  IDirectSoundBuffer* b = scCreateSoundBufferFromImage_(image.data(), static_cast<uint32_t>(image.size()));
  ASSERT_NE(b, nullptr);
  void* p1 = nullptr;
  DWORD n1 = 0;
  ASSERT_EQ(b->Lock(0, 6, &p1, &n1, nullptr, nullptr, 0), DS_OK);
  EXPECT_EQ(std::memcmp(p1, image.data() + image.size() - 6, 6), 0);
  b->Unlock(p1, n1, nullptr, 0);
  LONG pan = 1;
  EXPECT_EQ(b->GetPan(&pan), DS_OK);  // frequency, pan and volume control
  b->Release();

  // From a file, through the 3D library's file loading.
  qortest::TempDir dir;
  const std::string file = dir.Join("tick.wav");
  ASSERT_TRUE(qorfmt::SaveBytes(file, image));
  b = scZebIsAnAwkwardGit_(file.c_str());
  ASSERT_NE(b, nullptr);
  b->Release();
  EXPECT_EQ(scZebIsAnAwkwardGit_(dir.Join("none.wav").c_str()), nullptr);

  // From a data library's resource: its size is the resource layer's.
  pelDataFileRecord record{};
  record.module = smLibrary;
  record.findFile = [](pelDataFileRecord* r, const char* name) -> const void* {
    HRSRC found = FindResourceA(r->module, MAKEINTRESOURCEA(std::atoi(name)), "WAV3D");
    return found ? LockResource(LoadResource(r->module, found)) : nullptr;
  };
  b = scLoadSoundFromMoxDLL_(&record, "2");
  ASSERT_NE(b, nullptr);
  b->Release();
  EXPECT_EQ(scLoadSoundFromMoxDLL_(&record, "6"), nullptr);  // an image without samples
  EXPECT_EQ(scLoadSoundFromMoxDLL_(&record, "20"), nullptr);  // none of that name

  const WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0};
  b = scCreateSoundBuffer_(&format, 4096);
  ASSERT_NE(b, nullptr);
  b->Release();
  EXPECT_EQ(scCreateSoundBuffer_(&format, 0), nullptr);
}

}  // namespace
}  // namespace soundtest
