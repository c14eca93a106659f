/*
 * Answers the mixer calls from a few process-wide variables. The line, control and detail calls
 * check the caller's record first, then the mixer object through Known, and then pick a line or
 * control, which the Describe functions write into the caller's memory. A volume stored by
 * mixerSetControlDetails reaches the music through CompactDiscGain. g_mutex guards the open
 * handles and the two test settings; the volume is an atomic instead, so reading the gain takes no
 * lock.
 */
#include "platform/mixer.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/handles.h"

namespace {

// The speakers' line id is 0, so a zeroed record queried by line id finds the speakers.
constexpr DWORD kSpeakersLine = 0x00000000;
constexpr DWORD kCompactDiscLine = 0x00010000;
// Control ids start here and run on without gaps: with three controls they are 1, 2 and 3, where 1
// is the volume and the others are peak meters.
constexpr DWORD kVolumeControl = 1;
constexpr DWORD kFullVolume = 65535;
// The query bits of a flags word; the others say how the mixer is named.
constexpr DWORD kQueryMask = 0xF;

// Not recursive: Known, DescribeCompactDisc and ControlCount each take it, so none of them may be
// called while it is held.
std::mutex g_mutex;
std::set<uintptr_t> g_open;
// Read by mixerOpen alone; the query calls with a null object still answer while it is set.
bool g_noMixer = false;
// At least 1, because the volume control is part of the line whatever a test asks for.
uint32_t g_cdControls = 1;
std::atomic<uint32_t> g_cdVolume{kFullVolume};

// A null object passes without a lookup, so callers can query the device without opening it. Other
// values must be in g_open, which means a closed handle is refused.
bool Known(HMIXEROBJ object) {
  // The device number 0 or an open handle: the one device either way.
  if (!object) return true;
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_open.count(reinterpret_cast<uintptr_t>(object)) != 0;
}

// The size counts the terminator and must be at least 1. strncpy leaves a text that fills the room
// unterminated, hence the explicit last byte: a 16-byte short name holds at most 15 characters.
void Copy(char* to, size_t size, const char* text) {
  std::strncpy(to, text, size - 1);
  to[size - 1] = '\0';
}

void DescribeSpeakers(MIXERLINEA* line) {
  line->dwDestination = 0;
  line->dwSource = 0;
  line->dwLineID = kSpeakersLine;
  line->fdwLine = MIXERLINE_LINEF_ACTIVE;
  line->dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
  line->cChannels = 2;
  line->cConnections = 1;
  line->cControls = 0;
  Copy(line->szShortName, sizeof line->szShortName, "Speakers");
  Copy(line->szName, sizeof line->szName, "Speakers");
}

// The control count is read under the lock, so the caller must not hold g_mutex.
void DescribeCompactDisc(MIXERLINEA* line) {
  line->dwDestination = 0;
  line->dwSource = 0;
  line->dwLineID = kCompactDiscLine;
  line->fdwLine = MIXERLINE_LINEF_ACTIVE | MIXERLINE_LINEF_SOURCE;
  line->dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
  line->cChannels = 1;
  line->cConnections = 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  line->cControls = g_cdControls;
  Copy(line->szShortName, sizeof line->szShortName, "CD Audio");
  Copy(line->szName, sizeof line->szName, "CD Audio Volume");
}

// Control i of the compact disc line: the volume, then peak meters.
void DescribeControl(uint32_t i, MIXERCONTROLA* c) {
  // Clearing first gives zero to the fields that are not set below, such as the flags, and for a
  // meter also the bounds and steps.
  std::memset(c, 0, sizeof *c);
  c->cbStruct = sizeof *c;
  c->dwControlID = kVolumeControl + i;
  if (i == 0) {
    c->dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    c->Bounds.dwMinimum = 0;
    c->Bounds.dwMaximum = kFullVolume;
    // Counts the values from 0 to 65535 inclusive, so it is 65536, one more than the maximum.
    c->Metrics.cSteps = kFullVolume + 1;
    Copy(c->szShortName, sizeof c->szShortName, "Volume");
    Copy(c->szName, sizeof c->szName, "CD Audio Volume");
  } else {
    c->dwControlType = MIXERCONTROL_CONTROLTYPE_PEAKMETER;
    Copy(c->szShortName, sizeof c->szShortName, "Peak");
    Copy(c->szName, sizeof c->szName, "CD Audio Peak");
  }
}

// Returns a copy taken under the lock. A caller that needs the count twice should keep the result,
// as a test may change it between two calls.
uint32_t ControlCount() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_cdControls;
}

}  // namespace

UINT mixerGetNumDevs(void) { return 1; }

MMRESULT mixerOpen(HMIXER* mixer, UINT id, DWORD_PTR callback, DWORD_PTR, DWORD flags) {
  if (!mixer) return MMSYSERR_INVALPARAM;
  *mixer = nullptr;
  // The handle is cleared before this check, so a failed open with a valid pointer leaves null
  // behind rather than an old value.
  if (callback || flags != MIXER_OBJECTF_MIXER) return MMSYSERR_INVALFLAG;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_noMixer) return MMSYSERR_NODRIVER;
  if (id != 0) return MMSYSERR_BADDEVICEID;
  // The handle is only a number kept in g_open, with no object behind it to free.
  const uintptr_t handle = plat::NewHandleValue();
  g_open.insert(handle);
  *mixer = plat::ToHandle<HMIXER>(handle);
  return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER mixer) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // erase returns how many entries it removed, so closing the same handle twice gives
  // MMSYSERR_INVALHANDLE the second time.
  return g_open.erase(plat::HandleValue(mixer)) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT mixerGetLineInfoA(HMIXEROBJ mixer, MIXERLINEA* line, DWORD flags) {
  // A larger cbStruct is accepted, and a smaller one is refused because the Describe functions
  // would write past its end.
  if (!line || line->cbStruct < sizeof(MIXERLINEA)) return MMSYSERR_INVALPARAM;
  if (!Known(mixer)) return MMSYSERR_INVALHANDLE;
  // The query kind sits in the low four bits; the higher bits, which say how the mixer is named,
  // are ignored because Known tells the cases apart by the value itself.
  switch (flags & MIXER_GETLINEINFOF_QUERYMASK) {
    case MIXER_GETLINEINFOF_DESTINATION:
      if (line->dwDestination != 0) return MIXERR_INVALLINE;
      DescribeSpeakers(line);
      return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_SOURCE:
      // One destination with one source, so both indexes must be 0.
      if (line->dwDestination != 0 || line->dwSource != 0) return MIXERR_INVALLINE;
      DescribeCompactDisc(line);
      return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_LINEID:
      if (line->dwLineID == kSpeakersLine) DescribeSpeakers(line);
      else if (line->dwLineID == kCompactDiscLine) DescribeCompactDisc(line);
      else return MIXERR_INVALLINE;
      return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_COMPONENTTYPE:
      if (line->dwComponentType == MIXERLINE_COMPONENTTYPE_DST_SPEAKERS) DescribeSpeakers(line);
      else if (line->dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC) DescribeCompactDisc(line);
      else return MIXERR_INVALLINE;
      return MMSYSERR_NOERROR;
    default:
      return MMSYSERR_INVALFLAG;
  }
}

MMRESULT mixerGetLineControlsA(HMIXEROBJ mixer, MIXERLINECONTROLSA* controls, DWORD flags) {
  if (!controls || controls->cbStruct < sizeof(MIXERLINECONTROLSA) || !controls->pamxctrl ||
      controls->cbmxctrl < sizeof(MIXERCONTROLA))
    return MMSYSERR_INVALPARAM;
  if (!Known(mixer)) return MMSYSERR_INVALHANDLE;
  // Read once, so the check of the caller's room and the loop that fills it agree even if the
  // setting changes in between.
  const uint32_t count = ControlCount();
  auto* out = controls->pamxctrl;
  // Steps by the caller's record size, not by sizeof(MIXERCONTROLA). If cbmxctrl is 8 bytes larger
  // than the record, each entry starts 8 bytes further on and the extra bytes stay untouched.
  const auto at = [&](uint32_t i) {
    return reinterpret_cast<MIXERCONTROLA*>(reinterpret_cast<uint8_t*>(out) + size_t{i} * controls->cbmxctrl);
  };
  switch (flags & MIXER_GETLINECONTROLSF_QUERYMASK) {
    case MIXER_GETLINECONTROLSF_ALL:
      if (controls->dwLineID == kSpeakersLine) return MIXERR_INVALCONTROL;  // the speakers have none
      if (controls->dwLineID != kCompactDiscLine) return MIXERR_INVALLINE;
      // The room given must be exactly the line's count: never more is written.
      if (controls->cControls != count) return MMSYSERR_INVALPARAM;
      for (uint32_t i = 0; i < count; ++i) DescribeControl(i, at(i));
      return MMSYSERR_NOERROR;
    case MIXER_GETLINECONTROLSF_ONEBYID:
      if (controls->cControls != 1) return MMSYSERR_INVALPARAM;
      // With three controls the ids 1 to 3 pass and become indexes 0 to 2; 0 and 4 are refused.
      // Since the id is checked first, the subtraction below cannot wrap.
      if (controls->dwControlID < kVolumeControl || controls->dwControlID >= kVolumeControl + count)
        return MIXERR_INVALCONTROL;
      DescribeControl(controls->dwControlID - kVolumeControl, out);
      // A lookup by id needs no line from the caller, so the line that owns the control is
      // reported back.
      controls->dwLineID = kCompactDiscLine;
      return MMSYSERR_NOERROR;
    case MIXER_GETLINECONTROLSF_ONEBYTYPE:
      if (controls->cControls != 1) return MMSYSERR_INVALPARAM;
      if (controls->dwLineID != kCompactDiscLine) return MIXERR_INVALLINE;
      // The type shares its storage with the control id in the record, so only the query kind says
      // which one is meant. With several meters, the first one is returned.
      if (controls->dwControlType == MIXERCONTROL_CONTROLTYPE_VOLUME) DescribeControl(0, out);
      else if (controls->dwControlType == MIXERCONTROL_CONTROLTYPE_PEAKMETER && count > 1) DescribeControl(1, out);
      else return MIXERR_INVALCONTROL;
      return MMSYSERR_NOERROR;
    default:
      return MMSYSERR_INVALFLAG;
  }
}

MMRESULT mixerGetControlDetailsA(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags) {
  if (!details || details->cbStruct < sizeof(MIXERCONTROLDETAILS) || !details->paDetails) return MMSYSERR_INVALPARAM;
  if (!Known(mixer)) return MMSYSERR_INVALHANDLE;
  if ((flags & kQueryMask) != MIXER_GETCONTROLDETAILSF_VALUE) return MMSYSERR_INVALFLAG;
  if (details->cbDetails < sizeof(MIXERCONTROLDETAILS_UNSIGNED) || details->cChannels < 1 ||
      details->cChannels > 2 || details->cMultipleItems != 0)
    return MMSYSERR_INVALPARAM;
  if (details->dwControlID < kVolumeControl || details->dwControlID >= kVolumeControl + ControlCount())
    return MIXERR_INVALCONTROL;
  // Loaded once, so two channels get the same value even while another thread sets the volume.
  // Meters read as 0.
  const DWORD value = details->dwControlID == kVolumeControl ? g_cdVolume.load() : 0;
  // Entries lie cbDetails apart, which may be more than the size of one value.
  for (DWORD c = 0; c < details->cChannels; ++c)
    reinterpret_cast<MIXERCONTROLDETAILS_UNSIGNED*>(static_cast<uint8_t*>(details->paDetails) +
                                                    size_t{c} * details->cbDetails)
        ->dwValue = value;
  return MMSYSERR_NOERROR;
}

MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags) {
  if (!details || details->cbStruct < sizeof(MIXERCONTROLDETAILS) || !details->paDetails) return MMSYSERR_INVALPARAM;
  if (!Known(mixer)) return MMSYSERR_INVALHANDLE;
  if ((flags & kQueryMask) != MIXER_SETCONTROLDETAILSF_VALUE) return MMSYSERR_INVALFLAG;
  if (details->cbDetails < sizeof(MIXERCONTROLDETAILS_UNSIGNED) || details->cChannels < 1 ||
      details->cChannels > 2 || details->cMultipleItems != 0)
    return MMSYSERR_INVALPARAM;
  if (details->dwControlID != kVolumeControl) {
    // Tells a meter from an id that does not exist: with two controls, id 2 gives
    // MMSYSERR_INVALPARAM and id 3 gives MIXERR_INVALCONTROL.
    const bool exists = details->dwControlID > kVolumeControl && details->dwControlID < kVolumeControl + ControlCount();
    return exists ? MMSYSERR_INVALPARAM : MIXERR_INVALCONTROL;  // a meter is read only
  }
  const DWORD value = static_cast<const MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails)->dwValue;
  // Checked before the store, so a refused value leaves the old volume in force and the gain
  // cannot exceed 1.
  if (value > kFullVolume) return MIXERR_INVALVALUE;
  g_cdVolume.store(value);
  return MMSYSERR_NOERROR;
}

namespace plat {

// The division is done in float: 65535 gives 1.0, 0 gives 0.0 and 32768 about 0.5.
float CompactDiscGain() { return static_cast<float>(g_cdVolume.load()) / kFullVolume; }

void SetNoMixerForTesting(bool none) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_noMixer = none;
}

void SetCompactDiscControlsForTesting(uint32_t count) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_cdControls = count ? count : 1;
}

// Handles still held by a caller become unknown here, so later calls with them fail.
void ResetMixerForTesting() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_open.clear();
  g_noMixer = false;
  g_cdControls = 1;
  g_cdVolume.store(kFullVolume);
}

int OpenMixersForTesting() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<int>(g_open.size());
}

}  // namespace plat
