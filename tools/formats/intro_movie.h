// The intro movie "NEW_03.AVI": the game's title, in the front end's block
// letters, flying in over a dusk sky with drifting clouds and settling while
// the sky brightens; 15 frames a second of 160 x 120 pixels at 24 bits, and a
// rising swell with a low drum on a PCM sound track.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/formats/avi_writer.h"

namespace qorfmt {

constexpr uint32_t kIntroWidth = 160;
constexpr uint32_t kIntroHeight = 120;
constexpr uint32_t kIntroFrames = 45;
constexpr uint32_t kIntroRate = 15;

// Frame i of the title animation as top-down 0x00RRGGBB pixels.
std::vector<uint32_t> IntroPicture(uint32_t frame, uint32_t width = kIntroWidth, uint32_t height = kIntroHeight);
// The movie's streams: `frames` frames of the animation at `bits` (8 bits
// through a palette of the sky's and the letters' colours), and its sound,
// long enough for the player's feed ahead of the frames.
AviVideo IntroVideo(uint32_t frames = kIntroFrames, uint16_t bits = 24);
AviAudio IntroAudio(uint32_t frames = kIntroFrames);
// The whole file.
Bytes IntroMovie();

}  // namespace qorfmt
