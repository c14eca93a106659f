/*
 * Keeps a device's surfaces in three doubly linked lists, chosen by the surface's flags. New
 * entries go to the front, and the head's previous pointer names the last entry. Linking and
 * unlinking both pick the list from the flags, so these must not change while a surface is linked.
 */
#include <initializer_list>

#include "devices/framework/framework.h"

namespace dev {

namespace {

pelSurface** ListOf(pelDeviceRecord* device, const pelSurface* surface) {
  if (!(surface->header.flags & DEV_SURFACE_TEXTURE)) return &device->surfaces;
  return (surface->header.flags & DEV_SURFACE_WINDOWED_FRAME) ? &device->hardwareTextures : &device->textures;
}

bool Contains(const pelSurface* head, const pelSurface* surface) {
  for (const pelSurface* s = head; s; s = s->next)
    if (s == surface) return true;
  return false;
}

}  // namespace

void LinkSurface(pelDeviceRecord* device, pelSurface* surface) {
  pelSurface** head = ListOf(device, surface);
  if (Contains(*head, surface)) return;
  surface->next = *head;
  // The new head takes over the tail pointer; a lone surface is its own tail.
  surface->previous = *head ? (*head)->previous : surface;
  if (*head) (*head)->previous = surface;
  *head = surface;
}

void UnlinkSurface(pelSurface* surface) {
  pelDeviceRecord* device = surface->owner;
  if (!device) return;
  pelSurface** head = ListOf(device, surface);
  if (!Contains(*head, surface)) return;
  if (*head == surface) {
    *head = surface->next;
    if (*head) (*head)->previous = surface->previous;
  } else {
    surface->previous->next = surface->next;
    if (surface->next) surface->next->previous = surface->previous;
    else (*head)->previous = surface->previous;
  }
  surface->next = surface->previous = nullptr;
}

// The loop ends only because each release is expected to unlink its surface.
void ReleaseSurfaces(pelDeviceRecord* device) {
  for (pelSurface** list : {&device->hardwareTextures, &device->textures, &device->surfaces})
    while (*list) (*list)->header.release(*list);
}

}  // namespace dev
