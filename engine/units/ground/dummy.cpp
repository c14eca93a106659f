// The Dummy class.
#include "engine/units/ground/dummy.h"

#include <cstring>

#include "pel/scene/object.h"

namespace {

void InitDummyClass() {
  OM_InitFunctionTable_(&dummyClass);
  dummyClass.handlers[OMSlot::Setup] = dummySetup_;
}

}  // namespace

extern "C" {

ObjectClass dummyClass = {.name = "Dummy", .size = sizeof(DummyData), .flags = 0, .init = InitDummyClass};

OM_Word dummySetup_(OM_Word blockWord, OM_Word, OM_Word, OM_Word) {
  DummySetupBlock block{};
  // A zero block word leaves the zeros in place, so the dummy stands at the origin. Otherwise 12
  // bytes are copied and later mission words, such as a yaw or side, have no effect.
  if (blockWord) std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);
  pelObject& o = static_cast<DummyData*>(OM_MyData)->object->object;
  _pelMoveTo(&o, block.x, block.y, block.z);
  _pelRotateTo(&o, 0, 0, 0);
  return 0;
}

}  // extern "C"
