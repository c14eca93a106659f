// A tiny shared object for the dynamic-library tests.
extern "C" __attribute__((visibility("default"))) int testlibAnswer(void) { return 42; }
