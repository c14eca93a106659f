/*
 * Creates a window whose procedure finds the TestWindow for each message, records it there and
 * then passes it to the default procedure. A map from handle to object, guarded by g_mutex, does
 * the routing; each object guards its own message list with a second mutex.
 */
#include "testing/test_window.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <string>

#include "platform/messages.h"
#include "platform/video.h"
#include "platform/window.h"

namespace qortest {

namespace {

std::mutex g_mutex;
std::map<HWND, TestWindow*> g_windows;
TestWindow* g_creating = nullptr;  // receives the messages of CreateWindowExA

}  // namespace

TestWindow::TestWindow(int width, int height, UINT classStyle, DWORD style) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  // The style is part of the name, so style 3 registers "qortest3" and windows of different styles
  // do not share a class.
  std::string name = "qortest" + std::to_string(classStyle);
  WNDCLASSA wc{};
  wc.style = classStyle;
  wc.lpfnWndProc = &TestWindow::Procedure;
  wc.lpszClassName = name.c_str();
  RegisterClassA(&wc);  // a second registration of the same class fails harmlessly
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Messages sent during creation arrive before the handle is in the map; the procedure falls
    // back to this pointer for them.
    g_creating = this;
  }
  handle_ = CreateWindowExA(0, name.c_str(), "test", style, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
  std::lock_guard<std::mutex> lock(g_mutex);
  g_creating = nullptr;
  if (handle_) g_windows[handle_] = this;
  else ADD_FAILURE() << "no test window: " << plat::VideoError();
}

TestWindow::~TestWindow() {
  // Destroyed while still in the map, so that its last messages are recorded, and without g_mutex
  // held, because the procedure locks it.
  if (handle_) DestroyWindow(handle_);
  std::lock_guard<std::mutex> lock(g_mutex);
  g_windows.erase(handle_);
}

std::vector<SeenMessage> TestWindow::Seen(UINT message) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<SeenMessage> out;
  for (const SeenMessage& m : seen_)
    if (message == 0 || m.message == message) out.push_back(m);
  return out;
}

void TestWindow::Record(const SeenMessage& m) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(m);
  }
  // Called after the lock is released, so the callback may itself call Seen.
  if (onMessage) onMessage(m);
}

LRESULT TestWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TestWindow* self;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_windows.find(window);
    self = it != g_windows.end() ? it->second : g_creating;
  }
  if (self) self->Record(SeenMessage{window, message, wParam, lParam});
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace qortest
