#include "hvdlg_host/ElementOutline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "HvFitout/HvFitout.h"
#include "HvRender/HvRender.h"
#include "HvRoof/HvRoof.h"

namespace hvdlg_host {

namespace {

constexpr float kMetresPerCentimetre = 0.01f;
constexpr float kGlass = 0.01f;  // metres
constexpr float kDefaultFrame = 0.06f, kDefaultDepth = 0.07f;  // metres, where a record gives none
constexpr float kLightWellWidth = 1.0f, kLightWellHeight = 0.6f;  // metres, a key without its size
constexpr float kDoorFrame = 0.08f, kDoorDepth = 0.12f, kLeaf = 0.04f;
constexpr double kRoofStep = 10;  // cm between two slabs of a roof's outline
constexpr int kMostRoofSlabs = 80;
constexpr double kSlabThickness = 20;  // cm, a flat roof

bool Sound(double value) { return std::isfinite(value) && value > 0; }

// A frame of four bars around a pane: width, height, depth and the bars' width in metres; the
// pane (glass, or a door's leaf) as thick as `pane` in the middle of the depth.
std::vector<OutlineBox> Frame(float w, float h, float d, float f, float pane, OutlinePart paneIs = OutlinePart::Glass)
{
    if (!Sound(w) || !Sound(h) || !Sound(d) || !(f >= 0) || 2 * f >= std::min(w, h))
        return {};
    return {{0, 0, 0, f, d, h},
            {w - f, 0, 0, f, d, h},
            {f, 0, 0, w - 2 * f, d, f},
            {f, 0, h - f, w - 2 * f, d, f},
            {f, (d - std::min(pane, d)) / 2, f, w - 2 * f, std::min(pane, d), h - 2 * f, paneIs}};
}

// "KS 100x60": the size a light well's window key names, in cm.
bool KeySize(const char* key, float& width, float& height)
{
    if (!key)
        return false;
    for (const char* at = key; *at; ++at) {
        float w = 0, h = 0;
        if (std::sscanf(at, "%fx%f", &w, &h) == 2 && Sound(w) && Sound(h)) {
            width = w * kMetresPerCentimetre;
            height = h * kMetresPerCentimetre;
            return true;
        }
    }
    return false;
}

// The slope of a roof face at a height above the roof's base (cm): its upper level's from the
// level's height on.
double SlopeAt(const DACH_TRAUFE& face, double height)
{
    if (!face.pFlaeche || face.lAnzahlNeigungen < 1)
        return 90;
    if (face.lAnzahlNeigungen >= 2 && height >= face.pFlaeche[1].dTraufhoehe)
        return face.pFlaeche[1].dNeigung;
    return face.pFlaeche[0].dNeigung;
}

}  // namespace

std::vector<OutlineBox> WindowOutline(const FENSTERALLG& window)
{
    if (window.bDachfenster && window.pDachfenster)
        return Frame(window.pDachfenster->fBreite, window.pDachfenster->fHoehe, kDefaultDepth, kDefaultFrame, kGlass);
    if (window.bKatalog && window.pFest)
        return Frame(window.pFest->fBreite, window.pFest->fHoehe, kDefaultDepth, kDefaultFrame, kGlass);
    const FENSTERPARAM* p = window.pParam;
    if (!p)
        return {};
    float w = 0, h = 0;
    switch (window.lArt) {
    case 0:
        w = static_cast<float>(p->kopf0.dBreite) * kMetresPerCentimetre;
        h = static_cast<float>(p->kopf0.dHoehe) * kMetresPerCentimetre;
        break;
    case 1:
        w = static_cast<float>(p->kopf1.dBreite) * kMetresPerCentimetre;
        h = static_cast<float>(std::max(p->kopf1.dHoeheLinks, p->kopf1.dHoeheRechts)) * kMetresPerCentimetre;
        break;
    case 2: {
        double height = 0;
        w = static_cast<float>(p->kopf2.dBreite) * kMetresPerCentimetre;
        if (dFensterMindestHoehe(&window, &height))
            h = static_cast<float>(height) * kMetresPerCentimetre;
        break;
    }
    case 3:
    case 6:
        w = static_cast<float>(p->makro.dOeffnungBreite) * kMetresPerCentimetre;
        h = static_cast<float>(p->makro.dOeffnungHoehe) * kMetresPerCentimetre;
        break;
    case 4:
        if (!KeySize(p->schacht.pszFenster, w, h))
            w = kLightWellWidth, h = kLightWellHeight;
        break;
    default:
        return {};
    }
    const float frame = Sound(p->dRahmenBreite) ? static_cast<float>(p->dRahmenBreite) * kMetresPerCentimetre : kDefaultFrame;
    const float depth = Sound(p->dRahmenDicke) ? static_cast<float>(p->dRahmenDicke) * kMetresPerCentimetre : kDefaultDepth;
    return Frame(w, h, depth, frame, kGlass);
}

std::vector<OutlineBox> DoorOutline(const TUER& door)
{
    if (!door.pParam)
        return {};
    return Frame(door.pParam->fBreite, door.pParam->fHoehe + kDoorFrame, kDoorDepth, kDoorFrame, kLeaf, OutlinePart::Body);
}

// The walls up to the eaves and the roof as slabs, each inset from the one below by what each
// face's slope gives on that height: a face at 90 degrees (a gable) rises straight.
std::vector<OutlineBox> RoofOutline(const DACH_Struktur& roof)
{
    const int32_t faces = roof.lAnzahlFlaechen;
    if (!roof.pTraufen || faces < 3)
        return {};
    double minX = roof.pTraufen[0].dPunktX, maxX = minX, minY = roof.pTraufen[0].dPunktY, maxY = minY;
    for (int32_t i = 1; i < faces; ++i) {
        minX = std::min(minX, roof.pTraufen[i].dPunktX);
        maxX = std::max(maxX, roof.pTraufen[i].dPunktX);
        minY = std::min(minY, roof.pTraufen[i].dPunktY);
        maxY = std::max(maxY, roof.pTraufen[i].dPunktY);
    }
    const double length = maxX - minX, depth = maxY - minY;
    const DACH_TRAUFE& first = roof.pTraufen[0];
    const double eaves = first.pFlaeche && first.lAnzahlNeigungen > 0 ? first.pFlaeche[0].dTraufhoehe : 0;
    if (!Sound(length) || !Sound(depth) || !Sound(eaves))
        return {};
    const auto m = [](double cm) { return static_cast<float>(cm) * kMetresPerCentimetre; };
    std::vector<OutlineBox> boxes{{0, 0, 0, m(length), m(depth), m(eaves)}};

    // The side of the plan each face's edge lies on: 0 front (low y), 1 right, 2 back, 3 left.
    std::vector<int> sides(static_cast<size_t>(faces));
    for (int32_t i = 0; i < faces; ++i) {
        const DACH_TRAUFE& a = roof.pTraufen[i];
        const DACH_TRAUFE& b = roof.pTraufen[(i + 1) % faces];
        const double mx = (a.dPunktX + b.dPunktX) / 2 - minX, my = (a.dPunktY + b.dPunktY) / 2 - minY;
        const double distances[4] = {my, length - mx, depth - my, mx};
        sides[static_cast<size_t>(i)] = static_cast<int>(std::min_element(distances, distances + 4) - distances);
    }
    double inset[4] = {0, 0, 0, 0};  // cm from each side
    bool sloped = false;
    for (int slab = 0; slab < kMostRoofSlabs; ++slab) {
        const double z = eaves + slab * kRoofStep;
        for (int32_t i = 0; i < faces; ++i) {
            const double slope = SlopeAt(roof.pTraufen[i], z);
            if (slope > 0.01 && slope < 89.99) {
                inset[sides[static_cast<size_t>(i)]] += kRoofStep / std::tan(slope * std::numbers::pi / 180);
                sloped = true;
            }
        }
        if (!sloped)
            break;
        const double x0 = inset[3], x1 = length - inset[1], y0 = inset[0], y1 = depth - inset[2];
        if (x1 - x0 <= 0 || y1 - y0 <= 0)
            break;
        boxes.push_back({m(x0), m(y0), m(z), m(x1 - x0), m(y1 - y0), m(kRoofStep), OutlinePart::Covering});
    }
    if (!sloped)  // a flat roof
        boxes.push_back({0, 0, m(eaves), m(length), m(depth), m(kSlabThickness), OutlinePart::Covering});
    return boxes;
}

// The dormer's body: its front width, depth and height.
std::vector<OutlineBox> DormerOutline(const GAUBE& dormer)
{
    const double height = Sound(dormer.dHoehe) ? dormer.dHoehe : dormer.dTraufhoehe;
    if (!Sound(dormer.dBreite) || !Sound(dormer.dTiefe) || !Sound(height))
        return {};
    const auto m = [](double cm) { return static_cast<float>(cm) * kMetresPerCentimetre; };
    std::vector<OutlineBox> boxes{{0, 0, 0, m(dormer.dBreite), m(dormer.dTiefe), m(height)}};
    // Its window in the front, when it has one.
    if (dormer.lFensterAnzahl > 0 && Sound(dormer.dFensterBreite) && Sound(dormer.dFensterHoehe) &&
        dormer.dFensterBreite < dormer.dBreite) {
        const double sill = std::clamp(dormer.dBruestungshoehe, 0.0, height);
        boxes.push_back({m((dormer.dBreite - dormer.dFensterBreite) / 2), -kGlass, m(sill), m(dormer.dFensterBreite),
                         kGlass, m(std::min(dormer.dFensterHoehe, height - sill)), OutlinePart::Glass});
    }
    return boxes;
}

// One straight flight: a block under each step, as many as the stair has, each a riser higher.
// A stair without steps (a ramp) rises in slabs over its run.
std::vector<OutlineBox> StairOutline(const TREPPE& stair)
{
    const auto m = [](double cm) { return static_cast<float>(cm) * kMetresPerCentimetre; };
    const double width = stair.fLaufbreite, height = stair.fGesamthoehe;
    if (!Sound(width) || !Sound(height))
        return {};
    int32_t steps = stair.lAnzahlStufen;
    double going = stair.fAuftritt;
    if (steps < 1 || !Sound(going)) {
        constexpr int32_t kRampSlabs = 20;
        if (!Sound(stair.fLauflaenge))
            return {};
        steps = kRampSlabs;
        going = stair.fLauflaenge / kRampSlabs;
    }
    steps = std::min(steps, 200);
    std::vector<OutlineBox> boxes;
    for (int32_t k = 0; k < steps; ++k)
        boxes.push_back({0, m(k * going), 0, m(width), m(going), m(height * (k + 1) / steps)});
    return boxes;
}

bool MakeOutlineObject(const std::vector<OutlineBox>& boxes, lmobjtyp** object)
{
    if (!object)
        return false;
    *object = nullptr;
    if (boxes.empty())
        return false;
    // The corners of a box by the bits of their index (x, y, z), its faces turned outward.
    constexpr uint32_t kCorners[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<lmvertextyp> vertices;
    std::vector<lmfacetyp> faces;
    for (const OutlineBox& b : boxes) {
        const uint32_t first = static_cast<uint32_t>(vertices.size());
        for (uint32_t i = 0; i < 8; ++i)
            vertices.push_back({b.x + ((i & 1) ? b.width : 0), b.y + ((i & 2) ? b.depth : 0),
                                b.z + ((i & 4) ? b.height : 0), float(i & 1), float((i >> 2) & 1)});
        for (const auto& corners : kCorners) {
            lmfacetyp face{};
            for (int k = 0; k < 4; ++k)
                face.index[k] = first + corners[k];
            face.material = static_cast<uint16_t>(static_cast<int>(b.part) + 1);
            faces.push_back(face);
        }
    }
    // Light wood or plaster for the body, tiles for a covering, pale blue for glass.
    constexpr float kColours[3][3] = {{0.88f, 0.84f, 0.74f}, {0.72f, 0.32f, 0.22f}, {0.70f, 0.85f, 0.95f}};
    lmmaterialtyp materials[3] = {};
    for (int i = 0; i < 3; ++i) {
        std::copy(kColours[i], kColours[i] + 3, materials[i].diffuse);
        materials[i].ambientFactor = 1.5f;
        materials[i].diffuseFactor = 0.75f;
    }
    lmobjextenttyp extent{};
    return lmGenMeshObj(static_cast<int32_t>(vertices.size()), static_cast<int32_t>(faces.size()), vertices.data(),
                        faces.data(), 3, materials, nullptr, object, &extent) != 0 &&
           *object;
}

}  // namespace hvdlg_host
