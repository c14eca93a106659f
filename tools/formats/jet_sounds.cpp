// The player jet's sound classes: engine, gun and cannon, launch, afterburner
// light, threat tones, alarm, breathing and strain, and the six voice
// warnings, each a pattern of tones of its own so that the pilot tells them
// apart.
#include <cmath>

#include "tools/formats/sound_writer.h"

namespace qorfmt {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The same numbers on every machine.
struct JetNoise {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int32_t>(state >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
  }
};

// Beeps: a tone switched on for `on` seconds in every `period`.
void Beeps(std::vector<float>& out, double r, double pitch, double on, double period, double level) {
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / r;
    const double phase = std::fmod(t, period);
    out[i] = phase < on ? static_cast<float>(std::sin(2 * kPi * pitch * t) * level) : 0.0f;
  }
}

// A voice: a few syllables, each a buzz at its own pitch.
void Syllables(std::vector<float>& out, double r, const std::vector<double>& pitches) {
  const double each = 0.16, gap = 0.05;
  out.assign(static_cast<size_t>(pitches.size() * (each + gap) * r), 0.0f);
  for (size_t s = 0; s < pitches.size(); ++s) {
    const size_t first = static_cast<size_t>(s * (each + gap) * r);
    for (size_t i = 0; i < static_cast<size_t>(each * r); ++i) {
      const double t = i / r;
      const double buzz = std::sin(2 * kPi * pitches[s] * t) * std::sin(2 * kPi * 2.5 * pitches[s] * t);
      out[first + i] = static_cast<float>(0.5 * buzz * std::sin(kPi * t / each));
    }
  }
}

// Filtered noise swelling and fading at the breathing rate, looped.
void Breath(std::vector<float>& out, double r, JetNoise& noise, double seconds, double cut, double level) {
  out.resize(static_cast<size_t>(seconds * r));
  float low = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / r;
    low += (noise.Next() - low) * static_cast<float>(cut / r);
    out[i] = static_cast<float>(low * level * std::pow(std::sin(kPi * t / seconds), 2.0));
  }
}

}  // namespace

std::vector<float> SynthesiseJetSound(uint32_t soundClass, uint32_t rate) {
  JetNoise noise{0x0BE7A000u + soundClass};
  std::vector<float> out;
  const double r = rate;
  switch (soundClass) {
    case 3: {  // launch: a hissing rush fading over 0.7 s
      out.resize(static_cast<size_t>(0.7 * r));
      for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(noise.Next() * 0.8 * std::exp(-i / r * 4.0));
      break;
    }
    case 5:  // alarm: a two-tone siren
      out.resize(static_cast<size_t>(1.0 * r));
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / r;
        out[i] = static_cast<float>(std::sin(2 * kPi * (std::fmod(t, 0.5) < 0.25 ? 880.0 : 660.0) * t) * 0.5);
      }
      break;
    case 6:  // threat tones: slow, faster and continuous beeping, higher with the threat
      out.resize(static_cast<size_t>(1.0 * r));
      Beeps(out, r, 800.0, 0.1, 0.5, 0.4);
      break;
    case 7:
      out.resize(static_cast<size_t>(1.0 * r));
      Beeps(out, r, 1000.0, 0.08, 0.2, 0.45);
      break;
    case 8:
      out.resize(static_cast<size_t>(1.0 * r));
      Beeps(out, r, 1300.0, 1.0, 1.0, 0.5);
      break;
    case 12:  // strain: a grunting push of low noise
    case 13: {
      out.resize(static_cast<size_t>((soundClass == 12 ? 0.9 : 1.1) * r));
      float low = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / r;
        low += (noise.Next() - low) * static_cast<float>(300.0 / r);
        const double grunt = std::sin(2 * kPi * (soundClass == 12 ? 95.0 : 80.0) * t);
        out[i] = static_cast<float>((grunt * 0.3 + low * 4.0) * std::sin(kPi * t * r / out.size()));
      }
      break;
    }
    case 14:  // heavy breathing: quick and loud
      Breath(out, r, noise, 1.2, 1500.0, 3.0);
      break;
    case 15:  // breathing: slow and soft
      Breath(out, r, noise, 3.0, 800.0, 1.5);
      break;
    case 16: {  // cockpit engine: a low hum, looped
      out.resize(static_cast<size_t>(0.5 * r));
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / r;
        out[i] = static_cast<float>(std::sin(2 * kPi * 60.0 * t) * 0.3 + std::sin(2 * kPi * 120.0 * t) * 0.15 +
                                    noise.Next() * 0.03);
      }
      break;
    }
    case 18: Syllables(out, r, {300, 260, 300}); break;       // countermeasure released
    case 19: Syllables(out, r, {220, 220}); break;            // dispenser empty
    case 20: Syllables(out, r, {400, 500}); break;            // lock
    case 21: Syllables(out, r, {450, 450, 450, 450}); break;  // pull up
    case 22: Syllables(out, r, {350, 300, 250}); break;       // gear
    case 23: Syllables(out, r, {200, 240, 200, 160}); break;  // fuel low
    case 35: {  // engine: a turbine whine over a roar, looped
      out.resize(static_cast<size_t>(0.5 * r));
      float low = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / r;
        low += (noise.Next() - low) * static_cast<float>(1200.0 / r);
        out[i] = static_cast<float>(low * 2.0 + std::sin(2 * kPi * 2000.0 * t) * 0.08);
      }
      break;
    }
    case 36:  // gun, looped while firing: a rapid rattle of cracks
    case 37: {  // cannon burst
      out.resize(static_cast<size_t>((soundClass == 36 ? 0.2 : 0.3) * r));
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = std::fmod(i / r, 0.025);
        out[i] = static_cast<float>(noise.Next() * std::exp(-t * 160.0) * 0.85);
      }
      break;
    }
    case 38: {  // afterburner light: a deep thump
      out.resize(static_cast<size_t>(0.6 * r));
      float low = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / r;
        low += (noise.Next() - low) * static_cast<float>(400.0 / r);
        out[i] = static_cast<float>((std::sin(2 * kPi * 50.0 * t) * 0.6 + low * 4.0) * std::exp(-t * 5.0));
      }
      break;
    }
    default: break;
  }
  return out;
}

std::vector<SoundEntry> JetSoundEntries(const WaveSpec& form) {
  auto wave = [&](uint32_t soundClass) {
    return WaveImage(form, QuantiseSamples(form, SynthesiseJetSound(soundClass, form.rate)));
  };
  SoundProps outside;  // heard around the jet
  outside.minDistance = 2000;
  outside.maxDistance = 300000;
  std::vector<SoundEntry> entries;
  for (uint32_t c : {3u, 35u, 36u, 37u, 38u}) entries.push_back({c, wave(c), outside, 0u, 90u});
  // Cockpit sounds are heard only by the pilot.
  for (uint32_t c : {5u, 6u, 7u, 8u, 12u, 13u, 14u, 15u, 16u, 18u, 19u, 20u, 21u, 22u, 23u})
    entries.push_back({c, wave(c), std::nullopt, 0u, 80u});
  return entries;
}

}  // namespace qorfmt
