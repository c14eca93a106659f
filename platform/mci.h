// The Media Control Interface, as far as the game's music needs it: the
// device type "cdaudio", whose disc is the track files MUSIC\TRACK02.WAV,
// MUSIC\TRACK03.WAV ... in the current folder (track 1 is the disc's data
// track and has no sound). The disc ends at the first track number without a
// readable file; without MUSIC\TRACK02.WAV there is no disc and opening the
// device fails.
//
// One drive: the device opens by type name, takes positions in tracks,
// minutes, seconds and frames (75 a second), plays from one position to
// another or to the end of the disc, stops (keeping its position) and closes.
// The music streams through the sound layer's mixer into the sound output
// (dsound.h), scaled by the mixer's compact disc volume (mixer.h) and not by
// the effects' master volume; it is heard, and moves on, only while a sound
// device lives.
//
// Notices: a play, stop or close given MCI_NOTIFY posts MM_MCINOTIFY to the
// window in dwCallback, wParam the code and lParam the device id. A play's
// notice goes when the play reaches its end point (MCI_NOTIFY_SUCCESSFUL,
// posted from the audio thread) or when a later play, a stop or the close cuts
// it short (MCI_NOTIFY_ABORTED). A stop or close reports itself with
// MCI_NOTIFY_ABORTED: on this device code 1 always means that a play ran to
// its end, so a window that plays again on code 1 never restarts music it has
// just stopped. Open and set post no notice.
#pragma once

#include "platform/mmsystem.h"
#include "platform/win32_types.h"

using MCIDEVICEID = UINT;
using MCIERROR = DWORD;

constexpr UINT MM_MCINOTIFY = 0x3B9;

constexpr UINT MCI_OPEN = 0x0803;
constexpr UINT MCI_CLOSE = 0x0804;
constexpr UINT MCI_PLAY = 0x0806;
constexpr UINT MCI_STOP = 0x0808;
constexpr UINT MCI_SET = 0x080D;

constexpr DWORD MCI_NOTIFY = 0x00000001;
constexpr DWORD MCI_WAIT = 0x00000002;
constexpr DWORD MCI_FROM = 0x00000004;
constexpr DWORD MCI_TO = 0x00000008;
constexpr DWORD MCI_OPEN_SHAREABLE = 0x00000100;
constexpr DWORD MCI_OPEN_ELEMENT = 0x00000200;
constexpr DWORD MCI_OPEN_TYPE_ID = 0x00001000;
constexpr DWORD MCI_OPEN_TYPE = 0x00002000;
constexpr DWORD MCI_SET_TIME_FORMAT = 0x00000400;

constexpr DWORD MCI_FORMAT_TMSF = 10;

constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr WPARAM MCI_NOTIFY_ABORTED = 0x0004;
constexpr WPARAM MCI_NOTIFY_FAILURE = 0x0008;

constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = 263;
constexpr MCIERROR MCIERR_DEVICE_OPEN = 265;
constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = 274;
constexpr MCIERROR MCIERR_DEVICE_NOT_READY = 276;
constexpr MCIERROR MCIERR_OUTOFRANGE = 282;
constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = 284;
constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = 293;
constexpr MCIERROR MCIERR_NULL_PARAMETER_BLOCK = 297;

// A position in tracks, minutes, seconds and frames.
constexpr DWORD MCI_MAKE_TMSF(BYTE track, BYTE minute, BYTE second, BYTE frame) {
  return DWORD{track} | DWORD{minute} << 8 | DWORD{second} << 16 | DWORD{frame} << 24;
}
constexpr BYTE MCI_TMSF_TRACK(DWORD p) { return static_cast<BYTE>(p); }
constexpr BYTE MCI_TMSF_MINUTE(DWORD p) { return static_cast<BYTE>(p >> 8); }
constexpr BYTE MCI_TMSF_SECOND(DWORD p) { return static_cast<BYTE>(p >> 16); }
constexpr BYTE MCI_TMSF_FRAME(DWORD p) { return static_cast<BYTE>(p >> 24); }

struct MCI_GENERIC_PARMS {
  DWORD_PTR dwCallback;  // the window that takes the notice
};

struct MCI_OPEN_PARMSA {
  DWORD_PTR dwCallback;
  MCIDEVICEID wDeviceID;  // out
  const char* lpstrDeviceType;
  const char* lpstrElementName;
  const char* lpstrAlias;
};

struct MCI_SET_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwTimeFormat;
  DWORD dwAudio;
};

struct MCI_PLAY_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwFrom;
  DWORD dwTo;
};

// Carries out one command on a device (MCI_OPEN: device 0, the new id in
// wDeviceID); 0 on success, else an MCIERR_ code. MCI_OPEN takes the type
// name "cdaudio" with MCI_OPEN_TYPE and nothing else; MCI_SET only the time
// format TMSF (already the device's); MCI_PLAY without MCI_FROM plays from
// where the last play stopped, without MCI_TO to the end of the disc, and
// does not take MCI_WAIT.
PLATFORM_API MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters);
