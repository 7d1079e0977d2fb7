/*
 * Loads the engine library on demand and looks up its exports by name, turning both kinds of
 * failure into TegulonError. The module handle and a generation counter are shared state, against
 * which each EngineExport checks its cached pointer.
 */
#include "tegulon/ZudedorBinding.h"

#include "tegulon/TegulonError.h"
#include "win/WinModule.h"

namespace tegulon {

namespace {

constexpr const char* kZudedorLibrary = "Zudedor";

struct Library {
    HMODULE module = nullptr;
    unsigned generation = 0;
};

Library& TheLibrary()
{
    static Library library;
    return library;
}

}  // namespace

namespace detail {

HMODULE ZudedorModule()
{
    Library& library = TheLibrary();
    if (!library.module) {
        library.module = LoadLibraryA(kZudedorLibrary);
        if (!library.module)
            throw TegulonError(kErrorFileNotFound, std::string("Fichier introuvable : ") + kZudedorLibrary);
        // Moves on loading and again on unloading: first load 1, unload 2, next load 3. A pointer
        // bound at 1 therefore no longer matches and is looked up anew.
        ++library.generation;
    }
    return library.module;
}

FARPROC ZudedorExport(const char* name)
{
    const FARPROC function = GetProcAddress(ZudedorModule(), name);
    if (!function)
        throw TegulonError(kErrorEntryPointMissing,
                           std::string("Point d'entrée ") + name + " introuvable dans " + kZudedorLibrary);
    return function;
}

unsigned ZudedorGeneration() { return TheLibrary().generation; }

}  // namespace detail

ZudedorExports& Zudedor()
{
    static ZudedorExports exports;
    return exports;
}

void UnloadZudedor()
{
    Library& library = TheLibrary();
    if (library.module)
        FreeLibrary(library.module);
    library.module = nullptr;
    ++library.generation;  // every entry binds again
}

}  // namespace tegulon
