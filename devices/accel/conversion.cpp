// Conversion of the library's textures into hardware textures after a
// full-screen mode is set, with progress on the frame surface, and the
// release of what is left of them on the return to a window.
//
// The textures are the blocks of the library's true-colour area and its
// 8-bit alpha textures (names holding "@"). They are converted in passes,
// each taking the first block of each texture kind 0 to 7 in both areas,
// until a pass finds nothing left: getting a block's hardware texture sets
// its type word to the texture's handle, so a block is converted once.
#include <algorithm>
#include <cstring>
#include <vector>

#include "devices/accel/accel.h"
#include "pel/core/memory.h"

namespace accel {

namespace {

constexpr uint32_t kKinds = 8;
constexpr uintptr_t kProgressTarget = 0xAAAA9876;
constexpr uint32_t kPictureWidth = 640, kPictureHeight = 480;
constexpr const char* kConvertingText = "Converting Textures To Hardware Format";

struct Areas {
  const Library& lib;

  void* First(int32_t area) const { return lib.Call<void* (*)(uintptr_t)>(PEL_SLOT_MEM_GET_AREA)(uintptr_t(area)); }
  void* Next(void* block) const {
    return lib.Call<void* (*)(uintptr_t)>(PEL_SLOT_MEM_GET_AREA)(reinterpret_cast<uintptr_t>(block));
  }
  uint32_t Type(const void* block) const { return lib.Call<uint32_t (*)(const void*)>(PEL_SLOT_MEM_TYPE)(block); }
  bool AlphaNamed(const void* block) const {
    const char* name = lib.Call<const char* (*)(const void*)>(PEL_SLOT_MEM_NAME)(block);
    return name && std::strchr(name, '@');
  }
  // The first block of the area (with "@" in its name when asked) whose type
  // word is the kind, passing over those given up.
  void* FirstOfKind(int32_t area, bool alphaNamed, uint32_t kind, const std::vector<void*>& givenUp) const {
    for (void* b = First(area); b; b = Next(b))
      if (Type(b) == kind && (!alphaNamed || AlphaNamed(b)) &&
          std::find(givenUp.begin(), givenUp.end(), b) == givenUp.end())
        return b;
    return nullptr;
  }
};

// Progress: the picture the front end's callback draws, scaled onto the
// frame, or the device's own line of text. Each conversion reports
// 100 x done / total, the first 0; the picture goes after the last, shown
// at 100 first when the reports fell short of it (a counted block that no
// pass converts).
class Progress {
 public:
  Progress(pelDeviceRecord* d, pelSurface* frame, uint32_t total)
      : d_(d), frame_(frame), total_(total), callback_(reinterpret_cast<devProgressFn>(State(d)[PROGRESS])) {}
  ~Progress() {
    if (picture_ && last_ < 100.0f) Show(100.0f);
    if (!picture_) return;
    uint8_t* pixels = picture_->pixels;
    picture_->header.release(picture_);
    dev::Free(d_->header.libraryTable, pixels);
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Shows the step of conversion number `done`, counted from 1.
  void Step(uint32_t done) {
    if (callback_) Show(done == 1 ? 0.0f : 100.0f * float(done) / float(total_));
    else ShowText();
  }

 private:
  void Show(float percentage) {
    if (!picture_ && !MakePicture()) return;
    last_ = percentage;
    callback_(picture_, percentage);
    DrawConversionPicture(frame_, picture_);
    frame_->surfPresent(frame_, 0);
  }

  bool MakePicture() {
    picture_ = devGetScreenSurface(d_, reinterpret_cast<void*>(kProgressTarget));
    if (!picture_ || !picture_->header.modes) return false;
    pelDisplayMode& f = *picture_->header.modes;
    f = dev::pixelFormat32;
    f.width = kPictureWidth;
    f.height = kPictureHeight;
    f.pitch = kPictureWidth * 4;
    picture_->pixels = static_cast<uint8_t*>(dev::Alloc(d_->header.libraryTable, kPictureWidth * kPictureHeight * 4));
    if (!picture_->pixels) {
      picture_->header.release(picture_);
      picture_ = nullptr;
    }
    return picture_ != nullptr;
  }

  void ShowText() {
    const Library lib = Of(d_);
    frame_->surfClearRect(frame_, nullptr, 0);
    if (frame_->surfLock(frame_) == 0) {
      const pelDisplayMode& f = soft::Format(frame_);
      const auto length = static_cast<int32_t>(std::strlen(kConvertingText));
      const auto x = static_cast<int32_t>(f.width / 2) - length * 4;
      const auto y = static_cast<int32_t>(f.height / 2);
      const auto print = lib.Call<void (*)(const void*, uint32_t, int32_t, int32_t, const char*)>(PEL_SLOT_PRINT);
      print(lib.Data<const void>(PEL_SLOT_FONT7X7), 0xFFFFFFFFu, x, y, kConvertingText);
      frame_->surfUnlock(frame_);
    }
    frame_->surfPresent(frame_, 0);
  }

  pelDeviceRecord* d_;
  pelSurface* frame_;
  uint32_t total_;
  devProgressFn callback_;
  pelSurface* picture_ = nullptr;
  float last_ = -1.0f;
};

}  // namespace

void ConvertTextures(pelDeviceRecord* d, pelSurface* frame) {
  const Library lib = Of(d);
  const Areas areas{lib};
  uint32_t total = 0;
  for (void* b = areas.First(PEL_AREA_T32); b; b = areas.Next(b)) ++total;
  for (void* b = areas.First(PEL_AREA_TEXTURES8); b; b = areas.Next(b)) total += areas.AlphaNamed(b) ? 1 : 0;
  Progress progress(d, frame, total);
  uint32_t done = 0;
  // A block the device cannot make a texture of keeps its kind and would be
  // found again: it is given up for this conversion.
  std::vector<void*> givenUp;
  for (bool converted = true; converted;) {
    converted = false;
    for (uint32_t kind = 0; kind < kKinds; ++kind) {
      for (const auto& [area, alphaNamed] : {std::pair{PEL_AREA_T32, false}, std::pair{PEL_AREA_TEXTURES8, true}}) {
        void* block = areas.FirstOfKind(area, alphaNamed, kind, givenUp);
        if (!block) continue;
        converted = true;
        if (!devGetTexture(d, block) || areas.Type(block) == kind) givenUp.push_back(block);
        progress.Step(++done);
      }
    }
  }
}

void ReleaseTextureBlocks(pelDeviceRecord* d) {
  const Library lib = Of(d);
  const Areas areas{lib};
  const auto setType = lib.Call<void (*)(void*, uint32_t)>(PEL_SLOT_MEM_SET_TYPE);
  for (int32_t area : {PEL_AREA_TEXTURES8, PEL_AREA_TGA, PEL_AREA_T32})
    for (void* b = areas.First(area); b; b = areas.Next(b)) {
      if (areas.Type(b) <= 0xFF) continue;
      if (pelSurface* texture = TextureOfBlock(d, b)) texture->header.release(texture);
      // A handle whose record is gone names nothing.
      if (areas.Type(b) > 0xFF) setType(b, 0);
    }
}

}  // namespace accel
