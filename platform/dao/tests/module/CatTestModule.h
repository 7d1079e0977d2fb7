// The ids and entry points of the engine's test module CatTestModule.dll, shared with the tests.
#pragma once

#include "com/Guid.h"

namespace daotest {

// The module: an engine module (ICatExtModule), reader of its own objects 1 to 3, one extension
// hierarchy (folder 1 "Extension" with its subfolder 2 "Sous-dossier", which holds object 5), the
// exchange component and the help-path interface.
inline constexpr CLSID kTestModuleClass{0x4F7C2B19, 0x6E35, 0x4D8A, {0x91, 0xC2, 0x3A, 0x5E, 0x0B, 0x77, 0xD4, 0x62}};

// Exported "CatTestModuleSetAnswers": what Modify and Apply answer next (S_OK or S_FALSE).
using SetAnswersEntry = void (*)(HRESULT modify, HRESULT apply);
// Exported "CatTestModuleHelpPath": the last path IExtHelpPath was given.
using HelpPathEntry = const char* (*)();
// Exported "CatTestModuleModifyParent": the parent window the last Modify was given.
using ModifyParentEntry = HWND (*)();

}  // namespace daotest
