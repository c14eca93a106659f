// The helicopters' sound classes, each a looped beat of the blades over the
// turbine's whine: the combat helicopter's rotor (34), the transport
// helicopter's slower, heavier rotor (44) and its second rotor sound (45).
#include <cmath>

#include "tools/formats/sound_writer.h"

namespace qorfmt {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The same numbers on every machine.
struct RotorNoise {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int32_t>(state >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
  }
};

// Blade slaps: low noise pulsed at the blade rate, with a thump at each
// pulse, over a faint turbine whine; a whole number of beats in the loop so
// that it repeats without a seam.
void Rotor(std::vector<float>& out, double r, RotorNoise& noise, double beatsPerSecond, double whine) {
  const double seconds = 1.0;
  out.resize(static_cast<size_t>(seconds * r));
  float low = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / r;
    low += (noise.Next() - low) * static_cast<float>(400.0 / r);
    const double phase = std::fmod(t * beatsPerSecond, 1.0);
    const double pulse = std::exp(-phase * 9.0);
    const double thump = std::sin(2 * kPi * 55.0 * t) * pulse;
    out[i] = static_cast<float>((low * 5.0 * pulse + thump * 0.5) * 0.8 + std::sin(2 * kPi * whine * t) * 0.04);
  }
}

}  // namespace

std::vector<float> SynthesiseRotorSound(uint32_t soundClass, uint32_t rate) {
  RotorNoise noise{0x4E11C0u + soundClass};
  std::vector<float> out;
  const double r = rate;
  switch (soundClass) {
    case 34: Rotor(out, r, noise, 18.0, 1900.0); break;
    case 44: Rotor(out, r, noise, 11.0, 1400.0); break;
    case 45: Rotor(out, r, noise, 14.0, 2300.0); break;
    default: break;
  }
  return out;
}

std::vector<SoundEntry> RotorSoundEntries(const WaveSpec& form) {
  SoundProps around;  // heard around the helicopter, from some way off
  around.minDistance = 3000;
  around.maxDistance = 400000;
  std::vector<SoundEntry> entries;
  for (uint32_t c : {34u, 44u, 45u})
    entries.push_back({c, WaveImage(form, QuantiseSamples(form, SynthesiseRotorSound(c, form.rate))), around, 0u, 90u});
  return entries;
}

}  // namespace qorfmt
