// The intro player's stream handlers: the base, the video stream drawn into
// the back buffer and flipped, and the audio stream fed into a looping sound
// buffer a tick at a time.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/sound/sound.h"
#include "frontend/movie/go_intro.h"
#include "frontend/shell/go_display.h"
#include "platform/dsound.h"

namespace {

// A sound buffer suggested larger than this is no movie's: left out.
constexpr uint32_t kLargestSoundBuffer = 16u << 20;

}  // namespace

// The base.

StreamHandler::StreamHandler(PAVISTREAM s) : stream(s) {
  if (stream) AVIStreamInfoA(stream, &info, sizeof info);
  endSample = static_cast<int32_t>(info.dwStart + info.dwLength);
}

StreamHandler::~StreamHandler() {
  if (stream) AVIStreamRelease(stream);
}

int32_t StreamHandler::Begin(int32_t first, int32_t last) {
  if (last >= 0) endSample = last;
  return AVIStreamBeginStreaming(stream, first, endSample, 1000) == AVIERR_OK ? 1 : 0;
}

void StreamHandler::End() {
  AVIStreamEndStreaming(stream);
  endSample = static_cast<int32_t>(info.dwStart + info.dwLength);
}

int32_t StreamHandler::Advance(int32_t) { return 1; }

int32_t StreamHandler::Rate() {
  return info.dwScale ? static_cast<int32_t>(std::min<uint32_t>(info.dwRate / info.dwScale, 0x7FFFFFFF)) : 0;
}

void StreamHandler::Prefill() {}

void StreamHandler::SetTickPeriod(int32_t milliseconds) { tickPeriod = milliseconds; }

// Video.

VideoStreamHandler::VideoStreamHandler(PAVISTREAM s, IDirectDrawSurface* front, IDirectDrawSurface* back)
    : StreamHandler(s), frontSurface(front), backSurface(back), frameBuffer(GO_AVI_FRAME_BYTES) {
  drawDib = DrawDibOpen();
  if (!drawDib) goAVIMessage("Could not allocate decompressor");
}

VideoStreamHandler::~VideoStreamHandler() {
  if (drawDib && !DrawDibClose(drawDib)) goAVIMessage("Could not free decompressor");
}

int32_t VideoStreamHandler::Begin(int32_t first, int32_t last) {
  // The first flip shows the picture on the display now.
  RECT whole{0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT};
  if (backSurface && frontSurface) backSurface->BltFast(0, 0, frontSurface, &whole, DDBLTFAST_WAIT);
  currentFrame = first;
  if (!StreamHandler::Begin(first, last)) return 0;
  LONG size = sizeof format;
  // A frame header of another size (or none) leaves nothing this player
  // can draw: the movie ends.
  if (AVIStreamReadFormat(stream, currentFrame, &format, &size) != AVIERR_OK ||
      size < static_cast<LONG>(sizeof(BITMAPINFOHEADER)) || format.header.biSize != sizeof(BITMAPINFOHEADER)) {
    goAVIMessage("Could not read animation format");
    return 0;
  }
  if (!DrawDibBegin(drawDib, nullptr, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT, &format.header, format.header.biWidth,
                    format.header.biHeight, 0)) {
    goAVIMessage("Could not start animated sequence");
    return 0;
  }
  return 1;
}

void VideoStreamHandler::End() {
  StreamHandler::End();
  if (!DrawDibEnd(drawDib)) goAVIMessage("Could not halt sequence");
}

uint8_t* VideoStreamHandler::ReadFrame(int32_t frame) {
  LONG bytes = 0;
  const HRESULT r = AVIStreamRead(stream, frame, 1, frameBuffer.data(), GO_AVI_FRAME_BYTES, &bytes, nullptr);
  if (r != AVIERR_OK) {
    goAVIError(r);
    return nullptr;
  }
  // A frame shorter than its picture is never drawn past its end.
  const uint64_t needed = uint64_t{plat::DibRowBytes(format.header)} * static_cast<uint32_t>(format.header.biHeight);
  if (needed == 0 || static_cast<uint64_t>(bytes) < needed) {
    goAVIError(AVIERR_FILEREAD);
    return nullptr;
  }
  return frameBuffer.data();
}

int32_t VideoStreamHandler::Advance(int32_t elapsed) {
  if (elapsed < 0) return 0;
  const int32_t old = currentFrame;
  currentFrame = old + 1;
  // The end is seen before lateness: a movie behind its clock still ends
  // after as many ticks as it has frames.
  if (currentFrame >= endSample) return 1;
  // A late tick draws nothing; the frame counter still moves on.
  if (old < AVIStreamTimeToSample(stream, elapsed)) return 0;
  uint8_t* frame = ReadFrame(currentFrame);
  HDC dc = nullptr;
  if (backSurface && backSurface->GetDC(&dc) == DD_OK) {
    if (frame && !DrawDibDraw(drawDib, dc, 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT, &format.header, frame, 0, 0,
                              format.header.biWidth, format.header.biHeight, 0))
      goAVIMessage("Cannot decompress image to screen. Reinstall Vormak to view Intro");
    backSurface->ReleaseDC(dc);
  }
  if (!frontSurface) return 0;
  for (;;) {
    const HRESULT r = frontSurface->Flip(nullptr, DDFLIP_WAIT);
    if (r == DDERR_WASSTILLDRAWING) continue;
    if (r == DDERR_SURFACELOST) frontSurface->Restore();
    break;
  }
  return 0;
}

// Audio.

AudioStreamHandler::AudioStreamHandler(PAVISTREAM s) : StreamHandler(s) {}

AudioStreamHandler::~AudioStreamHandler() {
  if (soundBuffer) soundBuffer->Release();
}

int32_t AudioStreamHandler::Begin(int32_t first, int32_t last) {
  StreamHandler::Begin(first, last);
  LONG size = 0;
  if (AVIStreamReadFormat(stream, first, nullptr, &size) != AVIERR_OK || size <= 0) {
    goAVIMessage("Could not get audio format size");
    return 0;
  }
  WAVEFORMATEX wave{};
  LONG room = sizeof wave;
  if (AVIStreamReadFormat(stream, first, &wave, &room) != AVIERR_OK) {
    goAVIMessage("Could not read audio format for avi");
    return 0;
  }
  // Without a buffer size there is nothing to feed: the movie plays silent.
  if (info.dwSuggestedBufferSize == 0) {
    goAVIMessage("AVI does not suggest buffer size for audio");
    return 0;
  }
  if (info.dwSuggestedBufferSize > kLargestSoundBuffer) {
    goAVIError(AVIERR_MEMORY);
    return 0;
  }
  bufferSize = info.dwSuggestedBufferSize;
  silence = wave.wBitsPerSample == 8 ? 0x80 : 0;
  soundBuffer = scCreateSoundBuffer_(&wave, bufferSize);
  readBuffer.assign(bufferSize, 0);
  tickCounter = 0;
  return 1;
}

void AudioStreamHandler::End() {
  StreamHandler::End();
  if (soundBuffer) {
    soundBuffer->Stop();
    soundBuffer->Release();
    soundBuffer = nullptr;
  }
  readBuffer.clear();
  readBuffer.shrink_to_fit();
}

void AudioStreamHandler::Prefill() {
  samplesPerTick = int64_t{Rate()} * tickPeriod / 1000;
  bytesPerTick = samplesPerTick * info.dwScale;
  if (bytesPerTick <= 0 || bufferSize == 0) return;
  // Fed ahead as the movie asks, never more than the buffer holds.
  const int64_t ahead = std::min<int64_t>(info.dwInitialFrames, bufferSize / bytesPerTick);
  for (int64_t i = 0; i < ahead; ++i) FeedTick();
}

int32_t AudioStreamHandler::Advance(int32_t) {
  if (soundBuffer) {
    DWORD status = 0;
    soundBuffer->GetStatus(&status);
    if (!(status & DSBSTATUS_LOOPING)) soundBuffer->Play(0, 0, DSBPLAY_LOOPING);
  }
  FeedTick();
  return 0;
}

void AudioStreamHandler::FeedTick() {
  if (bufferSize == 0 || samplesPerTick <= 0 || bytesPerTick <= 0) return;
  const int64_t first = int64_t{info.dwStart} + samplesPerTick * tickCounter;
  if (first >= endSample) return;
  const auto offset = static_cast<DWORD>((bytesPerTick * tickCounter) % bufferSize);
  const auto asked = static_cast<LONG>(std::min<int64_t>(samplesPerTick, 0x7FFFFFFF));
  LONG gotBytes = 0, got = 0;
  AVIStreamRead(stream, static_cast<LONG>(first), asked, readBuffer.data(), static_cast<LONG>(bufferSize), &gotBytes,
                &got);
  if (got < asked) {
    char text[96];
    std::snprintf(text, sizeof text, "%s, %i, %i", "Irregular AVISound Read", static_cast<int>(got),
                  static_cast<int>(asked));
    goAVIMessage(text);
  }
  if (soundBuffer) {
    void* parts[2] = {nullptr, nullptr};
    DWORD sizes[2] = {0, 0};
    if (soundBuffer->Lock(offset, static_cast<DWORD>(std::min<int64_t>(bytesPerTick, bufferSize)), &parts[0],
                          &sizes[0], &parts[1], &sizes[1], 0) == DS_OK) {
      // The samples read, in order across both parts; silence after them.
      size_t from = 0;
      const auto have = static_cast<size_t>(std::max<LONG>(gotBytes, 0));
      for (int i = 0; i < 2; ++i) {
        if (!parts[i]) continue;
        const size_t n = std::min<size_t>(sizes[i], have > from ? have - from : 0);
        std::memcpy(parts[i], readBuffer.data() + from, n);
        std::memset(static_cast<uint8_t*>(parts[i]) + n, silence, sizes[i] - n);
        from += n;
      }
      soundBuffer->Unlock(parts[0], sizes[0], parts[1], sizes[1]);
    }
  }
  ++tickCounter;
}
