// Stand-in for the engine's interface sound: nothing is played; the names
// asked for are kept so that tests can see which sounds the toolkit plays.
#include "frontend/shell/go_neighbours.h"
#include "frontend/shell/standin_sounds.h"

std::vector<std::string> standinInterfaceSounds;

extern "C" void smPlayInterfaceSoundFromMoxDLL_(pelDataFileRecord*, const char* name) {
  if (name && *name) standinInterfaceSounds.emplace_back(name);
}

extern "C" IDirectSoundBuffer* scLoadSoundFromMoxDLL_(pelDataFileRecord*, const char*) { return nullptr; }
