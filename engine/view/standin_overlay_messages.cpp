// Stand-in for the message table until it lands: the English texts of the
// in-flight boxes.
#include "engine/view/overlay_neighbours.h"

extern "C" const char* stGetMessageString_(int32_t id) {
  switch (id) {
    case 113: return "Yes";
    case 114: return "No";
    case 115: return "Cancel";
    case 116: return "Send";
    case 117: return "Abort";
    case 118: return "Waiting For Connections!";
    case 119: return "Connection Lost!";
    case 121: return "Enter Message!";
    case 122: return "Restarting Mission!";
    case 123: return "Abort Mission?";
    case 142: return "Return To Briefing Room";
    case 143: return "Restart Mission";
    default: return nullptr;
  }
}
