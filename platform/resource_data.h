// The resources compiled into a shared library.
//
// The resource compiler (tools/rescomp) turns a resource description into a
// C++ source that defines one platResourceDirectory, returned by the function
// PLAT_RESOURCE_SYMBOL; the resources module finds it in a loaded library
// with dlsym, or in the file of a library loaded as data through the
// directory's exported alias. Entries are sorted by type, name and language.
#pragma once

#include <cstdint>

#define PLAT_RESOURCE_SYMBOL "qorResourceDirectory"
// The directory itself, under a name that the library's code never uses: a
// library loaded as data is read from its file, where this symbol, the
// pointers' relocations and the loaded segments locate every part of it.
#define PLAT_RESOURCE_DATA_SYMBOL "qorResourceDirectoryData"
#define PLAT_RESOURCE_LOCAL_SYMBOL "qor_resource_directory"
constexpr uint32_t PLAT_RESOURCE_VERSION = 1;

extern "C" {

struct platResourceEntry {
  const char* typeName;        // null when the type is the number typeId
  uint32_t typeId;
  const char* name;            // null when the name is the number nameId
  uint32_t nameId;
  uint32_t language;           // 0 = language-neutral
  const unsigned char* data;   // size bytes, read-only
  uint32_t size;
};

struct platResourceDirectory {
  uint32_t version;            // PLAT_RESOURCE_VERSION
  uint32_t count;
  const platResourceEntry* entries;
};

typedef const platResourceDirectory* (*platResourceDirectoryFn)(void);

}  // extern "C"
