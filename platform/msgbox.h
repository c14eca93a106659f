// Message boxes. With a display they are SDL message boxes; headless, or when
// a box cannot be shown, the text goes to a sink instead: by default the error
// output, with the first button as the answer. Tests install their own sink.
#pragma once

#include "platform/win32_types.h"

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_TASKMODAL = 0x2000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows the text and returns the id of the button chosen.
PLATFORM_API int MessageBoxA(HWND window, const char* text, const char* caption, UINT type);
// The system's alert sound: there is none here, so the beep is logged (to the
// error output, or to a sink a test sets).
PLATFORM_API BOOL MessageBeep(UINT type);

namespace plat {

// Receives a message box instead of the display; its result is the box's.
using MessageBoxSink = int (*)(const char* text, const char* caption, UINT type);
// A sink set here takes every message box, display or not; null goes back to
// showing them (and to the error output when nothing can be shown).
void SetMessageBoxSink(MessageBoxSink sink);
// Receives every MessageBeep instead of the log; null goes back to the log.
using MessageBeepSink = void (*)(UINT type);
void SetMessageBeepSink(MessageBeepSink sink);

}  // namespace plat
