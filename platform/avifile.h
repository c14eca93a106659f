// The movie file library: streams of a RIFF "AVI " file, opened one at a
// time by type ("vids" video, "auds" audio) and read sample by sample.
//
// A video stream's samples are its frames, one chunk each, in the format of
// its "strf" chunk (a BITMAPINFOHEADER and, for 8 bits, its colour table);
// an audio stream's samples are its sample frames (of the stream's sample
// size, else its format's block align), packed into chunks of any length. The
// chunks are found through the file's "idx1" index (offsets from the "movi"
// list or from the file's start) when every entry of the stream checks out
// against the chunk it names, else by walking the "movi" list (and its "rec "
// lists). Every size and offset is checked against the bytes present: a file
// that is cut short or lies about itself gives errors, never a read outside
// it.
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

using HRESULT = int32_t;
using ULONG = uint32_t;

constexpr DWORD MakeFourCC(char a, char b, char c, char d) {
  return DWORD{static_cast<uint8_t>(a)} | DWORD{static_cast<uint8_t>(b)} << 8 |
         DWORD{static_cast<uint8_t>(c)} << 16 | DWORD{static_cast<uint8_t>(d)} << 24;
}
constexpr DWORD streamtypeVIDEO = MakeFourCC('v', 'i', 'd', 's');
constexpr DWORD streamtypeAUDIO = MakeFourCC('a', 'u', 'd', 's');

constexpr HRESULT MakeAviError(uint32_t code) { return static_cast<HRESULT>(0x80044000u + code); }
constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT AVIERR_UNSUPPORTED = MakeAviError(101);
constexpr HRESULT AVIERR_BADFORMAT = MakeAviError(102);
constexpr HRESULT AVIERR_MEMORY = MakeAviError(103);
constexpr HRESULT AVIERR_BADPARAM = MakeAviError(106);
constexpr HRESULT AVIERR_FILEREAD = MakeAviError(109);
constexpr HRESULT AVIERR_FILEOPEN = MakeAviError(111);
constexpr HRESULT AVIERR_NODATA = MakeAviError(115);
constexpr HRESULT AVIERR_BUFFERTOOSMALL = MakeAviError(116);

constexpr UINT OF_SHARE_DENY_WRITE = 0x20;

struct AVISTREAMINFOA {
  DWORD fccType;
  DWORD fccHandler;
  DWORD dwFlags;
  DWORD dwCaps;
  WORD wPriority;
  WORD wLanguage;
  DWORD dwScale;
  DWORD dwRate;  // dwRate / dwScale samples a second
  DWORD dwStart;
  DWORD dwLength;  // in samples
  DWORD dwInitialFrames;
  DWORD dwSuggestedBufferSize;
  DWORD dwQuality;
  DWORD dwSampleSize;
  RECT rcFrame;
  DWORD dwEditCount;
  DWORD dwFormatChangeCount;
  char szName[64];
};

class IAVIStream;
using PAVISTREAM = IAVIStream*;

// Opens stream number `index` (0 for the first) of the type in the file, read
// only; AVIERR_FILEOPEN when the file does not open, AVIERR_NODATA when it
// has no such stream, AVIERR_BADFORMAT when it or the stream is malformed.
// The handler is not used (null).
PLATFORM_API HRESULT AVIStreamOpenFromFileA(PAVISTREAM* stream, const char* file, DWORD type, LONG index, UINT mode,
                                            void* handler);
PLATFORM_API ULONG AVIStreamAddRef(PAVISTREAM stream);
PLATFORM_API ULONG AVIStreamRelease(PAVISTREAM stream);
// Copies the stream's information record (at most size bytes).
PLATFORM_API HRESULT AVIStreamInfoA(PAVISTREAM stream, AVISTREAMINFOA* info, LONG size);
// Without a buffer, *size becomes the format's size; with one, as much of the
// format as *size allows is copied and *size becomes the bytes copied.
PLATFORM_API HRESULT AVIStreamReadFormat(PAVISTREAM stream, LONG position, void* format, LONG* size);
// Reads samples from start: a video stream one frame (AVIERR_BUFFERTOOSMALL
// when the buffer cannot hold it), an audio stream as many as are asked, the
// buffer holds and the stream has. Without a buffer only the sizes are
// answered. AVIERR_BADPARAM outside the stream's samples, AVIERR_FILEREAD for
// a sample the file does not hold.
PLATFORM_API HRESULT AVIStreamRead(PAVISTREAM stream, LONG start, LONG samples, void* buffer, LONG bufferBytes,
                                   LONG* bytesRead, LONG* samplesRead);
// The sample playing at a time in milliseconds from the stream's start: the
// start plus time x rate / (scale x 1000), rounded down; -1 for a negative
// time.
PLATFORM_API LONG AVIStreamTimeToSample(PAVISTREAM stream, LONG time);
PLATFORM_API HRESULT AVIStreamBeginStreaming(PAVISTREAM stream, LONG start, LONG end, LONG rate);
PLATFORM_API HRESULT AVIStreamEndStreaming(PAVISTREAM stream);
