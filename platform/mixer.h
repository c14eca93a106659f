// The audio mixer: one mixer device whose one destination, the speakers,
// has one source line, the compact disc, whose one control is its volume
// (0 to 65535, one channel for both sides). The volume scales the music of
// the "cdaudio" device (mci.h) and nothing else; it is process-wide and
// starts full.
//
// Lines and controls are described by the records below and found by
// destination and source index, by line id or by component type; a line's
// controls are read all at once (into room for exactly as many as the line
// has), by control id or by control type.
#pragma once

#include <cstdint>

#include "platform/mmsystem.h"
#include "platform/win32_types.h"

struct HMIXER__;
using HMIXER = HMIXER__*;
using HMIXEROBJ = void*;

constexpr MMRESULT MIXERR_INVALLINE = 1024;
constexpr MMRESULT MIXERR_INVALCONTROL = 1025;
constexpr MMRESULT MIXERR_INVALVALUE = 1026;

// How the mixer object is named: by device number or by an open handle.
constexpr DWORD MIXER_OBJECTF_MIXER = 0x00000000;
constexpr DWORD MIXER_OBJECTF_HMIXER = 0x80000000;

constexpr DWORD MIXER_GETLINEINFOF_DESTINATION = 0;
constexpr DWORD MIXER_GETLINEINFOF_SOURCE = 1;
constexpr DWORD MIXER_GETLINEINFOF_LINEID = 2;
constexpr DWORD MIXER_GETLINEINFOF_COMPONENTTYPE = 3;
constexpr DWORD MIXER_GETLINEINFOF_QUERYMASK = 0xF;

constexpr DWORD MIXER_GETLINECONTROLSF_ALL = 0;
constexpr DWORD MIXER_GETLINECONTROLSF_ONEBYID = 1;
constexpr DWORD MIXER_GETLINECONTROLSF_ONEBYTYPE = 2;
constexpr DWORD MIXER_GETLINECONTROLSF_QUERYMASK = 0xF;

constexpr DWORD MIXER_GETCONTROLDETAILSF_VALUE = 0;
constexpr DWORD MIXER_SETCONTROLDETAILSF_VALUE = 0;

constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_SPEAKERS = 0x4;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC = 0x1005;
constexpr DWORD MIXERLINE_LINEF_ACTIVE = 0x1;
constexpr DWORD MIXERLINE_LINEF_SOURCE = 0x80000000;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_VOLUME = 0x50030001;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_PEAKMETER = 0x10020001;

constexpr int MIXER_SHORT_NAME_CHARS = 16;
constexpr int MIXER_LONG_NAME_CHARS = 64;

struct MIXERLINEA {
  DWORD cbStruct;
  DWORD dwDestination;
  DWORD dwSource;
  DWORD dwLineID;
  DWORD fdwLine;
  uintptr_t dwUser;
  DWORD dwComponentType;
  DWORD cChannels;
  DWORD cConnections;
  DWORD cControls;
  char szShortName[MIXER_SHORT_NAME_CHARS];
  char szName[MIXER_LONG_NAME_CHARS];
  struct {
    DWORD dwType;
    DWORD dwDeviceID;
    WORD wMid;
    WORD wPid;
    DWORD vDriverVersion;
    char szPname[32];
  } Target;
};

struct MIXERCONTROLA {
  DWORD cbStruct;
  DWORD dwControlID;
  DWORD dwControlType;
  DWORD fdwControl;
  DWORD cMultipleItems;
  char szShortName[MIXER_SHORT_NAME_CHARS];
  char szName[MIXER_LONG_NAME_CHARS];
  union {
    struct {
      LONG lMinimum;
      LONG lMaximum;
    };
    struct {
      DWORD dwMinimum;
      DWORD dwMaximum;
    };
    DWORD dwReserved[6];
  } Bounds;
  union {
    DWORD cSteps;
    DWORD cbCustomData;
    DWORD dwReserved[6];
  } Metrics;
};

struct MIXERLINECONTROLSA {
  DWORD cbStruct;
  DWORD dwLineID;
  union {
    DWORD dwControlID;
    DWORD dwControlType;
  };
  DWORD cControls;  // ALL: exactly the line's count; ONEBY*: 1
  DWORD cbmxctrl;   // sizeof(MIXERCONTROLA)
  MIXERCONTROLA* pamxctrl;
};

struct MIXERCONTROLDETAILS {
  DWORD cbStruct;
  DWORD dwControlID;
  DWORD cChannels;
  union {
    HWND hwndOwner;
    DWORD cMultipleItems;
  };
  DWORD cbDetails;
  void* paDetails;
};

struct MIXERCONTROLDETAILS_UNSIGNED {
  DWORD dwValue;
};

// The number of mixer devices: 1.
PLATFORM_API UINT mixerGetNumDevs(void);
// Callbacks are not offered (0 only). Every open gives a new handle.
PLATFORM_API MMRESULT mixerOpen(HMIXER* mixer, UINT id, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
PLATFORM_API MMRESULT mixerClose(HMIXER mixer);
PLATFORM_API MMRESULT mixerGetLineInfoA(HMIXEROBJ mixer, MIXERLINEA* line, DWORD flags);
PLATFORM_API MMRESULT mixerGetLineControlsA(HMIXEROBJ mixer, MIXERLINECONTROLSA* controls, DWORD flags);
// Values of the volume: one channel of MIXERCONTROLDETAILS_UNSIGNED (two
// channels are answered with the same value, and set both to the first).
PLATFORM_API MMRESULT mixerGetControlDetailsA(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags);
PLATFORM_API MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags);

namespace plat {

// The compact disc's volume as a factor 0..1, for the music's mix.
float CompactDiscGain();

// Tests: opening the mixer fails with MMSYSERR_NODRIVER while set.
void SetNoMixerForTesting(bool none);
// Tests: the compact disc line has this many controls (the volume first,
// peak meters after it); 0 returns to the one volume control.
void SetCompactDiscControlsForTesting(uint32_t count);
// Tests: the volume back to full, no mixer open.
void ResetMixerForTesting();
// The handles open now.
int OpenMixersForTesting();

}  // namespace plat
