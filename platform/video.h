// The connection to the display: SDL's video system, started on first use by
// the thread that creates the first window.
//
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
// True when the video system runs on the dummy driver, so nothing is shown.
bool IsHeadless();
// True on the thread that started the video system: only it may read SDL's
// event queue and present windows.
bool IsVideoThread();

}  // namespace plat
