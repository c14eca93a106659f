// Stand-in for the sound manager's listener, volume, window and per-frame
// update until the sound manager lands: the calls are recorded.
#include "engine/view/game_view.h"

extern "C" {

void smAttachMike_(Camera* camera) { viewNeighbourCalls.listener = camera; }

void smSetVolume_(float volume) { viewNeighbourCalls.masterVolume = volume; }

int32_t smSelectWindow_(HWND window) {
  ++viewNeighbourCalls.selectedWindows;
  return 1;
}

int32_t smProcess3D_(int32_t on) {
  viewNeighbourCalls.process3D = on;
  return 1;
}

void smUpdateSounds_(void) { NoteViewCall(viewNeighbourCalls.events, "sounds"); }

}  // extern "C"
