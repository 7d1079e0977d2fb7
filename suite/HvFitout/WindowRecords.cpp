// The window and door exports: deep copies, frees, the minimum height and the buffer calls.
#include <cmath>
#include <cstring>
#include <type_traits>

#include "FitoutCall.h"
#include "FitoutHeap.h"
#include "HvFitout/HvFitout.h"
#include "HvFitout/HvFitoutTest.h"
#include "WindowParts.h"

using hvfitout::Address;
using hvfitout::FitoutCall;

// The records cross the C exports by address and CopyResult copies entries as raw bytes, 3 * 64 =
// 192 for three of them, so a changed layout has to fail the build here.
static_assert(sizeof(FENSTEROBJEKT) == 64);
static_assert(sizeof(FENSTERERGEBNIS) == 24 && offsetof(FENSTERERGEBNIS, nAnzahl) == 12);
static_assert(std::is_trivially_copyable_v<FENSTERPARAM> && std::is_trivially_copyable_v<FENSTERFEST>);

namespace hvfitout {

// Tells which blocks hang below pParam besides pFluegel. CopyParameters and FreeWindowParts both
// go by this answer, so changing lArt or the two flags on a live window would make the free follow
// another head than the one that was filled.
WindowHead HeadOf(const FENSTERALLG& window)
{
    if (window.bKatalog || window.bDachfenster)
        return WindowHead::None;
    switch (window.lArt) {
    case 3:
    case 6:
        return WindowHead::Macro;
    case 4:
        return WindowHead::LightWell;
    default:
        return WindowHead::None;
    }
}

namespace {

// A heap copy of `bytes` bytes; null source gives null (and counts as success through `ok`).
void* CopyBlock(const void* source, size_t bytes, bool& ok)
{
    if (!source || bytes == 0)
        return nullptr;
    void* copy = HeapAllocate(bytes);
    if (!copy) {
        // No copy helper sets `ok` back to true, so one flag can run through a whole chain of
        // copies and be tested once at the end.
        ok = false;
        return nullptr;
    }
    std::memcpy(copy, source, bytes);
    return copy;
}

// Counts the terminating zero in, so an empty string becomes a block of one byte and stays
// distinct from a null one.
char* CopyString(const char* source, bool& ok)
{
    return source ? static_cast<char*>(CopyBlock(source, std::strlen(source) + 1, ok)) : nullptr;
}

// The copy is shallow: pointers inside it still lead to the source's blocks. The caller has to
// replace or clear each owned pointer before the copy reaches a free routine, or the source's
// parts would go with it.
template <typename T>
T* CopyRecord(const T* source, bool& ok)
{
    return static_cast<T*>(CopyBlock(source, sizeof(T), ok));
}

// Strings of a light well are sized by their length field, which counts the terminating zero.
char* CopySizedText(const char* source, int32_t length, bool& ok)
{
    if (!source || length <= 0)
        return nullptr;
    // With length 5, bytes 0 to 4 are copied and byte 4 is then forced to zero, so the copy ends
    // within its block even if the source has no terminator there.
    auto* copy = static_cast<char*>(CopyBlock(source, static_cast<size_t>(length), ok));
    if (copy)
        copy[length - 1] = 0;
    return copy;
}

FENSTERPARAM* CopyParameters(const FENSTERPARAM* source, WindowHead head, bool& ok)
{
    FENSTERPARAM* copy = CopyRecord(source, ok);
    if (!copy)
        return nullptr;
    copy->pFluegel = CopyRecord(source->pFluegel, ok);
    if (head == WindowHead::Macro)
        copy->makro.pMakro = source->makro.lMakroLaenge > 0
                                 ? static_cast<uint8_t*>(CopyBlock(source->makro.pMakro,
                                                                   size_t(source->makro.lMakroLaenge), ok))
                                 : nullptr;
    if (head == WindowHead::LightWell) {
        copy->schacht.pszFenster = CopySizedText(source->schacht.pszFenster, source->schacht.lFensterLaenge, ok);
        copy->schacht.pszSchacht = CopySizedText(source->schacht.pszSchacht, source->schacht.lSchachtLaenge, ok);
    }
    return copy;
}

FENSTERFEST* CopyFixedWindow(const FENSTERFEST* source, bool& ok)
{
    FENSTERFEST* copy = CopyRecord(source, ok);
    if (!copy)
        return nullptr;
    copy->pszDatei = CopyString(source->pszDatei, ok);
    // The count is taken as 0 when there is no array or the number is negative, and the corrected
    // count is stored, so the free loop covers the entries that were copied.
    const int32_t extras = source->pZusatzObjekte ? source->lAnzahlZusatzObjekte : 0;
    copy->lAnzahlZusatzObjekte = extras > 0 ? extras : 0;
    // The block copy brings the source's FileName pointers along. The loop below therefore goes
    // through every entry even after a failed string copy, putting an own name or null in each;
    // stopping early would leave source names for the cleanup to free.
    copy->pZusatzObjekte = extras > 0 ? static_cast<FENSTERZUSATZOBJEKT*>(CopyBlock(
                                            source->pZusatzObjekte, sizeof(FENSTERZUSATZOBJEKT) * size_t(extras), ok))
                                      : nullptr;
    // Each object owns its file name.
    for (int32_t i = 0; copy->pZusatzObjekte && i < extras; ++i)
        copy->pZusatzObjekte[i].FileName = CopyString(source->pZusatzObjekte[i].FileName, ok);
    return copy;
}

DACHFENSTER* CopyRoofWindow(const DACHFENSTER* source, bool& ok)
{
    DACHFENSTER* copy = CopyRecord(source, ok);
    if (copy)
        copy->pszDatei = CopyString(source->pszDatei, ok);
    return copy;
}

}  // namespace

FENSTERERGEBNIS* CopyResult(const FENSTERERGEBNIS* source, bool& ok)
{
    if (!source)
        return nullptr;
    FENSTERERGEBNIS* copy = CopyRecord(source, ok);
    if (!copy)
        return nullptr;
    copy->pObjekte = source->pObjekte ? static_cast<FENSTEROBJEKT*>(
                                            CopyBlock(source->pObjekte, sizeof(FENSTEROBJEKT) * source->nAnzahl, ok))
                                      : nullptr;
    // No entries means a count of 0, whether the source had none or the allocation failed, so a
    // loop by nAnzahl does not touch the null pointer.
    if (!copy->pObjekte)
        copy->nAnzahl = 0;
    return copy;
}

// Gives up the entries but keeps the record, which may belong to the caller. If HeapFree refuses
// the entries, the result is left as it was and false comes back; FreeWindowParts and
// FreeDoorParts then leave the record block alone too.
bool FreeResultEntries(FENSTERERGEBNIS* result)
{
    if (!result)
        return true;
    if (!HeapFree(result->pObjekte))
        return false;
    result->pObjekte = nullptr;
    result->nAnzahl = 0;
    return true;
}

// Frees from the inside out, since each record holds the pointers to its parts. It also clears up
// a half-made copy from FensterKopiereHandle, so each part may be null.
void FreeWindowParts(FENSTERALLG* window)
{
    if (FENSTERPARAM* param = window->pParam) {
        HeapFree(param->pFluegel);
        // The head is worked out from the window's own fields, so this must run before the window
        // is freed and has to mirror the branches in CopyParameters.
        if (HeadOf(*window) == WindowHead::Macro)
            HeapFree(param->makro.pMakro);
        if (HeadOf(*window) == WindowHead::LightWell) {
            HeapFree(param->schacht.pszFenster);
            HeapFree(param->schacht.pszSchacht);
        }
        HeapFree(param);
    }
    if (FENSTERFEST* fixed = window->pFest) {
        HeapFree(fixed->pszDatei);
        for (int32_t i = 0; fixed->pZusatzObjekte && i < fixed->lAnzahlZusatzObjekte; ++i)
            HeapFree(fixed->pZusatzObjekte[i].FileName);
        HeapFree(fixed->pZusatzObjekte);
        HeapFree(fixed);
    }
    if (DACHFENSTER* roof = window->pDachfenster) {
        HeapFree(roof->pszDatei);
        HeapFree(roof);
    }
    // A result still attached goes with its window: its entries always, the block when it is ours
    // (the preview allocates it with Fenster32AllocRawData).
    if (FreeResultEntries(window->pErgebnis))
        HeapFree(window->pErgebnis);
    FreeRenderObject(window);
    HeapFree(window);
}

void FreeDoorParts(TUER* door)
{
    if (TUERPARAM* param = door->pParam) {
        HeapFree(param->pszDatei);
        HeapFree(param);
    }
    if (FreeResultEntries(door->pErgebnis))
        HeapFree(door->pErgebnis);
    HeapFree(door);
}

// Returns centimetres, with 0 for no answer. Roof and catalogue heights are held in metres and
// scaled, so 1.5 gives 150; parametric heights are returned as they are. The flags are tested
// before lArt, as in HeadOf.
double MinimumHeight(const FENSTERALLG& window)
{
    constexpr double kCentimetresPerMetre = 100;
    if (window.bDachfenster)
        return window.pDachfenster ? window.pDachfenster->fHoehe * kCentimetresPerMetre : 0;
    if (window.bKatalog)
        return window.pFest ? window.pFest->fHoehe * kCentimetresPerMetre : 0;
    const FENSTERPARAM* param = window.pParam;
    if (!param)
        return 0;
    switch (window.lArt) {
    case 0:
        return param->kopf0.dHoehe;
    case 1:
        return std::fmax(param->kopf1.dHoeheLinks, param->kopf1.dHoeheRechts);
    case 2: {
        const FENSTERKOPF2& kind2 = param->kopf2;
        // With dMittelHoehe 150, dRahmenBreite 5, dKaempferBreite 6, dOberlichtStich 30 and
        // dSockelHoehe 20, both flags set give 150 + 41 + 20 = 211; with neither set the other
        // fields are ignored and 150 remains.
        const double topLight =
            kind2.bOberlicht ? kind2.dRahmenBreite + kind2.dKaempferBreite + kind2.dOberlichtStich : 0;
        return kind2.dMittelHoehe + topLight + (kind2.bSockel ? kind2.dSockelHoehe : 0);
    }
    case 3:
    case 6:
        return param->makro.dOeffnungHoehe;
    default:
        return 0;  // a light well and kind 5 take the height of what they hold
    }
}

}  // namespace hvfitout

namespace {

// Windows and doors share the result block and the way it is emptied.
int32_t EmptyResult(const char* function, FENSTERERGEBNIS* result)
{
    // The exports here share this opening: a FitoutCall made from name and arguments, then the
    // question whether a result is scripted. It comes before the argument checks, so a scripted
    // call skips the work even for a null pointer.
    FitoutCall call(function, {Address(result)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!result)
        return call.Refuse("null result");
    if (!hvfitout::FreeResultEntries(result))
        return call.Refuse("entries not of this library");
    return static_cast<int32_t>(call.Return(1));
}

}  // namespace

extern "C" {

int32_t FensterKopiereHandle(const FENSTERALLG* source, FENSTERALLG** target)
{
    FitoutCall call("FensterKopiereHandle", {Address(source), Address(target)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!source || !target)
        return call.Refuse("null window");
    if (!hvfitout::HeapOwns(source))
        return call.Refuse("not a window of this library");
    bool ok = true;
    FENSTERALLG* copy = hvfitout::CopyRecord(source, ok);
    if (!copy)
        return call.Refuse("out of memory");
    // The record copy still carries the source's pointers. Clearing them before the parts are
    // copied means that, from here on, FreeWindowParts on the copy cannot reach a part of the
    // source.
    copy->pParam = nullptr;
    copy->pFest = nullptr;
    copy->pDachfenster = nullptr;
    copy->pErgebnis = nullptr;
    copy->pRenderObjekt = nullptr;  // the copy makes its own preview object
    copy->pParam = source->pParam ? hvfitout::CopyParameters(source->pParam, hvfitout::HeadOf(*source), ok) : nullptr;
    copy->pFest = hvfitout::CopyFixedWindow(source->pFest, ok);
    copy->pDachfenster = hvfitout::CopyRoofWindow(source->pDachfenster, ok);
    copy->pErgebnis = hvfitout::CopyResult(source->pErgebnis, ok);
    // One test covers all four copies, since a failed one leaves null and the rest still run. The
    // caller's *target is not written in this case.
    if (!ok) {
        hvfitout::FreeWindowParts(copy);
        return call.Refuse("out of memory");
    }
    *target = copy;
    return static_cast<int32_t>(call.Return(1));
}

int32_t FensterLoesche(FENSTERALLG** window)
{
    FitoutCall call("FensterLoesche", {Address(window), Address(window ? *window : nullptr)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!window || !*window)
        return call.Refuse("null window");
    // Ownership is asked before FreeWindowParts, which reads the window's fields and would follow
    // whatever a foreign block holds there.
    if (!hvfitout::HeapOwns(*window))
        return call.Refuse("not a window of this library");
    hvfitout::FreeWindowParts(*window);
    *window = nullptr;
    return static_cast<int32_t>(call.Return(1));
}

int32_t FensterLoescheFensterErgebnis(FENSTERERGEBNIS* result)
{
    return EmptyResult("FensterLoescheFensterErgebnis", result);
}

int32_t TuerKopiereHandle(const TUER* source, TUER** target)
{
    FitoutCall call("TuerKopiereHandle", {Address(source), Address(target)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!source || !target)
        return call.Refuse("null door");
    if (!hvfitout::HeapOwns(source))
        return call.Refuse("not a door of this library");
    bool ok = true;
    TUER* copy = hvfitout::CopyRecord(source, ok);
    if (!copy)
        return call.Refuse("out of memory");
    copy->pParam = nullptr;
    copy->pErgebnis = nullptr;
    // A door without parameters gives null with `ok` still true. Otherwise the file name is
    // replaced at once, as the record copy points to the source's string.
    if ((copy->pParam = hvfitout::CopyRecord(source->pParam, ok)))
        copy->pParam->pszDatei = hvfitout::CopyString(source->pParam->pszDatei, ok);
    copy->pErgebnis = hvfitout::CopyResult(source->pErgebnis, ok);
    if (!ok) {
        hvfitout::FreeDoorParts(copy);
        return call.Refuse("out of memory");
    }
    *target = copy;
    return static_cast<int32_t>(call.Return(1));
}

int32_t TuerLoesche(TUER** door)
{
    FitoutCall call("TuerLoesche", {Address(door), Address(door ? *door : nullptr)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!door || !*door)
        return call.Refuse("null door");
    if (!hvfitout::HeapOwns(*door))
        return call.Refuse("not a door of this library");
    hvfitout::FreeDoorParts(*door);
    *door = nullptr;
    return static_cast<int32_t>(call.Return(1));
}

int32_t TuerLoescheTuerErgebnis(FENSTERERGEBNIS* result)
{
    return EmptyResult("TuerLoescheTuerErgebnis", result);
}

int32_t dFensterMindestHoehe(const FENSTERALLG* window, double* height)
{
    FitoutCall call("dFensterMindestHoehe", {Address(window), Address(height)});
    double scripted;
    // The scripted number serves as height and as result: 120 stores 120 and returns 1, while 0
    // stores 0 and returns 0.
    if (call.Scripted(scripted)) {
        if (height)
            *height = scripted;
        return scripted != 0;
    }
    if (!window || !height)
        return call.Refuse("null window");
    const double minimum = hvfitout::MinimumHeight(*window);
    // The negated comparison refuses NaN along with zero and negative heights, and isfinite
    // catches infinity. On refusal *height is untouched.
    if (!(minimum > 0) || !std::isfinite(minimum))
        return call.Refuse("no height for this window");
    *height = minimum;
    call.Return(minimum);
    return 1;
}

void* Fenster32AllocRawData(int32_t bytes)
{
    FitoutCall call("Fenster32AllocRawData", {double(bytes)});
    double scripted;
    // A scripted number cannot stand for a block, so a scripted call gives null. Sizes of zero or
    // less stop here too; cast to size_t, -1 would ask for an enormous block.
    if (call.Scripted(scripted) || bytes <= 0)
        return nullptr;
    void* block = hvfitout::HeapAllocate(static_cast<size_t>(bytes));
    call.Return(Address(block));
    return block;
}

int32_t Fenster32FreeRawData(void* block)
{
    FitoutCall call("Fenster32FreeRawData", {Address(block)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    // Releases the one block and does not follow pointers inside it, so a result allocated as raw
    // data needs its entries emptied first.
    if (!hvfitout::HeapFree(block))
        return call.Refuse("not a block of this library");
    return static_cast<int32_t>(call.Return(1));
}

int32_t Fenster32AllocTCHARs(char** text, int32_t count)
{
    FitoutCall call("Fenster32AllocTCHARs", {Address(text), double(count)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!text || count <= 0)
        return call.Refuse("no place or no length");
    // The old text is released before the new one is allocated, so *text has to be initialised on
    // entry. A refusal leaves it as it was; if the allocation fails, the old text is gone, *text
    // is null and 0 comes back.
    if (!hvfitout::HeapFree(*text))
        return call.Refuse("old text not of this library");
    *text = static_cast<char*>(hvfitout::HeapAllocate(static_cast<size_t>(count)));
    return static_cast<int32_t>(call.Return(*text ? 1 : 0));
}

int32_t Fenster32FreeTCHARs(char** text)
{
    FitoutCall call("Fenster32FreeTCHARs", {Address(text)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!text)
        return call.Refuse("no place");
    if (!hvfitout::HeapFree(*text))
        return call.Refuse("not a text of this library");
    *text = nullptr;
    return static_cast<int32_t>(call.Return(1));
}

}  // extern "C"
