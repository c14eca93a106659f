// The message display: a strip in the cockpit that repeats the newest
// in-flight notification in large upper-case stroke letters, 21 characters
// to a line.
#include <cctype>
#include <cstring>

#include "engine/objects/dvector_maths.h"
#include "engine/player/cockpit/mfd.h"
#include "engine/view/overlay/notify.h"

namespace {

constexpr uint32_t kInitialColour = 0xFFFFC020u;
constexpr size_t kLineLength = 21;
constexpr double kStartX = -1.35, kStartY = 0.4;

}  // namespace

extern "C" {

const StrokeFont messageDisplayFont = {0.08, 0.08, 0.03, 0.064};

void messageDisplayInit_(MessageDisplayRecord* lcd) {
  std::memset(static_cast<void*>(lcd), 0, sizeof *lcd);
  dispInit_(&lcd->context);
  lcd->messageColour = kInitialColour;
}

void messageDisplaySetPlane_(MessageDisplayRecord* lcd, const int32_t* corner, const int32_t* cornerU,
                             const int32_t* cornerV) {
  dVector origin, u, v;
  dVectorFromWorld_(corner, &origin);
  dVectorFromWorld_(cornerU, &u);
  dVectorFromWorld_(cornerV, &v);
  const dVector edgeU{u.x - origin.x, u.y - origin.y, u.z - origin.z};
  const dVector edgeV{v.x - origin.x, v.y - origin.y, v.z - origin.z};
  dispSetPlane_(&lcd->context, &origin, &edgeU, &edgeV, 100.0);
}

int32_t messageDisplayDraw_(CockpitRecord* cockpit, MessageDisplayRecord* lcd, PlayerData*) {
  DisplayContext* c = &lcd->context;
  // As the frame's screen takes the colour: on 8-bit screens the colour word
  // itself would pick an unrelated palette entry.
  pelSurface* screen = cockpit ? cockpit->screenSurface : nullptr;
  dispSetColour_(c, screen ? mfdScreenColour_(screen, lcd->messageColour) : lcd->messageColour);
  dispSetFont_(c, &messageDisplayFont);
  const double step = messageDisplayFont.charHeight + messageDisplayFont.lineSpacing;
  const char* text = p_UserNotify_LatestMessage_();
  if (!text) return 1;
  double y = kStartY;
  // Lines break by count alone: a line keeps 21 characters and the 22nd
  // begins the next, spaces included.
  for (size_t left = strnlen(text, usernotify::ENTRY_BYTES - 1); left > 0;) {
    const size_t n = left > kLineLength ? kLineLength : left;
    char line[kLineLength + 1];
    for (size_t i = 0; i < n; ++i) line[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    line[n] = 0;
    dispText_(c, 0, kStartX, y, line);
    y -= step;
    text += n;
    left -= n;
  }
  return 1;
}

}  // extern "C"
