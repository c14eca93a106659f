// The flight model's module values: one set for the program, which is why the
// model serves one aircraft at a time.
#include "engine/player/flightmodel/flightmodel.h"

float fmStepLength = 0.016f;
float fmStepLengthSquared = 0.0f;
float fmSimTime = 0.0f;
const char* fmBasePath = nullptr;
float fmInitialX = 0.0f;
float fmInitialY = 0.0f;
float fmInitialAltitude = 0.0f;
float fmInitialAirspeed = 0.0f;
float fmSeaLevelTemperature = 0.0f;
float fmLapseRate = 0.0f;
float fmSeaLevelPressure = 0.0f;
float fmSeaLevelDensity = 0.0f;
float fmGravity[3] = {0.0f, 0.0f, -32.2f};
