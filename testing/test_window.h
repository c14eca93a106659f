// A window for tests: hidden, shown through SDL's dummy driver unless the
// environment chooses another, whose procedure records every message it gets.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "platform/win32_types.h"

namespace qortest {

struct SeenMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class TestWindow {
 public:
  explicit TestWindow(int width = 64, int height = 48, UINT classStyle = 0, DWORD style = 0);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND handle() const { return handle_; }
  // The messages received so far with this code (every message for 0).
  std::vector<SeenMessage> Seen(UINT message = 0) const;
  // Runs inside the window procedure for every message, after recording it.
  std::function<void(const SeenMessage&)> onMessage;

 private:
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Record(const SeenMessage& m);

  HWND handle_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<SeenMessage> seen_;
};

}  // namespace qortest
