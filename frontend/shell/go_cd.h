// CD music and its volume: one track at a time on the "cdaudio" device,
// repeated when it ends, and the compact disc line of the mixer read and
// written as a fraction from 0 to 1, where 0 is silence and stops the music.
// Every call takes the front end's window, which receives the device's
// completion notices (MM_MCINOTIFY, handled by goCDNotify).
#pragma once

#include <cstdint>

#include "platform/mixer.h"
#include "platform/win32_types.h"

// The open device's id, 0 when none is open (callers store what goCDOpen
// gives); after a failed stop it still names the closed device.
extern uint32_t goCDDevice;
// The track to play, 2 to 11.
extern uint8_t goCDTrack;
// The mixer while one read or write has it open, with the compact disc
// line's id and its volume control's id.
extern HMIXER goMixer;
extern uint32_t goCDLineId;
extern uint32_t goCDVolumeControl;

// The device id, or 0.
int32_t goCDOpen(HWND window);
// Plays the current track to its end (track 11 to the end of the disc) with
// a notice; with the volume at 0 stops instead. 1, or 0 when refused.
int32_t goCDPlay(HWND window, uint32_t device);
// Stops with a notice; a failed stop closes the device and gives 0.
int32_t goCDStop(HWND window, uint32_t device);
// Turns the volume down to silence, stops, and puts the volume back (the
// play flag as goSetCDVolume's). 0 when stopping failed.
int32_t goCDFadeOut(HWND window, uint32_t device, int32_t play);
// 0 when closing failed (it is tried once more without a notice).
int32_t goCDClose(HWND window, uint32_t device);
// Takes a track from 2 to 11 (1), else changes nothing (0); does not play.
int32_t goSetCDTrack(HWND window, int32_t track);
// The window procedures' handler of MM_MCINOTIFY: a play that ran to its
// end plays the current track again. Returns 1.
int32_t goCDNotify(HWND window, WPARAM code, LPARAM device);

// Opens the mixer and finds the compact disc line's volume control; 1 with
// the mixer left open, 0 (and closed) on any failure.
int32_t goMixerOpen();
// The volume as a fraction; 0 with the fraction untouched when it cannot be
// read.
int32_t goGetCDVolume(HWND window, float* fraction);
// Sets the volume (clamped to 0..1). With the play flag, music that was
// silent starts again; at 0 it stops. 0 when the mixer cannot be written.
int32_t goSetCDVolume(HWND window, float fraction, int32_t play);
