// What the parts of the 3D layer share: the display drivers with their
// capabilities.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d.h"
#include "platform/ddraw_internal.h"

namespace plat::dd {

struct Driver {
  std::string description;
  std::string name;
  DDCAPS caps{};
  D3DDEVICEDESC hal{};
  D3DDEVICEDESC hel{};
  uint32_t textureMemory = 0;  // a pool of its own; 0: shared with the video memory
  bool gl = false;             // renders through the GL context
};

// The drivers, the primary display's first; empty when none renders in 3D
// and no test gave drivers.
const std::vector<Driver>& Drivers();
// The driver of a display object's identifier; null for the primary display
// when it has no 3D driver.
const Driver* DriverOf(uintptr_t id);

}  // namespace plat::dd
