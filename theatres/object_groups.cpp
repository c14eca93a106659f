// Object group sets: the median-first member table of a script object and
// the groups whose masks are built from it.
#include "theatres/object_groups.h"

#include <cstdio>
#include <cstdlib>

#include "engine/objects/object_refs.h"
#include "theatres/mission.h"

namespace {

ScriptObjectHead& MyHead() { return static_cast<ScriptObjectData*>(missionMyData())->head; }

}  // namespace

void groupSetBuildTable(uint32_t* refs, int32_t count, ObjectId* table, int32_t fromMission) {
  if (count > SCRIPT_MEMBERS) count = SCRIPT_MEMBERS;
  ObjectId sorted[SCRIPT_MEMBERS];
  for (int32_t i = 0; i < count; ++i) {
    if (fromMission == 1) refs[i] = OM_idGetObjectFromRef_(refs[i]);  // the caller's block then holds ids
    sorted[i] = refs[i];
  }
  if (count > 0) std::qsort(sorted, static_cast<size_t>(count), sizeof(ObjectId), groupSetCompareIds);
  for (int i = 0; i < SCRIPT_MEMBERS; ++i) table[i] = OM_NO_OBJECT;
  if (count > 0) groupSetPlaceMedians(sorted, count, table, 1);
}

void groupSetPlaceMedians(const ObjectId* ids, int32_t n, ObjectId* position, int32_t step) {
  // The smaller half goes to position + step, the larger to position + 2 x
  // step, each with the step doubled: the layout groupSetBitOf searches.
  while (n > 1) {
    const int32_t half = n / 2;
    *position = ids[half];
    groupSetPlaceMedians(ids, half, position + step, step * 2);
    if (n == 2) return;
    ids += half + 1;
    n -= half + 1;
    position += 2 * step;
    step *= 2;
  }
  if (n == 1) *position = ids[0];
}

int groupSetCompareIds(const void* a, const void* b) {
  const ObjectId x = *static_cast<const ObjectId*>(a);
  const ObjectId y = *static_cast<const ObjectId*>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

void groupSetPrint(void) {
  const ScriptObjectHead& head = MyHead();
  for (int i = 0; i < SCRIPT_MEMBERS - 1; ++i) std::printf("%d,", static_cast<int>(head.members[i]));
  std::printf("%d\n", static_cast<int>(head.members[SCRIPT_MEMBERS - 1]));
}

void groupBuild(ObjectGroup* group, const uint32_t* refs, int32_t count, int32_t fromMission) {
  groupClear(group);
  if (count <= 0) return;
  auto* members = static_cast<GroupMember*>(std::malloc(sizeof(GroupMember) * static_cast<size_t>(count)));
  if (!members) return;
  group->members = members;
  group->count = static_cast<uint16_t>(count);
  for (int32_t i = 0; i < count; ++i) {
    const ObjectId id = fromMission == 1 ? OM_idGetObjectFromRef_(refs[i]) : refs[i];
    members[i] = {id, groupSetBitOf(id)};
    group->mask |= members[i].bit;
  }
  group->end = members + count - 1;
}

void groupClear(ObjectGroup* group) { *group = {0, nullptr, 0, nullptr}; }

void groupFree(ObjectGroup* group) {
  std::free(group->members);
  groupClear(group);
}

ObjectId groupFirstMember(const ObjectGroup* group) { return group->count ? group->members[0].id : OM_NO_OBJECT; }

ObjectId groupMemberAt(const ObjectGroup* group, int32_t index) {
  return index >= 0 && index < group->count && group->members ? group->members[index].id : OM_NO_OBJECT;
}

bool groupHasSender(const ObjectGroup* group) { return (MyHead().lastSenderBit & group->mask) != 0; }

void scriptResetHead(void) {
  ScriptObjectHead& head = MyHead();
  for (ObjectId& m : head.members) m = OM_NO_OBJECT;
  head.owner = OM_NO_OBJECT;
  head.ownerBit = SCRIPT_OWNER_BIT;
  head.lastSender = OM_NO_OBJECT;
  head.lastSenderBit = 0;
}

void scriptReadMembers(ScriptBlock& block) {
  const uint32_t n = block.Word();
  uint32_t ids[SCRIPT_MEMBERS];
  int32_t kept = 0;
  // A block with more members than the table holds keeps the first 31; the
  // rest are read past so that the fields after them stay in place.
  for (uint32_t i = 0; i < n && block.wordsLeft() > 0; ++i) {
    const ObjectId id = block.Reference();
    if (kept < SCRIPT_MEMBERS) ids[kept++] = id;
  }
  groupSetBuildTable(ids, kept, MyHead().members, 0);
}

void scriptReadGroup(ScriptBlock& block, ObjectGroup* group) {
  uint32_t present = 0;
  const int32_t count = block.GroupCount(&present);
  // A block built by code carries no length: it holds the words its count
  // says. A file's block is read past the full word's count, as far as it
  // goes.
  if (block.wordsLeft() == UINT32_MAX) present = count > 0 ? static_cast<uint32_t>(count) : 0;
  const int32_t used = count < 0 ? 0 : count < static_cast<int32_t>(present) ? count : static_cast<int32_t>(present);
  uint32_t* ids = used ? static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * static_cast<size_t>(used))) : nullptr;
  for (uint32_t i = 0; i < present; ++i) {
    const ObjectId id = block.Reference();
    if (ids && i < static_cast<uint32_t>(used)) ids[i] = id;
  }
  if (ids) groupBuild(group, ids, used, 0);
  else groupClear(group);  // empty, or no memory for the ids
  std::free(ids);
}

void scriptReadOwner(ScriptBlock& block) {
  ScriptObjectHead& head = MyHead();
  head.owner = block.Reference();
  head.ownerBit = SCRIPT_OWNER_BIT;
}

GameObject3D* scriptObject3DOf(ObjectId id) {
  const uint16_t heapIndex = missionHeapIndexOf(id);
  if (heapIndex == OM_NULL_HEAP_INDEX) return nullptr;
  const void* data = missionOMLinks.handlerHeap[heapIndex].data;
  return data ? OM_Object3DOf(data) : nullptr;
}
