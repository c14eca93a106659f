#include "platform/video.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

std::mutex g_mutex;
bool g_started = false;
bool g_headless = false;
std::string g_error;
std::thread::id g_videoThread;

bool ShowsNothing(const char* driver) {
  return std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0 ||
         std::strcmp(driver, "evdev") == 0;
}

// Unless the environment names a driver, only drivers that show something
// are tried: SDL would otherwise fall back to drawing off screen, and a
// program meant to be seen would run unseen.
std::string DriversThatShow() {
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (!driver || ShowsNothing(driver)) continue;
    if (!list.empty()) list += ',';
    list += driver;
  }
  return list;
}

}  // namespace

namespace plat {

bool StartVideo() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_started) return true;
  // Ctrl-C ends the program as usual instead of becoming an SDL quit event
  // that no window message stands for.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (!chosen || !*chosen) {
    std::string drivers = DriversThatShow();
    if (drivers.empty()) {
      g_error = "SDL has no video driver that shows anything";
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    g_error = SDL_GetError();
    return false;
  }
  std::atexit([] { SDL_QuitSubSystem(SDL_INIT_VIDEO); });
  const char* driver = SDL_GetCurrentVideoDriver();
  g_headless = driver && ShowsNothing(driver);
  g_videoThread = std::this_thread::get_id();
  g_error.clear();
  g_started = true;
  return true;
}

std::string VideoError() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_error;
}

bool IsHeadless() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_headless;
}

bool IsVideoThread() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_started && std::this_thread::get_id() == g_videoThread;
}

}  // namespace plat
