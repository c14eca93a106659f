// What the static air-defence and weapon sites share: reading their set-up
// blocks word by word, the shape and object references those blocks carry,
// and the explosion a site leaves when it is destroyed.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"
#include "pel/core/bytes.h"

namespace sites {

// Reads a set-up block's 32-bit little-endian words in order.
class BlockReader {
 public:
  explicit BlockReader(const void* block) : at_(static_cast<const uint8_t*>(block)) {}
  uint32_t U32() {
    const uint32_t v = pelGet32(at_);
    at_ += 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  void Skip(int words) { at_ += 4 * words; }

 private:
  const uint8_t* at_;
};

// An object word of a block: a mission reference number when the block came
// from a mission file, else the id itself.
ObjectId BlockObject(uint32_t word, bool fromMission);

// A shape word of a block is a string reference, from a mission file or from
// code alike (code registers the name with OM_bCreateStringRef_ first). Gives
// 1 when the shape was set.
int32_t SetShapeFromRef(pelObject* object, uint32_t word);

// The blast a destroyed site leaves at its position, an object of the given
// class (the explosion class unless told): no drift, strength 2 and credited
// to nobody. It takes the site's angles unless it is to lie level.
void DeathExplosion(const GameObject3D* site, int32_t radius, int32_t damage, uint16_t classId = 0xFFFF,
                    bool level = false);

// Hit points after a loss, kept inside the 16-bit field: a large amount takes
// them to the bottom instead of wrapping round to a large positive number.
int16_t HitPointsAfter(int16_t hitPoints, int32_t loss);

// The previous position of a collidable site is where it stands.
inline void KeepPosition(CollisionObject* c) {
  c->previousPosition[0] = c->game.object.x;
  c->previousPosition[1] = c->game.object.y;
  c->previousPosition[2] = c->game.object.z;
}

// The turning parts of a gun site's shape: the "cradle" turns in heading and
// carries the "gun", which turns in pitch. Either may be missing (null).
struct GunParts {
  pelObject* cradle;
  pelObject* barrel;
};
GunParts FindGunParts(pelObject* shape);

}  // namespace sites
