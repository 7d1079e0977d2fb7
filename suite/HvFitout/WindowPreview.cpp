// The window's preview: one cube object of the renderer and a placement per part of the window.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "FitoutCall.h"
#include "FitoutHeap.h"
#include "HvFitout/HvFitout.h"
#include "HvRender/HvRender.h"
#include "WindowParts.h"

using hvfitout::Address;
using hvfitout::FitoutCall;

namespace hvfitout {

// Clears the record's pointer before the renderer deletes the object, so the window does not keep
// a dangling pointer. lmDelObj works on the local copy.
void FreeRenderObject(FENSTERALLG* window)
{
    lmobjtyp* object = window->pRenderObjekt;
    window->pRenderObjekt = nullptr;
    lmDelObj(&object);
}

}  // namespace hvfitout

namespace {

// The parameter record is in centimetres; BoxOf converts, and everything after it works in metres.
constexpr double kMetresPerCentimetre = 0.01;
constexpr double kGlassThickness = 0.01;  // metres

// The box of a window and the sizes of its parts, in metres.
struct WindowBox {
    double width = 0, height = 0, depth = 0, frame = 0;
    // Index 0 is the transom that closes the base, index 1 the one below the top light.
    double transoms[2] = {0, 0};  // heights of the transoms' bottoms; 0: none
    double transomWidth = 0;
};

// Gathers the size from the part of the record that belongs to the kind. Catalogue and roof
// windows and kinds 4 and 5 are refused. The box may be partly filled when it returns false, so it
// must not be used then.
bool BoxOf(const FENSTERALLG& window, WindowBox& box)
{
    const FENSTERPARAM* param = window.pParam;
    if (!param || window.bKatalog || window.bDachfenster)
        return false;
    double width = 0, frame = param->dRahmenBreite, depth = param->dRahmenDicke;
    double height = hvfitout::MinimumHeight(window);
    switch (window.lArt) {
    case 0:
        width = param->kopf0.dBreite;
        break;
    case 1:
        width = param->kopf1.dBreite;
        break;
    case 2: {
        const FENSTERKOPF2& head = param->kopf2;
        width = head.dBreite;
        frame = head.dRahmenBreite;
        depth = head.dRahmenDicke;
        // A top light higher than its minimum makes the window higher.
        const double minimumTop = head.dRahmenBreite + head.dKaempferBreite + head.dOberlichtStich;
        // With a frame of 10, a transom of 8 and a rise of 12 the minimum is 30, so a top light of
        // 50 adds 20 to the height.
        if (head.bOberlicht && head.dOberlichtHoehe > minimumTop)
            height += head.dOberlichtHoehe - minimumTop;
        const double base = head.bSockel ? head.dSockelHoehe : 0;
        box.transomWidth = head.dKaempferBreite * kMetresPerCentimetre;
        // The base's height includes its transom, whose bottom therefore lies one transom width
        // below it.
        if (head.bSockel)
            box.transoms[0] = (base - head.dSockelKaempferBreite) * kMetresPerCentimetre;
        if (head.bOberlicht)
            box.transoms[1] = (base + head.dMittelHoehe) * kMetresPerCentimetre;
        break;
    }
    case 3:
    case 6:
        width = param->makro.dOeffnungBreite;
        break;
    default:
        return false;
    }
    box.width = width * kMetresPerCentimetre;
    box.height = height * kMetresPerCentimetre;
    box.depth = depth * kMetresPerCentimetre;
    box.frame = frame * kMetresPerCentimetre;
    // An infinite size would pass the > 0 tests, hence isfinite. The last condition leaves an
    // opening between the frame bars, so the glass gets a positive width and height.
    const bool sound = std::isfinite(box.width) && std::isfinite(box.height) && std::isfinite(box.depth) &&
                       box.width > 0 && box.height > 0 && box.depth > 0 && box.frame >= 0 &&
                       2 * box.frame < std::min(box.width, box.height);
    return sound;
}

// A placement of the unit cube: scaled to (sx, sy, sz) with its low corner at (x, y, z); row
// vectors, as the renderer takes them.
FENSTEROBJEKT Placement(double x, double y, double z, double sx, double sy, double sz)
{
    FENSTEROBJEKT part{};
    float* m = part.fMatrix;
    m[0] = static_cast<float>(sx);
    m[5] = static_cast<float>(sy);
    m[10] = static_cast<float>(sz);
    m[12] = static_cast<float>(x);
    m[13] = static_cast<float>(y);
    m[14] = static_cast<float>(z);
    m[15] = 1;
    return part;
}

// Lays the window out with x across the width, y through the depth and z upwards. Sill and head
// run between the side bars, so the four do not overlap. A pane in a frame 0.07 deep starts at y =
// 0.03, which centres it.
std::vector<FENSTEROBJEKT> PartsOf(const WindowBox& box)
{
    const double w = box.width, h = box.height, d = box.depth, f = box.frame;
    std::vector<FENSTEROBJEKT> parts = {
        Placement(0, 0, 0, f, d, h),          // left frame
        Placement(w - f, 0, 0, f, d, h),      // right frame
        Placement(f, 0, 0, w - 2 * f, d, f),  // sill frame
        Placement(f, 0, h - f, w - 2 * f, d, f),  // head frame
        Placement(f, (d - kGlassThickness) / 2, f, w - 2 * f, std::min(kGlassThickness, d), h - 2 * f),  // glass
    };
    for (double bottom : box.transoms) {
        // Cuts a transom off at the head frame: one from 1.50 to 1.58 under a head starting at
        // 1.55 becomes 0.05 high. The test below drops one that does not start above the sill
        // frame, which also covers the 0 of an absent transom.
        const double top = std::min(bottom + box.transomWidth, h - f);
        if (bottom > f && top > bottom)
            parts.push_back(Placement(f, 0, bottom, w - 2 * f, d, top - bottom));
    }
    return parts;
}

// The cube the placements scale: one metre, its low corner at the origin.
bool MakeCube(lmobjtyp** object)
{
    lmvertextyp vertices[8];
    // Bits 0, 1 and 2 of the index are x, y and z, so corner 5 lies at (1, 0, 1); the last two
    // values repeat x and z.
    for (int i = 0; i < 8; ++i)
        vertices[i] = {float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1), float(i & 1), float((i >> 2) & 1)};
    // Corners run counterclockwise seen from outside in right-handed axes; a new order must keep
    // this, or a face turns inwards.
    const uint32_t corners[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    lmfacetyp faces[6] = {};
    for (int i = 0; i < 6; ++i) {
        std::memcpy(faces[i].index, corners[i], sizeof corners[i]);
        faces[i].material = 1;
    }
    lmmaterialtyp material{};
    material.diffuse[0] = 0.85f;
    material.diffuse[1] = 0.82f;
    material.diffuse[2] = 0.75f;
    material.ambientFactor = 0.3f;
    material.diffuseFactor = 0.7f;
    lmobjextenttyp extent{};
    return lmGenMeshObj(8, 6, vertices, faces, 1, &material, nullptr, object, &extent) != 0 && *object;
}

}  // namespace

extern "C" {

// Builds the preview in two stages: first everything that can be refused, then the exchange of the
// old object and entries for the new ones. A refusal therefore leaves window and result as they
// were.
int32_t FensterErzeugeV3(int32_t kind, FENSTERALLG** window, float wallThickness, float storeyHeight,
                         int32_t reserved1, int32_t reserved2, FENSTERERGEBNIS* result)
{
    FitoutCall call("FensterErzeugeV3", {double(kind), Address(window), wallThickness, storeyHeight, double(reserved1),
                                         double(reserved2), Address(result)});
    double scripted;
    // A scripted answer is returned before the arguments are looked at, so it works even with null
    // pointers.
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!window || !*window || !result)
        return call.Refuse("null window or result");
    FENSTERALLG& record = **window;
    if (kind != record.lArt)
        return call.Refuse("kind differs from the window's");
    WindowBox box;
    if (!BoxOf(record, box))
        return call.Refuse("not a parametric window with a sound size");
    const std::vector<FENSTEROBJEKT> parts = PartsOf(box);
    // The placements are copied from the vector to the library's heap because the result keeps
    // them after this call and FreeResultEntries releases entries of that heap.
    auto* entries = static_cast<FENSTEROBJEKT*>(hvfitout::HeapAllocate(sizeof(FENSTEROBJEKT) * parts.size()));
    lmobjtyp* cube = nullptr;
    if (!entries || !MakeCube(&cube)) {
        hvfitout::HeapFree(entries);
        return call.Refuse("renderer object not made");
    }
    std::copy(parts.begin(), parts.end(), entries);
    hvfitout::FreeRenderObject(&record);
    record.pRenderObjekt = cube;
    if (!hvfitout::FreeResultEntries(result))
        result->pObjekte = nullptr;  // foreign entries are the caller's
    result->pObjekte = entries;
    result->nAnzahl = static_cast<uint32_t>(parts.size());
    // The window may already hold this very result, whose new entries must survive, hence the
    // comparison. An earlier block is freed only if its entries were of this heap.
    if (record.pErgebnis && record.pErgebnis != result && hvfitout::FreeResultEntries(record.pErgebnis))
        hvfitout::HeapFree(record.pErgebnis);
    record.pErgebnis = result;
    return static_cast<int32_t>(call.Return(1));
}

}  // extern "C"
