// The multimedia timer: periodic or one-shot events whose callback runs on a
// thread of the timer's own, and the timer resolution a program asks for.
//
// Each event has its own thread that sleeps until the next due time on the
// steady clock and then calls the callback. A periodic event keeps its
// schedule; when a callback overruns, the next one follows at once rather
// than a burst catching up. timeKillEvent from another thread waits for a
// callback that is running to return; called from inside the callback it
// returns at once and the thread ends when the callback does.
#pragma once

#include "platform/mmsystem.h"
#include "platform/win32_types.h"

using LPTIMECALLBACK = void (*)(UINT id, UINT message, DWORD_PTR user, DWORD_PTR word1, DWORD_PTR word2);

constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

constexpr UINT TIME_ONESHOT = 0x0;
constexpr UINT TIME_PERIODIC = 0x1;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0;

// The shortest and longest delay and resolution an event takes (ms).
constexpr UINT TIMER_MIN_PERIOD = 1;
constexpr UINT TIMER_MAX_PERIOD = 1000000;

// A new event after `delay` ms (then every `delay` ms when periodic); its id
// (never 0), or 0 when the delay or flags are refused or no thread can be
// started. The resolution is accepted and not needed: the thread wakes on
// time to within the system's scheduling.
PLATFORM_API MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                                   UINT flags);
// Ends the event; MMSYSERR_INVALPARAM for an id that names no live event.
PLATFORM_API MMRESULT timeKillEvent(UINT id);
// Asks for (and gives back) a timer resolution in ms, 1 to 1000; every begin
// is matched by an end of the same period (TIMERR_NOCANDO otherwise).
PLATFORM_API MMRESULT timeBeginPeriod(UINT period);
PLATFORM_API MMRESULT timeEndPeriod(UINT period);

namespace plat {

// Tests: while set, new events start no thread and never fire on their own;
// FireTimerForTesting calls an event's callback on the caller's thread.
void SetManualTimersForTesting(bool manual);
// Calls the callback of a live event once; false when the id names none.
bool FireTimerForTesting(UINT id);
// The delay a live event was made with, and whether it is periodic; false
// when the id names none.
bool TimerForTesting(UINT id, UINT* delay, bool* periodic);
// The resolutions begun and not yet ended, all periods together.
int TimerPeriodsForTesting();

}  // namespace plat
