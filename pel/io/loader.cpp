// The typed loader: every resource is loaded once per key and shared through
// its lock count.
#include <cstring>

#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "pel/io/resources.h"
#include "pel/io/strings.h"
#include "pel/shape/shape.h"

namespace {

constexpr uint32_t Area(int32_t area) { return static_cast<uint32_t>(area) << 3; }

// The work block of one load holds the loaded block, then the key. Beyond the
// name it needs room for that slot, the extension and the terminator.
constexpr uint32_t kWorkExtra = 32;
static_assert(sizeof(void*) + sizeof(pelLoaderType::extension) <= kWorkExtra);

}  // namespace

extern "C" {

const pelLoaderType pelLoaderTypes[PEL_LOADER_COUNT] = {
    {Area(PEL_AREA_SHAPES), PELLOCATESHAPE, pelLockShape, ".3DW", 4},
    {Area(PEL_AREA_TEXTURES8), pelPadTexture8, nullptr, ".TM", 256},
    {Area(PEL_AREA_PALETTES), pelReadCol, nullptr, ".COL", 256},
    {Area(PEL_AREA_GRADIENTS), pelCheckGradients, nullptr, ".CG", 256},
    {Area(PEL_AREA_FONTS), pelCheckFont, nullptr, ".FNT", 4},
    {Area(PEL_AREA_TGA), pelReadTga, nullptr, ".TGA", 256},
    {Area(PEL_AREA_T32), pelPadTexture32, nullptr, ".T32", 256},
};

void pelMakeResourceKey(char* out, const char* name, const char* extension) {
  size_t length = std::strlen(name);
  const char* slash = std::strrchr(name, '\\');
  const char* dot = std::strrchr(slash ? slash : name, '.');
  if (dot) length = static_cast<size_t>(dot - name);
  std::memcpy(out, name, length);
  out[length] = '\0';
  _pelStrUpr(out);
  std::strcat(out, extension);
}

void* pelTypedLoad(const pelLoaderType* type, const char* name) {
  if (!name) return nullptr;
  pelState.areaSelector = Area(PEL_AREA_WORK);
  void* work = PELMEMALLOC(static_cast<uint32_t>(std::strlen(name)) + kWorkExtra);
  void*& loaded = *static_cast<void**>(work);
  char* key = static_cast<char*>(work) + sizeof(void*);
  loaded = nullptr;
  pelMakeResourceKey(key, name, type->extension);

  const int32_t area = static_cast<int32_t>(type->area >> 3);
  for (void* b = _pelMemGetArea(static_cast<uintptr_t>(area)); b;
       b = _pelMemGetArea(reinterpret_cast<uintptr_t>(b))) {
    if (_pelStrCmp(PELMEMNAME(b), key) == 0) {
      _pelMemLock(b);
      if (type->reuse) type->reuse(b);
      PELMEMFREE(work);
      return b;
    }
  }

  pelState.areaSelector = type->area;
  pelMemSetAlignment(type->alignment);
  loaded = pelHooks.loadFile ? pelHooks.loadFile(key) : nullptr;
  // A load that fails before allocating must not leave its choices to the
  // next allocation.
  pelState.areaSelector = 0;
  pelState.alignment = PEL_DEFAULT_ALIGNMENT;
  if (loaded) {
    PELMEMSETNAME(loaded, nullptr);
    if (type->parse) loaded = type->parse(loaded, key);
    if (loaded) PELMEMSETNAME(loaded, key);
  }
  void* result = loaded;
  PELMEMFREE(work);
  return result;
}

}  // extern "C"
