/*
 * Checks the sound layer's buffers, cursors, limits and 3D rendering by pulling the mix out by
 * hand. The fixture switches the layer to a test sink, opens a device and fixes the output format.
 * Output then moves on only by the number of frames a test asks for, so cursors and samples can be
 * compared with exact numbers. A typical test makes a buffer, fills it through lock and unlock,
 * plays it and reads the mixed frames back as left and right values. Each test releases the
 * buffers and interfaces it made, since the fixture ends by checking that the device's reference
 * count reaches zero.
 */
#include "platform/dsound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

#include "testing/test_window.h"

namespace {

// Derives the block size and byte rate, so the result is consistent in itself: 22050, 16, 2 gives
// 4 bytes a block and 88200 bytes a second. Nothing is range checked, which lets the limits test
// build formats the layer must refuse.
WAVEFORMATEX Pcm(DWORD rate, WORD bits, WORD channels) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// The default for Make. Volume, pan and frequency setters answer DSERR_CONTROLUNAVAIL on a buffer
// made without the matching flag.
constexpr DWORD kControls = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;

// A device on the test sink at the priority level whose output is 22050
// samples per second, 16 bits, stereo.
class SoundLayerTest : public ::testing::Test {
 protected:
  // The order matters: the sink is chosen before the device is created, and the priority level is
  // set before SetFormat, which is refused at the normal level.
  void SetUp() override {
    plat::UseSoundSinkForTesting(true);
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds_, nullptr), DS_OK);
    ASSERT_EQ(ds_->SetCooperativeLevel(window_.handle(), DSSCL_PRIORITY), DS_OK);
    // A primary buffer is described with no size and no format; its format comes from SetFormat
    // below. DSBCAPS_CTRL3D is there for the tests that query the listener from it.
    DSBUFFERDESC d{sizeof d, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D, 0, 0, nullptr};
    ASSERT_EQ(ds_->CreateSoundBuffer(&d, &primary_, nullptr), DS_OK);
    const WAVEFORMATEX out = Pcm(22050, 16, 2);
    ASSERT_EQ(primary_->SetFormat(&out), DS_OK);
  }
  // Releases the primary buffer before the device, then clears any injected failure so that it
  // can't leak into the next test. The sink is switched off last, once the device is gone.
  void TearDown() override {
    primary_->Release();
    EXPECT_EQ(ds_->Release(), 0u);
    plat::SetSoundFailureForTesting(plat::SoundFailure::None);
    plat::UseSoundSinkForTesting(false);
  }

  // The caller owns the returned buffer and must release it. The check is an EXPECT because an
  // ASSERT can't be used in a function that returns a value, so a failed creation returns whatever
  // b then holds.
  IDirectSoundBuffer* Make(DWORD bytes, const WAVEFORMATEX& format, DWORD flags = kControls) {
    DSBUFFERDESC d{sizeof d, flags, bytes, 0, &format};
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    return b;
  }

  // A 16-bit mono buffer at the output rate holding the samples.
  IDirectSoundBuffer* Mono16(const std::vector<int16_t>& samples, DWORD rate = 22050) {
    IDirectSoundBuffer* b = Make(static_cast<DWORD>(samples.size() * 2), Pcm(rate, 16, 1));
    Fill(b, samples);
    return b;
  }

  // Needs exactly as many samples as the buffer holds: the size check stops the copy from running
  // past or short of the locked part. An ASSERT that fails here leaves only Fill, and the calling
  // test goes on.
  static void Fill(IDirectSoundBuffer* b, const std::vector<int16_t>& samples) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    ASSERT_EQ(n1, samples.size() * 2);
    std::memcpy(p1, samples.data(), n1);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  }

  // The next frames of output as (left, right) pairs.
  static std::vector<std::pair<int, int>> Advance(uint32_t frames) {
    // Assumes the fixture's output of 4 bytes a frame. A test that changes the primary format has
    // to read the sink's bytes itself.
    std::vector<uint8_t> bytes = plat::AdvanceSoundSink(frames);
    std::vector<std::pair<int, int>> out;
    // Writing the bound as i + 3 keeps an empty result correct, where size() - 3 would wrap round.
    // Each pair of bytes is joined low byte first and the cast brings the sign back: 0x18, 0xFC
    // becomes 0xFC18, which is -1000.
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
      out.emplace_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8),
                       static_cast<int16_t>(bytes[i + 2] | bytes[i + 3] << 8));
    return out;
  }

  // The cursor is in bytes of the buffer's own format, so 10 frames of 16-bit mono read as 20.
  static DWORD PlayCursor(IDirectSoundBuffer* b) {
    DWORD play = 0, write = 0;
    EXPECT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
    return play;
  }

  // As a member it outlives TearDown, so the handle given to the device stays valid until the
  // device is released.
  qortest::TestWindow window_;
  IDirectSound* ds_ = nullptr;
  IDirectSoundBuffer* primary_ = nullptr;
};

TEST_F(SoundLayerTest, VolumeAndPanScaleEachSide) {
  // All samples are equal, so the output level depends on volume and pan alone and not on which
  // frame is read.
  IDirectSoundBuffer* b = Mono16(std::vector<int16_t>(64, 16000));
  struct Case {
    LONG volume, pan;
    double left, right;  // expected factors of the sample
  };
  // Volume and pan are in hundredths of a decibel, a factor of 10^(v / 2000). A pan of 1000 takes
  // 10 dB off the left side, about 0.316, so 16000 becomes about 5060; a negative pan does the
  // same to the right. The extremes of -10000 leave 0.16 of 16000, which the tolerance of 2 counts
  // as silence.
  const double tenDb = std::pow(10.0, -0.5);
  for (const Case& c : {Case{0, 0, 1, 1}, Case{-600, 0, std::pow(10.0, -0.3), std::pow(10.0, -0.3)},
                        Case{0, 1000, tenDb, 1}, Case{0, -1000, 1, tenDb}, Case{0, DSBPAN_LEFT, 1, 0},
                        Case{DSBVOLUME_MIN, 0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
    ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
    ASSERT_EQ(b->SetPan(c.pan), DS_OK);
    // From the second case on the buffer is still looping, so it is rewound to give each case the
    // same start.
    ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    auto out = Advance(8);
    EXPECT_NEAR(out[3].first, 16000 * c.left, 2);
    EXPECT_NEAR(out[3].second, 16000 * c.right, 2);
  }
  // The master volume scales the whole mix.
  ASSERT_EQ(b->SetVolume(0), DS_OK);
  // The buffer's own volume and pan are neutral again, so the -600 on the primary buffer is the
  // only scaling left: 16000 becomes about 8019. The buffer still loops from the last case, so no
  // new Play is needed.
  ASSERT_EQ(b->SetPan(0), DS_OK);
  ASSERT_EQ(primary_->SetVolume(-600), DS_OK);
  EXPECT_NEAR(Advance(2)[1].first, 16000 * std::pow(10.0, -0.3), 2);
  b->Release();
}

TEST_F(SoundLayerTest, LocksWrapIntoASecondPart) {
  IDirectSoundBuffer* b = Make(100, Pcm(22050, 8, 1));
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  // 80 + 40 runs 20 bytes past the end of 100, so the lock splits into 20 bytes at offset 80 and
  // 20 at offset 0.
  ASSERT_EQ(b->Lock(80, 40, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 20u);
  EXPECT_EQ(n2, 20u);
  std::memset(p1, 0x11, n1);
  std::memset(p2, 0x22, n2);
  // Unlock must name the parts the lock gave.
  EXPECT_EQ(b->Unlock(p2, n2, p1, n1), DSERR_INVALIDPARAM);
  // The refused unlock with swapped parts left the lock open, so the right one still succeeds.
  // After it no lock is open, and a repeat is refused.
  EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DSERR_INVALIDPARAM);
  // The first part went to the buffer's end, the second to its start; a
  // later lock sees them, and only the bytes an unlock says it wrote land.
  ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
  const auto* all = static_cast<const uint8_t*>(p1);
  EXPECT_EQ(all[80], 0x11);
  EXPECT_EQ(all[99], 0x11);
  EXPECT_EQ(all[0], 0x22);
  EXPECT_EQ(all[19], 0x22);
  EXPECT_EQ(all[20], 0x80);  // an 8-bit buffer starts silent
  // Writes all 100 bytes but names only 10 in the unlock. Bytes 0 to 9 therefore change, while
  // byte 10 keeps its 0x22 and byte 80 its 0x11.
  std::memset(p1, 0x33, n1);
  EXPECT_EQ(b->Unlock(p1, 10, p2, n2), DS_OK);
  ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
  all = static_cast<const uint8_t*>(p1);
  EXPECT_EQ(all[9], 0x33);
  EXPECT_EQ(all[10], 0x22);
  EXPECT_EQ(all[80], 0x11);
  // Zero bytes written is a valid unlock: it ends the lock and leaves the samples as they were.
  EXPECT_EQ(b->Unlock(p1, 0, p2, n2), DS_OK);

  // A lock that stays inside the buffer has no second part.
  ASSERT_EQ(b->Lock(10, 50, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 50u);
  EXPECT_EQ(p2, nullptr);
  EXPECT_EQ(n2, 0u);
  EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);

  // Refused: a wrap with nowhere to put the second part, more than the
  // buffer, an offset past it, nothing at all.
  EXPECT_EQ(b->Lock(80, 40, &p1, &n1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(0, 101, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  // Offsets count from 0, so 100 is already one past the last byte of this buffer.
  EXPECT_EQ(b->Lock(100, 1, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);

  // From the write cursor of a playing buffer: 10 ms of data ahead of the
  // play cursor (220 bytes at 22050 8-bit mono, so past this small buffer's
  // end: modulo its size).
  IDirectSoundBuffer* big = Make(1000, Pcm(22050, 8, 1));
  ASSERT_EQ(big->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  Advance(900);
  DWORD play = 0, write = 0;
  ASSERT_EQ(big->GetCurrentPosition(&play, &write), DS_OK);
  EXPECT_EQ(play, 900u);
  // 900 + 220 is 1120, and modulo 1000 the write cursor lands on 120.
  EXPECT_EQ(write, 120u);
  ASSERT_EQ(big->Lock(0, 10, &p1, &n1, &p2, &n2, DSBLOCK_FROMWRITECURSOR), DS_OK);
  EXPECT_EQ(n1, 10u);
  ASSERT_EQ(big->Unlock(p1, n1, p2, n2), DS_OK);
  // With both flags the whole buffer comes as one part of 1000 bytes. A lock that started at the
  // write cursor, 120, would have split into 880 and 120.
  ASSERT_EQ(big->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_FROMWRITECURSOR | DSBLOCK_ENTIREBUFFER), DS_OK);
  EXPECT_EQ(n1, 1000u);
  ASSERT_EQ(big->Unlock(p1, n1, p2, n2), DS_OK);
  big->Release();
  b->Release();
}

TEST_F(SoundLayerTest, DuplicatesShareSamplesButNotState) {
  IDirectSoundBuffer* original = Mono16(std::vector<int16_t>(32, 1000));
  ASSERT_EQ(original->SetVolume(-600), DS_OK);
  IDirectSoundBuffer* copy = nullptr;
  // The copy takes over the original's volume at this moment. After that each has its own, as the
  // change to 0 on the copy shows by leaving -600 on the original.
  ASSERT_EQ(ds_->DuplicateSoundBuffer(original, &copy), DS_OK);
  LONG volume = 0;
  ASSERT_EQ(copy->GetVolume(&volume), DS_OK);
  EXPECT_EQ(volume, -600);
  ASSERT_EQ(copy->SetVolume(0), DS_OK);
  ASSERT_EQ(original->GetVolume(&volume), DS_OK);
  EXPECT_EQ(volume, -600);

  // Written through the original, heard through the copy, which outlives it.
  Fill(original, std::vector<int16_t>(32, 3000));
  // The count reaches zero although the copy still needs the samples: a duplicate holds the shared
  // memory, not the original buffer.
  EXPECT_EQ(original->Release(), 0u);
  ASSERT_EQ(copy->Play(0, 0, 0), DS_OK);
  // The full 3000 also shows that the copy plays at its own volume of 0 and not at the original's
  // -600.
  EXPECT_EQ(Advance(4)[2].first, 3000);
  DWORD status = 0;
  ASSERT_EQ(copy->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, DSBSTATUS_PLAYING);

  // A primary buffer can't be duplicated.
  IDirectSoundBuffer* none = nullptr;
  EXPECT_EQ(ds_->DuplicateSoundBuffer(primary_, &none), DSERR_INVALIDCALL);
  copy->Release();
}

TEST_F(SoundLayerTest, CursorsFollowPlayOnceLoopAndStop) {
  std::vector<int16_t> ramp(100);
  // Each value names its frame, (i + 1) * 100, and none is 0, so a 0 in the output can only mean
  // silence.
  for (int i = 0; i < 100; ++i) ramp[i] = static_cast<int16_t>((i + 1) * 100);
  IDirectSoundBuffer* b = Mono16(ramp);

  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  auto out = Advance(10);
  EXPECT_EQ(out[7].first, 800);
  EXPECT_EQ(PlayCursor(b), 20u);
  // Stop leaves the cursor; play goes on from it.
  ASSERT_EQ(b->Stop(), DS_OK);
  EXPECT_EQ(Advance(5)[0].first, 0);
  EXPECT_EQ(PlayCursor(b), 20u);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  // The first 10 frames have been played, so the next one is index 10, with the value 1100.
  EXPECT_EQ(Advance(1)[0].first, 1100);
  // A one-shot stops at its end with its cursor back at the start.
  out = Advance(100);
  // 11 of the 100 frames are used up and 89 remain: out[88] is the last sample and out[89] the
  // silence after it.
  EXPECT_EQ(out[88].first, 10000);
  EXPECT_EQ(out[89].first, 0);
  DWORD status = 0;
  ASSERT_EQ(b->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(PlayCursor(b), 0u);

  // A loop goes round.
  ASSERT_EQ(b->SetCurrentPosition(181), DS_OK);  // rounded down to frame 90
  // Ten frames remain from frame 90, so out[9] is the last sample and out[10] the first again. The
  // other 10 frames asked for leave the cursor at byte 20.
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  out = Advance(20);
  EXPECT_EQ(out[9].first, 10000);
  EXPECT_EQ(out[10].first, 100);
  EXPECT_EQ(PlayCursor(b), 20u);
  ASSERT_EQ(b->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  // 200 is the buffer's size in bytes, the first position that is out of range.
  EXPECT_EQ(b->SetCurrentPosition(200), DSERR_INVALIDPARAM);
  b->Release();
}

TEST_F(SoundLayerTest, FrequencyResamplesLinearly) {
  std::vector<int16_t> ramp(100);
  for (int i = 0; i < 100; ++i) ramp[i] = static_cast<int16_t>(i * 100);
  IDirectSoundBuffer* b = Mono16(ramp);
  // Half the output rate moves half a sample for each output frame: out[1] lies at 0.5, out[4] at
  // 2.0. Ten frames use 5 samples, hence a cursor at byte 10.
  ASSERT_EQ(b->SetFrequency(11025), DS_OK);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  auto out = Advance(10);
  EXPECT_EQ(out[1].first, 50);  // half way between the first two samples
  EXPECT_EQ(out[4].first, 200);
  EXPECT_EQ(PlayCursor(b), 10u);

  // Out of range: refused, the old rate kept. 0 returns to the format's.
  DWORD frequency = 0;
  EXPECT_EQ(b->SetFrequency(DSBFREQUENCY_MIN - 1), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetFrequency(DSBFREQUENCY_MAX + 1), DSERR_INVALIDPARAM);
  ASSERT_EQ(b->GetFrequency(&frequency), DS_OK);
  EXPECT_EQ(frequency, 11025u);
  ASSERT_EQ(b->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
  ASSERT_EQ(b->GetFrequency(&frequency), DS_OK);
  EXPECT_EQ(frequency, 22050u);

  // A rate above the output's skips: 44100 into 22050 plays every other one.
  ASSERT_EQ(b->SetFrequency(44100), DS_OK);
  // The buffer is still playing, with only a few of its samples used, so rewinding it is enough.
  // At two samples a frame out[2] is sample 4, with the value 400.
  ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
  out = Advance(3);
  EXPECT_EQ(out[2].first, 400);
  b->Release();
}

TEST_F(SoundLayerTest, LimitsRefuseAndKeepTheOldValue) {
  IDirectSoundBuffer* b = Mono16(std::vector<int16_t>(8, 0));
  ASSERT_EQ(b->SetVolume(-300), DS_OK);
  ASSERT_EQ(b->SetPan(200), DS_OK);
  // 0 is full volume. Values only attenuate, so anything above it is out of range.
  EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(DSBVOLUME_MIN - 1), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetPan(DSBPAN_RIGHT + 1), DSERR_INVALIDPARAM);
  LONG volume = 0, pan = 0;
  ASSERT_EQ(b->GetVolume(&volume), DS_OK);
  ASSERT_EQ(b->GetPan(&pan), DS_OK);
  EXPECT_EQ(volume, -300);
  EXPECT_EQ(pan, 200);
  EXPECT_EQ(primary_->SetVolume(5), DSERR_INVALIDPARAM);
  b->Release();

  // Controls the buffer was not made with.
  IDirectSoundBuffer* plain = Make(16, Pcm(22050, 8, 1), 0);
  EXPECT_EQ(plain->SetVolume(0), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetPan(0), DSERR_CONTROLUNAVAIL);
  // Even the rate the buffer already has is refused: the missing flag decides, not the value.
  EXPECT_EQ(plain->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
  void* three = nullptr;
  EXPECT_EQ(plain->QueryInterface(IID_IDirectSound3DBuffer, &three), DSERR_NOINTERFACE);
  plain->Release();

  // Formats and sizes.
  IDirectSoundBuffer* none = nullptr;
  WAVEFORMATEX bad = Pcm(22050, 12, 1);
  // The descriptor points at bad, so the assignments to bad below change the format that the next
  // calls see.
  DSBUFFERDESC d{sizeof d, 0, 64, 0, &bad};
  EXPECT_EQ(ds_->CreateSoundBuffer(&d, &none, nullptr), DSERR_BADFORMAT);
  bad = Pcm(22050, 16, 3);
  EXPECT_EQ(ds_->CreateSoundBuffer(&d, &none, nullptr), DSERR_BADFORMAT);
  bad = Pcm(22050, 16, 2);
  // Rate, bits and channels are valid here; only the byte rate disagrees with them, and that is
  // enough for a refusal.
  bad.nAvgBytesPerSec = 0;
  EXPECT_EQ(ds_->CreateSoundBuffer(&d, &none, nullptr), DSERR_BADFORMAT);
  const WAVEFORMATEX good = Pcm(22050, 8, 1);
  // DWORD{0} keeps the list to one element type, which a braced list in a range-based loop needs.
  for (DWORD size : {DWORD{0}, DSBSIZE_MIN - 1, DSBSIZE_MAX + 1}) {
    DSBUFFERDESC s{sizeof s, 0, size, 0, &good};
    EXPECT_EQ(ds_->CreateSoundBuffer(&s, &none, nullptr), DSERR_INVALIDPARAM) << size;
  }
  EXPECT_EQ(none, nullptr);
  // The fixture's primary buffer is alive at this point, so the count leaves it out.
  EXPECT_EQ(plat::SoundBufferCountForTesting(), 0u);
}

TEST_F(SoundLayerTest, PrimaryFormatIsTheOutputAndNeedsPriority) {
  IDirectSoundBuffer* again = nullptr;
  DSBUFFERDESC d{sizeof d, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME, 0, 0, nullptr};
  ASSERT_EQ(ds_->CreateSoundBuffer(&d, &again, nullptr), DS_OK);
  // A second request for the primary buffer returns the same object. Releasing again gives back
  // only that request's reference, as primary_ is still used below.
  EXPECT_EQ(again, primary_);
  again->Release();

  const WAVEFORMATEX mono8 = Pcm(11025, 8, 1);
  ASSERT_EQ(ds_->SetCooperativeLevel(window_.handle(), DSSCL_NORMAL), DS_OK);
  EXPECT_EQ(primary_->SetFormat(&mono8), DSERR_PRIOLEVELNEEDED);
  ASSERT_EQ(ds_->SetCooperativeLevel(window_.handle(), DSSCL_PRIORITY), DS_OK);
  ASSERT_EQ(primary_->SetFormat(&mono8), DS_OK);
  WAVEFORMATEX f{};
  ASSERT_EQ(primary_->GetFormat(&f, sizeof f, nullptr), DS_OK);
  // Compares every field, including cbSize, which Pcm leaves at 0.
  EXPECT_EQ(std::memcmp(&f, &mono8, sizeof f), 0);
  // The output now comes one byte a frame.
  IDirectSoundBuffer* b = Mono16(std::vector<int16_t>(16, 16384), 11025);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  std::vector<uint8_t> out = plat::AdvanceSoundSink(4);
  ASSERT_EQ(out.size(), 4u);
  // 8-bit samples are unsigned around 128. 16384 is half of full scale, so it adds half of 128 and
  // gives 192.
  EXPECT_EQ(out[2], 128 + 64);
  b->Release();

  EXPECT_EQ(ds_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
  EXPECT_EQ(ds_->SetCooperativeLevel(window_.handle(), 5), DSERR_INVALIDPARAM);
}

TEST_F(SoundLayerTest, LostBuffersRefuseUntilRestored) {
  IDirectSoundBuffer* b = Mono16(std::vector<int16_t>(16, 5000));
  IDirectSoundBuffer* copy = nullptr;
  ASSERT_EQ(ds_->DuplicateSoundBuffer(b, &copy), DS_OK);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  plat::LoseSoundBuffersForTesting();
  DWORD status = 0;
  ASSERT_EQ(b->GetStatus(&status), DS_OK);
  // Losing the memory also ends the loop: the playing and looping bits are gone.
  EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
  EXPECT_EQ(b->Play(0, 0, 0), DSERR_BUFFERLOST);
  void* p1 = nullptr;
  DWORD n1 = 0;
  // The loss was injected for all buffers, so the duplicate refuses too.
  EXPECT_EQ(copy->Lock(0, 4, &p1, &n1, nullptr, nullptr, 0), DSERR_BUFFERLOST);
  // Restored, the shared memory is silent until refilled.
  ASSERT_EQ(copy->Restore(), DS_OK);
  ASSERT_EQ(b->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, 0u);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Advance(2)[1].first, 0);
  copy->Release();
  b->Release();
}

TEST_F(SoundLayerTest, ThreeDSettingsApplyAtOnceOrAtCommit) {
  IDirectSoundBuffer* b = Make(64, Pcm(22050, 16, 1), kControls | DSBCAPS_CTRL3D);
  IDirectSound3DBuffer* b3 = nullptr;
  ASSERT_EQ(b->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&b3)), DS_OK);
  IDirectSound3DListener* listener = nullptr;
  ASSERT_EQ(primary_->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)), DS_OK);

  // Position is deferred and mode is immediate on the same buffer, so a commit that wrote back a
  // whole saved record would undo the mode.
  ASSERT_EQ(b3->SetPosition(1, 2, 3, DS3D_DEFERRED), DS_OK);
  ASSERT_EQ(b3->SetMode(DS3DMODE_DISABLE, DS3D_IMMEDIATE), DS_OK);
  ASSERT_EQ(listener->SetDopplerFactor(0.4f, DS3D_DEFERRED), DS_OK);
  D3DVECTOR v{};
  DWORD mode = 0;
  float doppler = 0;
  ASSERT_EQ(b3->GetPosition(&v), DS_OK);
  EXPECT_EQ(v.x, 0.0f);
  ASSERT_EQ(b3->GetMode(&mode), DS_OK);
  EXPECT_EQ(mode, DS3DMODE_DISABLE);
  // The listener commits for everything: its own Doppler factor and the position waiting on the
  // buffer.
  ASSERT_EQ(listener->CommitDeferredSettings(), DS_OK);
  ASSERT_EQ(b3->GetPosition(&v), DS_OK);
  EXPECT_EQ(v.z, 3.0f);
  ASSERT_EQ(b3->GetMode(&mode), DS_OK);
  EXPECT_EQ(mode, DS3DMODE_DISABLE);  // the immediate change survives the commit
  ASSERT_EQ(listener->GetDopplerFactor(&doppler), DS_OK);
  EXPECT_EQ(doppler, 0.4f);

  // Out of range: refused, old value kept.
  EXPECT_EQ(b3->SetMode(3, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
  // The inside cone angle may not be larger than the outside one.
  EXPECT_EQ(b3->SetConeAngles(40, 30, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
  EXPECT_EQ(b3->SetConeOutsideVolume(1, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
  EXPECT_EQ(listener->SetRolloffFactor(11.0f, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
  DS3DBUFFER all{};
  EXPECT_EQ(b3->SetAllParameters(&all, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);  // no record size
  ASSERT_EQ(b3->GetAllParameters(&all), DS_OK);
  EXPECT_EQ(all.dwMode, DS3DMODE_DISABLE);
  // Still the committed y, so the refused call above did not write its zeros.
  EXPECT_EQ(all.vPosition.y, 2.0f);

  // The 3D interface holds its buffer, the listener the primary buffer.
  EXPECT_EQ(b->Release(), 1u);
  EXPECT_EQ(plat::SoundBufferCountForTesting(), 1u);
  EXPECT_EQ(b3->Release(), 0u);
  EXPECT_EQ(plat::SoundBufferCountForTesting(), 0u);
  EXPECT_EQ(listener->Release(), 0u);
}

// A 3D buffer heard from the listener at the origin, looking along +z with
// its top up (-y, the world's y grows downward).
TEST_F(SoundLayerTest, ThreeDRendersSideDistanceAndCone) {
  IDirectSound3DListener* listener = nullptr;
  ASSERT_EQ(primary_->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)), DS_OK);
  DS3DLISTENER l{sizeof l, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, -1, 0}, 1.0f, 1.0f, 1.0f};
  ASSERT_EQ(listener->SetAllParameters(&l, DS3D_IMMEDIATE), DS_OK);
  // A source at full side keeps a tenth in the far ear, so 16000 becomes 1600.
  const double far = 0.1;  // the far ear of a source fully to one side
  struct Case {
    const char* what;
    D3DVECTOR front, position, cone;
    DWORD inside, outside, mode, flags;
    double left, right;
  };
  const D3DVECTOR ahead{0, 0, 1}, east{1, 0, 0}, back{0, 0, -1};
  const DWORD mute = DSBCAPS_MUTE3DATMAXDISTANCE;
  for (const Case& c : {
           // The buffers use a minimum distance of 1000 and a maximum of 3000: nearer than 1000 is
           // full level, 2000 gives 1000 / 2000, and 9000 is held at 1000 / 3000. Cone angles are
           // full widths, so 30 and 40 mean 15 and 20 degrees off the axis; 0.3054 radians is 17.5
           // degrees, midway, which gives half of the -1000 outside volume. The listener's right
           // is front x up, so facing +x it points to -z.
           Case{"near, ahead", ahead, {0, 0, 500}, ahead, 360, 360, DS3DMODE_NORMAL, 0, 1, 1},
           Case{"on the right", ahead, {1000, 0, 0}, ahead, 360, 360, DS3DMODE_NORMAL, 0, far, 1},
           Case{"on the left", ahead, {-1000, 0, 0}, ahead, 360, 360, DS3DMODE_NORMAL, 0, 1, far},
           Case{"right of a listener facing +x", east, {0, 0, -1000}, ahead, 360, 360, DS3DMODE_NORMAL, 0, far, 1},
           Case{"above is centred", ahead, {0, -1000, 0}, ahead, 360, 360, DS3DMODE_NORMAL, 0, 1, 1},
           Case{"twice the minimum", ahead, {0, 0, 2000}, ahead, 360, 360, DS3DMODE_NORMAL, 0, 0.5, 0.5},
           Case{"held at the maximum", ahead, {0, 0, 9000}, ahead, 360, 360, DS3DMODE_NORMAL, 0, 1 / 3.0, 1 / 3.0},
           Case{"muted past the maximum", ahead, {0, 0, 9000}, ahead, 360, 360, DS3DMODE_NORMAL, mute, 0, 0},
           Case{"cone facing away", ahead, {0, 0, 1000}, ahead, 30, 40, DS3DMODE_NORMAL, 0, std::pow(10.0, -0.5),
                std::pow(10.0, -0.5)},
           Case{"cone facing the listener", ahead, {0, 0, 1000}, back, 30, 40, DS3DMODE_NORMAL, 0, 1, 1},
           Case{"between the cones", ahead, {0, 0, 1000}, {0.0f, std::sin(0.3054f), -std::cos(0.3054f)}, 30,
                40, DS3DMODE_NORMAL, 0, std::pow(10.0, -0.25), std::pow(10.0, -0.25)},
           Case{"disabled", ahead, {1000, 0, 9000}, ahead, 30, 40, DS3DMODE_DISABLE, mute, 1, 1},
       }) {
    SCOPED_TRACE(c.what);
    l.vOrientFront = c.front;
    ASSERT_EQ(listener->SetAllParameters(&l, DS3D_IMMEDIATE), DS_OK);
    // A new buffer for each case, because the mute flag can only be given at creation.
    IDirectSoundBuffer* b = Make(128, Pcm(22050, 16, 1), kControls | DSBCAPS_CTRL3D | c.flags);
    Fill(b, std::vector<int16_t>(64, 16000));
    IDirectSound3DBuffer* b3 = nullptr;
    ASSERT_EQ(b->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&b3)), DS_OK);
    // Zero velocity keeps Doppler out of the result, and -1000 is the volume outside the cone, a
    // factor of about 0.316.
    const DS3DBUFFER p{sizeof p, c.position, {0, 0, 0}, c.inside, c.outside, c.cone, -1000, 1000.0f, 3000.0f,
                       c.mode};
    ASSERT_EQ(b3->SetAllParameters(&p, DS3D_IMMEDIATE), DS_OK);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const auto out = Advance(8);
    EXPECT_NEAR(out[3].first, 16000 * c.left, 40);
    EXPECT_NEAR(out[3].second, 16000 * c.right, 40);
    b3->Release();
    b->Release();
  }

  // A deferred position counts from the commit.
  IDirectSoundBuffer* b = Make(128, Pcm(22050, 16, 1), kControls | DSBCAPS_CTRL3D);
  Fill(b, std::vector<int16_t>(64, 16000));
  IDirectSound3DBuffer* b3 = nullptr;
  ASSERT_EQ(b->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&b3)), DS_OK);
  // At a distance of 1000 the level is then still full, so the drop after the commit comes from
  // the side alone.
  ASSERT_EQ(b3->SetMinDistance(1000.0f, DS3D_IMMEDIATE), DS_OK);
  ASSERT_EQ(b3->SetPosition(1000, 0, 0, DS3D_DEFERRED), DS_OK);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // Until the commit the source sits at the listener's own position and is heard at full level in
  // the left ear.
  EXPECT_NEAR(Advance(4)[2].first, 16000, 40);
  ASSERT_EQ(listener->CommitDeferredSettings(), DS_OK);
  EXPECT_NEAR(Advance(4)[2].first, 1600, 40);
  b3->Release();
  b->Release();
  listener->Release();
}

// The pitch follows the two velocities along the line between them, in
// metres per second through the distance factor, scaled by the Doppler
// factor.
TEST_F(SoundLayerTest, ThreeDDopplerShiftsThePlayingRate) {
  IDirectSound3DListener* listener = nullptr;
  ASSERT_EQ(primary_->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)), DS_OK);
  // 4096 frames, more than the 2000 that the highest pitch uses up in 1000 output frames, so the
  // cursor never wraps. It is left unfilled because only the cursor is checked.
  IDirectSoundBuffer* b = Make(8192, Pcm(22050, 16, 1), kControls | DSBCAPS_CTRL3D);
  IDirectSound3DBuffer* b3 = nullptr;
  ASSERT_EQ(b->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&b3)), DS_OK);
  struct Case {
    D3DVECTOR source, listener;
    float distanceFactor, doppler;
    double pitch;
  };
  // The source is straight ahead on z and sound travels at 343. A source coming closer at 100
  // gives 343 / (343 - 100), a listener moving towards it (343 + 100) / 343. In the fifth case
  // 10000 * 0.01 * 0.4 is 40, hence 343 / 303. In the sixth the speed is held at 171.5, which
  // doubles the pitch. Movement across the line changes nothing.
  for (const Case& c : {Case{{0, 0, 0}, {0, 0, 0}, 1, 1, 1.0}, Case{{0, 0, -100}, {0, 0, 0}, 1, 1, 343.0 / 243.0},
                        Case{{0, 0, 100}, {0, 0, 0}, 1, 1, 343.0 / 443.0},
                        Case{{0, 0, 0}, {0, 0, 100}, 1, 1, 443.0 / 343.0},
                        Case{{0, 0, -10000}, {0, 0, 0}, 0.01f, 0.4f, 343.0 / 303.0},
                        Case{{0, 0, -1000}, {0, 0, 0}, 1, 1, 2.0},  // held at half the speed of sound
                        Case{{100, 0, 0}, {0, 0, 0}, 1, 1, 1.0}}) {
    SCOPED_TRACE(testing::Message() << c.source.z << " " << c.listener.z << " " << c.doppler);
    const DS3DLISTENER l{sizeof l, {0, 0, 0}, c.listener, {0, 0, 1}, {0, -1, 0}, c.distanceFactor, 1.0f, c.doppler};
    ASSERT_EQ(listener->SetAllParameters(&l, DS3D_IMMEDIATE), DS_OK);
    ASSERT_EQ(b3->SetPosition(0, 0, 1000, DS3D_IMMEDIATE), DS_OK);
    ASSERT_EQ(b3->SetVelocity(c.source.x, c.source.y, c.source.z, DS3D_IMMEDIATE), DS_OK);
    ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    Advance(1000);
    // Buffer and output rates are equal, so 1000 output frames use 1000 * pitch samples of 2 bytes
    // each.
    EXPECT_NEAR(PlayCursor(b) / 2.0, 1000 * c.pitch, 2);
    b->Stop();
  }
  b3->Release();
  b->Release();
  listener->Release();
}

TEST_F(SoundLayerTest, OneDeviceAtATimeAndInjectedFailures) {
  IDirectSound* second = nullptr;
  EXPECT_EQ(DirectSoundCreate(nullptr, &second, nullptr), DSERR_ALLOCATED);
  // A count of 2 after AddRef means the device had a single reference, so the primary buffer holds
  // none on it.
  EXPECT_EQ(ds_->AddRef(), 2u);
  EXPECT_EQ(ds_->Release(), 1u);

  // Set only now, after SetUp has made its own primary buffer; TearDown clears it.
  plat::SetSoundFailureForTesting(plat::SoundFailure::PrimaryBuffer);
  IDirectSoundBuffer* p = nullptr;
  DSBUFFERDESC d{sizeof d, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  EXPECT_NE(ds_->CreateSoundBuffer(&d, &p, nullptr), DS_OK);
  plat::SetSoundFailureForTesting(plat::SoundFailure::Listener);
  void* listener = nullptr;
  EXPECT_EQ(primary_->QueryInterface(IID_IDirectSound3DListener, &listener), DSERR_NOINTERFACE);
  EXPECT_EQ(listener, nullptr);
}

// Stands outside the fixture, whose SetUp needs a device that opens. It therefore has to reset the
// failure and the sink itself.
TEST(SoundDeviceTest, NoDriverAndTheSinkWithoutADevice) {
  plat::UseSoundSinkForTesting(true);
  plat::SetSoundFailureForTesting(plat::SoundFailure::Device);
  // Starts from a pointer that isn't null, so the check below proves that a failed creation clears
  // it.
  IDirectSound* ds = reinterpret_cast<IDirectSound*>(1);
  EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(ds, nullptr);
  EXPECT_TRUE(plat::AdvanceSoundSink(16).empty());
  plat::SetSoundFailureForTesting(plat::SoundFailure::None);
  plat::UseSoundSinkForTesting(false);
}

}  // namespace
