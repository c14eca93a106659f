// The sound set-up screen (66): the effects and music volumes, which take
// effect at once, and the 3D sound and sound quality switches, which the
// next flight reads.
#include "engine/sound/sound.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/setup/go_pc_setup.h"
#include "frontend/common/go_program.h"
#include "frontend/common/go_screen_parts.h"
#include "frontend/shell/go_cd.h"
#include "frontend/widgets/go_choices.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_memory.h"

using namespace goparts;

namespace {

// The sliders write the volumes into the pilot, and the command branch scales the value to a
// factor from 0 to 1 and hands it to the sound or CD code. The widget pointers kept here tell the
// branch which slider moved. Creation applies both stored volumes once, so they hold even if the
// screen is not opened.
struct Sound {
  GoScreen* screen;
  GoSetupFrame frame;
  GoSlider *effects, *music;
} s;

// A volume slider between "Low" and "High", placed as the detail slider.
GoSlider* VolumeSlider(GoScreen* sc, const GoStyle* style, int32_t y, int32_t maximum, int32_t* value) {
  const char* high = Text(124);
  const int32_t lowWidth = goTextWidth(Text(176), style->font), highWidth = goTextWidth(high, style->font);
  // Both word widths are taken off the length, so the slider starts 10 pixels after "Low" and ends
  // 10 before "High" whatever the language's text lengths.
  GoSlider* slider = goCreateSlider(sc, 50 + lowWidth, y, 540 - lowWidth - highWidth, 12, style, maximum, value);
  Caption(sc, 40, y, style, 176, kOrange);
  goCreateLabel(sc, 600 - highWidth, y, highWidth, 15, style, high, kOrange, 0);
  return slider;
}

// The effects slider runs from 0 to 100, so a stored 75 becomes 0.75.
void ApplyEffectsVolume() { smSetVolume_(static_cast<float>(goPilot.FXVolume) * 0.01f); }

}  // namespace

int32_t goScreenSoundSetup(HWND window, int32_t message, intptr_t p, intptr_t q) {
  switch (message) {
    case GO_MSG_CREATE: {
      const auto* style = reinterpret_cast<const GoStyle*>(q);
      s = Sound{};
      GoScreen* sc = s.screen = goCreateScreen(GO_SCREEN_SOUND_SETUP, 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT,
                                               reinterpret_cast<GoBackground*>(p), goScreenSoundSetup);
      goCreateSetupFrame(sc, style, 1, &s.frame);
      const int32_t panels[][5] = {
          {28, 148, 584, 124, 8}, {30, 150, 580, 120, 1}, {28, 283, 584, 69, 8}, {30, 285, 580, 65, 1}};
      for (const auto& r : panels) goAddScreenPanel(sc, r[0], r[1], r[2], r[3], r[4]);
      Caption(sc, 40, 160, style, 88, kBright);
      s.effects = VolumeSlider(sc, style, 180, 100, &goPilot.FXVolume);
      Caption(sc, 40, 220, style, 198, kBright);
      // The music range is finer: 2000 steps times 0.0005 give 1.0 at the top, and 500 gives 0.25.
      // A new maximum needs a new factor in both goSetCDVolume calls.
      s.music = VolumeSlider(sc, style, 240, 2000, &goPilot.CDVolume);
      Caption(sc, 40, 295, style, 4, kBright);
      // This toggle and the next have no branch in the command message; a click on them applies
      // nothing here.
      goCreateToggleButton(sc, 40, 314, 14, 14, style, &goPilot.Sound3D);
      Caption(sc, 60, 315, style, 0, kOrange);
      goCreateToggleButton(sc, 260, 314, 14, 14, style, &goPilot.SoundQuality);
      Caption(sc, 280, 315, style, 125, kOrange);
      // The stored volumes count from the start.
      ApplyEffectsVolume();
      // The window handed in can be null, in which case the program's main window is used.
      goSetCDVolume(window ? window : goWindow, static_cast<float>(goPilot.CDVolume) * 0.0005f, 0);
      return 0;
    }
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        GoTo(goReturnScreen);
        return 0;
      }
      if (s.screen) s.screen->focused = s.frame.okay;
      goShowMultiplayerTab(&s.frame);
      return 0;
    case GO_MSG_COMMAND: {
      const auto* w = reinterpret_cast<GoWidget*>(p);
      if (const int32_t target = goSetupTabTarget(s.frame, w)) {
        goSetScreen(target);
        Repaint(window);
      } else if (w && w == s.frame.okay) {
        GoTo(goReturnScreen);
      } else if (w && w == s.effects) {
        ApplyEffectsVolume();
        // Played after the new volume is set, so the click lets the user hear the chosen level.
        goPlaySound(GO_SOUND_TOGGLE);
      } else if (w && w == s.music) {
        goSetCDVolume(window ? window : goWindow, static_cast<float>(goPilot.CDVolume) * 0.0005f, 1);
      }
      return 0;
    }
    default: return 0;
  }
}
