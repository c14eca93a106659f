// The program's state that the front end's rooms share: the options, the
// window, the fonts and backgrounds, the screen to return to and the typed
// words. The program (program/) fills it at start-up.
#include "engine/view/render/renderer_links.h"
#include "frontend/common/go_program.h"

GoOptions goOptions{};
HMODULE goEngineModule = nullptr;
HWND goWindow = nullptr;
HCURSOR goCursor = nullptr;
int32_t goRunning = 0;
uint8_t goIdleFlag = 0;
GoBackground goBackgroundSetT{}, goBackgroundSet{}, goBackgroundSetL{}, goBackgroundSetEnd{};
GoFont* goFontLarge = nullptr;
GoFont* goFontNormal = nullptr;
GoFont* goFontSmall = nullptr;
GoFont* goFontTiny = nullptr;
GoStyle goStyle{};
RendererModuleLinks goRendererLinks{};
char goTypedBuffer[256] = {};
int32_t goCheatMode = 0;
int32_t goReturnScreen = 0;
