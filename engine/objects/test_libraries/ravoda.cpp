// A memory library for the start-up tests: the two operations the engine
// binds by name, over the runtime heap, counting their calls.
#include <cstddef>
#include <cstdlib>

namespace {

int g_allocations = 0;
int g_frees = 0;

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT void* KroAlloc(size_t size) {
  ++g_allocations;
  return std::malloc(size);
}

EXPORT void KroFreeMem(void* block) {
  ++g_frees;
  std::free(block);
}

EXPORT int ravodaAllocations(void) { return g_allocations; }
EXPORT int ravodaFrees(void) { return g_frees; }
