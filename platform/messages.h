// Message queues: one per thread, holding the messages posted to that thread's
// windows (and to the thread itself), the messages other threads send to its
// windows, and its quit request.
//
// PostMessageA may be called from any thread (the network thread posts lobby
// events this way); the message lands in the queue of the thread that owns the
// window. PeekMessageA reads only the calling thread's queue; on the thread
// that runs the display it first turns the pending SDL input events into
// messages (input.h).
#pragma once

#include <functional>

#include "platform/win32_types.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_SYSCOMMAND = 0x0112;
// WM_SYSCOMMAND's wParam when Alt was pressed and released with no other key.
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Filter of PeekMessageA for messages posted to the thread rather than a window.
inline const HWND HWND_THREAD_ONLY = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

// Delivers pending sent messages, then copies the first posted message that
// matches the filter (window: null for all, HWND_THREAD_ONLY for the thread's
// own; first and last 0 for every code) into message, removing it with
// PM_REMOVE. With no posted message left, a quit request gives WM_QUIT.
PLATFORM_API BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
// Queues the message for the window's thread; a null window means the calling
// thread. FALSE for a stale window handle.
PLATFORM_API BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Asks the calling thread's message loop to end with WM_QUIT (wParam = code).
PLATFORM_API void PostQuitMessage(int code);
// Calls the window procedure and returns its result: directly on the window's
// thread, otherwise through that thread's queue, waiting until it has run.
PLATFORM_API LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Characters already arrive as WM_CHAR from the input layer: nothing to do.
PLATFORM_API BOOL TranslateMessage(const MSG* message);
// Waits until a message is posted, a timer is due or 10 ms have passed.
PLATFORM_API BOOL WaitMessage(void);
// A timer procedure: (window, WM_TIMER, timer id, tick count).
using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);
// Starts (or restarts) timer id of the window: WM_TIMER (wParam = id) each
// interval of milliseconds, taken from the queue of the thread that set it
// when nothing else is posted. With a procedure the message carries it in
// lParam and DispatchMessageA calls it instead of the window procedure.
// Without a window the timer belongs to the calling thread and needs a
// procedure: an id that names none of the thread's timers gives a new id,
// which is returned (0 on failure).
PLATFORM_API UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT interval, TIMERPROC callback);
// A timer without a window may be killed from any thread.
PLATFORM_API BOOL KillTimer(HWND window, UINT_PTR id);
// Calls the procedure of the message's window (or a timer's procedure); 0
// for messages without one.
PLATFORM_API LRESULT DispatchMessageA(const MSG* message);

namespace plat {

// The window is gone: threads waiting for it to take a sent message get 0.
void DropSentMessages(HWND window);
// Runs the task on the thread that owns the window, at that thread's next
// PeekMessageA (before its sent messages), without waiting for it; false for
// a stale handle. For work that must stay on the window's thread (showing a
// picture through SDL) asked for by another.
bool PostTaskToWindowThread(HWND window, std::function<void()> task);

// Posts WM_MOUSEMOVE as the system does: a move still waiting at the end of
// the window's queue takes the new position instead of a second message.
BOOL PostMouseMove(HWND window, WPARAM keys, LPARAM position);

}  // namespace plat
