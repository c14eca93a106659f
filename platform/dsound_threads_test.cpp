/*
 * Runs the sound layer on its real output, so that mixing happens on the audio thread while the
 * test thread keeps calling in. One part churns through sound buffers, the other plays, stops and
 * restarts music through MCI commands and takes the end notices from the message queue. Timing
 * differs from run to run, so the checks ask for progress, a cursor that moved or a number of
 * notices, and not for exact samples. Both loops have a deadline, so a stalled audio thread fails
 * the test and doesn't hang it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/dsound.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "platform/mixer.h"
#include "testing/temp_dir.h"
#include "testing/test_window.h"
#include "tools/formats/sound_writer.h"

namespace {

WAVEFORMATEX Mono16(DWORD rate) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 1;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 2;
  f.nAvgBytesPerSec = rate * 2;
  return f;
}

// The real output (SDL's dummy driver in CI) mixes on SDL's audio thread
// while this thread makes, fills, duplicates, retunes, moves and releases
// buffers and changes the output format: the layer's lock must keep the two
// apart.
TEST(SoundThreadsTest, MixerRunsBesideTheCaller) {
  qortest::TestWindow window;
  IDirectSound* ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  // The format changes in the loop below need the priority level.
  ASSERT_EQ(ds->SetCooperativeLevel(window.handle(), DSSCL_PRIORITY), DS_OK);
  IDirectSoundBuffer* primary = nullptr;
  DSBUFFERDESC pd{sizeof pd, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D, 0, 0, nullptr};
  ASSERT_EQ(ds->CreateSoundBuffer(&pd, &primary, nullptr), DS_OK);

  const WAVEFORMATEX format = Mono16(22050);
  // 4410 bytes are 2205 frames, a tenth of a second at 22050. The descriptor points at format and
  // is used again in each round, so format must live as long as the loop.
  DSBUFFERDESC d{sizeof d, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRL3D, 4410, 0,
                 &format};
  IDirectSoundBuffer* loop = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&d, &loop, nullptr), DS_OK);
  ASSERT_EQ(loop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  DWORD moves = 0, last = 0;
  for (int round = 0; std::chrono::steady_clock::now() < until; ++round) {
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    std::memset(p1, round & 0x7F, n1);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(ds->DuplicateSoundBuffer(b, &copy), DS_OK);
    IDirectSound3DBuffer* b3 = nullptr;
    ASSERT_EQ(copy->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&b3)), DS_OK);
    // Never committed here, so the buffer is released with a setting still pending.
    b3->SetPosition(1, 2, 3, DS3D_DEFERRED);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(copy->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // The rate stays within 11025 to 12024, the pan within -1000 to 999 and the volume below
    // within 0 to -99, all inside the layer's limits.
    copy->SetFrequency(11025 + round % 1000);
    copy->SetPan(round % 2000 - 1000);
    loop->SetVolume(-(round % 100));
    // Streamed into while it plays, as a movie's sound is fed.
    ASSERT_EQ(loop->Lock((round * 441u) % 4410u, 441, &p1, &n1, &p2, &n2, 0), DS_OK);
    std::memset(p1, round & 0x3F, n1);
    // Sleeping with the lock open gives the audio thread time to mix this buffer between the two
    // writes.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (p2) std::memset(p2, round & 0x3F, n2);
    ASSERT_EQ(loop->Unlock(p1, n1, p2, n2), DS_OK);
    if (round % 50 == 0) {
      // Rounds 0, 100 and so on choose 44100, rounds 50, 150 and so on 22050, so the rate really
      // changes each time.
      const WAVEFORMATEX out = Mono16(round % 100 ? 22050 : 44100);
      ASSERT_EQ(primary->SetFormat(&out), DS_OK);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    DWORD play = 0;
    loop->GetCurrentPosition(&play, nullptr);
    if (play != last) ++moves;
    last = play;
    // The copy is still looping when it goes, so buffers are also released in the middle of
    // playing.
    b3->Release();
    copy->Release();
    b->Release();
  }
  // The audio thread did mix: the looping buffer's cursor moved.
  EXPECT_GT(moves, 0u);
  loop->Release();
  primary->Release();
  EXPECT_EQ(ds->Release(), 0u);
}

// The "cdaudio" device's music mixes on the audio thread, which posts the
// end of each play to the window, while this thread plays, stops and turns
// the volume and takes the notices.
TEST(SoundThreadsTest, MusicEndsOnTheAudioThreadBesideTheCaller) {
  qortest::TempDir dir;
  // 300 frames of 16-bit mono, under 14 ms at 22050, so the plays end quickly.
  qorfmt::Bytes samples(2 * 300, 0x40);
  const qorfmt::Bytes track = qorfmt::WaveImage({22050, 16, 1}, samples);
  dir.Write("MUSIC/TRACK02.WAV", std::string(track.begin(), track.end()));
  dir.Write("MUSIC/TRACK03.WAV", std::string(track.begin(), track.end()));
  const std::filesystem::path previous = std::filesystem::current_path();
  // The tracks are written under MUSIC in the temporary directory, which becomes the current one
  // before the device is opened.
  std::filesystem::current_path(dir.path());

  qortest::TestWindow window;
  IDirectSound* ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  MCI_OPEN_PARMSA open{};
  open.lpstrDeviceType = "cdaudio";
  ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open)), 0u);
  // From the start of track 2 to the start of track 3, so a play covers one track. The window
  // handle is where its notice goes.
  MCI_PLAY_PARMS play{reinterpret_cast<DWORD_PTR>(window.handle()), MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(3, 0, 0, 0)};
  const auto flags = MCI_FROM | MCI_TO | MCI_NOTIFY;
  ASSERT_EQ(mciSendCommandA(open.wDeviceID, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play)), 0u);

  int ended = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (int round = 0; ended < 5 && std::chrono::steady_clock::now() < until; ++round) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      // Only a successful notice counts and starts the next play; any other message is taken off
      // the queue and dropped.
      if (m.message != MM_MCINOTIFY || m.wParam != MCI_NOTIFY_SUCCESSFUL) continue;
      ++ended;
      mciSendCommandA(open.wDeviceID, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play));
    }
    MCI_GENERIC_PARMS notice{reinterpret_cast<DWORD_PTR>(window.handle())};
    // Rounds 3, 10, 17 and so on cut the music short and start it again.
    if (round % 7 == 3) {
      mciSendCommandA(open.wDeviceID, MCI_STOP, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&notice));
      mciSendCommandA(open.wDeviceID, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play));
    }
    // Steps through the whole range from 0 to 65535 and wraps: round 66 gives 65802, which becomes
    // 266.
    MIXERCONTROLDETAILS_UNSIGNED value{static_cast<DWORD>(round * 997 % 65536)};
    MIXERCONTROLDETAILS details{sizeof details, 1, 1, {}, sizeof value, &value};
    mixerSetControlDetails(nullptr, &details, MIXER_SETCONTROLDETAILSF_VALUE);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  EXPECT_EQ(ended, 5);
  EXPECT_EQ(mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, 0), 0u);
  EXPECT_EQ(ds->Release(), 0u);
  // The loop leaves the volume wherever its last round put it, and the current directory belongs
  // to the whole process, so both are put back for later tests.
  plat::ResetMixerForTesting();
  std::filesystem::current_path(previous);
}

}  // namespace
