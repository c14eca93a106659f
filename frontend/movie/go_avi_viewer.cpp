// The intro player: one video handler and at most one audio handler, started
// together and paced by a periodic multimedia timer; one Stop ends them.
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "frontend/movie/go_intro.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/mmtimer.h"

namespace {

// The system timer resolution the player asks for while it lives.
constexpr UINT kResolution = 20;

PAVISTREAM OpenStream(const char* path, DWORD type) {
  PAVISTREAM stream = nullptr;
  if (AVIStreamOpenFromFileA(&stream, path, type, 0, OF_READ | OF_SHARE_DENY_WRITE, nullptr) != AVIERR_OK)
    return nullptr;
  return stream;
}

// The thread running the timer's callback, while it runs.
std::atomic<std::thread::id> callbackThread{};

bool InCallback() { return callbackThread.load() == std::this_thread::get_id(); }

}  // namespace

AVIViewer2::AVIViewer2(const char* path, IDirectDrawSurface* front, IDirectDrawSurface* back) {
  PAVISTREAM audioStream = OpenStream(path, streamtypeAUDIO);
  PAVISTREAM videoStream = OpenStream(path, streamtypeVIDEO);
  if (!videoStream) {
    const std::string text = std::string("Cannot locatate animation ") + (path ? path : "");
    goAVIMessage(text.c_str());
  }
  if (audioStream) audio = new AudioStreamHandler(audioStream);
  // Without a video stream there is nothing to play: Start refuses.
  if (videoStream) video = new VideoStreamHandler(videoStream, front, back);
  timeBeginPeriod(kResolution);
}

AVIViewer2::~AVIViewer2() {
  Stop();
  EndTimer();
  timeEndPeriod(kResolution);
  delete audio;
  delete video;
}

int32_t AVIViewer2::Start(int32_t first, int32_t last) {
  firstTick = 1;
  goAVIPlaying = 1;
  const int32_t rate = video ? video->Rate() : 0;
  if (audio) {
    // An audio stream that cannot begin is left out: the movie plays silent.
    if (!audio->Begin(first, last)) {
      delete audio;
      audio = nullptr;
    } else {
      audio->SetTickPeriod(rate > 0 ? 1000 / rate : 0);
    }
  }
  if (!video || rate <= 0 || !video->Begin(first, last)) {
    goAVIPlaying = 0;
    if (audio) audio->End();
    return 0;
  }
  startTime = GetTickCount();
  timerId = timeSetEvent(static_cast<UINT>(1000 / rate), kResolution, goAVITimer, reinterpret_cast<DWORD_PTR>(this),
                         TIME_PERIODIC);
  if (!timerId) goAVIMessage("Could not allocate animation timer. Please restart machine");
  return 1;
}

void AVIViewer2::Stop() {
  // One Stop wins, whichever thread comes first.
  if (!goAVIPlaying.exchange(0)) return;
  // On the window's thread the timer ends now, after a tick under way; the
  // timer's own thread cannot wait for itself and leaves that to the end
  // message's handler.
  const bool fromTimer = InCallback();
  if (!fromTimer) EndTimer();
  if (audio) audio->End();
  if (video) video->End();
  if (fromTimer) PostMessageA(goAVIWindow, GO_MSG_AVI_END, 0, 0);
  else SendMessageA(goAVIWindow, GO_MSG_AVI_END, 0, 0);
}

void AVIViewer2::EndTimer() {
  if (timerId) timeKillEvent(timerId);
  timerId = 0;
}

void goAVITimer(UINT, UINT, uintptr_t player, uintptr_t, uintptr_t) {
  auto* viewer = reinterpret_cast<AVIViewer2*>(player);
  if (!viewer || !goAVIPlaying) return;
  const std::thread::id outer = callbackThread.exchange(std::this_thread::get_id());
  const uint32_t now = GetTickCount();
  const auto elapsed = static_cast<int32_t>(now - viewer->startTime);
  if (viewer->firstTick) {
    // Nothing is drawn on the first tick: the movie's clock starts here.
    if (viewer->audio) viewer->audio->Prefill();
    viewer->startTime = now;
    viewer->firstTick = 0;
  } else {
    if (viewer->audio) viewer->audio->Advance(elapsed);
    if (viewer->video->Advance(elapsed)) viewer->Stop();
  }
  callbackThread = outer;
}

bool goAVIOnTimerThread() { return InCallback(); }
