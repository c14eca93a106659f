// The sanitized build checks every program for leaks at its exit. gcc's
// AddressSanitizer runtime (Debian's gcc 12) watches the blocks of
// thread-local storage that the C library hands out for modules loaded at
// run time (the plug-ins and libraries a program opens), and it takes a
// block that starts 16 bytes past a page boundary for one with an old C
// library's header in front of it: it reads the 16 bytes before the block as
// the block's address and size. The leak checker then scans that made-up
// range and dies ("Tracer caught signal 11"), and a program whose cases all
// passed fails. Where a block lands is the allocator's choice, so a program
// met it now and then; every program of the sanitized build turns that
// reading off (intercept_tls_get_addr=0, testing/sanitizer_options.cpp).
//
// This case makes it happen every time: it starts threads one at a time until
// one's block of the loaded module lands at that offset, and keeps that
// thread alive to the exit, where the leak check reads its blocks. The
// program passes only if the leak check survives it. Where no block lands
// there in a thousand threads (another C library or allocator), the case
// cannot show the fault and is skipped.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <future>
#include <thread>

namespace {

using ThreadBlockFn = char* (*)();

// A thread's first use of the module's storage makes its block; the thread
// tells whether it landed at the misread offset. Such a thread then sleeps
// for ever: the process's exit finds it alive.
void UseBlock(ThreadBlockFn threadBlock, std::promise<bool> landedMisread) {
  const bool misread = reinterpret_cast<uintptr_t>(threadBlock()) % 4096 == 16;
  landedMisread.set_value(misread);
  if (misread) {
    for (;;) pause();
  }
}

TEST(LeakCheckAtExit, SurvivesAThreadBlockAtTheOffsetTheRuntimeMisreads) {
  void* module = dlopen(QOR_THREAD_BLOCK_MODULE, RTLD_NOW);
  ASSERT_NE(module, nullptr) << dlerror();
  auto threadBlock = reinterpret_cast<ThreadBlockFn>(dlsym(module, "ThreadBlock"));
  ASSERT_NE(threadBlock, nullptr) << dlerror();

  for (int started = 0; started < 1000; ++started) {
    std::promise<bool> landedMisread;
    std::future<bool> misread = landedMisread.get_future();
    std::thread thread(UseBlock, threadBlock, std::move(landedMisread));
    if (misread.get()) {
      thread.detach();
      return;
    }
    thread.join();
  }
  GTEST_SKIP() << "no thread's block landed 16 bytes past a page boundary in 1000 threads: this C library's "
                  "allocator does not place one where the runtime misreads it";
}

}  // namespace
