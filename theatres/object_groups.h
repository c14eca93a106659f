// Object group sets: every object a script object watches gets one bit of a
// 32-bit mask, so that "is the sender one of this list" is one AND inside
// each handler. The member table of the ScriptObjectHead holds up to 31 ids
// in median-first order; each list the object keeps is an ObjectGroup whose
// mask is the OR of its members' bits.
#pragma once

#include <cstdint>

#include "theatres/mission_script.h"

struct GroupMember {
  ObjectId id;
  uint32_t bit;
};

struct ObjectGroup {
  uint32_t mask;
  GroupMember* members;  // from the runtime heap; the script object frees it in Kill
  uint16_t count;
  GroupMember* end;      // the last pair
};

// Fills the member table from count ids (resolving mission references in
// place first when fromMission is 1): sorted, then placed median first;
// entries without a member hold 0xFFFF. count is at most 31.
void groupSetBuildTable(uint32_t* refs, int32_t count, ObjectId* table, int32_t fromMission);
// Places n sorted ids median first at position with the given step.
void groupSetPlaceMedians(const ObjectId* ids, int32_t n, ObjectId* position, int32_t step);
// -1, 0 or 1: ids in ascending unsigned order.
int groupSetCompareIds(const void* a, const void* b);
// Prints the running object's member table to the standard output.
void groupSetPrint(void);
// Builds a group from count references, each member with its bit from the
// running object's member table (which must be built first). A group whose
// array cannot be allocated stays empty.
void groupBuild(ObjectGroup* group, const uint32_t* refs, int32_t count, int32_t fromMission);

// An empty group: no members, mask 0.
void groupClear(ObjectGroup* group);
// Frees a group's member array and leaves it empty.
void groupFree(ObjectGroup* group);
// The group's first member, 0xFFFF when it has none.
ObjectId groupFirstMember(const ObjectGroup* group);
// The member at an index, 0xFFFF past the group's end: nothing is read
// outside the member array.
ObjectId groupMemberAt(const ObjectGroup* group, int32_t index);
// Whether the running object's last sender is in the group (its group bit
// is in the group's mask).
bool groupHasSender(const ObjectGroup* group);

// Empties the running object's head before Setup fills it: no members, no
// owner.
void scriptResetHead(void);

// Reading a parameter block into the running object: the member table (up
// to 31 references are kept; further ones are read past), a group (its count
// cut to the words the block still holds; a negative count is an empty
// group), and the owner.
void scriptReadMembers(ScriptBlock& block);
void scriptReadGroup(ScriptBlock& block, ObjectGroup* group);
void scriptReadOwner(ScriptBlock& block);
// The 3D object of a live object, or null (a dead or stale id).
GameObject3D* scriptObject3DOf(ObjectId id);
