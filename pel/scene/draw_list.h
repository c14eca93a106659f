// Cameras, lights and the frame's object lists.
//
// A frame is drawn in four moves: empty the lists (_pelClearObjects), select a
// camera (_pelSelectCamera, after the frame's memory screen), insert the root
// objects to be seen (_pelInsertObject takes their children along), and draw
// (_pelDrawObjects).
#pragma once

#include "pel/scene/object.h"

extern "C" {

// Parameters of a camera object (kind 2).
struct pelCameraParams {
  int32_t range;  // objects farther along any axis are outside
  int32_t zoomX;  // 100 = normal; low 16 bits 0 select parallel projection
  int32_t zoomY;  // 100 = normal; with parallel projection the depth in units
};

// Parameters of a light object (kinds 4-7): 21 words read by the lighting.
struct pelLightParams {
  int32_t cameraPosition[3];  // in camera space, whole units
  int32_t relativePosition[3];  // relative to the object being drawn
  int32_t forward[3];           // forward axis in the drawn object's axes
  int32_t cameraForward[3];     // forward axis in camera space, 1024 per unit
  int32_t coneValue;            // (cos cone)^2 >> 10 with the table cosine
  int32_t coneAngle;
  int32_t intensity;            // 0 = the light is skipped
  int32_t firstAxis[3];         // the light's first and second axes in the
  int32_t secondAxis[3];        // drawn object's axes
};
static_assert(sizeof(pelLightParams) == 84, "the lighting reads the light record by word");

PEL_API pelObject* _pelCreateCamera(int32_t range, int32_t zoomX, int32_t zoomY);
PEL_API pelObject* PELCREATECAMERA(int32_t range, int32_t zoomX, int32_t zoomY);
// kind: 4 ambient, 5 vector, 6 omni, 7 spot.
PEL_API pelObject* _pelCreateLight(int32_t kind, int32_t intensity, int32_t coneAngle);
PEL_API pelObject* PELCREATELIGHT(int32_t kind, int32_t intensity, int32_t coneAngle);

// Setters return 0, or -1 (nothing changed) for an object of the wrong kind;
// getters return the value or -1. A change to a camera takes effect at its
// next selection.
PEL_API int32_t _pelSetCameraRange(pelObject* camera, int32_t value);
PEL_API int32_t PELSETCAMERARANGE(pelObject* camera, int32_t value);
PEL_API int32_t _pelSetCameraZoomX(pelObject* camera, int32_t value);
PEL_API int32_t PELSETCAMERAZOOMX(pelObject* camera, int32_t value);
PEL_API int32_t _pelSetCameraZoomY(pelObject* camera, int32_t value);
PEL_API int32_t PELSETCAMERAZOOMY(pelObject* camera, int32_t value);
PEL_API int32_t _pelGetCameraRange(pelObject* camera);
PEL_API int32_t PELGETCAMERARANGE(pelObject* camera);
PEL_API int32_t _pelGetCameraZoomX(pelObject* camera);
PEL_API int32_t PELGETCAMERAZOOMX(pelObject* camera);
PEL_API int32_t _pelGetCameraZoomY(pelObject* camera);
PEL_API int32_t PELGETCAMERAZOOMY(pelObject* camera);
// The five low flag bits when they exceed 3 (a light's kind), else -1.
PEL_API int32_t _pelGetLightType(pelObject* object);
PEL_API int32_t PELGETLIGHTTYPE(pelObject* object);
PEL_API int32_t _pelSetLightIntensity(pelObject* light, int32_t value);
PEL_API int32_t PELSETLIGHTINTENSITY(pelObject* light, int32_t value);
PEL_API int32_t _pelSetLightCone(pelObject* light, int32_t angle);
PEL_API int32_t PELSETLIGHTCONE(pelObject* light, int32_t angle);
PEL_API int32_t _pelGetLightIntensity(pelObject* light);
PEL_API int32_t PELGETLIGHTINTENSITY(pelObject* light);
PEL_API int32_t _pelGetLightCone(pelObject* light);
PEL_API int32_t PELGETLIGHTCONE(pelObject* light);

// Empties the draw, light and sound lists and deselects the camera.
PEL_API void _pelClearObjects(void);
PEL_API void PELCLEAROBJECTS(void);
// Empties the draw list only.
PEL_API void _pelClearDrawList(void);
PEL_API void PELCLEARDRAWLIST(void);
// Selects the camera and sets the frame's projection; returns the camera matrix.
PEL_API int32_t* _pelSelectCamera(pelObject* camera);
PEL_API int32_t* PELSELECTCAMERA(pelObject* camera);
// Inserts the object and its descendants, unless it is already current.
PEL_API void _pelInsertObject(pelObject* object);
PEL_API void PELINSERTOBJECT(pelObject* object);
// Draws the draw list; returns the number of main-pass draws.
PEL_API int32_t _pelDrawObjects(void);
PEL_API int32_t PELDRAWOBJECTS(void);

// Takes an object that is in the draw list out of it, so that the rest of
// the frame does not draw it (a sub-object drawn inside its parent); any
// other object is left alone.
void pelTakeOutOfDrawList(pelObject* object);

// Forgets the frame state a restore leaves behind (the lists themselves live
// in the state block and in tracked memory).
void pelResetScene(void);

}  // extern "C"
