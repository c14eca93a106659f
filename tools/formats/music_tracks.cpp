#include "tools/formats/music_tracks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace qorfmt {

namespace {

constexpr double kPi = 3.141592653589793;

// Chord progressions as scale degrees, one chord every two beats.
constexpr int kProgressions[5][4] = {{0, 5, 3, 4}, {0, 3, 4, 0}, {0, 6, 5, 4}, {0, 4, 5, 3}, {0, 2, 3, 4}};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

double Frequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

struct Plan {
  double beatSeconds;
  int root;  // MIDI note of the key
  const int* scale;
  const int* progression;
};

Plan PlanOf(uint32_t track) {
  Plan p;
  const double bpm = 112 + (track * 13) % 48;
  p.beatSeconds = 60.0 / bpm;
  p.root = 45 + static_cast<int>((track * 5) % 12);
  p.scale = track % 2 ? kMajor : kMinor;
  p.progression = kProgressions[track % 5];
  return p;
}

// The note of a scale degree (any, wrapping into the octaves above).
int Note(const Plan& p, int degree) { return p.root + 12 * (degree / 7) + p.scale[degree % 7]; }

// A note's amplitude at time t into it: a rise, a hold and a fall that ends
// at `length`.
double Envelope(double t, double length, double attack, double release) {
  if (t < 0 || t >= length) return 0;
  const double up = std::min(1.0, t / attack);
  const double down = std::min(1.0, (length - t) / release);
  return up * down;
}

}  // namespace

Bytes MusicTrackSamples(uint32_t track, uint32_t bars) {
  const Plan p = PlanOf(track);
  if (bars == 0) bars = 2;
  const uint32_t rate = kMusicForm.rate;
  const uint32_t beats = bars * 4;
  const auto frames = static_cast<size_t>(beats * p.beatSeconds * rate);
  std::vector<float> left(frames, 0.0f), right(frames, 0.0f);
  const double chordSeconds = 2 * p.beatSeconds;

  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const auto beat = static_cast<uint32_t>(t / p.beatSeconds);
    const int degree = p.progression[(beat / 2) % 4];
    // The pad: the chord's three notes an octave up, three harmonics each.
    const double chordT = std::fmod(t, chordSeconds);
    const double padLevel = 0.10 * Envelope(chordT, chordSeconds, 0.25, 0.25);
    double pad = 0;
    for (int k = 0; k < 3; ++k) {
      const double f = Frequency(Note(p, degree + 2 * k) + 12);
      pad += std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t) + 0.1 * std::sin(6 * kPi * f * t);
    }
    pad *= padLevel;
    // The bass: the chord's root on every beat, a plucked square.
    const double beatT = t - beat * p.beatSeconds;
    const double bassF = Frequency(Note(p, degree) - 12);
    const double bassLevel = 0.22 * std::exp(-beatT * 5) * Envelope(beatT, p.beatSeconds, 0.005, 0.02);
    const double bass = bassLevel * (std::sin(2 * kPi * bassF * t) > 0 ? 1.0 : -1.0) * 0.6 +
                        bassLevel * std::sin(2 * kPi * bassF * t);
    // The arpeggio: eighth notes up the chord, two octaves up, side to side.
    const double eighth = p.beatSeconds / 2;
    const auto step = static_cast<uint32_t>(t / eighth);
    const double stepT = t - step * eighth;
    const int arpDegree = degree + 2 * static_cast<int>(step % 3) + (step % 4 == 3 ? 7 : 0);
    const double arpF = Frequency(Note(p, arpDegree) + 24);
    const double arp = 0.12 * std::exp(-stepT * 9) * Envelope(stepT, eighth, 0.003, 0.01) *
                       std::sin(2 * kPi * arpF * t);
    const float side = step % 2 ? 0.3f : 0.7f;

    left[i] = static_cast<float>(pad + bass + arp * side * 2);
    right[i] = static_cast<float>(pad + bass + arp * (1 - side) * 2);
  }
  float peak = 0.0f;
  for (size_t i = 0; i < frames; ++i) peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
  const float scale = peak > 0 ? 0.7f / peak : 1.0f;
  std::vector<float> values(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    values[2 * i] = left[i] * scale;
    values[2 * i + 1] = right[i] * scale;
  }
  return QuantiseSamples(kMusicForm, values);
}

Bytes MusicTrackImage(uint32_t track, uint32_t bars) {
  return WaveImage(kMusicForm, MusicTrackSamples(track, bars));
}

std::string MusicTrackName(uint32_t track) {
  char name[32];
  std::snprintf(name, sizeof name, "MUSIC/TRACK%02u.WAV", track);
  return name;
}

}  // namespace qorfmt
