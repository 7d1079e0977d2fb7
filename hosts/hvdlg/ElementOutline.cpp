#include "hvdlg_host/ElementOutline.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>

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

float Metres(double cm) { return static_cast<float>(cm) * kMetresPerCentimetre; }

struct Point {
    double x, y;
};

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

namespace {

// A stair's steps as its kind lays them out in plan, in cm until they become boxes: x across the
// start of the first flight, y along it, each turn to the right. The steps are blocks from the
// floor, each a riser higher than the one before; a helical stair's treads float round its core.
class StairPlan {
public:
    StairPlan(const TREPPE& stair, int32_t units, bool floating)
        : m_riser(stair.fGesamthoehe / std::max(1, units)), m_floating(floating)
    {
    }

    // `count` treads of `going` from `origin` (the flight's left front corner) heading `heading`
    // degrees from +y, anticlockwise.
    void Flight(Point origin, double heading, int32_t count, double going, double width)
    {
        const double a = heading * std::numbers::pi / 180;
        for (int32_t k = 0; k < count; ++k)
            Tread(origin.x - std::sin(a) * k * going, origin.y + std::cos(a) * k * going, width, going, heading);
    }

    // A landing: one riser up, the rectangle it covers.
    void Landing(double x, double y, double width, double depth) { Tread(x, y, width, depth, 0); }

    // `count` radial treads round `pivot` from `from` to `to` degrees (from +x, anticlockwise),
    // from `inner` out to where `outer` says for each direction.
    template <typename Outer>
    void Fan(Point pivot, double from, double to, int32_t count, double inner, Outer outer)
    {
        const double step = (to - from) / std::max(1, count);
        const double half = std::abs(step) / 2 * std::numbers::pi / 180;
        for (int32_t k = 0; k < count; ++k) {
            const double angle = from + (k + 0.5) * step;
            const double a = angle * std::numbers::pi / 180;
            // Its outer corners on the two lines that part it from its neighbours, where the
            // outline ends: no gap shows between two treads, and none reaches beyond.
            const double reach = std::min(outer(a - half), outer(a + half)) * std::cos(half);
            const double thickness = 2 * reach * std::tan(half);
            // The tread's low corner: `inner` out along the direction, half its thickness to the right.
            const double x = pivot.x + std::cos(a) * inner + std::sin(a) * thickness / 2;
            const double y = pivot.y + std::sin(a) * inner - std::cos(a) * thickness / 2;
            Tread(x, y, reach - inner, thickness, angle);
        }
    }

    void Add(const OutlineBox& box) { m_boxes.push_back(box); }
    std::vector<OutlineBox> Boxes() && { return std::move(m_boxes); }

private:
    void Tread(double x, double y, double width, double depth, double turn)
    {
        const double top = m_riser * (static_cast<double>(m_placed) + 1);
        const double bottom = m_floating ? top - m_riser : 0;
        ++m_placed;
        m_boxes.push_back({Metres(x), Metres(y), Metres(bottom), Metres(width), Metres(depth), Metres(top - bottom),
                           OutlinePart::Body, static_cast<float>(turn)});
    }

    double m_riser;
    bool m_floating;
    int32_t m_placed = 0;
    std::vector<OutlineBox> m_boxes;
};

// Treads of `going` in a run of `length`, at least one.
int32_t TreadsIn(double length, double going) { return std::max(1, static_cast<int32_t>(std::lround(length / going))); }

// How far from a corner's inner point its square of `width` reaches in a direction (radians).
auto SquareReach(double width)
{
    return [width](double a) { return width / std::max(std::abs(std::cos(a)), std::abs(std::sin(a))); };
}

std::vector<OutlineBox> StraightStair(const TREPPE& stair, int32_t steps, double going)
{
    StairPlan plan(stair, steps, false);
    plan.Flight({0, 0}, 0, steps, going, stair.fLaufbreite);
    return std::move(plan).Boxes();
}

// A first flight, a square landing, a last flight to the right; the second form turns once more
// over a landing as deep as the record's and comes back beside the first flight.
std::vector<OutlineBox> LandingStair(const TREPPE& stair, int32_t steps, double going, bool twice)
{
    const double w = stair.fLaufbreite;
    const int32_t first = steps, last = std::max(1, stair.lAnzahlStufen2);
    const double length = first * going;
    StairPlan plan(stair, first + 1 + last, false);
    plan.Flight({0, 0}, 0, first, going, w);
    if (!twice) {
        plan.Landing(0, length, w, w);
        plan.Flight({w, length + w}, -90, last, going, w);
    } else {
        constexpr double kEye = 10;  // cm between the two flights
        const double depth = Sound(stair.fPodestbreite) ? stair.fPodestbreite : w;
        plan.Landing(0, length, 2 * w + kEye, depth);
        plan.Flight({2 * w + kEye, length}, 180, last, going, w);
    }
    return std::move(plan).Boxes();
}

// A start run, winders round the inner corner, an end run to the right; the second form winds
// twice round the overall width and comes back.
std::vector<OutlineBox> WinderStair(const TREPPE& stair, int32_t steps, double going, bool twice)
{
    const double w = stair.fLaufbreite;
    const int32_t start = TreadsIn(Sound(stair.fLauflaenge) ? stair.fLauflaenge : going, going);
    const int32_t end = TreadsIn(Sound(stair.fAustrittslaenge) ? stair.fAustrittslaenge : going, going);
    const double startLength = start * going;
    const double across = twice ? std::max<double>(stair.fGesamtbreite, 2 * w) : 0;
    const int32_t middle = across > 2 * w ? TreadsIn(across - 2 * w, going) : 0;
    const int32_t corners = twice ? 2 : 1;
    const int32_t winders = std::max(3, (steps - start - end - middle) / corners);
    StairPlan plan(stair, start + corners * winders + middle + end, false);
    plan.Flight({0, 0}, 0, start, going, w);
    plan.Fan({w, startLength}, 180, 90, winders, 0, SquareReach(w));
    if (!twice) {
        plan.Flight({w, startLength + w}, -90, end, going, w);
    } else {
        if (middle > 0)
            plan.Flight({w, startLength + w}, -90, middle, (across - 2 * w) / middle, w);
        plan.Fan({across - w, startLength}, 90, 0, winders, 0, SquareReach(w));
        plan.Flight({across, startLength}, 180, end, going, w);
    }
    return std::move(plan).Boxes();
}

// Treads radiating from a centre: the radiating quarter turn over its arc angle, the helical
// stair over its opening angle round its core, which stands its whole height.
std::vector<OutlineBox> RoundStair(const TREPPE& stair, int32_t steps, bool helical)
{
    const double outer = Sound(stair.fAussenradius) ? stair.fAussenradius : 2 * stair.fLaufbreite;
    if (!helical) {
        const double inner = std::max(0.0, outer - stair.fLaufbreite);
        const double arc = Sound(stair.fBogenwinkel) ? stair.fBogenwinkel : 90;
        StairPlan plan(stair, steps, false);
        plan.Fan({outer, 0}, 180, 180 - arc, steps, inner, [outer](double) { return outer; });
        return std::move(plan).Boxes();
    }
    const double core = std::isfinite(stair.fSpindeldurchmesser) ? std::max(0.f, stair.fSpindeldurchmesser) : 0.0;
    const double opening = Sound(stair.fOeffnungswinkel) ? stair.fOeffnungswinkel : 360;
    const double start = std::isfinite(stair.fStartWinkel) ? stair.fStartWinkel : 0;
    StairPlan plan(stair, steps, true);
    plan.Fan({0, 0}, 180 + start, 180 + start - opening, steps, core / 2, [outer](double) { return outer; });
    if (core > 0)
        plan.Add({Metres(-core / 2), Metres(-core / 2), 0, Metres(core), Metres(core), Metres(stair.fGesamthoehe)});
    return std::move(plan).Boxes();
}

// A slab rising from the start level by the height to climb over the ramp's length.
std::vector<OutlineBox> Ramp(const TREPPE& stair)
{
    constexpr double kSlab = 20;  // cm, where the record gives no slab
    if (!Sound(stair.fLauflaenge))
        return {};
    const double slab = std::max(0.f, stair.fPlattenstaerke) + std::max(0.f, stair.fPutzstaerke);
    const double start = std::isfinite(stair.fStartNiveau) ? stair.fStartNiveau : 0;
    OutlineBox box{0, 0, Metres(start), Metres(stair.fLaufbreite), Metres(stair.fLauflaenge),
                   Metres(Sound(slab) ? slab : kSlab)};
    box.rise = Metres(stair.fGesamthoehe);
    return {box};
}

// The steps along the plan polygon, each as wide as the stair and centred on it.
std::vector<OutlineBox> PolygonStair(const TREPPE& stair, int32_t steps)
{
    const int32_t points = std::clamp(stair.poly.lPolyPunkte, 0, kTreppePolyPunkte);
    std::vector<Point> line;
    double length = 0;
    for (int32_t i = 0; i < points; ++i) {
        const Point p{stair.poly.fPolyX[i], stair.poly.fPolyY[i]};
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return {};
        if (!line.empty()) {
            const double span = std::hypot(p.x - line.back().x, p.y - line.back().y);
            if (!(span > 0))
                continue;  // a point twice in a row turns nowhere
            length += span;
        }
        line.push_back(p);
    }
    if (line.size() < 2 || !Sound(length))
        return {};
    const double going = length / steps, w = stair.fLaufbreite;
    StairPlan plan(stair, steps, false);
    size_t segment = 0;
    double before = 0;  // the length of the segments before `segment`
    for (int32_t k = 0; k < steps; ++k) {
        const double at = (k + 0.5) * going;
        double span = std::hypot(line[segment + 1].x - line[segment].x, line[segment + 1].y - line[segment].y);
        while (segment + 2 < line.size() && at > before + span) {
            before += span;
            ++segment;
            span = std::hypot(line[segment + 1].x - line[segment].x, line[segment + 1].y - line[segment].y);
        }
        const Point& a = line[segment];
        const Point& b = line[segment + 1];
        const double ux = (b.x - a.x) / span, uy = (b.y - a.y) / span;
        const double along = at - before - going / 2;
        // The tread's left front corner: half the width to the left of the line.
        const Point corner{a.x + ux * along - uy * w / 2, a.y + uy * along + ux * w / 2};
        const double heading = std::atan2(-ux, uy) * 180 / std::numbers::pi;
        plan.Flight(corner, heading, 1, going, w);
    }
    return std::move(plan).Boxes();
}

// The maker's plan forms by what their names say: two quarter turns, a quarter turn, a spiral,
// else one flight.
std::vector<OutlineBox> CatalogueStair(const TREPPE& stair, int32_t steps, double going)
{
    const char* form = stair.katalog.szGrundrissform;
    std::string name(form, strnlen(form, sizeof stair.katalog.szGrundrissform));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto has = [&name](const char* word) { return name.find(word) != std::string::npos; };
    if (has("quart"))
        return WinderStair(stair, steps, going, has("deux") || has("demi") || has("2"));
    if (has("hel") || has("spir"))
        return RoundStair(stair, steps, true);
    return StraightStair(stair, steps, going);
}

}  // namespace

std::vector<OutlineBox> StairOutline(const TREPPE& stair)
{
    if (!Sound(stair.fLaufbreite) || !Sound(stair.fGesamthoehe))
        return {};
    if (stair.lTreppenTyp == 13)
        return Ramp(stair);
    const int32_t steps = std::clamp(stair.lAnzahlStufen, 0, 200);
    const double going = stair.fAuftritt;
    if (steps < 1 || !Sound(going))
        return {};
    switch (stair.lTreppenTyp) {
    case 2:
    case 3: return LandingStair(stair, steps, going, false);
    case 4:
    case 5: return LandingStair(stair, steps, going, true);
    case 6:
    case 7: return WinderStair(stair, steps, going, false);
    case 8:
    case 9: return RoundStair(stair, steps, false);
    case 10:
    case 11: return WinderStair(stair, steps, going, true);
    case 12: return RoundStair(stair, steps, true);
    case 14:
    case 15:
    case 18: return PolygonStair(stair, steps);
    case 16:
    case 17: return CatalogueStair(stair, steps, going);
    default: return StraightStair(stair, steps, going);
    }
}

std::array<std::array<float, 3>, 8> Corners(const OutlineBox& box)
{
    const double a = box.turn * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    std::array<std::array<float, 3>, 8> corners{};
    for (uint32_t i = 0; i < 8; ++i) {
        const double dx = (i & 1) ? box.width : 0, dy = (i & 2) ? box.depth : 0;
        corners[i] = {static_cast<float>(box.x + c * dx - s * dy), static_cast<float>(box.y + s * dx + c * dy),
                      box.z + ((i & 4) ? box.height : 0) + ((i & 2) ? box.rise : 0)};
    }
    return corners;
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
        const auto corners = Corners(b);
        for (uint32_t i = 0; i < 8; ++i)
            vertices.push_back({corners[i][0], corners[i][1], corners[i][2], float(i & 1), float((i >> 2) & 1)});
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
