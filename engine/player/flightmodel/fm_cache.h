// The ".bdr" cache of a parsed description: an image of 20296 bytes, little
// endian, 32-bit floats and integers, no header. The record is written and read
// field by field at fixed offsets (checked when this module is compiled); the
// table addresses of the lifting surfaces are zero words on disk and are set
// again after every load.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/player/flightmodel/flightmodel.h"

constexpr size_t FM_CACHE_SIZE = 20296;

// Fills the image from the record.
void fmRecordToImage_(const FlightModelRecord& record, uint8_t* image);

// Fills the record from the image and points the lifting surfaces at their
// tables. Text fields are cut at their last byte so that they always end.
void fmRecordFromImage_(const uint8_t* image, FlightModelRecord* record);

// Points the table addresses of every lifting surface into the record, as the
// wing reader does.
void fmSetSurfaceTables_(FlightModelRecord* record);
