// The road vehicles' sound classes: the rapid-fire gun (0, shared with the
// helicopters' guns), the anti-aircraft gun (11), the engines of tracked
// vehicles (25), lorries (26) and light cars (28), a lorry's air brakes as it
// stops (27) and the whine of a turret's motor (29).
#include <cmath>

#include "tools/formats/sound_writer.h"

namespace qorfmt {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The same numbers on every machine.
struct VehicleNoise {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int32_t>(state >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
  }
};

// Sharp cracks of noise every `period` seconds, each dying away quickly.
void Cracks(std::vector<float>& out, double r, VehicleNoise& noise, double length, double period, double decay) {
  out.resize(static_cast<size_t>(length * r));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = std::fmod(i / r, period);
    out[i] = static_cast<float>(noise.Next() * std::exp(-t * decay) * 0.9);
  }
}

// An engine: low noise throbbing at the firing rate over a hum, looped over a
// whole number of beats.
void Engine(std::vector<float>& out, double r, VehicleNoise& noise, double beats, double hum, double cut) {
  out.resize(static_cast<size_t>(1.0 * r));
  float low = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / r;
    low += (noise.Next() - low) * static_cast<float>(cut / r);
    const double throb = 0.6 + 0.4 * std::sin(2 * kPi * beats * t);
    out[i] = static_cast<float>(low * 3.0 * throb + std::sin(2 * kPi * hum * t) * 0.15 * throb);
  }
}

}  // namespace

std::vector<float> SynthesiseVehicleSound(uint32_t soundClass, uint32_t rate) {
  VehicleNoise noise{0x7A4C0000u + soundClass};
  std::vector<float> out;
  const double r = rate;
  switch (soundClass) {
    case 0: Cracks(out, r, noise, 0.25, 0.05, 90.0); break;   // rapid-fire gun, looped
    case 11: Cracks(out, r, noise, 0.24, 0.04, 120.0); break; // anti-aircraft cannon, looped
    case 25: Engine(out, r, noise, 20.0, 60.0, 500.0); break; // tracked: a deep diesel clatter
    case 26: Engine(out, r, noise, 14.0, 80.0, 700.0); break; // lorry
    case 28: Engine(out, r, noise, 25.0, 120.0, 1200.0); break; // jeep
    case 27: {  // air brakes: a hiss swelling and dying over 0.7 s
      out.resize(static_cast<size_t>(0.7 * r));
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / r;
        out[i] = static_cast<float>(noise.Next() * std::sin(kPi * t / 0.7) * 0.5);
      }
      break;
    }
    case 29: {  // turret motor: a rising whine for 0.5 s
      out.resize(static_cast<size_t>(0.5 * r));
      double phase = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / r;
        phase += 2 * kPi * (300.0 + 200.0 * t) / r;
        out[i] = static_cast<float>(std::sin(phase) * 0.3 * std::sin(kPi * t / 0.5));
      }
      break;
    }
    default: break;
  }
  return out;
}

std::vector<SoundEntry> VehicleSoundEntries(const WaveSpec& form) {
  SoundProps near;  // heard from up close
  near.minDistance = 2000;
  near.maxDistance = 200000;
  std::vector<SoundEntry> entries;
  for (uint32_t c : {0u, 11u, 25u, 26u, 27u, 28u, 29u})
    entries.push_back({c, WaveImage(form, QuantiseSamples(form, SynthesiseVehicleSound(c, form.rate))), near, 0u,
                       c == 0 || c == 11 ? 80u : 70u});
  return entries;
}

}  // namespace qorfmt
