// CD music: the "cdaudio" device opened by type with positions in tracks,
// one track played at a time and played again from its completion notice.
#include "frontend/shell/go_cd.h"

#include "platform/mci.h"

uint32_t goCDDevice = 0;
uint8_t goCDTrack = 2;

namespace {

constexpr int32_t kFirstTrack = 2;
constexpr int32_t kLastTrack = 11;

MCI_GENERIC_PARMS Notice(HWND window) { return MCI_GENERIC_PARMS{reinterpret_cast<DWORD_PTR>(window)}; }

}  // namespace

int32_t goCDOpen(HWND window) {
  MCI_OPEN_PARMSA open{};
  open.dwCallback = reinterpret_cast<DWORD_PTR>(window);
  open.lpstrDeviceType = "cdaudio";
  if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open))) return 0;
  MCI_SET_PARMS set{};
  set.dwTimeFormat = MCI_FORMAT_TMSF;
  if (mciSendCommandA(open.wDeviceID, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set))) {
    mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, 0);
    return 0;
  }
  return static_cast<int32_t>(open.wDeviceID);
}

int32_t goCDPlay(HWND window, uint32_t device) {
  // Unreadable, the volume is left to the device: the music plays.
  float volume = 1.0f;
  if (goGetCDVolume(window, &volume) && volume <= 0) return goCDStop(window, device);
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(window);
  play.dwFrom = MCI_MAKE_TMSF(goCDTrack, 0, 0, 0);
  DWORD flags = MCI_FROM | MCI_NOTIFY;
  // The last track has no next one to end at: it plays to the end of the disc.
  if (goCDTrack != kLastTrack) {
    play.dwTo = MCI_MAKE_TMSF(static_cast<BYTE>(goCDTrack + 1), 0, 0, 0);
    flags |= MCI_TO;
  }
  return mciSendCommandA(device, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play)) ? 0 : 1;
}

int32_t goCDStop(HWND window, uint32_t device) {
  MCI_GENERIC_PARMS notice = Notice(window);
  if (mciSendCommandA(device, MCI_STOP, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&notice))) {
    goCDClose(window, device);
    return 0;
  }
  return 1;
}

int32_t goCDFadeOut(HWND window, uint32_t device, int32_t play) {
  float volume = 0;
  const bool known = goGetCDVolume(window, &volume) != 0;
  // Down in steps of 0.0005 without a pause: about 2000 writes from full.
  if (known) {
    float level = volume;
    do {
      goSetCDVolume(window, level, 0);
      level -= 0.0005f;
    } while (level >= 0);
  }
  MCI_GENERIC_PARMS notice = Notice(window);
  if (mciSendCommandA(device, MCI_STOP, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&notice))) {
    goCDClose(window, device);
    if (known) goSetCDVolume(window, volume, 0);
    return 0;
  }
  if (known) goSetCDVolume(window, volume, play);
  return 1;
}

int32_t goCDClose(HWND window, uint32_t device) {
  MCI_GENERIC_PARMS notice = Notice(window);
  if (mciSendCommandA(device, MCI_CLOSE, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&notice))) {
    mciSendCommandA(device, MCI_CLOSE, 0, 0);
    return 0;
  }
  return 1;
}

int32_t goSetCDTrack(HWND, int32_t track) {
  if (track < kFirstTrack || track > kLastTrack) return 0;
  goCDTrack = static_cast<uint8_t>(track);
  return 1;
}

int32_t goCDNotify(HWND window, WPARAM code, LPARAM) {
  if (code == MCI_NOTIFY_SUCCESSFUL) goCDPlay(window, goCDDevice);
  return 1;
}
