// A module the leak-check test loads at run time: one block of thread-local
// storage, which the C library gives each thread from the heap on its first
// use, and a function that hands out its address.
extern "C" {

thread_local char g_threadBlock[48];

__attribute__((visibility("default"))) char* ThreadBlock() { return g_threadBlock; }

}
