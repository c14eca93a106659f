// Serial ports shaped after the Win32 communications calls, over terminal
// devices and termios.
//
// "COM1" to "COM4" (also written "\\.\COM1") are the devices named by the
// environment variables QOR_COM1 to QOR_COM4, by default /dev/ttyS0 to
// /dev/ttyS3; tests point them at pseudo-terminals. A port is opened for
// reading and writing, not as the controlling terminal.
//
// Line settings are raw: 8 data bits, no parity, one stop bit, no flow control
// (the only form offered; others are refused), DTR and RTS raised where the
// device has modem lines. Rates without a termios constant (14400, 56000,
// 128000, ...) are set as custom rates; a device that cannot take the rate
// refuses the settings.
//
// Time-outs run on a monotonic clock of the ports' own, never on the
// program's tick count (GetTickCount), so a read on a silent line ends on
// time whatever drives that count. A thread waiting in WaitCommEvent or
// ReadComm is released when another thread changes the port's event mask or
// time-outs.
#pragma once

#include "platform/win32_types.h"

struct HCOMM__;
using HCOMM = HCOMM__*;

struct DCB {
  DWORD BaudRate;
  BYTE ByteSize;  // 8
  BYTE Parity;    // NOPARITY
  BYTE StopBits;  // ONESTOPBIT
  BOOL fBinary;
  BOOL fParity;
  BOOL fOutxCtsFlow;
  BOOL fOutxDsrFlow;
  DWORD fDtrControl;  // DTR_CONTROL_*
  BOOL fDsrSensitivity;
  BOOL fOutX;
  BOOL fInX;
  BOOL fErrorChar;
  BOOL fNull;
  DWORD fRtsControl;  // RTS_CONTROL_*
  BOOL fAbortOnError;
  char ErrorChar;
  char EofChar;
  char EvtChar;
};

constexpr BYTE NOPARITY = 0;
constexpr BYTE ONESTOPBIT = 0;
constexpr DWORD DTR_CONTROL_DISABLE = 0;
constexpr DWORD DTR_CONTROL_ENABLE = 1;
constexpr DWORD RTS_CONTROL_DISABLE = 0;
constexpr DWORD RTS_CONTROL_ENABLE = 1;

struct COMMTIMEOUTS {
  DWORD ReadIntervalTimeout;  // longest pause between two bytes once one came
  DWORD ReadTotalTimeoutMultiplier;
  DWORD ReadTotalTimeoutConstant;  // a read waits multiplier x count + constant
  DWORD WriteTotalTimeoutMultiplier;
  DWORD WriteTotalTimeoutConstant;
};

struct COMSTAT {
  DWORD cbInQue;   // bytes received and not read
  DWORD cbOutQue;  // bytes written and not sent
};

// Events of the event mask.
constexpr DWORD EV_RXCHAR = 0x0001;
constexpr DWORD EV_RXFLAG = 0x0002;
constexpr DWORD EV_TXEMPTY = 0x0004;
constexpr DWORD EV_CTS = 0x0008;
constexpr DWORD EV_DSR = 0x0010;
constexpr DWORD EV_BREAK = 0x0040;
constexpr DWORD EV_ERR = 0x0080;
constexpr DWORD EV_RING = 0x0100;

constexpr DWORD PURGE_TXABORT = 0x1;
constexpr DWORD PURGE_RXABORT = 0x2;
constexpr DWORD PURGE_TXCLEAR = 0x4;
constexpr DWORD PURGE_RXCLEAR = 0x8;

constexpr DWORD SETRTS = 3;
constexpr DWORD CLRRTS = 4;
constexpr DWORD SETDTR = 5;
constexpr DWORD CLRDTR = 6;
constexpr DWORD RESETDEV = 7;

// The port, or null when the name is no port or its device does not open.
PLATFORM_API HCOMM OpenComm(const char* name);
PLATFORM_API BOOL CloseComm(HCOMM port);
PLATFORM_API BOOL GetCommState(HCOMM port, DCB* settings);
// FALSE when the device refuses the settings or this layer does not offer
// them.
PLATFORM_API BOOL SetCommState(HCOMM port, const DCB* settings);
// The system's queues are its own: accepted and ignored.
PLATFORM_API BOOL SetupComm(HCOMM port, DWORD inQueue, DWORD outQueue);
PLATFORM_API BOOL PurgeComm(HCOMM port, DWORD flags);
PLATFORM_API BOOL SetCommTimeouts(HCOMM port, const COMMTIMEOUTS* timeouts);
PLATFORM_API BOOL SetCommMask(HCOMM port, DWORD mask);
// Waits until a byte arrives that no call has seen yet (EV_RXCHAR in the mask)
// or until the mask is changed (events 0).
PLATFORM_API BOOL WaitCommEvent(HCOMM port, DWORD* events, void* overlapped);
PLATFORM_API BOOL ClearCommError(HCOMM port, DWORD* errors, COMSTAT* state);
// Reads up to count bytes within the read time-outs; TRUE with the count read
// (perhaps fewer, perhaps 0), FALSE on a device error.
PLATFORM_API BOOL ReadComm(HCOMM port, void* buffer, DWORD count, DWORD* read);
PLATFORM_API BOOL WriteComm(HCOMM port, const void* data, DWORD count, DWORD* written);
// DTR and RTS on and off; RESETDEV does nothing on this platform.
PLATFORM_API BOOL EscapeCommFunction(HCOMM port, DWORD function);
// Sends a break on the line.
PLATFORM_API BOOL SetCommBreak(HCOMM port);
