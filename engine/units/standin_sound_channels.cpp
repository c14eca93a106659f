// Stand-in for the sound manager's channels: a channel remembers its request
// and whether it is sounding; nothing is heard.
#include <deque>

#include "engine/units/unit_neighbours.h"

struct SoundChannel {
  SoundChannelRequest request;
  uint32_t active;
};

namespace {
// Channels live until the program ends, as the stand-in has no frame update
// that would drop them with their owners.
std::deque<SoundChannel> channels;
}  // namespace

extern "C" {

SoundChannel* smCreateSound_(const SoundChannelRequest* request) {
  if (!request || request->soundClass == 0xFF) return nullptr;
  channels.push_back({*request, 0});
  return &channels.back();
}

void smPlaySound_(SoundChannel* channel) {
  if (channel) channel->active = 1;
}

void smStopSound_(SoundChannel* channel) {
  if (channel) channel->active = 0;
}

uint32_t smIsSoundPlaying_(SoundChannel* channel) { return channel ? channel->active : 0; }

}  // extern "C"
