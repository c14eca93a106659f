#include <cstring>

#include "devices/framework/framework.h"
#include "platform/resources.h"

namespace dev {

HMODULE Instance() {
  // The library entry point of the plug-in's model keeps this handle; here the
  // plug-in asks for the library that holds its own code.
  static HMODULE instance = plat::ModuleContaining(reinterpret_cast<const void*>(&Instance));
  return instance;
}

void LoadText(UINT id, char (&buffer)[256]) {
  buffer[0] = 0;
  LoadStringA(Instance(), id, buffer, sizeof buffer);
}

}  // namespace dev
