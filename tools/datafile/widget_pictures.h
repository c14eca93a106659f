// The pictures of the toolkit's widgets, drawn so that a user sees what they
// are: the arrows of scroll bars and lists (masks: white is drawn black,
// black leaves the surface as it is, greys darken it), check boxes empty and
// ticked, radio buttons as a ring and a dot with the disc as their mask, and
// the rocker switch with neither or one half held.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qordata {

// The widget picture of that name at its size, or an empty picture for a
// name that is not a widget picture.
std::vector<uint32_t> WidgetPicture(const std::string& name, int width, int height);

}  // namespace qordata
