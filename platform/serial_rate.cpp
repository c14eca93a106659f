// Custom line rates through termios2, in a file of its own: the kernel's
// termios2 header cannot share a file with the C library's termios.
#include "platform/serial_internal.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace plat {

bool SetCustomLineRate(int fd, uint32_t rate) {
  struct termios2 t;
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t.c_ispeed = rate;
  t.c_ospeed = rate;
  if (ioctl(fd, TCSETS2, &t) != 0) return false;
  // A device that can only come near the rate reports the rate it took; more
  // than 3 % away is a rate it cannot run.
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  const uint32_t got = t.c_ospeed;
  const uint32_t diff = got > rate ? got - rate : rate - got;
  return diff * 100 <= rate * 3;
}

}  // namespace plat
