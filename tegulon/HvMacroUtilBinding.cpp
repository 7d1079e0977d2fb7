#include "tegulon/HvMacroUtilBinding.h"

#include <string>

#include "HvMacroUtil/HvMacroUtil.h"
#include "tegulon/TegulonError.h"
#include "win/WinModule.h"

namespace tegulon {

namespace {

constexpr const char* kMacroUtilLibrary = "HvMacroUtil";

}  // namespace

CComPtr<IUnknown> HalvoPictureFromBitmap(HBITMAP bitmap)
{
    // Loaded for the program's life, as the forms run time keeps a declared library.
    static HMODULE library = nullptr;
    if (!library) {
        library = LoadLibraryA(kMacroUtilLibrary);
        if (!library)
            throw TegulonError(kErrorFileNotFound, std::string("File not found: ") + kMacroUtilLibrary);
    }
    const auto function = reinterpret_cast<decltype(&::HalvoPictureFromBitmap)>(
        GetProcAddress(library, "HalvoPictureFromBitmap"));
    if (!function)
        throw TegulonError(kErrorEntryPointMissing,
                           std::string("Can't find DLL entry point HalvoPictureFromBitmap in ") + kMacroUtilLibrary);
    CComPtr<IUnknown> picture;
    if (!function(bitmap, &picture) || !picture)
        throw TegulonError(kErrorAutomation, "No picture could be made of the tool-bar bitmap");
    return picture;
}

}  // namespace tegulon
