// A library of resources that also has code: its constructor marks, in the
// environment, that the library was loaded as code.
#include <cstdlib>

namespace {

__attribute__((constructor)) void MarkLoadedAsCode() { setenv("QOR_TESTDATA_CODE_RAN", "1", 1); }

}  // namespace
