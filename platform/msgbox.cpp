/*
 * Answers a message box from one of three places, tried in order: an installed sink, the error
 * output when there is no display, and an SDL box. A box that SDL fails to show also falls back to
 * the error output. Beeps go to their own sink or to the error output.
 */
#include "platform/msgbox.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/video.h"

namespace {

// Atomic, so that a sink can be changed while another thread is asking for a box.
std::atomic<plat::MessageBoxSink> g_sink{nullptr};
std::atomic<plat::MessageBeepSink> g_beepSink{nullptr};

struct Button {
  int id;
  const char* label;
};

// The low four bits pick the set, and an unknown one gives a lone OK. Order matters: the first
// button is the Return default and the answer on the error output.
std::vector<Button> ButtonsOf(UINT type) {
  switch (type & 0xF) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

int ToErrorOutput(const char* text, const char* caption, UINT type) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "Error", text ? text : "");
  std::fflush(stderr);
  return ButtonsOf(type).front().id;
}

Uint32 SdlFlags(UINT type) {
  // The icon sits in the second hex digit: MB_YESNO | MB_ICONQUESTION is 0x24, which leaves 0x20
  // and so the information style.
  switch (type & 0xF0) {
    case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}

}  // namespace

int MessageBoxA(HWND window, const char* text, const char* caption, UINT type) {
  if (plat::MessageBoxSink sink = g_sink.load()) return sink(text, caption, type);
  if (!plat::StartVideo() || plat::IsHeadless()) return ToErrorOutput(text, caption, type);

  std::vector<Button> buttons = ButtonsOf(type);
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < buttons.size(); ++i) {
    Uint32 flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
    if (buttons[i].id == IDCANCEL || buttons[i].id == IDNO) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back(SDL_MessageBoxButtonData{flags, buttons[i].id, buttons[i].label});
  }
  SDL_MessageBoxData box{SdlFlags(type), nullptr, caption ? caption : "", text ? text : "",
                         static_cast<int>(data.size()), data.data(), nullptr};
  int chosen = 0;
  if (SDL_ShowMessageBox(&box, &chosen) != 0) return ToErrorOutput(text, caption, type);
  // Button ids run from 1 to 7, so a value not above 0 means no button was pressed.
  if (chosen > 0) return chosen;
  // Closed without a button: the answer Esc would have given.
  for (const Button& b : buttons)
    if (b.id == IDCANCEL || b.id == IDNO) return b.id;
  return buttons.front().id;
}

BOOL MessageBeep(UINT type) {
  if (plat::MessageBeepSink sink = g_beepSink.load()) {
    sink(type);
  } else {
    std::fprintf(stderr, "MessageBeep(0x%X)\n", type);
    std::fflush(stderr);
  }
  return TRUE;
}

namespace plat {

void SetMessageBoxSink(MessageBoxSink sink) { g_sink = sink; }
void SetMessageBeepSink(MessageBeepSink sink) { g_beepSink = sink; }

}  // namespace plat
