// The commands of the "cdaudio" device.
#include "platform/mci.h"

#include <strings.h>

#include <utility>
#include <vector>

#include "platform/cd_drive.h"

namespace {

using plat::cd::Drive;
using plat::cd::Place;

// A TMSF position as a place on the disc; false outside the disc. The end of
// the last track is a place too (its length as the frame).
bool ToPlace(const Drive& d, DWORD position, Place* place) {
  const uint32_t track = MCI_TMSF_TRACK(position);
  // Tested in this order because the subtraction is unsigned: a track below the first would wrap
  // to a huge index.
  if (track < plat::cd::kFirstAudioTrack || track - plat::cd::kFirstAudioTrack >= d.tracks.size()) return false;
  const uint32_t second = MCI_TMSF_MINUTE(position) * 60u + MCI_TMSF_SECOND(position);
  if (MCI_TMSF_SECOND(position) >= 60 || MCI_TMSF_FRAME(position) >= 75) return false;
  const plat::cd::Track& t = d.tracks[track - plat::cd::kFirstAudioTrack];
  // Disc frames, 75 a second, become sample frames at the track's rate. One second and 15 frames
  // at a rate of 22050 is 90 * 22050 / 75 = 26460. The 64-bit product matters, since 255 minutes
  // at 44100 would overflow 32 bits before the division.
  const uint64_t frame = (uint64_t{second} * 75 + MCI_TMSF_FRAME(position)) * t.rate / 75;
  if (frame > t.Frames()) return false;
  *place = {track - plat::cd::kFirstAudioTrack, frame};
  return true;
}

// Orders places by track first and by frame only within the same track.
bool Before(const Place& a, const Place& b) { return a.track < b.track || (a.track == b.track && a.frame < b.frame); }

MCIERROR CheckOpen(DWORD_PTR flags, const MCI_OPEN_PARMSA* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (!(flags & MCI_OPEN_TYPE) || (flags & (MCI_OPEN_TYPE_ID | MCI_OPEN_ELEMENT))) return MCIERR_FLAGS_NOT_COMPATIBLE;
  if (!p->lpstrDeviceType || ::strcasecmp(p->lpstrDeviceType, "cdaudio") != 0) return MCIERR_INVALID_DEVICE_NAME;
  return 0;
}

MCIERROR Open(Drive& d, std::vector<plat::cd::Track> disc, MCI_OPEN_PARMSA* p) {
  if (d.id) return MCIERR_DEVICE_OPEN;
  if (disc.empty()) return MCIERR_DEVICE_NOT_READY;
  d.tracks = std::move(disc);
  // Id 0 means that the drive is closed, so the counter skips it when it wraps.
  d.id = d.nextId++;
  if (d.nextId == 0) d.nextId = 1;
  d.playing = false;
  d.at = {};
  d.fraction = 0;
  d.notify = nullptr;
  p->wDeviceID = d.id;
  return 0;
}

MCIERROR Play(Drive& d, DWORD_PTR flags, MCI_PLAY_PARMS* p) {
  if ((flags & (MCI_FROM | MCI_TO | MCI_NOTIFY)) && !p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (flags & MCI_WAIT) return MCIERR_UNSUPPORTED_FUNCTION;
  Place from = d.at;
  // One past the last track, which lies after any place ToPlace can give and so stands for the end
  // of the disc.
  Place to{static_cast<uint32_t>(d.tracks.size()), 0};
  if ((flags & MCI_FROM) && !ToPlace(d, p->dwFrom, &from)) return MCIERR_OUTOFRANGE;
  if ((flags & MCI_TO) && !ToPlace(d, p->dwTo, &to)) return MCIERR_OUTOFRANGE;
  // Every check comes before the drive is touched, so a refused play leaves the current music
  // running. Equal places pass, giving a play of no length.
  if (Before(to, from)) return MCIERR_OUTOFRANGE;
  // Must come before d.notify is replaced below, while the drive still holds the earlier play's
  // window.
  if (d.playing) d.Halt(MCI_NOTIFY_ABORTED);
  d.at = from;
  d.fraction = 0;
  d.end = to;
  d.playing = true;
  d.notify = (flags & MCI_NOTIFY) ? reinterpret_cast<HWND>(p->dwCallback) : nullptr;
  return 0;
}

// A stop or close reports itself as aborted music.
void NoticeOf(Drive& d, DWORD_PTR flags, const MCI_GENERIC_PARMS* p) {
  if ((flags & MCI_NOTIFY) && p && p->dwCallback)
    d.due.push_back({reinterpret_cast<HWND>(p->dwCallback), MCI_NOTIFY_ABORTED, d.id});
}

MCIERROR Command(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters) {
  Drive& d = plat::cd::TheDrive();
  if (message == MCI_OPEN) {
    auto* p = reinterpret_cast<MCI_OPEN_PARMSA*>(parameters);
    // Open has its own branch because there is no device id to check yet, and its parameters are
    // checked before the disc is read.
    if (MCIERROR e = CheckOpen(flags, p)) return e;
    // The files are read without the sound layer's lock.
    std::vector<plat::cd::Track> disc = plat::cd::ReadDisc();
    plat::ds::Guard guard(plat::ds::LayerLock());
    return Open(d, std::move(disc), p);
  }
  plat::ds::Guard guard(plat::ds::LayerLock());
  // A closed drive has id 0, so the test for 0 keeps device 0 from matching it.
  if (device == 0 || device != d.id) return MCIERR_INVALID_DEVICE_ID;
  const auto* generic = reinterpret_cast<const MCI_GENERIC_PARMS*>(parameters);
  if ((flags & MCI_NOTIFY) && !generic) return MCIERR_NULL_PARAMETER_BLOCK;
  switch (message) {
    case MCI_SET: {
      const auto* p = reinterpret_cast<const MCI_SET_PARMS*>(parameters);
      if (!(flags & MCI_SET_TIME_FORMAT)) return MCIERR_UNSUPPORTED_FUNCTION;
      if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
      return p->dwTimeFormat == MCI_FORMAT_TMSF ? 0 : MCIERR_BAD_TIME_FORMAT;
    }
    case MCI_PLAY: return Play(d, flags, reinterpret_cast<MCI_PLAY_PARMS*>(parameters));
    case MCI_STOP:
      if (d.playing) d.Halt(MCI_NOTIFY_ABORTED);
      NoticeOf(d, flags, generic);
      return 0;
    case MCI_CLOSE:
      if (d.playing) d.Halt(MCI_NOTIFY_ABORTED);
      NoticeOf(d, flags, generic);
      // Cleared only after the notices are queued, because NoticeOf puts the id into them.
      d.id = 0;
      d.tracks.clear();
      return 0;
    default: return MCIERR_UNRECOGNIZED_COMMAND;
  }
}

}  // namespace

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters) {
  const MCIERROR result = Command(device, message, flags, parameters);
  // Runs after failed commands too, and outside the lock that Command held.
  plat::cd::PostDue();
  return result;
}
