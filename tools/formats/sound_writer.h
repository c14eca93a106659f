// The sound writer: WAVE images (8 or 16 bits, mono or stereo, with extra
// chunks), the 64-byte 3D parameter record of a sound class ("Prop"), and the
// resource description of an outside sound library, whose classes carry a
// "WAV3D" image and optionally "Prop", "SOUND_FLAGS" and "VOLUME" entries.
// Also the deterministic synthesis of the game's sounds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

struct WaveSpec {
  uint32_t rate = 22050;
  uint16_t bits = 16;
  uint16_t channels = 1;
};

// A chunk of a WAVE image: four-character id and data (padded to an even
// length when written).
struct WaveChunk {
  std::string id;
  Bytes data;
};

// "RIFF", "WAVE", a 16-byte PCM "fmt " chunk, the extra chunks, then "data".
Bytes WaveImage(const WaveSpec& form, const Bytes& samples, const std::vector<WaveChunk>& extra = {});
// Any chunks in the order given, after "RIFF" and "WAVE", with the true RIFF
// length; for images the tests take apart.
Bytes RiffImage(const std::vector<WaveChunk>& chunks);
// The 16 bytes of a PCM format chunk.
Bytes PcmFormat(const WaveSpec& form);

// Samples from values in -1..1, per frame and channel (interleaved), in the
// form's width: 8-bit unsigned about 128, 16-bit signed little-endian.
Bytes QuantiseSamples(const WaveSpec& form, const std::vector<float>& values);

// The 3D parameters of a class, written as the 64-byte record.
struct SoundProps {
  float position[3] = {0, 0, 0};
  float velocity[3] = {0, 0, 0};
  uint32_t insideCone = 360;
  uint32_t outsideCone = 360;
  float coneOrientation[3] = {0, 0, 1};
  int32_t outsideVolume = 0;
  float minDistance = 1000;
  float maxDistance = 100000;
  uint32_t mode = 0;
};
Bytes PropRecord(const SoundProps& props);

struct SoundEntry {
  uint32_t soundClass = 0;
  Bytes wave;                      // the "WAV3D" image
  std::optional<SoundProps> props;  // "Prop"
  std::optional<uint32_t> flags;    // "SOUND_FLAGS"
  std::optional<uint32_t> volume;   // "VOLUME"
};

// Writes each entry's image and record beside the description
// "<folder>/<stem>.qrc" that names them; false when a file cannot be written.
bool WriteSoundLibrary(const std::string& folder, const std::string& stem, const std::vector<SoundEntry>& entries);

// The ambient mixer's file: the 18-byte wave format, the sound count, then
// per sound its gap to the next pick (milliseconds), its size and samples.
struct AmbientSound {
  uint32_t gapMs = 1000;
  Bytes samples;
};
Bytes AmbientFile(const WaveSpec& form, const std::vector<AmbientSound>& sounds);
// The game's ambient sounds: a few short bursts of distant radio chatter,
// 16-bit mono at 22050 samples per second.
std::vector<AmbientSound> GameAmbientSounds();

// The game's sounds, synthesised the same on every machine, as sample values
// (mono) at the rate: the gun (class 2), the train's engine (30) and
// whistle (31), the boom (32), the ejection (39),
// the explosions (40 small, 41 medium, 42 large), the missile motor (43), the
// typing tick (46) and the fly-by whoosh (47).
std::vector<float> SynthesiseSound(uint32_t soundClass, uint32_t rate);
// The entries of the game's sound libraries in that format.
std::vector<SoundEntry> GameSoundEntries(const WaveSpec& form);
// The player jet's sounds (classes 3, 5 to 8, 12 to 16, 18 to 23 and 35 to
// 38), mono at the rate, and their library entries.
std::vector<float> SynthesiseJetSound(uint32_t soundClass, uint32_t rate);
std::vector<SoundEntry> JetSoundEntries(const WaveSpec& form);
// The helicopters' rotor sounds (classes 34, 44 and 45), mono at the rate,
// and their library entries.
std::vector<float> SynthesiseRotorSound(uint32_t soundClass, uint32_t rate);
std::vector<SoundEntry> RotorSoundEntries(const WaveSpec& form);
// The road vehicles' classes: guns 0 and 11, engines, stop and turret 25-29.
std::vector<float> SynthesiseVehicleSound(uint32_t soundClass, uint32_t rate);
std::vector<SoundEntry> VehicleSoundEntries(const WaveSpec& form);
// The AI bombers' and transports' engines (class 9 the business jet, 10
// the propellers), looped, and their library entries.
std::vector<float> SynthesiseBomberSound(uint32_t soundClass, uint32_t rate);
std::vector<SoundEntry> BomberSoundEntries(const WaveSpec& form);

}  // namespace qorfmt
