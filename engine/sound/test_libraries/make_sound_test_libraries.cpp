// Writes the sound libraries of the sound manager's tests: TOLVA1 and TOLVA2
// with small classes that show each rule (a lead, no "VOLUME" or "Prop", a
// cockpit-muted class, an odd-length chunk, a WAVE image without samples, a
// minimum distance of 0, a fly-by class, and the two pool classes). TOLVA2
// differs in class 2, which is 8-bit at 11025 samples per second there.
#include <cstdio>

#include "tools/formats/sound_writer.h"

namespace {

using qorfmt::Bytes;
using qorfmt::SoundEntry;
using qorfmt::SoundProps;
using qorfmt::WaveSpec;

// A ramp of the frames' count, -0.5 to 0.5.
Bytes Ramp(const WaveSpec& form, size_t frames) {
  std::vector<float> v;
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < form.channels; ++c) v.push_back(static_cast<float>(i) / static_cast<float>(frames) - 0.5f);
  return qorfmt::QuantiseSamples(form, v);
}

SoundEntry Entry(uint32_t soundClass, const WaveSpec& form, size_t frames) {
  SoundEntry e;
  e.soundClass = soundClass;
  e.wave = qorfmt::WaveImage(form, Ramp(form, frames));
  return e;
}

std::vector<SoundEntry> Entries(const WaveSpec& gun) {
  const WaveSpec mono16{22050, 16, 1};
  SoundProps near;
  near.minDistance = 1000;
  near.maxDistance = 50000;

  std::vector<SoundEntry> entries;
  SoundEntry lead = Entry(0, mono16, 1000);
  lead.flags = 4;
  lead.volume = 100;
  lead.props = SoundProps{};
  lead.props->minDistance = 100;
  lead.props->maxDistance = 10000;
  entries.push_back(lead);

  entries.push_back(Entry(1, {11025, 8, 2}, 100));  // nothing but the image

  SoundEntry gunEntry = Entry(2, gun, gun.rate / 10);
  gunEntry.props = near;
  gunEntry.volume = 25;
  gunEntry.flags = 0;
  entries.push_back(gunEntry);

  SoundEntry cockpit = Entry(3, mono16, 2205);
  cockpit.props = near;
  cockpit.flags = 1;
  entries.push_back(cockpit);

  SoundEntry odd = Entry(4, mono16, 100);
  odd.wave = qorfmt::WaveImage(mono16, Ramp(mono16, 100), {{"LIST", {'a', 'b', 'c'}}});
  odd.volume = 50;
  entries.push_back(odd);

  SoundEntry lead8 = Entry(5, {11025, 8, 1}, 100);
  lead8.flags = 4;
  entries.push_back(lead8);

  SoundEntry noData;
  noData.soundClass = 6;
  noData.wave = qorfmt::RiffImage({{"fmt ", qorfmt::PcmFormat(mono16)}});
  entries.push_back(noData);

  SoundEntry zeroMin = Entry(7, mono16, 2205);
  zeroMin.props = near;
  zeroMin.props->minDistance = 0;
  zeroMin.volume = 100;
  entries.push_back(zeroMin);

  SoundEntry flyBy = Entry(8, mono16, 2205);
  flyBy.props = near;
  flyBy.flags = 8;
  flyBy.volume = 100;
  entries.push_back(flyBy);

  // The road vehicles' engines (looped by their owners) and the lorry's stop.
  for (uint32_t vehicle : {25u, 26u, 27u, 28u}) {
    SoundEntry e = Entry(vehicle, mono16, 2205);
    e.props = near;
    entries.push_back(e);
  }

  for (uint32_t pool : {32u, 47u}) {
    SoundEntry e = Entry(pool, mono16, 441);
    e.props = near;
    entries.push_back(e);
  }
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sound_test_libraries <folder>\n");
    return 2;
  }
  if (!qorfmt::WriteSoundLibrary(argv[1], "TOLVA1", Entries({22050, 16, 1})) ||
      !qorfmt::WriteSoundLibrary(argv[1], "TOLVA2", Entries({11025, 8, 1})))
    return 1;
  return 0;
}
