// Heap exports: roof and dormer copies, resizing, freeing; the cancel-box operations.
#include <set>

#include "HvRoof/HvRoof.h"
#include "RoofCall.h"
#include "RoofCancel.h"
#include "RoofHeap.h"
#include "RoofModel.h"

using hvroof::Address;
using hvroof::RoofCall;

namespace {

// Dormers made by GaubenCopyHandle: the host owns them until GaubenFreeHandle; GaubenFreeAll frees
// what is left at library end. Dormers inside a roof belong to the roof and are not listed here.
std::set<GAUBE*>& LooseDormers()
{
    // The set is created on first use. It is also the proof of ownership: a pointer that is not in
    // it is not deleted by GaubenFreeHandle.
    static std::set<GAUBE*> dormers;
    return dormers;
}

// With all three callbacks null, as at the start, no box is shown and the loops run without
// polling.
DACH_ABBRUCH_CALLBACKS s_cancelBox{};

}  // namespace

namespace hvroof {

bool RunPerFace(int32_t count, bool alwaysShowBox, const char* text, const std::function<bool(int32_t)>& work)
{
    // The box needs all three callbacks. If one is missing the work still runs, but it cannot be
    // cancelled.
    const bool withBox = (alwaysShowBox || count > kFacesWithoutCancelBox) && s_cancelBox.ZeigeAbbruchDialog &&
                         s_cancelBox.BeendeAbbruchDialog && s_cancelBox.AbbruchDialogWurdeAbgebrochen;
    if (withBox)
        s_cancelBox.ZeigeAbbruchDialog(text);
    bool completed = true;
    for (int32_t i = 0; completed && i < count; ++i) {
        // The host is asked before each face, so a cancel takes effect between faces and never in
        // the middle of one. Only the answer 1 counts as a cancel.
        if (withBox && s_cancelBox.AbbruchDialogWurdeAbgebrochen() == 1)
            completed = false;
        else
            completed = work(i);
    }
    // Reached after success, cancel and failed work alike, so a box that was opened is closed
    // again.
    if (withBox)
        s_cancelBox.BeendeAbbruchDialog();
    return completed;
}

}  // namespace hvroof

extern "C" {

int32_t Dach32CopyHandle(const DACH_Struktur* source, DACH_Struktur** target)
{
    RoofCall call("Dach32CopyHandle", {Address(source), Address(target)});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!source || !target)
        return call.Refuse("null record");
    // A roof without faces may be copied. UsableFaceCount gives 0 both for no faces and for a
    // count the block cannot hold, so the count itself is tested too: 6 faces in a block of 4 are
    // refused.
    if (source->lAnzahlFlaechen < 0 || (source->lAnzahlFlaechen > 0 && !hvroof::UsableFaceCount(source)))
        return call.Refuse("face count beyond the face array");
    auto* copy = new DACH_Struktur{};
    // A failed copy leaves the new record empty, so deleting the record alone is enough. The
    // caller's pointer is set only on success, and whatever it pointed to before is not freed.
    if (!hvroof::CopyRoofContent(*source, *copy)) {
        delete copy;
        return call.Refuse("out of memory");
    }
    *target = copy;
    return call.Return(1);
}

int32_t Dach32FreeHandle(DACH_Struktur** roof)
{
    RoofCall call("Dach32FreeHandle", {Address(roof)});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!roof || !*roof)
        return call.Refuse("null record");
    // The content goes first, since deleting the record would lose the pointers to it.
    hvroof::FreeRoofContent(**roof);
    delete *roof;
    *roof = nullptr;
    return call.Return(1);
}

int32_t Dach32Realloc(void** block, int32_t bytes)
{
    RoofCall call("Dach32Realloc", {Address(block), static_cast<double>(bytes)});
    if (!block)
        return call.Refuse("null block address");
    // A negative size has to be stopped here, because the conversion to size_t would turn it into
    // an enormous one.
    if (bytes <= 0)
        return call.Refuse("size not positive");
    if (!hvroof::HeapResize(block, static_cast<size_t>(bytes)))
        return call.Refuse("not a block of the roof heap");
    return call.Return(1);
}

// Empties the roof but keeps the record itself, which stays with the caller. Dach32FreeHandle
// deletes the record as well.
int32_t Dach32HeapFreeAll(DACH_Struktur* roof)
{
    RoofCall call("Dach32HeapFreeAll", {Address(roof)});
    if (!roof)
        return call.Refuse("null record");
    hvroof::FreeRoofContent(*roof);
    return call.Return(1);
}

int32_t GaubenCopyHandle(const GAUBE* source, GAUBE** target)
{
    RoofCall call("GaubenCopyHandle", {Address(source), Address(target)});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!source || !target)
        return call.Refuse("null record");
    *target = new GAUBE(*source);
    LooseDormers().insert(*target);
    return call.Return(1);
}

int32_t GaubenFreeHandle(GAUBE* dormer)
{
    RoofCall call("GaubenFreeHandle", {Address(dormer)});
    if (!dormer)
        return call.Refuse("null record");
    // Taking the dormer off the list comes before the delete, so a second call with the same
    // pointer finds nothing and is refused.
    if (LooseDormers().erase(dormer) == 0)
        return call.Refuse("not a dormer copy of the library");
    delete dormer;
    return call.Return(1);
}

int32_t GaubenFreeAll()
{
    RoofCall call("GaubenFreeAll", {});
    const auto count = static_cast<int32_t>(LooseDormers().size());
    for (GAUBE* dormer : LooseDormers())
        delete dormer;
    // The set must be emptied after the deletes. Otherwise it would keep dangling pointers that a
    // later call would delete again.
    LooseDormers().clear();
    return call.Return(count);
}

int32_t Dach32SetzeAbbruchCallBacks(const DACH_ABBRUCH_CALLBACKS* callbacks)
{
    RoofCall call("Dach32SetzeAbbruchCallBacks", {Address(callbacks)});
    // The callbacks are copied, so the host need not keep its record, but the functions must stay
    // callable until they are replaced. A null argument switches the box off.
    s_cancelBox = callbacks ? *callbacks : DACH_ABBRUCH_CALLBACKS{};
    return call.Return(1);
}

}  // extern "C"
