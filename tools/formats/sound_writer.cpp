/*
 * Builds the game's sounds in memory and saves them as a library of files with a resource script.
 * A synthesised sound starts as floats around -1 to 1, is quantised to the sample width of a
 * WaveSpec, wrapped in a RIFF image and paired with its playback settings in a SoundEntry;
 * WriteSoundLibrary then puts the entries on disk. The same WaveSpec has to go through the steps,
 * since the header only describes the samples and converts nothing. Noise is seeded per sound, so
 * adding one sound leaves the noise of the others unchanged.
 */
#include "tools/formats/sound_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qorfmt {

namespace {

// RIFF chunks start on even offsets, so odd data gets a zero byte that the size field leaves out:
// 5 bytes of data take 8 + 5 + 1 = 14. Four bytes of the id are copied whatever its length, so a
// short name needs its trailing space, as in "fmt ".
void Chunk(ByteWriter& w, const WaveChunk& c) {
  w.Raw(c.id.data(), 4);
  w.U32(static_cast<uint32_t>(c.data.size()));
  w.Raw(c.data.data(), c.data.size());
  if (c.data.size() & 1) w.U8(0);
}

// Copies the bits, not the value: 1.0f becomes 0x3F800000. memcpy does this without breaking the
// aliasing rules.
void Float(ByteWriter& w, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  w.U32(bits);
}

// The runtime-free generator of the synthesised noise: the same numbers on
// every machine.
struct Noise {
  uint32_t state;
  float Next() {
    // The unsigned product wraps modulo 2^32, which the generator relies on.
    state = state * 1664525u + 1013904223u;
    // Drops the low 8 bits, which repeat soonest in such a generator. The remaining 24 run from 0
    // to 2^24 - 1; less 2^23 and divided by it they give -1 up to just below 1, each exact in a
    // float.
    return static_cast<float>(static_cast<int32_t>(state >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
  }
};

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// The 16 bytes of a PCM format, tag 1. For 22050 Hz, 16 bits and one channel the block is 1 * 16 /
// 8 = 2 bytes and the byte rate 44100.
Bytes PcmFormat(const WaveSpec& form) {
  ByteWriter w;
  const uint16_t block = static_cast<uint16_t>(form.channels * form.bits / 8);
  w.U16(1);
  w.U16(form.channels);
  w.U32(form.rate);
  w.U32(form.rate * block);
  w.U16(block);
  w.U16(form.bits);
  return w.Take();
}

Bytes RiffImage(const std::vector<WaveChunk>& chunks) {
  // The body is built first because its size stands in front of it. That size counts "WAVE" and
  // the padded chunks, but not the 8 bytes of "RIFF" and the size itself.
  ByteWriter body;
  body.Raw("WAVE", 4);
  for (const WaveChunk& c : chunks) Chunk(body, c);
  ByteWriter w;
  w.Raw("RIFF", 4);
  w.U32(static_cast<uint32_t>(body.data().size()));
  w.Raw(body.data().data(), body.data().size());
  return w.Take();
}

// The format has to come before the data it describes; extra chunks go between them in the order
// given.
Bytes WaveImage(const WaveSpec& form, const Bytes& samples, const std::vector<WaveChunk>& extra) {
  std::vector<WaveChunk> chunks{{"fmt ", PcmFormat(form)}};
  chunks.insert(chunks.end(), extra.begin(), extra.end());
  chunks.push_back({"data", samples});
  return RiffImage(chunks);
}

// 8-bit samples are unsigned around 128, so -1, 0 and 1 become 1, 128 and 255; any other width is
// written as signed 16-bit, -32767 to 32767. The clamp matters because the synthesis doesn't limit
// its sums, and a value beyond the range would wrap to the opposite sign.
Bytes QuantiseSamples(const WaveSpec& form, const std::vector<float>& values) {
  ByteWriter w;
  for (float v : values) {
    const float c = v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v;
    if (form.bits == 8) {
      w.U8(static_cast<uint8_t>(std::lround(c * 127.0f) + 128));
    } else {
      w.U16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
  }
  return w.Take();
}

// Not a RIFF file: the format and extra size take 18 bytes, the count follows at 18 and the first
// sound at 22. Lengths are in bytes, and odd ones get no padding, unlike in Chunk.
Bytes AmbientFile(const WaveSpec& form, const std::vector<AmbientSound>& sounds) {
  ByteWriter w;
  const Bytes format = PcmFormat(form);
  w.Raw(format.data(), format.size());
  w.U16(0);  // extra size
  w.U32(static_cast<uint32_t>(sounds.size()));
  for (const AmbientSound& s : sounds) {
    w.U32(s.gapMs);
    w.U32(static_cast<uint32_t>(s.samples.size()));
    w.Raw(s.samples.data(), s.samples.size());
  }
  return w.Take();
}

std::vector<AmbientSound> GameAmbientSounds() {
  const WaveSpec form{22050, 16, 1};
  const double rate = form.rate;
  // (length in seconds, pitch of the voice in Hz, gap to the next pick in ms)
  struct Chatter {
    double seconds, pitch;
    uint32_t gapMs;
  };
  const Chatter chatter[] = {{0.6, 120, 1800}, {0.4, 170, 900}, {0.8, 105, 2600}, {0.3, 200, 700}, {0.5, 140, 1500}};
  std::vector<AmbientSound> sounds;
  uint32_t n = 0;
  for (const Chatter& c : chatter) {
    // A seed of its own for each pick, so their noise differs.
    Noise noise{0xC4A77E00u + n++};
    std::vector<float> v(static_cast<size_t>(c.seconds * rate));
    float low = 0;
    for (size_t i = 0; i < v.size(); ++i) {
      const double t = i / rate;
      low += (noise.Next() - low) * 0.3f;
      // The product of two sines holds their difference and sum, 1.7 and 3.7 times the pitch: 204
      // and 444 Hz for a pitch of 120.
      const double buzz = std::sin(2 * kPi * c.pitch * t) * std::sin(2 * kPi * 2.7 * c.pitch * t);
      const double syllables = std::pow(std::sin(kPi * std::fmod(t * 5.0, 1.0)), 2.0);
      const double fade = std::sin(kPi * t / c.seconds);
      v[i] = static_cast<float>((0.25 * buzz * syllables + 0.08 * low) * fade);
    }
    sounds.push_back({c.gapMs, QuantiseSamples(form, v)});
  }
  return sounds;
}

// The leading 64 is the record's length with itself included: ten words besides the vectors' nine
// floats would not fit, so fields can't be added without changing it. A negative outsideVolume
// keeps its two's complement bits.
Bytes PropRecord(const SoundProps& p) {
  ByteWriter w;
  w.U32(64);
  for (float f : p.position) Float(w, f);
  for (float f : p.velocity) Float(w, f);
  w.U32(p.insideCone);
  w.U32(p.outsideCone);
  for (float f : p.coneOrientation) Float(w, f);
  w.U32(static_cast<uint32_t>(p.outsideVolume));
  Float(w, p.minDistance);
  Float(w, p.maxDistance);
  w.U32(p.mode);
  return w.Take();
}

// The script is saved last, so a failed save returns false before the script is touched, though
// files already saved stay. Names come from the class number, so a repeated class overwrites the
// earlier wave. The script names files without the folder.
bool WriteSoundLibrary(const std::string& folder, const std::string& stem, const std::vector<SoundEntry>& entries) {
  std::string qrc = "# The sound classes of " + stem + ", written by the sound writer.\n";
  for (const SoundEntry& e : entries) {
    const std::string n = std::to_string(e.soundClass);
    const std::string wave = stem + "_" + n + ".wav";
    if (!SaveBytes(folder + "/" + wave, e.wave)) return false;
    qrc += "resource WAV3D " + n + " file \"" + wave + "\"\n";
    if (e.props) {
      const std::string prop = stem + "_" + n + ".prop";
      if (!SaveBytes(folder + "/" + prop, PropRecord(*e.props))) return false;
      qrc += "resource Prop " + n + " file \"" + prop + "\"\n";
    }
    // Tests whether a value is present, not whether it is zero: flags of 0 still get their line.
    if (e.flags) qrc += "resource SOUND_FLAGS " + n + " u32 " + std::to_string(*e.flags) + "\n";
    if (e.volume) qrc += "resource VOLUME " + n + " u32 " + std::to_string(*e.volume) + "\n";
  }
  return SaveBytes(folder + "/" + stem + ".qrc", Bytes(qrc.begin(), qrc.end()));
}

// Returns one value per frame, or none for an unknown class. In most cases low is a smoothed noise
// that moves part of the way to each new draw; dividing the step by the rate keeps the tone alike
// at other rates, and a smaller number sounds duller. The order of the draws shapes the result, so
// swapping them changes the sound.
std::vector<float> SynthesiseSound(uint32_t soundClass, uint32_t rate) {
  Noise noise{0x51A7C0DEu + soundClass};
  std::vector<float> out;
  const double r = rate;
  switch (soundClass) {
    case 1: {  // an AI aircraft's engine, heard from outside: a dull roar with a faint whine, looped
      out.resize(static_cast<size_t>(0.5 * r));
      float low = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / r;
        low += (noise.Next() - low) * static_cast<float>(700.0 / r);
        // 1600 Hz over 0.5 s is 800 whole cycles, so the whine meets itself where the loop
        // restarts.
        out[i] = static_cast<float>(low * 2.5 + std::sin(2 * kPi * 1600.0 * t) * 0.05);
      }
      break;
    }
    case 2: {  // gun: four sharp cracks of noise, 60 ms apart
      out.resize(static_cast<size_t>(0.24 * r));
      for (size_t i = 0; i < out.size(); ++i) {
        // Time restarts every 60 ms, and with it the decay, which is down to about 0.008 by the
        // next crack.
        const double t = std::fmod(i / r, 0.06);
        out[i] = static_cast<float>(noise.Next() * std::exp(-t * 80.0) * 0.9);
      }
      break;
    }
    case 30: {  // train engine: four chuffs of low noise a second, looped
      out.resize(static_cast<size_t>(1.0 * r));
      float low = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / r;
        low += (noise.Next() - low) * static_cast<float>(600.0 / r);
        const double chuff = std::exp(-std::fmod(t, 0.25) * 14.0);
        out[i] = static_cast<float>((low * 4.0 * chuff + std::sin(2 * kPi * 55.0 * t) * 0.15) * 0.9);
      }
      break;
    }
    case 31: {  // whistle: a two-note steam whistle for 1.2 s, breathy at its edges
      out.resize(static_cast<size_t>(1.2 * r));
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / r;
        // The smallest of the three wins: a rise over 0.125 s, a level stretch at 1, and a fall
        // over the last sixth of a second.
        const double swell = std::min({1.0, t * 8.0, (1.2 - t) * 6.0});
        const double tone = std::sin(2 * kPi * 587.0 * t) + 0.7 * std::sin(2 * kPi * 740.0 * t);
        out[i] = static_cast<float>((tone * 0.45 + noise.Next() * 0.08) * swell);
      }
      break;
    }
    case 32: {  // boom: a low thump, then a rumble dying away over a second
      out.resize(static_cast<size_t>(1.2 * r));
      float low = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / r;
        low += (noise.Next() - low) * static_cast<float>(200.0 / r);
        const double thump = std::sin(2 * kPi * 45.0 * t) * std::exp(-t * 6.0);
        out[i] = static_cast<float>((thump * 0.7 + low * 6.0 * std::exp(-t * 3.0)) * 0.9);
      }
      break;
    }
    case 33: {  // ship's engines: a slow low throb over the wash of the sea, looped
      out.resize(static_cast<size_t>(1.0 * r));
      float low = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / r;
        low += (noise.Next() - low) * static_cast<float>(300.0 / r);
        const double throb = std::sin(2 * kPi * 38.0 * t) * (0.6 + 0.4 * std::sin(2 * kPi * 4.0 * t));
        out[i] = static_cast<float>((throb * 0.5 + low * 4.0) * 0.8);
      }
      break;
    }
    case 39: {  // ejection: a sharp charge, then the rush of the seat's motor dying away over a second
      out.resize(static_cast<size_t>(1.1 * r));
      float low = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / r;
        low += (noise.Next() - low) * static_cast<float>(1500.0 / r);
        const double charge = noise.Next() * std::exp(-t * 60.0);
        out[i] = static_cast<float>((charge * 0.8 + low * 3.0 * std::exp(-t * 2.5)) * 0.9);
      }
      break;
    }
    case 40:    // explosions: a crack and a rumble, longer and darker with size
    case 41:
    case 42: {
      const double length = soundClass == 40 ? 0.8 : soundClass == 41 ? 1.4 : 2.4;
      const double darkness = soundClass == 40 ? 1800.0 : soundClass == 41 ? 900.0 : 400.0;
      out.resize(static_cast<size_t>(length * r));
      float low = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / r;
        low += (noise.Next() - low) * static_cast<float>(darkness / r);
        const double crack = noise.Next() * std::exp(-t * 40.0);
        // Dividing by the length brings each size down to e^-3, about 0.05, at its own end.
        out[i] = static_cast<float>((crack * 0.5 + low * 5.0) * std::exp(-t * 3.0 / length) * 0.9);
      }
      break;
    }
    case 43: {  // missile motor: a steady hissing roar, looped
      out.resize(static_cast<size_t>(0.5 * r));
      float low = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        low += (noise.Next() - low) * static_cast<float>(2500.0 / r);
        out[i] = static_cast<float>(low * 1.5 + noise.Next() * 0.15);
      }
      break;
    }
    case 46: {  // typing tick: a 12 ms click
      out.resize(static_cast<size_t>(0.012 * r));
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / r;
        out[i] = static_cast<float>(std::sin(2 * kPi * 2200.0 * t) * std::exp(-t * 500.0) * 0.6);
      }
      break;
    }
    case 47: {  // whoosh: noise swelling and fading over 0.9 s, darker as it goes
      out.resize(static_cast<size_t>(0.9 * r));
      float low = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / 0.9 / r;
        const float cut = static_cast<float>((3000.0 - 2500.0 * t) / r);
        // A step above 1 would overshoot the new draw, so it is capped; this takes effect only at
        // rates below 3000.
        low += (noise.Next() - low) * (cut > 1.0f ? 1.0f : cut);
        out[i] = static_cast<float>(low * 2.5 * std::sin(kPi * t));
      }
      break;
    }
    default: break;
  }
  return out;
}

// Expects a mono form: the synthesis gives one value per frame, and two channels would read
// neighbouring values as left and right.
std::vector<SoundEntry> GameSoundEntries(const WaveSpec& form) {
  auto wave = [&](uint32_t soundClass) {
    return WaveImage(form, QuantiseSamples(form, SynthesiseSound(soundClass, form.rate)));
  };
  SoundProps near;  // heard from up close: a gun, the typing tick
  near.minDistance = 2000;
  near.maxDistance = 200000;
  SoundProps far;  // heard from afar: the boom, the whoosh
  far.minDistance = 20000;
  far.maxDistance = 2000000;
  std::vector<SoundEntry> entries = {
      {1, wave(1), far, 0u, 85u},
      {2, wave(2), near, 0u, 80u},
      {30, wave(30), near, 0u, 80u},
      {31, wave(31), far, 0u, 90u},
      {32, wave(32), far, 0u, 100u},
      {33, wave(33), near, 0u, 70u},
      {39, wave(39), near, 0u, 90u},
      {40, wave(40), far, 0u, 90u},
      {41, wave(41), far, 0u, 95u},
      {42, wave(42), far, 0u, 100u},
      {43, wave(43), near, 0u, 70u},
      {46, wave(46), near, 0u, 60u},
      {47, wave(47), far, 0u, 90u},
  };
  // Class numbers must not repeat across these lists, as they name the files. The returned list
  // lives until its loop ends, so its entries can be moved out.
  for (SoundEntry& e : JetSoundEntries(form)) entries.push_back(std::move(e));
  for (SoundEntry& e : RotorSoundEntries(form)) entries.push_back(std::move(e));
  for (SoundEntry& e : VehicleSoundEntries(form)) entries.push_back(std::move(e));
  for (SoundEntry& e : BomberSoundEntries(form)) entries.push_back(std::move(e));
  return entries;
}

}  // namespace qorfmt
