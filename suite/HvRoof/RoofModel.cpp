/*
 * Gives checked access to the faces, levels, dormers and plan edges of a roof record, and copies,
 * allocates and frees what hangs on it. Counts stored in the record are held against the real size
 * of the heap block, so a count that is too large does not lead past an array. Arrays of faces,
 * levels, edges, points and dormer pointers live on the library's heap, whereas the edge-line
 * record, the dormer record and each dormer are made with new. A successful copy shares none of
 * these with its source.
 */
#include "RoofModel.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "RoofHeap.h"

namespace hvroof {

// The index must lie below both the stated face count and the number of faces allocated. A null or
// foreign face array counts as 0 faces and so gives null.
DACH_TRAUFE* FaceAt(DACH_Struktur* roof, int32_t face)
{
    if (!roof || face < 0 || face >= roof->lAnzahlFlaechen)
        return nullptr;
    if (static_cast<size_t>(face) >= HeapCount(roof->pTraufen))
        return nullptr;
    return &roof->pTraufen[face];
}

const DACH_TRAUFE* FaceAt(const DACH_Struktur* roof, int32_t face)
{
    // Shares the checks of the other overload; the result is const again, so nothing can be
    // changed through it.
    return FaceAt(const_cast<DACH_Struktur*>(roof), face);
}

DACH_EBENE* LevelAt(DACH_TRAUFE* face, int32_t level)
{
    // A level count other than 1 or 2 is taken as corrupt, and then not even level 0 is given out.
    if (!face || face->lAnzahlNeigungen < 1 || face->lAnzahlNeigungen > 2)
        return nullptr;
    if (level < 0 || level >= face->lAnzahlNeigungen)
        return nullptr;
    if (static_cast<size_t>(level) >= HeapCount(face->pFlaeche))
        return nullptr;
    return &face->pFlaeche[level];
}

const DACH_EBENE* LevelAt(const DACH_TRAUFE* face, int32_t level)
{
    return LevelAt(const_cast<DACH_TRAUFE*>(face), level);
}

// All or nothing: a record that states 5 faces with only 4 allocated gives 0 here, although FaceAt
// still gives faces 0 to 3. Code that walks the whole plan needs this stricter answer, because its
// last edge closes on face 0.
int32_t UsableFaceCount(const DACH_Struktur* roof)
{
    if (!roof || roof->lAnzahlFlaechen <= 0)
        return 0;
    if (static_cast<size_t>(roof->lAnzahlFlaechen) > HeapCount(roof->pTraufen))
        return 0;
    return roof->lAnzahlFlaechen;
}

namespace {

// A heap copy of a block of the heap, of the same size.
template <typename T>
bool CopyBlock(const T* source, T*& target)
{
    target = nullptr;
    const size_t bytes = HeapSize(source);
    // A null source is copied as null and counts as success. A source that is not null but has no
    // known size cannot be copied and counts as failure.
    if (bytes == 0)
        return source == nullptr;
    target = static_cast<T*>(HeapAllocate(bytes));
    if (!target)
        return false;
    // Pointers inside the block are copied as they are; replacing them is up to the caller.
    std::memcpy(static_cast<void*>(target), source, bytes);
    return true;
}

void FreeDormers(DACH_GAUBEN* dormers)
{
    if (!dormers)
        return;
    // Goes by the allocated slots, not by lAnzahl, so dormers beyond the stated count are released
    // too. Unused slots are null, which delete ignores.
    for (size_t i = 0; i < HeapCount(dormers->ppGauben); ++i)
        delete dormers->ppGauben[i];
    HeapFree(dormers->ppGauben);
    delete dormers;
}

}  // namespace

// Whatever the target held before is overwritten without being freed, so it must come in empty.
bool CopyRoofContent(const DACH_Struktur& source, DACH_Struktur& target)
{
    static_assert(std::is_trivially_copyable_v<DACH_Struktur>);
    std::memcpy(static_cast<void*>(&target), &source, sizeof target);
    // The memcpy has just copied the source's pointers; they are cleared before the target gets
    // blocks of its own.
    target.pTraufen = nullptr;
    target.pKantenliste = nullptr;
    target.pGauben = nullptr;

    bool complete = CopyBlock(source.pTraufen, target.pTraufen);
    for (size_t i = 0; complete && i < HeapCount(target.pTraufen); ++i) {
        DACH_EBENE* levels = nullptr;
        complete = CopyBlock(source.pTraufen[i].pFlaeche, levels);
        target.pTraufen[i].pFlaeche = levels;
    }
    if (complete && source.pKantenliste) {
        target.pKantenliste = new DACH_KANTENLISTE(*source.pKantenliste);
        // Both pointers are cleared up front because the second CopyBlock is skipped when the
        // first fails; pPunkte would otherwise still be the source's block when the target is
        // freed.
        target.pKantenliste->pKanten = nullptr;
        target.pKantenliste->pPunkte = nullptr;
        complete = CopyBlock(source.pKantenliste->pKanten, target.pKantenliste->pKanten) &&
                   CopyBlock(source.pKantenliste->pPunkte, target.pKantenliste->pPunkte);
    }
    if (complete && source.pGauben) {
        target.pGauben = new DACH_GAUBEN{source.pGauben->lAnzahl, nullptr};
        // All allocated slots are copied, not just the first lAnzahl, and slots that are null in
        // the source stay null because HeapArray zero-fills.
        const size_t count = HeapCount(source.pGauben->ppGauben);
        if (count > 0) {
            target.pGauben->ppGauben = HeapArray<GAUBE*>(count);
            complete = target.pGauben->ppGauben != nullptr;
            for (size_t i = 0; complete && i < count; ++i) {
                if (const GAUBE* dormer = source.pGauben->ppGauben[i]) {
                    target.pGauben->ppGauben[i] = new GAUBE(*dormer);
                    // The dormer refers to the record at this address. Whoever then moves the
                    // content to another record must set pDach again, as Dach32ErzeugeTonnendach
                    // does.
                    target.pGauben->ppGauben[i]->pDach = &target;
                }
            }
        }
    }
    if (!complete)
        FreeRoofContent(target);
    return complete;
}

// Frees the levels before the face array that holds their pointers. The pointers and the face
// count are reset, so a second call does nothing; settings, roof type and the other plain fields
// stay.
void FreeRoofContent(DACH_Struktur& roof)
{
    for (size_t i = 0; i < HeapCount(roof.pTraufen); ++i)
        HeapFree(roof.pTraufen[i].pFlaeche);
    HeapFree(roof.pTraufen);
    roof.pTraufen = nullptr;
    roof.lAnzahlFlaechen = 0;
    if (roof.pKantenliste) {
        HeapFree(roof.pKantenliste->pKanten);
        HeapFree(roof.pKantenliste->pPunkte);
        delete roof.pKantenliste;
        roof.pKantenliste = nullptr;
    }
    FreeDormers(roof.pGauben);
    roof.pGauben = nullptr;
}

// Replaces pTraufen without freeing it, so the roof must have no faces yet, and the count must not
// be negative. On false the faces made so far remain in the roof, and the caller releases them
// with FreeRoofContent.
bool AllocateFaces(DACH_Struktur& roof, int32_t count)
{
    roof.pTraufen = HeapArray<DACH_TRAUFE>(static_cast<size_t>(count));
    if (!roof.pTraufen)
        return false;
    roof.lAnzahlFlaechen = count;
    for (int32_t i = 0; i < count; ++i) {
        roof.pTraufen[i].lAnzahlNeigungen = 1;
        roof.pTraufen[i].pFlaeche = HeapArray<DACH_EBENE>(1);
        if (!roof.pTraufen[i].pFlaeche)
            return false;
    }
    return true;
}

bool EnsureLevels(DACH_TRAUFE& face, int32_t levels)
{
    // Grows the block but does not shrink it: going from two levels to one only lowers the count.
    // A new level starts zero-filled.
    if (HeapCount(face.pFlaeche) < static_cast<size_t>(levels)) {
        void* block = face.pFlaeche;
        if (!HeapResize(&block, static_cast<size_t>(levels) * sizeof(DACH_EBENE)))
            return false;
        face.pFlaeche = static_cast<DACH_EBENE*>(block);
    }
    face.lAnzahlNeigungen = levels;
    return true;
}

int32_t DormerCount(const DACH_Struktur* roof)
{
    if (!roof || !roof->pGauben)
        return 0;
    const auto allocated = static_cast<int32_t>(HeapCount(roof->pGauben->ppGauben));
    // The smaller of the two counts, so a loop up to it stays inside the array; 3 stated with 2
    // allocated gives 2. Slots within that range may still be null.
    return roof->pGauben->lAnzahl < allocated ? roof->pGauben->lAnzahl : allocated;
}

double PlanEdge::Length() const { return std::hypot(x1 - x0, y1 - y0); }

bool EdgeOf(const DACH_Struktur* roof, int32_t face, PlanEdge& edge)
{
    const int32_t count = UsableFaceCount(roof);
    if (face < 0 || face >= count)
        return false;
    const DACH_TRAUFE& start = roof->pTraufen[face];
    // The remainder closes the plan: face 3 of 4 ends where face 0 starts.
    const DACH_TRAUFE& end = roof->pTraufen[(face + 1) % count];
    edge = {start.dPunktX, start.dPunktY, end.dPunktX, end.dPunktY};
    return true;
}

// One NaN or infinite value rejects the whole block. A double added to the block has to be added
// to this list as well, or it goes unchecked.
bool AllFinite(const DACH_GENERELLES& block)
{
    // Every 8-byte aligned word that the block names as a double.
    const double values[] = {block.dStandardHoehe, block.dStandardNeigung, block.dUeberstand,
                             block.dKonstruktionsdicke, block.dDeckungsdicke, block.dRinnendurchmesser,
                             block.dDrempelAbstand, block.dFusspfetteAbstand, block.dFusspfetteDickeSenkrecht,
                             block.dSparrenBreite, block.dSparrenDicke, block.dZwischenpfetteBreite,
                             block.dZwischenpfetteDicke, block.dFusspfetteBreite, block.dFusspfetteDicke,
                             block.dFirstpfetteBreite, block.dFirstpfetteDicke, block.dGratsparrenBreite,
                             block.dGratsparrenDicke, block.dSparrenAbstandMax, block.dSparrenAbstandGiebelMax,
                             block.dKehlbalkenBreite, block.dKehlbalkenDicke, block.dFasenLaenge,
                             block.dFasenHoehe, block.dOrtgangHoehe, block.dGesimsWinkel, block.dUnterkanteHoehe,
                             block.dUnterkanteHoehe2, block.dUeberstandMax, block.dSchnitthoehe,
                             block.dKehlbohleDicke, block.dKehlbohleBreite, block.dOberkanteHoehe};
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

}  // namespace hvroof
