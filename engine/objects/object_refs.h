// Object and string references: the numbers by which a mission file names
// its objects and texts.
//
// While a theatre library loads a mission it binds each object reference
// number to the ObjectId it created and each text reference number to a copy
// of the text; classes then look them up by number. Texts asked for by
// content get new numbers from the base number on, and "temp.ref" carries
// those over to the next mission.
#pragma once

#include "engine/objects/objects.h"

extern "C" {

constexpr int OM_OBJECT_REF_BUCKETS = 1024;
constexpr int OM_STRING_REF_BUCKETS = 256;

// 1, or 0 when out of memory (nothing is bound then).
PEL_API int32_t OM_bCreateObjectRef_(uint32_t ref, ObjectId id);
// The id first bound to the number, or 0xFFFF.
PEL_API ObjectId OM_idGetObjectFromRef_(uint32_t ref);
PEL_API int32_t OM_bCreateStringRef_(int32_t ref, const char* text);
// The text first bound to the number, or null.
PEL_API const char* OM_p_cGetStringFromRef_(int32_t ref);
PEL_API void OM_CleanObjectRefs_(void);
PEL_API void OM_CleanStringRefs_(void);

// The reverse object table: the reference number of the object in a slot,
// built once every object of a mission exists.
PEL_API void OM_CreateIdRefTable_(void);
// The number of an id handed out while a mission loaded (serial 0), else 0.
PEL_API uint32_t OM_GetRefFromId_(ObjectId id);

// The text table: every string reference by the hash of its text.
PEL_API void OM_CreateStringRefHashTable_(void);
// The number of a text, a new one (base + count) when the table has none;
// -1 when out of memory.
PEL_API int32_t OM_GetStringRef_(const char* text);
// Writes the new string references to "temp.ref" and empties the text table;
// nothing when there are none.
PEL_API void OM_SaveStringRefs_(void);

}  // extern "C"

namespace om {

// The object manager's start forgets the buckets without freeing them: the
// theatre library frees the records first.
void ForgetObjectRefs();
void ForgetStringRefs();

}  // namespace om
