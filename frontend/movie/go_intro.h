// The intro movie player: a movie file's video stream drawn, stretched to
// 640 x 480, into the front end's back buffer and flipped, its audio stream
// fed a tick ahead into a looping sound buffer, both paced by a periodic
// multimedia timer whose callback runs on the timer's own thread. While the
// movie plays the window belongs to goIntroWindowProc; the movie's end gives
// it back to goWindowProc and starts the CD music.
//
// Threads: the timer thread draws, feeds and may stop the movie; the
// window's thread starts it, stops it on Esc or a double click and handles
// its end (message 1064). The playing flag decides which Stop wins. The
// timer thread never waits for the window's: it posts the end message and the
// message boxes it raises, and the window's thread ends the timer (waiting
// for a tick under way) before it draws.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/avifile.h"
#include "platform/ddraw.h"
#include "platform/drawdib.h"
#include "platform/win32_types.h"

class IDirectSoundBuffer;

// The end of the movie, and a second form of it the window answers alike.
constexpr UINT GO_MSG_AVI_END = 1064;
constexpr UINT GO_MSG_AVI_END_TOO = 1065;
// Message boxes raised on the timer thread wait for the window's thread.
constexpr UINT GO_MSG_AVI_BOX = 1066;

// The frame buffer's size: 640 x 480 pixels of 4 bytes.
constexpr int32_t GO_AVI_FRAME_BYTES = 640 * 480 * 4;

class StreamHandler {
 public:
  explicit StreamHandler(PAVISTREAM stream);
  virtual ~StreamHandler();
  StreamHandler(const StreamHandler&) = delete;
  StreamHandler& operator=(const StreamHandler&) = delete;

  virtual int32_t Begin(int32_t first, int32_t last);
  virtual void End();
  virtual int32_t Advance(int32_t elapsed);
  // Whole samples a second.
  virtual int32_t Rate();
  virtual void Prefill();
  virtual void SetTickPeriod(int32_t milliseconds);

  PAVISTREAM stream;
  AVISTREAMINFOA info{};
  int32_t endSample = 0;
  int32_t tickPeriod = 0;
};

class VideoStreamHandler : public StreamHandler {
 public:
  VideoStreamHandler(PAVISTREAM stream, IDirectDrawSurface* front, IDirectDrawSurface* back);
  ~VideoStreamHandler() override;

  int32_t Begin(int32_t first, int32_t last) override;
  void End() override;
  int32_t Advance(int32_t elapsed) override;
  // The frame in the frame buffer, or none when it could not be read whole.
  uint8_t* ReadFrame(int32_t frame);

  IDirectDrawSurface* frontSurface;
  IDirectDrawSurface* backSurface;
  HDRAWDIB drawDib = nullptr;
  int32_t currentFrame = 0;
  // The frame's bitmap header, with room for an 8-bit frame's colours.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } format{};
  std::vector<uint8_t> frameBuffer;
};

class AudioStreamHandler : public StreamHandler {
 public:
  explicit AudioStreamHandler(PAVISTREAM stream);
  ~AudioStreamHandler() override;

  int32_t Begin(int32_t first, int32_t last) override;
  void End() override;
  int32_t Advance(int32_t elapsed) override;
  void Prefill() override;
  // Reads the next tick's samples and writes them into the sound buffer.
  void FeedTick();

  IDirectSoundBuffer* soundBuffer = nullptr;
  std::vector<uint8_t> readBuffer;
  uint32_t bufferSize = 0;
  int64_t tickCounter = 0;
  int64_t samplesPerTick = 0;
  int64_t bytesPerTick = 0;
  uint8_t silence = 0;  // the sample byte of silence: 0x80 at 8 bits
};

class AVIViewer2 {
 public:
  AVIViewer2(const char* path, IDirectDrawSurface* front, IDirectDrawSurface* back);
  ~AVIViewer2();
  AVIViewer2(const AVIViewer2&) = delete;
  AVIViewer2& operator=(const AVIViewer2&) = delete;

  int32_t Start(int32_t first, int32_t last);
  void Stop();
  // Ends the timer, waiting for a tick under way; on the window's thread.
  void EndTimer();

  UINT timerId = 0;
  uint32_t startTime = 0;
  AudioStreamHandler* audio = nullptr;
  VideoStreamHandler* video = nullptr;
  int32_t firstTick = 0;
  RECT place{};  // where the caller asked for the movie; frames fill the display
};

// The current player, the window of its end message and boxes, and the
// playing flag.
extern AVIViewer2* goAVIViewer;
extern HWND goAVIWindow;
extern std::atomic<int32_t> goAVIPlaying;

// 1 when the intro took the window (its end starts the music and shows the
// current screen), 0 when the intro was played before or no movie was found.
// A mark that the settings file does not take is noted
// (goNoteUnwrittenIntroMark) for the caller to say over the screen it shows;
// the intro's end says it when the intro took the window.
int32_t goPlayIntroOnce(HWND window);
int32_t goPlayIntro(HWND window);
AVIViewer2* goAVIPlay(HWND window, const char* path, IDirectDrawSurface* front, IDirectDrawSurface* back,
                      int32_t x, int32_t y, int32_t width, int32_t height);
int32_t goAVIStart();
void goAVIStop();
LRESULT goIntroWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void goAVITimer(UINT timerId, UINT message, uintptr_t player, uintptr_t word1, uintptr_t word2);
void goAVIError(HRESULT error);
// Shows a box captioned "ANIMATION": at once on the window's thread, from
// the timer thread by way of the window's.
void goAVIMessage(const char* text);
// Frees the player at shutdown (stopping it first).
void goAVIRelease();
// True inside the timer's callback.
bool goAVIOnTimerThread();
