// The game's music: ten tracks (numbers 2 to 11, as the audio tracks of a
// disc), each a loop of a few bars synthesised the same on every build: a
// pad of chords, a bass line and an arpeggio, in a key, tempo and chord
// progression of its own. 16-bit stereo PCM.
#pragma once

#include <cstdint>

#include "tools/formats/byte_writer.h"
#include "tools/formats/sound_writer.h"

namespace qorfmt {

constexpr uint32_t kFirstMusicTrack = 2;
constexpr uint32_t kLastMusicTrack = 11;

// The form of every track.
constexpr WaveSpec kMusicForm{22050, 16, 2};

// Track `track`'s samples: `bars` bars of its loop (0: its full length of a
// few seconds), interleaved left and right.
Bytes MusicTrackSamples(uint32_t track, uint32_t bars = 0);
// The WAVE file of the track.
Bytes MusicTrackImage(uint32_t track, uint32_t bars = 0);
// The file name of a track in the game's folder: "MUSIC/TRACK02.WAV" ...
std::string MusicTrackName(uint32_t track);

}  // namespace qorfmt
