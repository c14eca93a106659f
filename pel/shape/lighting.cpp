// Shape lighting: light placement, the intensity of a normal from ambient,
// vector, omni and spot lights, and environment-mapped texture coordinates.
#include "pel/shape/lighting.h"

#include <cstdint>

#include "pel/core/state.h"
#include "pel/scene/draw_list.h"
#include "pel/scene/fixed_point.h"
#include "pel/scene/maths.h"
#include "pel/scene/object_internal.h"
#include "pel/shape/draw_state.h"

namespace pel {

int32_t polygonCentre[3];

namespace {

constexpr int32_t kMaxIntensity = 255;
constexpr uint32_t kMaxCentreVertices = 32;
// A mapped vertex whose normal points this far from the first light's forward
// axis (19 fraction bits) counts as turned away.
constexpr int64_t kTurnedAway = -0x74000;
constexpr int32_t kEnvironmentOffsetU = 0x858000;
constexpr int32_t kEnvironmentOffsetV = 0x788000;
constexpr int32_t kEnvironmentMask = 0xFFFFFF;
constexpr int64_t kConeOne = 0x100000;  // 1.0 of a squared cosine, 20 fraction bits

// 64-bit arithmetic with the wrap of the machine word, and a division that
// gives 0 where a quotient does not exist.
int64_t Mul(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }
int64_t Plus(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
int64_t Div(int64_t a, int64_t b) {
  if (b == 0 || (b == -1 && a == INT64_MIN)) return 0;
  return a / b;
}
int64_t Dot(const int64_t a[3], const int64_t b[3]) {
  return Plus(Plus(Mul(a[0], b[0]), Mul(a[1], b[1])), Mul(a[2], b[2]));
}

// Column `column` of the light's world matrix, each entry shifted right by 4,
// turned into the object's axes by the transposed world matrix of the object.
void AxisInObject(const int32_t* light, int column, const int32_t* object, int32_t out[3]) {
  int64_t axis[3];
  for (int j = 0; j < 3; ++j) axis[j] = light[j * 3 + column] >> 4;
  for (int r = 0; r < 3; ++r)
    out[r] = Low32((axis[0] * object[r] + axis[1] * object[3 + r] + axis[2] * object[6 + r]) >> 16);
}

// What the lights add up to for one normal.
class LightSum {
 public:
  explicit LightSum(const pelNormal& normal) : normal_{normal.x, normal.y, normal.z} {}

  int64_t Total() {
    for (uint32_t i = pelState.lightCount; i-- > 0;) {
      const pelObject* light = pelState.lightList[i];
      const pelLightParams* p = LightParamsOf(light);
      if (!p || p->intensity == 0) continue;
      const uint32_t kind = KindAndOwner(light);
      switch (kind) {
        case PEL_KIND_AMBIENT_LIGHT:
          total_ = Plus(total_, p->intensity);
          break;
        case PEL_KIND_VECTOR_LIGHT:
          AddVector(*p);
          break;
        case PEL_KIND_OMNI_LIGHT:
        case PEL_KIND_SPOT_LIGHT:
          AddPositional(*p, kind == PEL_KIND_SPOT_LIGHT);
          break;
        default:
          break;
      }
      if (total_ == kMaxIntensity) break;
    }
    return total_;
  }

 private:
  void AddVector(const pelLightParams& p) {
    const int64_t forward[3] = {p.forward[0], p.forward[1], p.forward[2]};
    const int32_t dot = Low32(Dot(normal_, forward));
    if (dot >= 0) total_ = Plus(total_, (static_cast<uint32_t>(dot) * static_cast<uint32_t>(p.intensity)) >> 19);
  }

  // Omni and spot lights, evaluated at the polygon centre; a spot light
  // scales its intensity by how far inside its cone the centre lies.
  void AddPositional(const pelLightParams& p, bool spot) {
    int64_t toCentre[3];
    for (int j = 0; j < 3; ++j) toCentre[j] = int64_t{polygonCentre[j]} - p.cameraPosition[j];
    const int64_t lengthSquared = Dot(toCentre, toCentre);
    int64_t intensity = p.intensity;
    if (spot) {
      const int64_t forward[3] = {p.cameraForward[0], p.cameraForward[1], p.cameraForward[2]};
      const int64_t along = Dot(toCentre, forward);
      if (along <= 0) return;
      const int64_t inside = Div(Mul(along, along), lengthSquared) - p.coneValue;
      if (inside <= 0) return;
      intensity = Div(Mul(inside, intensity), kConeOne - p.coneValue);
    }
    const int64_t dot = Dot(CameraNormal(), toCentre);
    if (dot > 0) total_ = Plus(total_, Div(Mul(Mul(dot, intensity), 16), lengthSquared));
  }

  // The normal turned into camera space by the object's combined matrix,
  // worked out the first time a positional light needs it.
  const int64_t* CameraNormal() {
    if (!turned_) {
      const int32_t* m = drawState.combined;
      for (int r = 0; r < 3; ++r)
        camera_[r] = (m[r * 3] * normal_[0] + m[r * 3 + 1] * normal_[1] + m[r * 3 + 2] * normal_[2]) >> 16;
      turned_ = true;
    }
    return camera_;
  }

  int64_t normal_[3];
  int64_t camera_[3] = {};
  bool turned_ = false;
  int64_t total_ = 0;
};

// The vertex normal of a slot of the object being drawn, or null.
pelNormal* VertexNormal(uint32_t slot) {
  return drawState.vertexNormals && slot < drawState.vertexNormalCount ? &drawState.vertexNormals[slot] : nullptr;
}

}  // namespace

pelLightParams* LightParamsOf(const pelObject* light) {
  return light->internal ? static_cast<pelLightParams*>(light->internal->parameters) : nullptr;
}

void PlaceLightsForObject(const pelObject* object) {
  const int32_t* world = object->internal->worldMatrix;
  for (uint32_t i = pelState.lightCount; i-- > 0;) {
    const pelObject* light = pelState.lightList[i];
    pelLightParams* p = LightParamsOf(light);
    if (!p) continue;
    const int32_t* axes = light->internal->worldMatrix;
    AxisInObject(axes, 2, world, p->forward);
    AxisInObject(axes, 0, world, p->firstAxis);
    AxisInObject(axes, 1, world, p->secondAxis);
  }
}

int32_t LightIntensity(uint32_t index, LightMode mode) {
  pelNormal* entry = nullptr;
  if (mode == LightMode::kVertex) {
    entry = VertexNormal(index);
    if (entry) {
      uint8_t& lit = drawState.litFlags[index];
      if (lit) return entry->intensity;
      lit = 1;
    }
  } else if (drawState.faceNormals) {
    entry = &drawState.faceNormals[index];
  }
  const int64_t total = LightSum(entry ? *entry : pelNormal{}).Total();
  // The intensity is a level 0-255 of the shading tables, whatever the
  // lights' intensities add up to: lights of negative intensity may bring the
  // total below 0, which would select a row before the shading table.
  const int32_t result = total < 0 ? 0 : total > kMaxIntensity ? kMaxIntensity : static_cast<int32_t>(total);
  if (entry) entry->intensity = static_cast<uint16_t>(result);
  return result;
}

void SetPolygonCentre(const pelVertex* ring, uint32_t count) {
  if (count == 0 || count >= kMaxCentreVertices) return;
  int64_t sum[3] = {};
  const pelVertex* v = ring;
  for (uint32_t i = 0; i < count; ++i, v = v->next) {
    sum[0] += v->x;
    sum[1] += v->y;
    sum[2] += v->z;
  }
  for (int j = 0; j < 3; ++j) polygonCentre[j] = Low32(sum[j] / (int64_t{count} * 256));
}

bool EnvironmentCoordinates(pelVertex* ring, uint32_t count) {
  if (pelState.lightCount == 0) return false;
  const pelLightParams* p = LightParamsOf(pelState.lightList[0]);
  if (!p) return false;
  const int64_t first[3] = {p->firstAxis[0], p->firstAxis[1], p->firstAxis[2]};
  const int64_t second[3] = {p->secondAxis[0], p->secondAxis[1], p->secondAxis[2]};
  const int64_t forward[3] = {p->forward[0], p->forward[1], p->forward[2]};

  bool allTurnedAway = true;
  pelVertex* v = ring;
  for (uint32_t i = 0; i < count; ++i, v = v->next) {
    const pelNormal* entry = VertexNormal(v->slot);
    const pelNormal n = entry ? *entry : pelNormal{};
    const int64_t normal[3] = {n.x, n.y, n.z};
    int32_t u = Low32(Dot(normal, first) * 8);
    int32_t w = Low32(Dot(normal, second) * 8);
    const int64_t facing = Dot(normal, forward);
    bool turnedAway = false;
    if (facing <= 0) {
      turnedAway = facing < kTurnedAway;
      // u and w carry 22 fraction bits and the table 15: the point is
      // mirrored about the circle of radius 1 along its own direction.
      const int32_t k = pelAngleIndex(PELATAN(u, w));
      u = Sub32(Mul32(S(k), 256), u);
      w = Sub32(Mul32(C(k), 256), w);
    }
    if (!turnedAway) allTurnedAway = false;
    v->attributes[0] = Add32(u, kEnvironmentOffsetU) & kEnvironmentMask;
    v->attributes[1] = Add32(w, kEnvironmentOffsetV) & kEnvironmentMask;
  }
  if (allTurnedAway) {
    v = ring;
    for (uint32_t i = 0; i < count; ++i, v = v->next) v->attributes[0] = v->attributes[1] = 0;
  }
  return true;
}

}  // namespace pel

extern "C" {

void pelPlaceLightsInCameraSpace(void) {
  const int32_t* m = pelState.cameraMatrix;
  for (uint32_t i = pelState.lightCount; i-- > 0;) {
    const pelObject* light = pelState.lightList[i];
    pelLightParams* p = pel::LightParamsOf(light);
    if (!p) continue;
    const pelObjectInternal* in = light->internal;
    int64_t d[3], axis[3];
    for (int j = 0; j < 3; ++j) {
      d[j] = 2 * (int64_t{in->worldPosition[j]} - pelState.cameraPosition[j]);
      axis[j] = in->worldMatrix[j * 3 + 2] >> 4;
    }
    for (int r = 0; r < 3; ++r) {
      const int32_t* row = m + r * 3;
      p->cameraPosition[r] = pel::Low32((d[0] * row[0] + d[1] * row[1] + d[2] * row[2]) >> 16);
      p->cameraForward[r] = pel::Low32((axis[0] * row[0] + axis[1] * row[1] + axis[2] * row[2]) >> 16);
    }
  }
}

}  // extern "C"
