/*
 * Gives each thread its own queue of posted messages, timers, sent messages and tasks, all guarded
 * by one mutex. Other threads add to a queue, and its owner empties it through PeekMessageA, which
 * runs tasks and sent messages itself and hands the rest back one at a time for DispatchMessageA.
 * SendMessageA to another thread's window blocks until that thread peeks or the message is
 * dropped. Window procedures, tasks and timer callbacks are called with the mutex released,
 * because they may call back into these functions.
 */
#include "platform/messages.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/video.h"
#include "platform/window.h"

namespace {

// Lives on the stack of the waiting sender, with only a pointer in the queue. Once done is set and
// the mutex released the sender may return, so nobody may touch it after that.
struct SentMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result;
  bool done;
};

struct Timer {
  HWND window;
  UINT_PTR id;
  DWORD interval;
  // The tick count at which the timer next fires, compared by difference so that it survives the
  // wrap of the counter.
  DWORD due;
  TIMERPROC proc;
};

struct Queue {
  std::deque<MSG> posted;
  std::vector<Timer> timers;
  std::deque<SentMessage*> sent;
  std::vector<std::function<void()>> tasks;
  // A flag and not a posted message, so that PeekMessageA can hold it back until nothing else
  // matches.
  bool quit = false;
  WPARAM quitCode = 0;
};

std::mutex g_mutex;
std::condition_variable g_sentDone;
std::condition_variable g_posted;
std::map<std::thread::id, Queue> g_queues;

// Call with g_mutex held: the first use by a thread inserts its queue into the shared map.
Queue& OwnQueue() { return g_queues[std::this_thread::get_id()]; }

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return MSG{window, message, wParam, lParam, GetTickCount(), plat::CursorPoint()};
}

bool Matches(const MSG& m, HWND window, UINT first, UINT last) {
  // This value selects messages without a window, while a null window accepts messages for every
  // window.
  if (window == HWND_THREAD_ONLY) {
    if (m.hwnd) return false;
  } else if (window && m.hwnd != window) {
    return false;
  }
  return (first == 0 && last == 0) || (m.message >= first && m.message <= last);
}

// Runs the tasks other threads left for this thread.
void RunTasks() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Taken out in one swap, so the tasks run unlocked and may queue more; those wait for the next
    // call.
    tasks.swap(OwnQueue().tasks);
  }
  for (auto& task : tasks) task();
}

// Runs the messages other threads sent to this thread's windows.
void DeliverSentMessages() {
  for (;;) {
    SentMessage* s;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      Queue& q = OwnQueue();
      if (q.sent.empty()) return;
      s = q.sent.front();
      q.sent.pop_front();
    }
    plat::WindowInfo info;
    LRESULT result =
        plat::LookUpWindow(s->window, &info) ? info.proc(s->window, s->message, s->wParam, s->lParam) : 0;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      s->result = result;
      s->done = true;
    }
    g_sentDone.notify_all();
  }
}

}  // namespace

BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
  if (!message) return FALSE;
  // Everything up to the lock below takes g_mutex for itself or may run foreign code, and the
  // mutex is not recursive.
  if (plat::IsVideoThread()) plat::TranslateInputEvents();
  RunTasks();
  DeliverSentMessages();

  std::lock_guard<std::mutex> lock(g_mutex);
  Queue& q = OwnQueue();
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!Matches(*it, window, first, last)) continue;
    *message = *it;
    if (remove & PM_REMOVE) q.posted.erase(it);
    return TRUE;
  }
  // A timer that is due gives one WM_TIMER and starts its next interval; a
  // late timer does not pile up messages.
  const DWORD now = GetTickCount();
  for (Timer& t : q.timers) {
    // The signed difference works across the wrap of the tick count: due 0xFFFFFFFB and now 5 give
    // 10, so the timer is due.
    if (static_cast<int32_t>(now - t.due) < 0) continue;
    MSG m = MakeMessage(t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc));
    if (!Matches(m, window, first, last)) continue;
    *message = m;
    // Counted from now and not from the missed time: a 100 ms timer due at 1000 but seen at 1350
    // fires next at 1450. A peek without PM_REMOVE leaves it due.
    if (remove & PM_REMOVE) t.due = now + t.interval;
    return TRUE;
  }
  bool quitWanted = (first == 0 && last == 0) || (first <= WM_QUIT && WM_QUIT <= last);
  // Comes last, so posted messages and due timers that match are handed out before the quit. A
  // peek for one window never sees it.
  if (q.quit && !window && quitWanted) {
    *message = MakeMessage(nullptr, WM_QUIT, q.quitCode, 0);
    if (remove & PM_REMOVE) q.quit = false;
    return TRUE;
  }
  return FALSE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A message without a window goes to the calling thread's own queue.
  std::thread::id target = std::this_thread::get_id();
  if (window) {
    plat::WindowInfo info;
    if (!plat::LookUpWindow(window, &info)) return FALSE;
    target = info.owner;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  g_queues[target].posted.push_back(MakeMessage(window, message, wParam, lParam));
  g_posted.notify_all();
  return TRUE;
}

namespace plat {

BOOL PostMouseMove(HWND window, WPARAM keys, LPARAM position) {
  plat::WindowInfo info;
  if (!window || !plat::LookUpWindow(window, &info)) return FALSE;
  std::lock_guard<std::mutex> lock(g_mutex);
  std::deque<MSG>& posted = g_queues[info.owner].posted;
  // Successive moves over one window merge into the newest. Only the last message is compared, so
  // a click between two moves keeps its place. No wake-up is needed, because WaitMessage does not
  // sleep while the queue holds a message.
  if (!posted.empty() && posted.back().hwnd == window && posted.back().message == WM_MOUSEMOVE) {
    posted.back() = MakeMessage(window, WM_MOUSEMOVE, keys, position);
    return TRUE;
  }
  posted.push_back(MakeMessage(window, WM_MOUSEMOVE, keys, position));
  g_posted.notify_all();
  return TRUE;
}

}  // namespace plat

BOOL TranslateMessage(const MSG* message) { return message ? TRUE : FALSE; }

BOOL WaitMessage(void) {
  std::unique_lock<std::mutex> lock(g_mutex);
  Queue& q = OwnQueue();
  if (!q.posted.empty() || q.quit || !q.sent.empty() || !q.tasks.empty()) return TRUE;
  // At most 10 ms, which bounds the delay for a sent message, since SendMessageA does not signal
  // g_posted. A timer with 3 ms left shortens the wait to 3, and one already due makes it 0.
  DWORD wait = 10;
  const DWORD now = GetTickCount();
  for (const Timer& t : q.timers) {
    const int32_t left = static_cast<int32_t>(t.due - now);
    wait = std::min<DWORD>(wait, left > 0 ? static_cast<DWORD>(left) : 0);
  }
  g_posted.wait_for(lock, std::chrono::milliseconds(wait));
  // A timeout returns TRUE as well, so the caller has to peek to learn whether anything came.
  return TRUE;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT interval, TIMERPROC callback) {
  if (!window && !callback) return 0;
  plat::WindowInfo info;
  if (window && !plat::LookUpWindow(window, &info)) return 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  Queue& q = OwnQueue();
  const DWORD due = GetTickCount() + interval;
  // Setting a timer again changes it in place and restarts its interval instead of adding a second
  // one. The timer belongs to the calling thread's queue.
  for (Timer& t : q.timers)
    if (t.window == window && t.id == id) {
      t.interval = interval;
      t.due = due;
      t.proc = callback;
      return id;
    }
  // Timers without a window are numbered apart from window timers' ids, and
  // across threads, so that any thread can kill one by its id.
  static UINT_PTR nextThreadTimer = 0x7FFF0000;
  if (!window) id = ++nextThreadTimer;
  q.timers.push_back(Timer{window, id, interval, due, callback});
  return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto killIn = [&](Queue& q) {
    for (auto it = q.timers.begin(); it != q.timers.end(); ++it)
      if (it->window == window && it->id == id) {
        q.timers.erase(it);
        return true;
      }
    return false;
  };
  if (killIn(OwnQueue())) return TRUE;
  // A window timer is looked for only in the caller's queue; the search through all threads is for
  // timers without a window.
  if (window) return FALSE;
  for (auto& [thread, q] : g_queues)
    if (killIn(q)) return TRUE;
  return FALSE;
}

void PostQuitMessage(int code) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Queue& q = OwnQueue();
  q.quit = true;
  q.quitCode = static_cast<WPARAM>(code);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  plat::WindowInfo info;
  if (!plat::LookUpWindow(window, &info)) return 0;
  // A window of the same thread is called directly, ahead of anything queued. Waiting here would
  // block the only thread that could deliver the message.
  if (info.owner == std::this_thread::get_id()) return info.proc(window, message, wParam, lParam);

  SentMessage s{window, message, wParam, lParam, 0, false};
  std::unique_lock<std::mutex> lock(g_mutex);
  g_queues[info.owner].sent.push_back(&s);
  // The wait releases g_mutex so that the owner can take the message. g_sentDone is shared by all
  // senders, so each one wakes and checks its own done flag.
  g_sentDone.wait(lock, [&] { return s.done; });
  return s.result;
}

LRESULT DispatchMessageA(const MSG* message) {
  // Handled before the window check, because a timer with a callback may have no window.
  if (message && message->message == WM_TIMER && message->lParam) {
    reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
    return 0;
  }
  if (!message || !message->hwnd) return 0;
  plat::WindowInfo info;
  if (!plat::LookUpWindow(message->hwnd, &info)) return 0;
  return info.proc(message->hwnd, message->message, message->wParam, message->lParam);
}

namespace plat {

bool PostTaskToWindowThread(HWND window, std::function<void()> task) {
  WindowInfo info;
  if (!task || !LookUpWindow(window, &info)) return false;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_queues[info.owner].tasks.push_back(std::move(task));
  }
  g_posted.notify_all();
  return true;
}

// Releases the senders still queued for this window with a result of 0. A message already taken
// out of the queue is not found here; DeliverSentMessages finishes it.
void DropSentMessages(HWND window) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& [thread, q] : g_queues) {
      for (auto it = q.sent.begin(); it != q.sent.end();) {
        if ((*it)->window != window) {
          ++it;
          continue;
        }
        (*it)->result = 0;
        (*it)->done = true;
        it = q.sent.erase(it);
      }
    }
  }
  g_sentDone.notify_all();
}

}  // namespace plat
