// The notification sound: a duplicate of the typing-tick sound class with its
// 3D processing off, panned to the left. Without a sound device the
// notifications are shown silently.
#include "engine/sound/sound.h"
#include "engine/view/overlay/overlay_neighbours.h"
#include "platform/dsound.h"

namespace {

constexpr uint8_t kTypingTickClass = 46;
constexpr LONG kNotifyPan = -1500;

IDirectSoundBuffer* g_buffer;
IDirectSound3DBuffer* g_buffer3D;

}  // namespace

namespace notifysound {

void Create() {
  if (!smDevice) return;
  Release();
  g_buffer = smDuplicateClassBuffer_(kTypingTickClass);
  if (!g_buffer) return;
  g_buffer3D = smSet3DClassParameters_(kTypingTickClass, g_buffer);
  if (g_buffer3D) g_buffer3D->SetMode(DS3DMODE_DISABLE, DS3D_IMMEDIATE);
  g_buffer->SetPan(kNotifyPan);
}

void Play() {
  if (smDevice && g_buffer) g_buffer->Play(0, 0, 0);
}

void Release() {
  if (g_buffer3D) g_buffer3D->Release();
  if (g_buffer) g_buffer->Release();
  g_buffer3D = nullptr;
  g_buffer = nullptr;
}

}  // namespace notifysound
