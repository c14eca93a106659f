/*
 * Builds small AVI images in memory, writes them to a temporary folder and reads them back through
 * the stream functions. Video() and Audio() supply known content, and Streams opens one stream of
 * each type from a path, keeping both results so that a test can expect either open to fail. The
 * tests compare formats, lengths and bytes with what went in, then cover time conversion, refused
 * calls, stream names and files cut at many lengths.
 */
#include "platform/avifile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "tools/formats/avi_writer.h"

namespace {

using qorfmt::AviIndex;

// At 24 bits a row is 8 * 3 = 24 bytes, already a multiple of four, so rows need no padding and a
// frame is 24 * 6 = 144 bytes. The size checks below count on this.
constexpr uint32_t kWidth = 8, kHeight = 6, kFrames = 4;

qorfmt::AviVideo Video() {
  qorfmt::AviVideo v;
  v.width = kWidth;
  v.height = kHeight;
  v.bits = 24;
  v.rate = 15;
  for (uint32_t f = 0; f < kFrames; ++f) {
    std::vector<uint32_t> pixels(kWidth * kHeight);
    // The frame number goes into bits 16 to 23 and the pixel's place into the low byte. The
    // largest values, 3 * 40 = 120 and 47 * 4 = 188, both fit in a byte, so a wrong frame or a
    // shifted row shows in the comparison.
    for (uint32_t i = 0; i < pixels.size(); ++i) pixels[i] = (f * 40) << 16 | i * 4;
    v.frames.push_back(qorfmt::DibImage(pixels, kWidth, kHeight, 24));
  }
  return v;
}

// 1000 stereo 16-bit frames counting up, in as many chunks as the video has
// frames.
qorfmt::AviAudio Audio() {
  qorfmt::AviAudio a;
  a.form = {22050, 16, 2};
  a.initialFrames = 2;
  a.suggestedBufferSize = 4096;
  for (uint32_t i = 0; i < 1000; ++i)
    for (int c = 0; c < 2; ++c) {
      // Left is twice the frame number and right is one more, stored low byte first. The last
      // value is 999 * 2 + 1 = 1999, so nothing wraps and each value tells its own position.
      const uint16_t v = static_cast<uint16_t>(i * 2 + c);
      a.samples.push_back(static_cast<uint8_t>(v));
      a.samples.push_back(static_cast<uint8_t>(v >> 8));
    }
  return a;
}

std::string AsText(const qorfmt::Bytes& b) { return std::string(b.begin(), b.end()); }

struct Streams {
  PAVISTREAM video = nullptr;
  PAVISTREAM audio = nullptr;
  HRESULT videoResult = 0, audioResult = 0;
  explicit Streams(const std::string& path) {
    videoResult = AVIStreamOpenFromFileA(&video, path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr);
    audioResult = AVIStreamOpenFromFileA(&audio, path.c_str(), streamtypeAUDIO, 0, OF_READ, nullptr);
  }
  // Both streams are released whatever the opens returned, so a stream that failed to open is
  // passed on too.
  ~Streams() {
    AVIStreamRelease(video);
    AVIStreamRelease(audio);
  }
};

TEST(AviFile, StreamsReadBackAsWrittenWhateverTheIndex) {
  qortest::TempDir dir;
  const qorfmt::AviVideo video = Video();
  const qorfmt::AviAudio audio = Audio();
  for (AviIndex index : {AviIndex::Good, AviIndex::None, AviIndex::Damaged}) {
    SCOPED_TRACE(static_cast<int>(index));
    // Each round writes the same file name again; the streams of the round before were released at
    // the end of the loop body.
    Streams s(dir.Write("movie.avi", AsText(qorfmt::AviImage(video, audio, index))));
    ASSERT_EQ(s.videoResult, AVIERR_OK);
    ASSERT_EQ(s.audioResult, AVIERR_OK);

    AVISTREAMINFOA info{};
    ASSERT_EQ(AVIStreamInfoA(s.video, &info, sizeof info), AVIERR_OK);
    EXPECT_EQ(info.fccType, streamtypeVIDEO);
    EXPECT_EQ(info.dwRate / info.dwScale, 15u);
    EXPECT_EQ(info.dwLength, kFrames);
    EXPECT_EQ(info.rcFrame.right, static_cast<LONG>(kWidth));
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colours[256];
    } format{};
    LONG size = 0;
    // Without a buffer the call only answers the size: 40 bytes, the header alone, as 24-bit
    // frames have no colour table.
    ASSERT_EQ(AVIStreamReadFormat(s.video, 0, nullptr, &size), AVIERR_OK);
    EXPECT_EQ(size, 40);
    // The room offered is 40 + 256 * 4 = 1064 bytes, yet the size must come back as the 40 copied.
    size = sizeof format;
    ASSERT_EQ(AVIStreamReadFormat(s.video, 0, &format, &size), AVIERR_OK);
    EXPECT_EQ(size, 40);
    EXPECT_EQ(format.header.biWidth, static_cast<LONG>(kWidth));
    EXPECT_EQ(format.header.biHeight, static_cast<LONG>(kHeight));
    EXPECT_EQ(format.header.biBitCount, 24);
    for (uint32_t f = 0; f < kFrames; ++f) {
      // The 16 spare bytes make sure that the count returned is the frame's size and not the
      // buffer's.
      std::vector<uint8_t> frame(video.frames[f].size() + 16);
      LONG bytes = 0, samples = 0;
      ASSERT_EQ(AVIStreamRead(s.video, static_cast<LONG>(f), 1, frame.data(), static_cast<LONG>(frame.size()), &bytes,
                              &samples),
                AVIERR_OK);
      ASSERT_EQ(bytes, static_cast<LONG>(video.frames[f].size()));
      EXPECT_EQ(samples, 1);
      EXPECT_TRUE(std::equal(video.frames[f].begin(), video.frames[f].end(), frame.begin())) << f;
    }

    ASSERT_EQ(AVIStreamInfoA(s.audio, &info, sizeof info), AVIERR_OK);
    EXPECT_EQ(info.fccType, streamtypeAUDIO);
    EXPECT_EQ(info.dwRate / info.dwScale, 22050u);
    EXPECT_EQ(info.dwLength, 1000u);
    EXPECT_EQ(info.dwSampleSize, 4u);
    EXPECT_EQ(info.dwInitialFrames, 2u);
    EXPECT_EQ(info.dwSuggestedBufferSize, 4096u);
    // Samples across the chunks' borders (250 a chunk), cut at the end.
    const struct {
      // The read from 240 takes 10 sample frames from the first chunk, two whole chunks and 10
      // from the fourth; the one from 995 finds only 5 left.
      LONG start, asked, got;
    } reads[] = {{0, 10, 10}, {245, 10, 10}, {240, 520, 520}, {995, 10, 5}};
    for (const auto& r : reads) {
      std::vector<uint8_t> out(static_cast<size_t>(r.asked) * 4);
      LONG bytes = 0, samples = 0;
      ASSERT_EQ(AVIStreamRead(s.audio, r.start, r.asked, out.data(), static_cast<LONG>(out.size()), &bytes, &samples),
                AVIERR_OK);
      ASSERT_EQ(samples, r.got) << r.start;
      EXPECT_EQ(bytes, r.got * 4);
      // Rebuilds the left sample from its two bytes. Reading from 245, i = 5 is frame 250, the
      // first of the second chunk, and must give 500 (bytes 0xF4, 0x01).
      for (LONG i = 0; i < r.got; ++i)
        EXPECT_EQ(out[static_cast<size_t>(i) * 4] | out[static_cast<size_t>(i) * 4 + 1] << 8, (r.start + i) * 2);
    }
  }
}

TEST(AviFile, TimeGoesToSamplesRoundedDown) {
  qortest::TempDir dir;
  Streams s(dir.Write("movie.avi", AsText(qorfmt::AviImage(Video(), Audio()))));
  const struct {
    // At 15 frames a second 66 ms is frame 0.99 and 67 ms is 1.005, the two sides of a border; for
    // sound 66 * 22.05 = 1455.3. The 1000 ms case lies past the end of both streams, so the answer
    // is not limited to their length.
    LONG ms, frame, sample;
  } cases[] = {{0, 0, 0}, {66, 0, 1455}, {67, 1, 1477}, {1000, 15, 22050}, {-1, -1, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(AVIStreamTimeToSample(s.video, c.ms), c.frame) << c.ms;
    EXPECT_EQ(AVIStreamTimeToSample(s.audio, c.ms), c.sample) << c.ms;
  }
}

TEST(AviFile, MissingStreamsFilesAndBadAsksAreRefused) {
  qortest::TempDir dir;
  {
    Streams s(dir.Write("video.avi", AsText(qorfmt::AviImage(Video(), std::nullopt))));
    EXPECT_EQ(s.videoResult, AVIERR_OK);
    EXPECT_EQ(s.audioResult, AVIERR_NODATA);
    std::vector<uint8_t> small(10);
    LONG bytes = 0;
    // Ten bytes cannot hold the 144 of a frame. The next two calls ask just past the last frame
    // and just before the first.
    EXPECT_EQ(AVIStreamRead(s.video, 0, 1, small.data(), 10, &bytes, nullptr), AVIERR_BUFFERTOOSMALL);
    EXPECT_EQ(AVIStreamRead(s.video, static_cast<LONG>(kFrames), 1, small.data(), 10, &bytes, nullptr),
              AVIERR_BADPARAM);
    EXPECT_EQ(AVIStreamRead(s.video, -1, 1, small.data(), 10, &bytes, nullptr), AVIERR_BADPARAM);
  }
  {
    Streams s(dir.Write("sound.avi", AsText(qorfmt::AviImage(std::nullopt, Audio()))));
    EXPECT_EQ(s.videoResult, AVIERR_NODATA);
    EXPECT_EQ(s.audioResult, AVIERR_OK);
  }
  PAVISTREAM stream = nullptr;
  EXPECT_EQ(AVIStreamOpenFromFileA(&stream, dir.Join("none.avi").c_str(), streamtypeVIDEO, 0, OF_READ, nullptr),
            AVIERR_FILEOPEN);
  // This file opens and starts as a RIFF file, but its form type is WAVE, so the error is about
  // the format and not about opening.
  EXPECT_EQ(AVIStreamOpenFromFileA(&stream, dir.Write("text.avi", "RIFF....WAVEfmt ").c_str(), streamtypeVIDEO, 0,
                                   OF_READ, nullptr),
            AVIERR_BADFORMAT);
  EXPECT_EQ(stream, nullptr);
}

TEST(AviFile, AStreamNameIsReadAndAnEmptyNameChunkLeavesItBlank) {
  qortest::TempDir dir;
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {{"Intro", "Intro"}, {"", ""}, {"A", "A"}};
  for (const auto& c : cases) {
    qorfmt::AviVideo video = Video();
    video.name = c.name;
    Streams s(dir.Write("named.avi", AsText(qorfmt::AviImage(video, Audio()))));
    ASSERT_EQ(s.videoResult, AVIERR_OK) << c.name;
    AVISTREAMINFOA info{};
    ASSERT_EQ(AVIStreamInfoA(s.video, &info, sizeof info), AVIERR_OK);
    EXPECT_STREQ(info.szName, c.expected);
    // The stream still plays.
    std::vector<uint8_t> frame(4096);
    LONG bytes = 0;
    EXPECT_EQ(AVIStreamRead(s.video, 0, 1, frame.data(), 4096, &bytes, nullptr), AVIERR_OK);
    EXPECT_EQ(bytes, static_cast<LONG>(kWidth * 3 * kHeight));
  }
}

TEST(AviFile, AFileCutShortGivesErrorsAndNeverReadsOutsideIt) {
  qortest::TempDir dir;
  const qorfmt::Bytes whole = qorfmt::AviImage(Video(), Audio());
  int readable = 0;
  // Starts with an empty file. The odd step makes the cuts fall on odd and even offsets in turn.
  for (size_t length = 0; length < whole.size(); length += 61) {
    Streams s(dir.Write("cut.avi", std::string(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length))));
    if (s.videoResult != AVIERR_OK) continue;
    ++readable;
    std::vector<uint8_t> frame(4096);
    for (LONG f = 0; f < static_cast<LONG>(kFrames); ++f) {
      LONG bytes = -1;
      const HRESULT r = AVIStreamRead(s.video, f, 1, frame.data(), 4096, &bytes, nullptr);
      // Frames the file still holds read whole; the rest are reported.
      EXPECT_TRUE(r == AVIERR_OK ? bytes == static_cast<LONG>(kWidth * 3 * kHeight) : r == AVIERR_FILEREAD);
    }
    if (s.audioResult == AVIERR_OK) {
      std::vector<uint8_t> out(4000);
      LONG samples = -1;
      // The audio read must succeed even if the cut took part of the samples; the count then says
      // how many were there.
      EXPECT_EQ(AVIStreamRead(s.audio, 0, 1000, out.data(), 4000, nullptr, &samples), AVIERR_OK);
      EXPECT_LE(samples, 1000);
    }
  }
  // Without this the test would also pass if no cut file opened at all.
  EXPECT_GT(readable, 0);
}

}  // namespace
