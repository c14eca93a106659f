// The static objects of a map and the shared-object scheme of the classes
// that own them (`Multi`, `Soft`, `RoadPiece`).
//
// The mission loader keeps one 3D object record per static of the map in
// the static list and creates one object per static through the class's
// CreateEx slot. A static of the mission gets an object of its own, which
// takes the record as its 3D object; the statics of other layers share one
// object per class, which counts its users and whose own record stays a
// dummy. Set-up blocks and kill arguments name a static record by a 32-bit
// handle: its index in the static list in a block, the index + 1 as a kill
// argument (0 there means none).
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

extern "C" {

// The static-list record of a block's handle; null outside the list.
GameObject3D* staticRecord_(uint32_t handle);
// The kill argument that names a record of the static list, 0 for any other,
// and the record a kill argument names (null for 0 or out of range).
int32_t staticKillArgument_(const GameObject3D* record);
GameObject3D* staticFromKillArgument_(int32_t argument);

// Whether a record lies in the static list (by its address alone: the list
// may already be freed at the mission's end).
int32_t staticIsListRecord_(const GameObject3D* record);

// The shape file name of a shape object, null when the record holds no shape.
const char* staticShapeName_(const GameObject3D* record);

// CreateEx of the shared object of a class: users + 1 when it exists, else a
// new one made by make (0xFFFF when it cannot be made) with users 1. usersOf
// gives the user count in an object's instance data.
ObjectId staticSharedCreate_(ObjectClass* objectClass, ObjectId* shared, ObjectId (*make)(void),
                             int32_t* (*usersOf)(void* data));

// A shared object made by the class itself: instance data of the class's
// size (zero-filled) and a zero-filled dummy record of its own, registered
// with the object manager; 0xFFFF (nothing kept) on failure.
ObjectId staticMakeShared_(ObjectClass* objectClass);

// Set-up of an object of its own: frees the 3D object the object manager
// made for the current object and takes the record as its 3D object. A
// current 3D object that is already a static record stays where it is.
void staticTakeRecord_(GameObject3D* record);

// Kill of a pooled static object (the current one), with argument 0 at the
// mission's end or a destroyed record: the shared object loses a user (at
// the mission's end, or at 0 users, it is destroyed with its own record and
// forgotten); any other object is released without its record. Returns 1
// for the shared object.
int32_t staticPoolKill_(ObjectId* shared, int32_t* users, int32_t argument);

// Writes a static's save record: the tag word (the number of words that
// follow) and the words, little-endian.
void staticWriteSave_(OM_Word file, const uint32_t* words, uint32_t count);

}  // extern "C"
