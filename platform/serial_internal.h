// Inside the serial ports module.
#pragma once

#include <cstdint>

namespace plat {

// Sets a line rate that has no termios constant; false when the device does
// not take it.
bool SetCustomLineRate(int fd, uint32_t rate);

}  // namespace plat
