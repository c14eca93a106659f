// The message tables: every text the engine, its object classes and the
// theatre libraries show in flight, held as "MESSAGE_TABLE" resources of the
// engine library in German (7), English (9) and French (12), one resource per
// message number. A resource is the text, a zero byte, the name of the sound
// file that speaks it (often empty) and a zero byte; texts are Windows-1252.
//
// On them rest the object descriptions: a table of shape file names with the
// message numbers of their descriptions and object types.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"
#include "pel/pel_api.h"

extern "C" {

constexpr int32_t ST_MESSAGE_COUNT = 706;        // numbers 0 to 705, some absent
constexpr int32_t ST_UNKNOWN_MESSAGE = 301;      // "Unknown"
constexpr int32_t ST_TYPE_NAME_BASE = 427;       // message of object type 0
constexpr int32_t ST_TYPE_COUNT = 50;            // types 0 to 49; 50 is no type
constexpr int32_t ST_SHAPE_DESCRIPTION_COUNT = 190;

struct stShapeDescription {
  uint16_t typeMessage;         // ST_TYPE_NAME_BASE + object type
  const char* shapeName;        // shape file name
  uint16_t descriptionMessage;
};
extern const stShapeDescription stShapeDescriptions[ST_SHAPE_DESCRIPTION_COUNT];

// The language the lookups read, 9 (English) until stringTableInitLanguage_
// finds the system's own among the tables.
extern uint16_t stLanguage;

// Chooses the system's default language when the tables hold it, else English.
PEL_API void stringTableInitLanguage_(void);
// The text of a message, or null when it is absent.
PEL_API const char* stGetMessageString_(int32_t id);
// The sound file of a message ("" when it has none), or null when it is absent.
PEL_API const char* ftGetWAVFileName_(int32_t id);
// Shows a message in the in-flight notifications and queues its sound.
PEL_API void stPlayTrainerString_(int32_t id);
// As above, the owner being told when the sound has played; returns the
// sound's expected playing time in milliseconds, or -1 without a sound.
PEL_API int32_t stPlayTrainerStringWithCallback_(int32_t id, ObjectId owner);
// The description of an object's shape; "Unknown" for shapes not in the
// table and for objects that are not shape objects.
PEL_API const char* stGetShapeDescription_(pelObject* object);
// The object type whose table entry has this shape name or description text;
// ST_TYPE_COUNT when none has.
PEL_API int32_t stGetDescriptionType_(const char* name);
// The name of an object type, or null outside 0 to 49.
PEL_API const char* stGetTypeDescription_(int32_t type);

}  // extern "C"
