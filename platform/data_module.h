// Libraries loaded as data (LoadLibraryExA with LOAD_LIBRARY_AS_DATAFILE):
// the library's file is read, never mapped as code, so nothing of it runs;
// only its resources are served. Internal to the platform layer.
#pragma once

#include <string>

#include "platform/resource_data.h"
#include "platform/win32_types.h"

namespace plat {

// The file's resources as a module handle, or null when the file is not a
// library whose resource directory can be read whole.
HMODULE LoadDataModule(const std::string& path);
// Whether the handle is one that LoadDataModule gave and that is not freed.
bool IsDataModule(HMODULE module);
// The resource directory of a data module, or null for any other handle.
const platResourceDirectory* DataModuleDirectory(HMODULE module);
// Frees a data module; false for any other handle.
bool FreeDataModule(HMODULE module);
// The data module whose bytes hold the address, or null.
HMODULE DataModuleContaining(const void* address);

}  // namespace plat
