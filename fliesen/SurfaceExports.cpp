// The exports of an element's tiled areas as the host's 3D surfaces: their outlines and pieces
// from a plan image, the host faces they need, the host objects the engine keeps for them, and
// an area's text for the host's property page.
#include <cstring>
#include <string>
#include <vector>

#include "com/SafeArray.h"
#include "com/Unknown.h"
#include "fliesen/EngineState.h"
#include "fliesen/PlanStore.h"
#include "fliesen/SurfaceGeometry.h"
#include "fliesen/SurfaceObjects.h"
#include "fliesen/Zudedor.h"
#include "win/WinProfile.h"
#include "win/WinText.h"

using namespace fliesen;

namespace {

// The host packs key and options into one integer: 0x30002 is key 2 with both options set.
constexpr uint32_t kKeyMask = 0xFFFF;
constexpr uint32_t kRequireTile = 1u << 16;
constexpr uint32_t kOutlineMode = 1u << 17;
constexpr size_t kMaxDescription = 260;
constexpr const char* kPropertiesSection = "TMP Properties";
// The profile functions store their UTF-8 texts as the Windows-1252 bytes the host reads.
constexpr const char* kKeyArea = "Fläche";
constexpr const char* kSquareMetres = " m²";

enum class Find3DWhat : int32_t { kElementId = 1, kElementKey = 2, kLayerId = 3, kForget = 4 };

// Only the first tile id counts, and 0 there means no tile.
bool HasTile(const PlanArea& area) { return !area.tileIds.empty() && area.tileIds.front() != 0; }

// Accepts a failed element lookup and any index from the host, giving null for both. The result
// points into the plan content and is valid only as long as that is.
const PlanArea* AreaAt(const PlanElement* element, int32_t index)
{
    if (!element || index < 0 || static_cast<size_t>(index) >= element->areas.size())
        return nullptr;
    return &element->areas[static_cast<size_t>(index)];
}

// The host's array checked for what the engine writes into it: one dimension, 20-byte elements,
// resizable.
bool IsSurfaceArray(SAFEARRAY* array)
{
    // The element size must match because whole SurfaceElement records are copied in as raw
    // memory. An array marked as fixed in size could not be resized to the result.
    return array && SafeArrayGetDim(array) == 1 && SafeArrayGetElemsize(array) == sizeof(SurfaceElement) &&
           !(array->fFeatures & FADF_FIXEDSIZE);
}

// Elements 0 and 1 of the host's array: the element's frame. False when the array holds fewer.
bool ReadFrame(SAFEARRAY* array, SurfaceFrame& frame)
{
    LONG lower = 0, upper = -1;
    // Two elements are needed: bounds 0 and 1 differ by 1 and pass, bounds 0 and 0 do not.
    if (SafeArrayGetLBound(array, 1, &lower) < 0 || SafeArrayGetUBound(array, 1, &upper) < 0 || upper - lower < 1)
        return false;
    void* data = nullptr;
    if (SafeArrayAccessData(array, &data) < 0)
        return false;
    // The data pointer starts at the first element whatever the lower bound, so indices 0 and 1
    // hold for an array that starts at 1 as well.
    const auto* elements = static_cast<const SurfaceElement*>(data);
    frame = SurfaceFrame{elements[0].a, elements[0].b, elements[0].c, elements[1].a, elements[1].b, elements[1].c};
    // Each access has to be ended, since a locked array cannot be resized later by WriteElements.
    SafeArrayUnaccessData(array);
    return true;
}

// Resizes the host's array to exactly the elements and copies them in; false, with the array
// as it was, when it cannot be resized or reached.
bool WriteElements(SAFEARRAY* array, const std::vector<SurfaceElement>& elements)
{
    LONG lower = 0;
    if (SafeArrayGetLBound(array, 1, &lower) < 0)
        return false;
    // The lower bound is kept, so the host goes on indexing from the same number.
    SAFEARRAYBOUND bound{static_cast<ULONG>(elements.size()), lower};
    if (SafeArrayRedim(array, &bound) < 0)
        return false;
    void* data = nullptr;
    if (SafeArrayAccessData(array, &data) < 0)
        return false;
    std::memcpy(data, elements.data(), elements.size() * sizeof(SurfaceElement));
    SafeArrayUnaccessData(array);
    return true;
}

// Common part of both area exports: finds the area, computes its elements and writes them into the
// holder's array. Returns the number of elements, -1 when a tile is required and the area has
// none, and 0 for every other failure. Count and layer id are set only after the array has been
// written.
int32_t FillHolder(const PlanContent& plan, int32_t elementId, int32_t areaIndex, int32_t keyAndFlags,
                   SurfaceHolder* holder)
{
    const uint32_t flags = static_cast<uint32_t>(keyAndFlags);
    const PlanElement* element = FindPlanElement(plan, static_cast<uint32_t>(elementId), flags & kKeyMask);
    const PlanArea* area = AreaAt(element, areaIndex);
    if (!area || !holder)
        return 0;
    if ((flags & kRequireTile) && !HasTile(*area))
        return -1;
    SAFEARRAY* array = holder->elements;
    if (!IsSurfaceArray(array))
        return 0;
    std::vector<SurfaceElement> elements;
    if (flags & kOutlineMode) {
        elements = OutlineElements(*area);
    } else {
        const uint32_t key = element->key & kKeyMask;
        SurfaceFrame frame;
        // For these three elements the host's array is input as well as output: its first two
        // elements carry the frame and are overwritten by the result. The host must therefore put
        // the frame in again before each such call.
        const bool needsFrame = key == kElementWall || key == kElementCeiling || key == kElementFloor;
        if (needsFrame && !ReadFrame(array, frame))
            return 0;
        // Mirrors an x within the element's box as sum minus x: for a box from 1 to 5 the sum is
        // 6, and x = 2 becomes 4.
        const float mirrorSum = element->box.minX + element->box.maxX;
        if (!PieceElements(*area, key, frame, mirrorSum, elements))
            return 0;
    }
    // An area without outline points or pieces ends here, before the array is resized to nothing.
    if (elements.empty() || !WriteElements(array, elements))
        return 0;
    holder->count = static_cast<int32_t>(elements.size());
    holder->layerId = static_cast<int32_t>(area->layerId);
    return holder->count;
}

// What the first area of the current image that keeps `object` says of itself.
int32_t FindHeldObject(intptr_t object, Find3DWhat what)
{
    // Held objects are stored under element id, element key and layer id, so the plan is read
    // afresh and its areas supply the keys to look up. An object that belongs to no area of the
    // current image gives 0.
    PlanContent plan;
    if (!ReadCurrentPlan(plan))
        return 0;
    const SurfaceObjects& held = Engine().surfaceObjects;
    for (const PlanElement& element : plan.elements) {
        for (const PlanArea& area : element.areas) {
            const auto* groups = held.Find(SurfaceObjects::Key{element.id, element.key, area.layerId});
            if (!groups)
                continue;
            for (const SurfaceObjects::Group& group : *groups) {
                for (IUnknown* candidate : group) {
                    // The object is compared by address only; no method of it is called, so any
                    // number from the host can be looked up.
                    if (!candidate || reinterpret_cast<intptr_t>(candidate) != object)
                        continue;
                    switch (what) {
                    case Find3DWhat::kElementId: return static_cast<int32_t>(element.id);
                    case Find3DWhat::kElementKey: return static_cast<int32_t>(element.key);
                    case Find3DWhat::kLayerId: return static_cast<int32_t>(area.layerId);
                    default: return 0;
                    }
                }
            }
        }
    }
    return 0;
}

// The description of the area's first article: its stored text up to the tab, 260 characters at
// most, in UTF-8.
bool ArticleDescription(const PlanContent& plan, const PlanArea& area, std::string& description)
{
    // The area must have at least one tile id; the caller checks that first.
    const auto at = plan.strings.find(area.tileIds.front());
    if (at == plan.strings.end())
        return false;
    // Without a tab, find returns npos and the whole text is taken.
    std::string stored = at->second.substr(0, at->second.find('\t'));
    // Cut before the conversion, while a character is one byte; a cut in the UTF-8 text could
    // split a character.
    if (stored.size() > kMaxDescription)
        stored.resize(kMaxDescription);  // one byte a character
    description = win::Windows1252ToUtf8(stored);
    return true;
}

}  // namespace

namespace fliesen {

void ReleaseSurfaceObjects(SurfaceRelease mode)
{
    EngineState& engine = Engine();
    // A null callback makes the release silent; in the other modes the host's callback is passed
    // along.
    const SurfaceObjects::RemovalCallback removal =
        mode == SurfaceRelease::kAllSilently ? nullptr : engine.surfaceRemovalCallback;
    if (mode != SurfaceRelease::kCurrentElement) {
        // The null key stands for the objects of every element.
        engine.surfaceObjects.Release(removal, nullptr);
        return;
    }
    const SurfaceObjects::Key element{static_cast<uint32_t>(engine.workingArea.elementId),
                                      static_cast<uint32_t>(engine.workingArea.elementKey), 0};
    engine.surfaceObjects.Release(removal, &element);
}

}  // namespace fliesen

// Works on an image supplied by the host, whereas GetBereichForElement takes the engine's current
// plan; the rest is the same.
int32_t GetBereichFromPlan(const void* image, int32_t elementId, int32_t areaIndex, int32_t keyAndFlags,
                           SurfaceHolder* holder)
{
    PlanContent plan;
    if (!image || !ReadHostPlan(image, plan))
        return 0;
    return FillHolder(plan, elementId, areaIndex, keyAndFlags, holder);
}

int32_t GetBereichForElement(int32_t elementId, int32_t areaIndex, int32_t keyAndFlags, SurfaceHolder* holder)
{
    PlanContent plan;
    if (!ReadCurrentPlan(plan))
        return 0;
    return FillHolder(plan, elementId, areaIndex, keyAndFlags, holder);
}

// Adds up the faces of the element's areas so that the host knows how many it needs. With
// kRequireTile set, areas without a tile count nothing, in line with the -1 that FillHolder gives
// for them.
int32_t GetAnz3DFlaechenForElement(const void* image, int32_t elementId, int32_t keyAndFlags)
{
    PlanContent plan;
    if (!ReadHostPlan(image, plan))
        return 0;
    const uint32_t flags = static_cast<uint32_t>(keyAndFlags);
    const PlanElement* element = FindPlanElement(plan, static_cast<uint32_t>(elementId), flags & kKeyMask);
    if (!element)
        return 0;
    int32_t faces = 0;
    for (const PlanArea& area : element->areas)
        if (!(flags & kRequireTile) || HasTile(area))
            faces += CountSurfaceFaces(area);
    return faces;
}

// Files up to four host objects as one group under the area's layer id, not its index, so
// FindHeldObject can match them with the area in a later image.
int32_t SetDispatchIDForBereich(int32_t elementId, int32_t areaIndex, int32_t key, IUnknown** object1,
                                IUnknown** object2, IUnknown** object3, IUnknown** object4)
{
    PlanContent plan;
    if (!ReadCurrentPlan(plan))
        return 0;
    const PlanElement* element =
        FindPlanElement(plan, static_cast<uint32_t>(elementId), static_cast<uint32_t>(key) & kKeyMask);
    const PlanArea* area = AreaAt(element, areaIndex);
    if (!area)
        return 0;
    // Each object comes as a reference to a pointer, and both the reference and the pointer may be
    // null. Null places are kept in the group, which is why the search skips them.
    auto take = [](IUnknown** reference) { return reference ? *reference : nullptr; };
    Engine().surfaceObjects.Add(SurfaceObjects::Key{element->id, element->key, area->layerId},
                                {take(object1), take(object2), take(object3), take(object4)});
    return 1;
}

int32_t Find3DObjectInFP(intptr_t object, int32_t what)
{
    // Handled before the range test, which admits only the three questions about an object.
    if (static_cast<Find3DWhat>(what) == Find3DWhat::kForget) {
        Engine().surfaceObjects.Forget();
        return 0;
    }
    if (what < 1 || what > 3)
        return 0;
    return FindHeldObject(object, static_cast<Find3DWhat>(what));
}

void OnHalvoProjectClose()
{
    EngineState& engine = Engine();
    // The host's removal callback is not called on closing.
    ReleaseSurfaceObjects(SurfaceRelease::kAllSilently);
    engine.planImage.clear();
    // Clearing alone keeps the vector's capacity; this asks for the memory of the image to be
    // given back.
    engine.planImage.shrink_to_fit();
    engine.dirty = false;
}

// Writes the area's text into the engine's ini file, from which the property page reads it. With
// checkOnly set it only tells whether the area has anything to show and leaves the file alone.
int32_t GetPropertyPageInfo(const void* image, int32_t elementId, int32_t areaIndex, int32_t key, int32_t checkOnly)
{
    PlanContent plan;
    if (!ReadHostPlan(image, plan))
        return 0;
    const PlanElement* element =
        FindPlanElement(plan, static_cast<uint32_t>(elementId), static_cast<uint32_t>(key) & kKeyMask);
    const PlanArea* area = AreaAt(element, areaIndex);
    // Both cell sizes must be set; an area without a cell is answered like a missing one.
    if (!area || area->cellWidth == 0 || area->cellHeight == 0)
        return 0;
    if (checkOnly)
        return 1;
    const char* ini = Engine().iniPath.c_str();
    std::string description;
    // Without an article the keys go, so that the page shows no article of an earlier area.
    const bool article = !area->tileIds.empty() && ArticleDescription(plan, *area, description);
    // A null value makes the profile function delete the key.
    WritePrivateProfileStringA(kPropertiesSection, "Fliese", article ? description.c_str() : nullptr, ini);
    // The temporary string lives until the end of the whole call, so its pointer is still valid
    // inside the function.
    WritePrivateProfileStringA(kPropertiesSection, "FliesenID",
                               article ? std::to_string(static_cast<int32_t>(area->tileIds.front())).c_str() : nullptr, ini);
    // Gives the shape and its area, for example "Rechteck (2.50m x 4.00m)" and 10.
    const BereichDescription bereich = DescribeBereich(area->outline);
    WritePrivateProfileStringA(kPropertiesSection, "Bereich", bereich.text.c_str(), ini);
    WritePrivateProfileStringA(kPropertiesSection, kKeyArea, (FormatTwoDecimals(bereich.area) + kSquareMetres).c_str(),
                               ini);
    WritePrivateProfileStringA(kPropertiesSection, "Fugenbreite",
                               (FormatTwoDecimals(area->jointWidth) + " cm").c_str(), ini);
    // The colour is written as one decimal number; white, 0xFFFFFF, becomes 16777215.
    WritePrivateProfileStringA(kPropertiesSection, "Fugenfarbe",
                               std::to_string(static_cast<int32_t>(area->jointColour)).c_str(), ini);
    return 1;
}
