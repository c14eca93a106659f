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

}  // namespace

namespace plat {

bool StartVideo() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_started) return true;
  // Ctrl-C ends the program as usual instead of becoming an SDL quit event
  // that no window message stands for.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    g_error = SDL_GetError();
    return false;
  }
  std::atexit([] { SDL_QuitSubSystem(SDL_INIT_VIDEO); });
  const char* driver = SDL_GetCurrentVideoDriver();
  g_headless = driver && std::strcmp(driver, "dummy") == 0;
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
