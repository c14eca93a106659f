/*
 * Checks the message queue calls against real windows and threads: filtering and removal, the
 * place of the quit request, dispatch to the window procedure, posts and sends from other threads,
 * and refusal of stale handles. Each test makes its own TestWindow and reads back through Seen
 * what the window procedure received. The queue belongs to the thread and so is shared by tests
 * run on it, which is why tests that read posted messages empty it with Drain first.
 */
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/window.h"
#include "testing/test_window.h"

namespace {

using qortest::TestWindow;

// Takes every message that is waiting, dispatching those with a window.
std::vector<MSG> Drain() {
  // The quit request ends the loop before dispatch, since it belongs to no window. Messages posted
  // to the thread itself are dispatched too, which does nothing but return 0.
  std::vector<MSG> out;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    out.push_back(m);
    if (m.message == WM_QUIT) break;
    DispatchMessageA(&m);
  }
  return out;
}

TEST(Messages, PeekFiltersByWindowAndRangeAndRemovesOnlyWhenAsked) {
  TestWindow a, b;
  Drain();
  PostMessageA(a.handle(), WM_APP + 1, 1, 0);
  PostMessageA(b.handle(), WM_APP + 2, 2, 0);
  PostMessageA(nullptr, WM_APP + 3, 3, 0);

  MSG m{};
  // The match for b lies behind a's message, so the filter has to skip over a's without taking it.
  // Peeking without removal leaves b's message for the next call, and the third call finds none.
  ASSERT_TRUE(PeekMessageA(&m, b.handle(), 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_APP + 2u);
  ASSERT_TRUE(PeekMessageA(&m, b.handle(), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_FALSE(PeekMessageA(&m, b.handle(), 0, 0, PM_REMOVE));

  ASSERT_TRUE(PeekMessageA(&m, HWND_THREAD_ONLY, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_EQ(m.message, WM_APP + 3u);

  // Only a's WM_APP + 1 is left here. The range from + 2 to + 9 misses it, while WM_APP to + 1
  // finds it, so the last code counts as part of the range.
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_APP + 2, WM_APP + 9, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_APP, WM_APP + 1, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a.handle());
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_APP, WM_APP + 9, PM_REMOVE));
}

TEST(Messages, QuitComesAfterThePostedMessagesAndOnce) {
  TestWindow w;
  Drain();
  // The quit request is made before the post, yet the posted message must come out first. Peeking
  // at WM_QUIT without removal must not use it up.
  PostQuitMessage(7);
  PostMessageA(w.handle(), WM_APP, 0, 0);
  MSG m{};
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_APP);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST(Messages, DispatchCallsTheWindowProcedure) {
  TestWindow w;
  Drain();
  // The game's private messages travel with their words untouched.
  const struct {
    UINT code;
    WPARAM wParam;
    LPARAM lParam;
  } cases[] = {{0x9000, 0, 42},
               {0x9001, 1, -1},
               {0x9002, ~WPARAM{0}, INTPTR_MIN},
               {WM_APP, 13, 0x12345678},
               {WM_APP + 1, 0x80000000u, INTPTR_MAX}};
  // The extreme values would show a parameter cut to 32 bits or widened with the wrong sign on the
  // way through the queue.
  for (const auto& c : cases) PostMessageA(w.handle(), c.code, c.wParam, c.lParam);
  Drain();
  for (const auto& c : cases) {
    auto seen = w.Seen(c.code);
    ASSERT_EQ(seen.size(), 1u) << std::hex << c.code;
    EXPECT_EQ(seen[0].wParam, c.wParam) << std::hex << c.code;
    EXPECT_EQ(seen[0].lParam, c.lParam) << std::hex << c.code;
  }
  MSG noWindow{nullptr, WM_APP, 0, 0, 0, {0, 0}};
  EXPECT_EQ(DispatchMessageA(&noWindow), 0);
}

TEST(Messages, PostsFromOtherThreadsAllArriveInOrderPerThread) {
  TestWindow w;
  Drain();
  // The thread number travels in wParam and the running count in lParam. Messages of different
  // threads may interleave freely, so one counter per thread checks the order: thread 2 must show
  // 0, 1, 2 and so on up to 199.
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) PostMessageA(w.handle(), WM_APP, static_cast<WPARAM>(t), i);
    });
  for (auto& t : threads) t.join();
  Drain();
  auto seen = w.Seen(WM_APP);
  ASSERT_EQ(seen.size(), static_cast<size_t>(kThreads * kEach));
  std::vector<LPARAM> next(kThreads, 0);
  for (const auto& m : seen) EXPECT_EQ(m.lParam, next[m.wParam]++);
}

TEST(Messages, SendFromAnotherThreadRunsOnTheWindowsThread) {
  TestWindow w;
  std::thread::id procThread;
  // Records the thread for WM_APP alone, so the direct send of WM_APP + 1 further down cannot
  // overwrite it.
  w.onMessage = [&](const qortest::SeenMessage& m) {
    if (m.message == WM_APP) procThread = std::this_thread::get_id();
  };
  std::atomic<bool> finished{false};
  LRESULT result = -1;
  std::thread sender([&] {
    result = SendMessageA(w.handle(), WM_APP, 0, 0);
    finished = true;
  });
  // The sender is blocked until this thread peeks, so joining it without this loop would wait
  // forever. The sender writes result before it sets finished, and the join comes before result is
  // read.
  MSG m;
  while (!finished) PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
  sender.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(procThread, std::this_thread::get_id());
  EXPECT_EQ(SendMessageA(w.handle(), WM_APP + 1, 0, 0), 0) << "same thread: a direct call";
  EXPECT_EQ(w.Seen(WM_APP + 1).size(), 1u);
}

TEST(Messages, StaleWindowsAreRefused) {
  HWND gone;
  {
    TestWindow w;
    // The handle value outlives its window, so the calls below get a handle that was once valid.
    gone = w.handle();
    EXPECT_TRUE(IsWindow(gone));
  }
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_FALSE(PostMessageA(gone, WM_APP, 0, 0));
  EXPECT_EQ(SendMessageA(gone, WM_APP, 0, 0), 0);
  EXPECT_FALSE(DestroyWindow(gone));
  RECT r;
  EXPECT_FALSE(GetClientRect(gone, &r));
}

TEST(Messages, CloseDestroysThroughTheDefaultProcedure) {
  TestWindow w;
  RECT r{};
  ASSERT_TRUE(GetClientRect(w.handle(), &r));
  EXPECT_EQ(r.right, 64);
  EXPECT_EQ(r.bottom, 48);
  ASSERT_EQ(w.Seen(WM_CREATE).size(), 1u);
  // The send is a direct call on this thread, so the window is already destroyed when it returns
  // and no Drain is needed.
  SendMessageA(w.handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(w.Seen(WM_DESTROY).size(), 1u);
  EXPECT_FALSE(IsWindow(w.handle()));
}

}  // namespace
