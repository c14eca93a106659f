// The CD volume: the first control of the mixer's compact disc line, read
// and written as a fraction; the mixer is open only for one read or write.
#include <algorithm>
#include <vector>

#include "frontend/shell/go_cd.h"

HMIXER goMixer = nullptr;
uint32_t goCDLineId = 0;
uint32_t goCDVolumeControl = 0;

namespace {

constexpr float kScale = 1.0f / 65535.0f;
// The room the line's controls are read into, at the least.
constexpr DWORD kControlRoom = 6;

HMIXEROBJ Object() { return reinterpret_cast<HMIXEROBJ>(goMixer); }

void CloseMixer() {
  if (goMixer) mixerClose(goMixer);
  goMixer = nullptr;
}

int32_t Fail() {
  CloseMixer();
  return 0;
}

}  // namespace

int32_t goMixerOpen() {
  // A mixer a failed read left open goes first.
  CloseMixer();
  if (mixerOpen(&goMixer, 0, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) {
    goMixer = nullptr;
    return 0;
  }
  MIXERLINEA line{};
  line.cbStruct = sizeof line;
  line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
  if (mixerGetLineInfoA(Object(), &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE)) return Fail();
  line = {};
  line.cbStruct = sizeof line;
  line.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
  if (mixerGetLineInfoA(Object(), &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE)) return Fail();
  goCDLineId = line.dwLineID;
  line = {};
  line.cbStruct = sizeof line;
  line.dwLineID = goCDLineId;
  if (mixerGetLineInfoA(Object(), &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_LINEID)) return Fail();
  if (line.cControls == 0) return Fail();
  // Every control of the line is read, into room for all of them: a line with
  // more than the usual few never writes past the room.
  std::vector<MIXERCONTROLA> controls(std::max(kControlRoom, line.cControls));
  MIXERLINECONTROLSA query{};
  query.cbStruct = sizeof query;
  query.dwLineID = goCDLineId;
  query.cControls = line.cControls;
  query.cbmxctrl = sizeof(MIXERCONTROLA);
  query.pamxctrl = controls.data();
  if (mixerGetLineControlsA(Object(), &query, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL)) return Fail();
  goCDVolumeControl = controls[0].dwControlID;
  return 1;
}

int32_t goGetCDVolume(HWND, float* fraction) {
  if (!fraction || !goMixerOpen()) return 0;
  MIXERCONTROLDETAILS_UNSIGNED value{};
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = goCDVolumeControl;
  details.cChannels = 1;
  details.cbDetails = sizeof value;
  details.paDetails = &value;
  if (mixerGetControlDetailsA(Object(), &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE))
    return Fail();
  CloseMixer();
  *fraction = static_cast<float>(value.dwValue) * kScale;
  return 1;
}

int32_t goSetCDVolume(HWND window, float fraction, int32_t play) {
  // Unreadable, the old volume counts as sounding: nothing is restarted.
  float old = 1.0f;
  goGetCDVolume(window, &old);
  if (!(fraction >= 0.0f)) fraction = 0.0f;  // also a fraction that is no number
  fraction = std::min(fraction, 1.0f);
  MIXERCONTROLDETAILS_UNSIGNED value{static_cast<DWORD>(fraction * 65535.0f)};
  if (!goMixerOpen()) return 0;
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = goCDVolumeControl;
  details.cChannels = 1;
  details.cbDetails = sizeof value;
  details.paDetails = &value;
  if (mixerSetControlDetails(Object(), &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE))
    return Fail();
  CloseMixer();
  // Turning the music up from silence starts it again.
  if (play && old <= 0) goCDPlay(window, goCDDevice);
  if (fraction <= 0) goCDStop(window, goCDDevice);
  return 1;
}
