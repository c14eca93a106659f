/*
 * Offers Win32-style serial port calls over a non-blocking terminal device. OpenComm makes a port
 * from the device's descriptor and an eventfd, both fixed until CloseComm. The mask, time-outs,
 * settings and last reported queue length are shared between threads under the port's mutex. Reads
 * and writes try the device, check their time-outs and poll briefly in a loop, while WaitCommEvent
 * sleeps until new bytes or a Wake. ReadComm, PurgeComm and ClearCommError also move the queue
 * length that WaitCommEvent compares against.
 */
#include "platform/serial.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/serial_internal.h"

struct HCOMM__ {
  int fd;
  int wake;  // eventfd: written when the mask or the time-outs change
  std::mutex mutex;
  DWORD mask = 0;
  COMMTIMEOUTS timeouts{};
  // A wait reports bytes only when the queue is longer than this: with 3 reported, a queue of 5
  // gives an event and a queue of 3 does not.
  DWORD seenInQueue = 0;  // the input queue's length as last reported
  // The settings last accepted by SetCommState, zeros before that; GetCommState answers from here
  // and does not ask the device.
  DCB settings{};
};

namespace {

// Longest wait between two looks at the port's time-outs, so that a change
// of them takes effect promptly.
constexpr int kSliceMs = 10;

// The port's own monotonic clock in milliseconds. Time-outs never run on the
// program's tick count: a test or benchmark that holds that still must not
// hold a read on a silent line forever.
DWORD Now() {
  // Cut to 32 bits, so it wraps after about 49.7 days. Callers must compare by unsigned
  // subtraction, which stays right across the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
  return static_cast<DWORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

DWORD InQueue(HCOMM port) {
  int n = 0;
  // A failed query counts as an empty queue.
  return ioctl(port->fd, FIONREAD, &n) == 0 && n > 0 ? static_cast<DWORD>(n) : 0;
}

// The eventfd stays readable until it is read, so a wake with no thread waiting is kept for the
// next wait, and several wakes merge into one. A write that fails because the counter is full
// loses nothing, as the descriptor is readable already.
void Wake(HCOMM port) {
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t ignored = write(port->wake, &one, sizeof one);
}

// Index 0 to 3 of a name "COM1" to "COM4", with or without "\\.\" in front;
// -1 for anything else.
int PortIndex(const char* name) {
  if (!name) return -1;
  if (std::strncmp(name, "\\\\.\\", 4) == 0) name += 4;
  // The comparisons stop at the first mismatch, so a short name such as "CO" ends at its
  // terminator and nothing is read beyond it.
  if (std::toupper(static_cast<unsigned char>(name[0])) != 'C' ||
      std::toupper(static_cast<unsigned char>(name[1])) != 'O' ||
      std::toupper(static_cast<unsigned char>(name[2])) != 'M')
    return -1;
  // "\\.\com2" gives 1; "COM10" is refused because a '0' follows the 1.
  if (name[3] < '1' || name[3] > '4' || name[4] != '\0') return -1;
  return name[3] - '1';
}

std::string DevicePath(int index) {
  // The variable counts from 1 and the default device from 0: index 1 reads QOR_COM2, else gives
  // /dev/ttyS1. An empty variable counts as unset.
  const std::string variable = "QOR_COM" + std::to_string(index + 1);
  const char* chosen = std::getenv(variable.c_str());
  if (chosen && *chosen) return chosen;
  return "/dev/ttyS" + std::to_string(index);
}

speed_t RateConstant(DWORD rate) {
  switch (rate) {
    case 300: return B300;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    // B0 marks a rate without a constant. It must not reach termios as a speed, where it means
    // hanging up the line.
    default: return B0;
  }
}

// Raises or lowers modem lines; a device without them (a pseudo-terminal)
// counts as done.
bool ModemLines(int fd, int lines, bool on) {
  if (ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &lines) == 0) return true;
  return errno == ENOTTY || errno == EINVAL;
}

}  // namespace

HCOMM OpenComm(const char* name) {
  const int index = PortIndex(name);
  if (index < 0) return nullptr;
  // Non-blocking, so that opening does not wait for a carrier and the read and write loops can
  // keep their own time-outs.
  const int fd = open(DevicePath(index).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // The path may come from the environment and name an ordinary file, which has no line settings.
  if (!isatty(fd)) {
    close(fd);
    return nullptr;
  }
  ioctl(fd, TIOCEXCL);  // not shared: later opens of the device are refused
  const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake < 0) {
    close(fd);
    return nullptr;
  }
  auto* port = new HCOMM__;
  port->fd = fd;
  port->wake = wake;
  return port;
}

// The port is deleted without waking anyone, so no other thread may still be inside a call on it.
BOOL CloseComm(HCOMM port) {
  if (!port) return FALSE;
  ioctl(port->fd, TIOCNXCL);
  close(port->fd);
  close(port->wake);
  delete port;
  return TRUE;
}

BOOL GetCommState(HCOMM port, DCB* settings) {
  if (!port || !settings) return FALSE;
  std::lock_guard<std::mutex> lock(port->mutex);
  *settings = port->settings;
  return TRUE;
}

BOOL SetCommState(HCOMM port, const DCB* settings) {
  if (!port || !settings) return FALSE;
  const DCB& s = *settings;
  // Refused before the device is touched, so an unsupported request changes nothing.
  if (s.ByteSize != 8 || s.Parity != NOPARITY || s.StopBits != ONESTOPBIT || s.fOutxCtsFlow || s.fOutxDsrFlow ||
      s.fOutX || s.fInX || s.BaudRate == 0)
    return FALSE;
  termios t;
  if (tcgetattr(port->fd, &t) != 0) return FALSE;
  cfmakeraw(&t);
  // CLOCAL ignores the carrier line, so a cable without it still works; clearing HUPCL below keeps
  // the close from dropping DTR.
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~(CRTSCTS | CSTOPB | PARENB | HUPCL);
  t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR);
  // With both at 0 a read returns at once, even with no bytes, and ReadComm does the waiting.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  const speed_t constant = RateConstant(s.BaudRate);
  if (constant != B0) cfsetspeed(&t, constant);
  if (tcsetattr(port->fd, TCSANOW, &t) != 0) return FALSE;
  // A rate such as 14400 has no constant: the raw mode is set first with the speed left as it was,
  // then the custom rate is applied.
  if (constant == B0 && !plat::SetCustomLineRate(port->fd, s.BaudRate)) return FALSE;
  ModemLines(port->fd, TIOCM_DTR, s.fDtrControl != DTR_CONTROL_DISABLE);
  ModemLines(port->fd, TIOCM_RTS, s.fRtsControl != RTS_CONTROL_DISABLE);
  std::lock_guard<std::mutex> lock(port->mutex);
  port->settings = s;
  return TRUE;
}

BOOL SetupComm(HCOMM port, DWORD, DWORD) { return port ? TRUE : FALSE; }

BOOL PurgeComm(HCOMM port, DWORD flags) {
  if (!port) return FALSE;
  const bool in = flags & (PURGE_RXABORT | PURGE_RXCLEAR);
  const bool out = flags & (PURGE_TXABORT | PURGE_TXCLEAR);
  // The abort flags flush the queues just as the clear flags do.
  if (in || out) tcflush(port->fd, in && out ? TCIOFLUSH : in ? TCIFLUSH : TCOFLUSH);
  std::lock_guard<std::mutex> lock(port->mutex);
  // A stale count would hide new bytes: with 5 still noted and 3 arriving after the flush,
  // WaitCommEvent would lower 5 to 3 and report nothing.
  if (in) port->seenInQueue = 0;
  return TRUE;
}

BOOL SetCommTimeouts(HCOMM port, const COMMTIMEOUTS* timeouts) {
  if (!port || !timeouts) return FALSE;
  {
    std::lock_guard<std::mutex> lock(port->mutex);
    port->timeouts = *timeouts;
  }
  // Releases WaitCommEvent; a running ReadComm or WriteComm takes up the new values on its next
  // round instead.
  Wake(port);
  return TRUE;
}

BOOL SetCommMask(HCOMM port, DWORD mask) {
  if (!port) return FALSE;
  {
    std::lock_guard<std::mutex> lock(port->mutex);
    port->mask = mask;
  }
  Wake(port);
  return TRUE;
}

// A change of the mask or the time-outs made while no thread waited releases
// the next wait, so that a reader that looked at its stop condition just
// before the change does not sleep through it.
BOOL WaitCommEvent(HCOMM port, DWORD* events, void*) {
  if (!port) return FALSE;
  for (;;) {
    const DWORD queued = InQueue(port);
    {
      std::lock_guard<std::mutex> lock(port->mutex);
      // The queue may have shrunk since the last report. Left at 8 with 3 bytes remaining, the
      // count would hide the next 5.
      if (queued < port->seenInQueue) port->seenInQueue = queued;
      if ((port->mask & EV_RXCHAR) && queued > port->seenInQueue) {
        port->seenInQueue = queued;
        if (events) *events = EV_RXCHAR;
        return TRUE;
      }
    }
    // With bytes already queued, the descriptor stays readable: only new
    // bytes count, so look again after a short wait.
    pollfd fds[2] = {{port->wake, POLLIN, 0}, {port->fd, POLLIN, 0}};
    // An empty queue waits on both descriptors without limit. Otherwise only the eventfd is
    // watched, for one slice, since the port would make poll return at once.
    const int n = poll(fds, queued ? 1 : 2, queued ? kSliceMs : -1);
    if (n < 0 && errno != EINTR) return FALSE;
    if (fds[0].revents & POLLIN) {
      uint64_t count;
      // Resets the counter, so all changes made so far release one wait.
      [[maybe_unused]] ssize_t ignored = read(port->wake, &count, sizeof count);
      if (events) *events = 0;
      return TRUE;
    }
    if (!queued && (fds[1].revents & (POLLERR | POLLNVAL))) return FALSE;
    // A hung-up port makes poll return at once; waiting on the eventfd alone for a slice keeps the
    // loop from spinning.
    if (!queued && (fds[1].revents & POLLHUP)) poll(fds, 1, kSliceMs);  // nobody at the other end yet
  }
}

BOOL ClearCommError(HCOMM port, DWORD* errors, COMSTAT* state) {
  if (!port) return FALSE;
  const DWORD queued = InQueue(port);
  if (errors) *errors = 0;
  if (state) {
    int out = 0;
    state->cbInQue = queued;
    state->cbOutQue = ioctl(port->fd, TIOCOUTQ, &out) == 0 && out > 0 ? static_cast<DWORD>(out) : 0;
  }
  std::lock_guard<std::mutex> lock(port->mutex);
  // Bytes queued now count as reported, so a caller should read them before waiting again: with 4
  // queued, only a fifth raises an event.
  port->seenInQueue = queued;
  return TRUE;
}

BOOL ReadComm(HCOMM port, void* buffer, DWORD count, DWORD* read) {
  if (read) *read = 0;
  if (!port || (count && !buffer)) return FALSE;
  auto* out = static_cast<uint8_t*>(buffer);
  DWORD got = 0;
  const DWORD start = Now();
  DWORD lastByte = start;
  for (;;) {
    const ssize_t n = ::read(port->fd, out + got, count - got);
    if (n > 0) {
      got += static_cast<DWORD>(n);
      lastByte = Now();
    } else if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) {
      // The errors let through mean no data yet; EIO, as from a terminal whose other end is gone,
      // is treated as a silent line.
      return FALSE;
    }
    if (got == count) break;
    COMMTIMEOUTS t;
    {
      std::lock_guard<std::mutex> lock(port->mutex);
      // Copied anew each round, so a change by another thread takes effect within about one slice.
      t = port->timeouts;
    }
    if (t.ReadIntervalTimeout == 0xFFFFFFFF && t.ReadTotalTimeoutMultiplier == 0 && t.ReadTotalTimeoutConstant == 0)
      break;  // return at once with what is there
    const DWORD now = Now();
    // Multiplier 2, count 100 and constant 50 allow 250 ms. A total of 0 sets no limit.
    const DWORD total = t.ReadTotalTimeoutMultiplier * count + t.ReadTotalTimeoutConstant;
    if (total && now - start >= total) break;
    // The pause is measured only once a byte has come, so a silent line is bounded by the total
    // alone.
    if (t.ReadIntervalTimeout && got && now - lastByte >= t.ReadIntervalTimeout) break;
    pollfd fd{port->fd, POLLIN, 0};
    poll(&fd, 1, kSliceMs);
  }
  std::lock_guard<std::mutex> lock(port->mutex);
  // Whatever is left in the queue counts as seen, so the next wait reports only later bytes.
  port->seenInQueue = InQueue(port);
  if (read) *read = got;
  return TRUE;
}

BOOL WriteComm(HCOMM port, const void* data, DWORD count, DWORD* written) {
  if (written) *written = 0;
  if (!port || (count && !data)) return FALSE;
  const auto* in = static_cast<const uint8_t*>(data);
  DWORD done = 0;
  const DWORD start = Now();
  while (done < count) {
    const ssize_t n = ::write(port->fd, in + done, count - done);
    if (n > 0) {
      done += static_cast<DWORD>(n);
      // Goes straight on while the device takes bytes; the time-out is checked only when it takes
      // none.
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return FALSE;
    COMMTIMEOUTS t;
    {
      std::lock_guard<std::mutex> lock(port->mutex);
      t = port->timeouts;
    }
    const DWORD total = t.WriteTotalTimeoutMultiplier * count + t.WriteTotalTimeoutConstant;
    // Running out of time still answers TRUE, so the caller must compare the written count with
    // what it asked for.
    if (total && Now() - start >= total) break;
    pollfd fd{port->fd, POLLOUT, 0};
    poll(&fd, 1, kSliceMs);
  }
  if (written) *written = done;
  return TRUE;
}

BOOL EscapeCommFunction(HCOMM port, DWORD function) {
  if (!port) return FALSE;
  // The line changes reach the device only; GetCommState goes on giving what SetCommState stored.
  switch (function) {
    case SETDTR: return ModemLines(port->fd, TIOCM_DTR, true);
    case CLRDTR: return ModemLines(port->fd, TIOCM_DTR, false);
    case SETRTS: return ModemLines(port->fd, TIOCM_RTS, true);
    case CLRRTS: return ModemLines(port->fd, TIOCM_RTS, false);
    case RESETDEV: return TRUE;
    default: return FALSE;
  }
}

BOOL SetCommBreak(HCOMM port) {
  if (!port) return FALSE;
  // Duration 0 asks for a break of a quarter to half a second, which ends by itself.
  return tcsendbreak(port->fd, 0) == 0 ? TRUE : FALSE;
}
