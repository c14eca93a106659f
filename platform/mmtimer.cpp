/*
 * Runs each timer event on a thread of its own, which sleeps until the event is due and then calls
 * the callback. timeSetEvent records the event in the one Registry, and timeKillEvent takes it
 * out, cancels it and waits for its thread. The registry's mutex guards the maps and settings,
 * while an event's own mutex guards its cancelled flag. Neither is held while a callback runs, so
 * callbacks may call these functions themselves. In manual mode no thread is started and tests
 * fire the events.
 */
#include "platform/mmtimer.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Event {
  UINT id = 0;
  UINT delay = 0;
  bool periodic = false;
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;
  std::mutex mutex;
  std::condition_variable wake;
  bool cancelled = false;
  std::thread thread;
};

// The live events, the threads of events killed from inside their own
// callback (joined by the next call from another thread), and the periods.
struct Registry {
  std::mutex mutex;
  std::map<UINT, std::shared_ptr<Event>> events;
  std::vector<std::thread> retired;
  std::map<UINT, int> periods;
  UINT nextId = 1;
  bool manual = false;

  ~Registry() {
    std::vector<std::shared_ptr<Event>> left;
    {
      std::lock_guard<std::mutex> lock(mutex);
      for (auto& [id, e] : events) left.push_back(e);
      events.clear();
    }
    // All events are cancelled before the first join, so their threads wind down side by side
    // instead of one after another.
    for (auto& e : left) Cancel(*e);
    for (auto& e : left)
      if (e->thread.joinable()) e->thread.join();
    JoinRetired();
  }

  static void Cancel(Event& e) {
    {
      // The flag is set under the event's mutex so that Run cannot miss the wake-up between
      // testing the flag and going to sleep.
      std::lock_guard<std::mutex> lock(e.mutex);
      e.cancelled = true;
    }
    e.wake.notify_all();
  }

  void JoinRetired() {
    std::vector<std::thread> done;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // The threads are moved out first and joined without the lock, because one of them may still
      // be in a callback that needs the registry.
      done.swap(retired);
    }
    for (std::thread& t : done) t.join();
  }
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

void Run(const std::shared_ptr<Event>& e) {
  auto next = Clock::now() + std::chrono::milliseconds(e->delay);
  std::unique_lock<std::mutex> lock(e->mutex);
  for (;;) {
    // Returns true only when cancelled; reaching the due time gives false and goes on to the
    // callback.
    if (e->wake.wait_until(lock, next, [&] { return e->cancelled; })) return;
    lock.unlock();
    e->callback(e->id, 0, e->user, 0, 0);
    lock.lock();
    if (!e->periodic || e->cancelled) return;
    // Counts from the due time rather than from now, so small delays do not add up. Missed ticks
    // are not made up one by one: with a delay of 10 ms and a first callback lasting 35 ms, the
    // next is due at 20 but it is already 45, so it fires at once and the one after is due at 55.
    next += std::chrono::milliseconds(e->delay);
    const auto now = Clock::now();
    if (next < now) next = now;
  }
}

}  // namespace

MMRESULT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  if (!callback || delay < TIMER_MIN_PERIOD || delay > TIMER_MAX_PERIOD || (flags & ~TIME_PERIODIC)) return 0;
  Registry& r = TheRegistry();
  r.JoinRetired();
  auto e = std::make_shared<Event>();
  e->delay = delay;
  e->periodic = flags & TIME_PERIODIC;
  e->callback = callback;
  e->user = user;
  // Held until the event is in the map, so a callback that fires at once and kills its own id
  // waits here and then finds it.
  std::lock_guard<std::mutex> lock(r.mutex);
  e->id = r.nextId++;
  // Skips 0 when the counter wraps, because 0 is the failure result.
  if (r.nextId == 0) r.nextId = 1;
  if (!r.manual) {
    try {
      e->thread = std::thread(Run, e);
    } catch (const std::system_error&) {
      return 0;
    }
  }
  r.events[e->id] = e;
  return e->id;
}

MMRESULT timeKillEvent(UINT id) {
  Registry& r = TheRegistry();
  std::shared_ptr<Event> e;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.events.find(id);
    if (it == r.events.end()) return MMSYSERR_INVALPARAM;
    e = it->second;
    r.events.erase(it);
  }
  Registry::Cancel(*e);
  if (!e->thread.joinable()) return TIMERR_NOERROR;
  // A thread cannot join itself, so a callback that kills its own event hands its thread to the
  // retired list. Moving it out also matters because destroying an Event whose thread is still
  // joinable would end the program.
  if (e->thread.get_id() == std::this_thread::get_id()) {
    std::lock_guard<std::mutex> lock(r.mutex);
    r.retired.push_back(std::move(e->thread));
    return TIMERR_NOERROR;
  }
  // Once this returns, the callback is no longer running, so the caller may free what it uses. The
  // registry lock is not held here, as the callback may need it to finish.
  e->thread.join();
  r.JoinRetired();
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period) {
  if (period < 1 || period > 1000) return TIMERR_NOCANDO;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  ++r.periods[period];
  return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.periods.find(period);
  if (it == r.periods.end()) return TIMERR_NOCANDO;
  // Calls are counted per period: two begins of 5 need two ends of 5, and a third end gives
  // TIMERR_NOCANDO.
  if (--it->second == 0) r.periods.erase(it);
  return TIMERR_NOERROR;
}

namespace plat {

void SetManualTimersForTesting(bool manual) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.manual = manual;
}

bool FireTimerForTesting(UINT id) {
  Registry& r = TheRegistry();
  std::shared_ptr<Event> e;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.events.find(id);
    if (it == r.events.end()) return false;
    e = it->second;
  }
  // Runs on the caller's thread with the lock released, so the callback may kill its own event;
  // the shared pointer keeps the event alive until it returns.
  e->callback(e->id, 0, e->user, 0, 0);
  return true;
}

bool TimerForTesting(UINT id, UINT* delay, bool* periodic) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.events.find(id);
  if (it == r.events.end()) return false;
  if (delay) *delay = it->second->delay;
  if (periodic) *periodic = it->second->periodic;
  return true;
}

int TimerPeriodsForTesting() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  int n = 0;
  for (const auto& [period, count] : r.periods) n += count;
  return n;
}

}  // namespace plat
