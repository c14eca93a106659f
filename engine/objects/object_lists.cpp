// The request lists of the object manager: sorted lists of ids and the kill
// queue.
#include "engine/objects/object_internal.h"

namespace om {

IdList postCreateList;
IdList activateList;
IdList benignList;
IdList gridList;
KillNode* killQueue;

void IdList::Insert(ObjectId id) {
  // Following the links rather than the nodes spares the head a case of its own: 5 going into 3, 9
  // stops at the link inside 3.
  IdNode** link = &head;
  while (*link && (*link)->id < id) link = &(*link)->next;
  if (*link && (*link)->id == id) return;
  auto* node = static_cast<IdNode*>(Alloc(sizeof(IdNode)));
  if (!node) return;
  *node = {id, *link};
  *link = node;
  // GridPass compares this count to learn whether a handler changed the list, so a duplicate or a
  // failed allocation leaves it alone.
  changes++;
}

void IdList::Remove(ObjectId id) {
  IdNode** link = &head;
  while (*link && (*link)->id < id) link = &(*link)->next;
  if (!*link || (*link)->id != id) return;
  IdNode* node = *link;
  *link = node->next;
  Free(node);
  changes++;
}

ObjectId IdList::PopFirst() {
  IdNode* node = head;
  if (!node) return OM_NO_OBJECT;
  const ObjectId id = node->id;
  head = node->next;
  Free(node);
  changes++;
  return id;
}

void IdList::FreeAll() {
  while (head) PopFirst();
}

}  // namespace om
