// The spatial grid: where moving objects are, by map area.
//
// Every tick the coarse grid (64 x 64 cells of 2^19 world units over the whole
// map) is emptied and refilled as objects report their position; once a frame
// the scene renderer builds the fine grid (128 x 128 cells of 2^16 units, one
// per terrain tile) over the square around the camera from the coarse one.
// Both take their entries from one fixed pool, so nothing is allocated; a
// cell holds the index of its newest entry and each entry the next one's.
#pragma once

#include <cstdint>

#include "pel/scene/object.h"

extern "C" {

constexpr int32_t GRID_COARSE_SIDE = 64;
constexpr int32_t GRID_COARSE_SHIFT = 19;
constexpr int32_t GRID_FINE_SIDE = 128;
constexpr int32_t GRID_FINE_SHIFT = 16;
constexpr int32_t GRID_POOL_SIZE = 16000;
// Ends a cell's chain; the head of an empty cell.
constexpr uint16_t GRID_NONE = 0xFFFF;
// Positions are limited to the map, 0 to 2^25 - 1, before they are entered.
constexpr int32_t GRID_MAP_LIMIT = 0x1FFFFFF;

struct GridEntry {
  pelObject* object;
  uint16_t next;
};

// Every head empty and no cell in use. Called at object-manager start.
void gridInit_(void);
// Empties the coarse grid and hands the whole pool back. Called at every tick
// start.
void gridClearCoarse_(void);
// Enters a 3D object into the coarse cell of its position. An object entered
// twice in a tick is found twice, newest first. When the pool is used up the
// object is left out.
void gridUpdateObject_(pelObject* object);
// Rebuilds the fine grid over the window whose first cell is (x0, z0) in tile
// units (world >> 16). Only objects whose whole square lies inside the window,
// clear of its first row and column, are entered, once per coarse entry.
void gridFillFine_(int32_t x0, int32_t z0);

// Reading the grids. Cell numbers are row * side + column; the fine grid's
// are relative to the window of the latest fill.
uint16_t gridCoarseHead(int32_t cell);
uint16_t gridFineHead(int32_t cell);
const GridEntry& gridEntry(uint16_t index);
// The scene renderer's edits of the fine grid of this frame: a tile's head
// (GRID_NONE empties it) and an entry's link, to unlink an object that a
// nearer tile has already claimed.
void gridSetFineHead(int32_t cell, uint16_t index);
void gridSetEntryNext(uint16_t index, uint16_t next);
// Entries the coarse grid holds in this tick.
int32_t gridEntryCount(void);

}  // extern "C"
