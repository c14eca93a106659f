/*
 * Checks the platform layer through its public calls: named mutexes, memory status, cursors,
 * window words, timers and the registry. Much of what these calls touch is shared by the whole
 * process, so the tests put back what they replace: the memory totals, the window procedure, the
 * registry folder and the environment variables.
 */
#include "platform/system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/messages.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "testing/temp_dir.h"
#include "testing/test_window.h"

namespace {

// Both handles belong to this process, which works as a conflict because each open of the lock
// file locks separately. The last error is read straight after each creation, before another call
// can change it.
TEST(System, NamedMutexIsHeldUntilItsHandleCloses) {
  HANDLE first = CreateMutexA(nullptr, FALSE, "Qor test: mutex");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE second = CreateMutexA(nullptr, FALSE, "Qor test: mutex");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_TRUE(CloseHandle(first));
  EXPECT_FALSE(CloseHandle(first));

  // The lock file is still on disk here; what counts is the lock, which went with the first
  // handle.
  HANDLE again = CreateMutexA(nullptr, FALSE, "Qor test: mutex");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(again);
}

TEST(System, MemoryStatusAndCursorCount) {
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  EXPECT_GT(status.dwTotalPhys, 0u);
  plat::SetMemoryForTesting(100, 5);
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwTotalPhys + status.dwTotalPageFile, 105u);
  // Two zeros end the override, so later readings come from the system again.
  plat::SetMemoryForTesting(0, 0);

  // ShowCursor returns the count after its change, so one is taken off to get the count before.
  // From 0 the calls give 1, 0, -1 and 0, which leaves the count as it was found.
  const int start = ShowCursor(TRUE) - 1;
  EXPECT_EQ(ShowCursor(FALSE), start);
  EXPECT_EQ(ShowCursor(FALSE), start - 1);
  EXPECT_EQ(ShowCursor(TRUE), start);
}

TEST(System, CursorKeepsItsPlanes) {
  uint8_t andPlane[4 * 32], xorPlane[4 * 32];
  // Each XOR byte holds its own index, so the check of x[127] shows that the copy reaches the last
  // of the 128 bytes in its right place.
  for (int i = 0; i < 128; ++i) andPlane[i] = 0xFF, xorPlane[i] = static_cast<uint8_t>(i);
  HCURSOR cursor = CreateCursor(nullptr, 0, 0, 32, 32, andPlane, xorPlane);
  ASSERT_NE(cursor, nullptr);
  int w = 0, h = 0;
  const uint8_t *a = nullptr, *x = nullptr;
  ASSERT_TRUE(plat::CursorPlanes(cursor, &w, &h, &a, &x));
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
  EXPECT_EQ(x[127], 127);
  EXPECT_TRUE(DestroyCursor(cursor));
  EXPECT_FALSE(DestroyCursor(cursor));
  EXPECT_EQ(CreateCursor(nullptr, 0, 0, 12, 32, andPlane, xorPlane), nullptr);  // rows of whole bytes only
}

// The two answers tell whether this procedure ran and which message it got.
LRESULT Counting(HWND, UINT message, WPARAM, LPARAM) { return message == WM_PAINT ? 77 : 5; }

TEST(System, WindowWordsAndTimers) {
  qortest::TestWindow window;
  const LONG_PTR original = GetWindowLongPtrA(window.handle(), GWLP_WNDPROC);
  ASSERT_NE(original, 0);
  EXPECT_EQ(SetWindowLongPtrA(window.handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Counting)), original);
  EXPECT_EQ(SendMessageA(window.handle(), WM_PAINT, 0, 0), 77);
  // The window gets its own procedure back before it goes out of use, so later messages reach the
  // code they were meant for.
  SetWindowLongPtrA(window.handle(), GWLP_WNDPROC, original);
  EXPECT_EQ(SetWindowLongPtrA(window.handle(), GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrA(window.handle(), GWLP_USERDATA), 1234);
  EXPECT_EQ(GetWindowLongPtrA(nullptr, GWLP_WNDPROC), 0);

  MSG m;
  // Empties the queue so that a WM_TIMER seen below comes from the timer set next.
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
  // The id needs more than 16 bits, so a cut to a WORD would show in the result or in wParam.
  ASSERT_EQ(SetTimer(window.handle(), 0x1000000, 5, nullptr), 0x1000000u);
  bool seen = false;
  // Other messages may end a wait, hence the repeated tries; the bound stops the loop if wake-ups
  // bring no timer message.
  for (int i = 0; i < 200 && !seen; ++i) {
    WaitMessage();
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (m.message == WM_TIMER && m.wParam == 0x1000000) seen = true;
  }
  EXPECT_TRUE(seen);
  EXPECT_TRUE(KillTimer(window.handle(), 0x1000000));
  // Ten milliseconds are two periods of the timer, time enough for one still running to post
  // again.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) EXPECT_NE(m.message, WM_TIMER);
}

TEST(Registry, ValuesPersistPerRootAndDamageReadsAsNoValue) {
  qortest::TempDir dir;
  plat::SetRegistryFolderForTesting(dir.path().c_str());
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kro", 0, KEY_QUERY_VALUE, &key), ERROR_FILE_NOT_FOUND);
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kro", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                            nullptr, &key, &disposition),
            0);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // The newline and the quotes test that the stored text keeps such characters; with the closing
  // zero the value has 9 bytes.
  const BYTE name[] = "Bob \n\"x\"";
  ASSERT_EQ(RegSetValueExA(key, "LastPlayerSaved", 0, REG_SZ, name, sizeof name), 0);
  RegCloseKey(key);

  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\KRO", 0, KEY_QUERY_VALUE, &key), 0);
  BYTE small[4];
  DWORD size = sizeof small, type = 0;
  // Four bytes of room are too few for 9, so the call must fail and report the size needed. The
  // changed case of the key and value names must not matter.
  EXPECT_EQ(RegQueryValueExA(key, "lastplayersaved", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof name);
  BYTE buffer[32] = {};
  size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExA(key, "LastPlayerSaved", nullptr, &type, buffer, &size), 0);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), reinterpret_cast<const char*>(name));
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kro", 0, KEY_QUERY_VALUE, &key), ERROR_FILE_NOT_FOUND);

  // A cut line and stray words: the key's value is gone, nothing else breaks.
  std::string text = dir.Read("registry");
  dir.Write("registry", text.substr(0, text.size() - 5) + "\nV zz\ngarbage\n");
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kro", 0, KEY_QUERY_VALUE, &key), 0);
  // The size goes in as the room and comes out as the length, so it is set anew before each query.
  size = sizeof buffer;
  EXPECT_EQ(RegQueryValueExA(key, "LastPlayerSaved", nullptr, &type, buffer, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  plat::SetRegistryFolderForTesting(nullptr);
}

// The settings of a user without a config folder: the folders on the way to
// the settings file are made.
TEST(Registry, SettingsAreSavedWhereNoConfigFolderExistsYet) {
  qortest::TempDir dir;
  const char* oldHome = std::getenv("HOME");
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  // The values are copied because setenv may invalidate what getenv returned; the old pointers
  // serve afterwards just to tell set from unset.
  const std::string home = oldHome ? oldHome : "", config = oldConfig ? oldConfig : "";
  const struct {
    const char* what;
    std::string config;  // empty: XDG_CONFIG_HOME unset
    std::string file;
  } cases[] = {
      {"home without .config", "", dir.path() + "/home/.config/qor/registry"},
      {"config folder two levels down", dir.path() + "/xdg/deeper", dir.path() + "/xdg/deeper/qor/registry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // On the second round the folder exists already, which create_directory accepts without an
    // error.
    std::filesystem::create_directory(dir.path() + "/home");
    setenv("HOME", (dir.path() + "/home").c_str(), 1);
    if (c.config.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", c.config.c_str(), 1);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kro", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              0);
    const BYTE played[1] = {1};
    EXPECT_EQ(RegSetValueExA(key, "AVIPlayed", 0, REG_BINARY, played, 1), 0);
    RegCloseKey(key);
    // The second case passes only if the folder is worked out afresh after the environment
    // changed.
    EXPECT_TRUE(std::filesystem::exists(c.file));
  }
  if (oldHome) setenv("HOME", home.c_str(), 1);
  else unsetenv("HOME");
  if (oldConfig) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
