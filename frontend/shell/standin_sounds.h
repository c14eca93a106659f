// The interface sounds the stand-in was asked to play, oldest first. Goes
// with the stand-in when the engine's sound manager lands.
#pragma once

#include <string>
#include <vector>

extern std::vector<std::string> standinInterfaceSounds;
