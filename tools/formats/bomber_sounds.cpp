// The engine sounds of the AI bombers and transports: the business jet's
// turbines (class 9) and the propeller engines (class 10), both looped.
#include <cmath>

#include "tools/formats/sound_writer.h"

namespace qorfmt {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The same numbers on every machine.
struct BomberNoise {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int32_t>(state >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
  }
};

}  // namespace

std::vector<float> SynthesiseBomberSound(uint32_t soundClass, uint32_t rate) {
  BomberNoise noise{0x0B0B0000u + soundClass};
  std::vector<float> out;
  const double r = rate;
  // Half a second: every tone below completes whole periods in it, so the
  // loop joins without a click.
  out.resize(static_cast<size_t>(0.5 * r));
  float low = 0;
  switch (soundClass) {
    case 9:  // jet: a thin turbine whine over a soft rush
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / r;
        low += (noise.Next() - low) * static_cast<float>(2500.0 / r);
        out[i] = static_cast<float>(low * 1.5 + std::sin(2 * kPi * 3200.0 * t) * 0.06 +
                                    std::sin(2 * kPi * 1600.0 * t) * 0.05);
      }
      break;
    case 10:  // propellers: the drone of piston engines, beating slowly
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / r;
        low += (noise.Next() - low) * static_cast<float>(400.0 / r);
        const double drone = std::sin(2 * kPi * 68.0 * t) * 0.35 + std::sin(2 * kPi * 136.0 * t) * 0.2 +
                             std::sin(2 * kPi * 72.0 * t) * 0.25;
        out[i] = static_cast<float>((drone + low * 2.5) * (0.8 + 0.2 * std::sin(2 * kPi * 4.0 * t)));
      }
      break;
    default: out.clear(); break;
  }
  return out;
}

std::vector<SoundEntry> BomberSoundEntries(const WaveSpec& form) {
  SoundProps around;  // heard some way off: a formation passing
  around.minDistance = 5000;
  around.maxDistance = 600000;
  std::vector<SoundEntry> entries;
  for (uint32_t c : {9u, 10u})
    entries.push_back({c, WaveImage(form, QuantiseSamples(form, SynthesiseBomberSound(c, form.rate))), around, 0u, 85u});
  return entries;
}

}  // namespace qorfmt
