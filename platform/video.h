// The connection to the display: SDL's video system, started on first use by
// the thread that creates the first window.
//
// The drivers that show something are tried unless SDL_VIDEODRIVER names one.
// With SDL's dummy video driver (SDL_VIDEODRIVER=dummy) everything runs and
// nothing is shown: windows, messages, palettes and pixel output all work, only
// the final presentation on a screen is skipped. Tests and CI run that way.
#pragma once

#include <string>

namespace plat {

// Starts the video system once; false when no display is available.
bool StartVideo();
// Why StartVideo failed ("" when it did not).
std::string VideoError();
// True when the video system runs on a driver that shows nothing (dummy).
bool IsHeadless();
// True on the thread that started the video system: only it may read SDL's
// event queue and present windows.
bool IsVideoThread();

}  // namespace plat
