/*
 * Turns one of the program's bitmaps into a picture object through a function looked up by name in
 * a library, which is loaded at the first call and reused afterwards. Each failure raises a
 * TegulonError with its own text, so a caller gets either a picture or an exception.
 */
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
            throw TegulonError(kErrorFileNotFound, std::string("Fichier introuvable : ") + kMacroUtilLibrary);
    }
    const auto function = reinterpret_cast<decltype(&::HalvoPictureFromBitmap)>(
        GetProcAddress(library, "HalvoPictureFromBitmap"));
    if (!function)
        throw TegulonError(kErrorEntryPointMissing,
                           std::string("Point d'entrée HalvoPictureFromBitmap introuvable dans ") + kMacroUtilLibrary);
    CComPtr<IUnknown> picture;
    // A result of true with no picture behind it counts as a failure as well.
    if (!function(bitmap, &picture) || !picture)
        throw TegulonError(kErrorAutomation, "L'image de la barre d'outils n'a pas pu être convertie");
    return picture;
}

}  // namespace tegulon
