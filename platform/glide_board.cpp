/*
 * Keeps one process-wide pointer to the table of Glide calls in use, with a built-in table behind
 * it that acts as a machine without a board. Callers fetch a table through GlideBoard_Current,
 * which does not return null, and make each call through its members. GlideBoard_Install swaps the
 * pointer, so a caller that kept an earlier table goes on using that one until it asks again.
 */
#include "platform/glide_board.h"

#include <atomic>

namespace {

// The form this platform gives: no board answers the hardware query, no
// window opens and no ".3df" file reads; the rest does nothing.
const GlideBoard kNoBoard = {
    .grGlideGetVersion = [](char* version) {
      // Ends the string at its first byte, so the caller reads an empty version from a buffer of
      // one byte or more.
      if (version) version[0] = 0;
    },
    .grGlideInit = [] {},
    .grSstQueryHardware = [](GrHwConfiguration* configuration) -> int32_t {
      // Only the count is written and the sst entries stay as the caller left them, so they mean
      // nothing while numSst is 0.
      if (configuration) configuration->numSst = 0;
      return 0;
    },
    .grSstSelect = [](int32_t) {},
    .grSstWinOpen = [](HWND, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) -> int32_t { return 0; },
    .grSstWinClose = [] {},
    .grSstScreenWidth = []() -> int32_t { return 0; },
    .grSstScreenHeight = []() -> int32_t { return 0; },
    .grClipWindow = [](uint32_t, uint32_t, uint32_t, uint32_t) {},
    .grColorCombine = [](int32_t, int32_t, int32_t, int32_t, int32_t) {},
    .grAlphaCombine = [](int32_t, int32_t, int32_t, int32_t, int32_t) {},
    .grAlphaBlendFunction = [](int32_t, int32_t, int32_t, int32_t) {},
    .grConstantColorValue = [](uint32_t) {},
    .grFogMode = [](int32_t) {},
    .grFogColorValue = [](uint32_t) {},
    .grTexCombine = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {},
    .grTexClampMode = [](int32_t, int32_t, int32_t) {},
    .grTexFilterMode = [](int32_t, int32_t, int32_t) {},
    .grTexMipMapMode = [](int32_t, int32_t, int32_t) {},
    .grTexMinAddress = [](int32_t) -> uint32_t { return 0; },
    .grTexMaxAddress = [](int32_t) -> uint32_t { return 0; },
    .grTexCalcMemRequired = [](int32_t, int32_t, int32_t, int32_t) -> uint32_t { return 0; },
    .grTexDownloadMipMap = [](int32_t, uint32_t, uint32_t, GrTexInfo*) {},
    .grTexDownloadTable = [](int32_t, int32_t, void*) {},
    .grTexSource = [](int32_t, uint32_t, uint32_t, GrTexInfo*) {},
    .grDrawPolygon = [](int32_t, const int32_t*, const GrVertex*) {},
    .grDrawLine = [](const GrVertex*, const GrVertex*) {},
    .grDrawPoint = [](const GrVertex*) {},
    .grLfbLock = [](int32_t, int32_t, int32_t, int32_t, int32_t, GrLfbInfo*) -> int32_t { return 0; },
    .grLfbUnlock = [](int32_t, int32_t) -> int32_t { return 0; },
    .gu3dfGetInfo = [](const char*, Gu3dfInfo*) -> int32_t { return 0; },
    .gu3dfLoad = [](const char*, Gu3dfInfo*) -> int32_t { return 0; },
};

// Holds the address and not a copy, so an installed table must outlive its use. Null stands for
// kNoBoard.
std::atomic<const GlideBoard*> installed{nullptr};

}  // namespace

extern "C" {

const GlideBoard* GlideBoard_Current(void) {
  const GlideBoard* board = installed.load();
  // Tests the local copy: a second load could see null if another thread uninstalled the board in
  // between.
  return board ? board : &kNoBoard;
}

// The table is taken whole. A member left null is not filled in from kNoBoard, so a board must set
// each call its users make.
void GlideBoard_Install(const GlideBoard* board) { installed.store(board); }

}  // extern "C"
