// The 3D library's chief header: its records, its operations and the data it
// shares with the engine, the theatre libraries and the plug-ins.
#pragma once

#include "pel/pel_api.h"
#include "pel/core/hooks.h"
#include "pel/core/library_table.h"
#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/fill/colour_tables.h"
#include "pel/fill/terrain.h"
#include "pel/io/files.h"
#include "pel/io/resources.h"
#include "pel/io/strings.h"
#include "pel/io/text.h"
#include "pel/raster/render_functions.h"
#include "pel/scene/draw_list.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"
#include "pel/shape/draw_statistics.h"
#include "pel/shape/polygon.h"
#include "pel/shape/remap.h"
#include "pel/shape/shape.h"
