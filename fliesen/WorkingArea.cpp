/*
 * Holds the outline to be tiled and derives from it two large polygons that together cover the
 * surroundings outside it. A new outline is first built and checked as a separate candidate; only
 * when it passes does it replace the old one, together with its identity, and the masks are
 * rebuilt from it. The outline, identity and masks therefore change together, both when set and
 * when cleared. The masks meet along horizontal lines running outward from the outline's left and
 * right extreme vertices.
 */
#include "fliesen/WorkingArea.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fliesen/PlanBounds.h"

namespace fliesen {

namespace {

constexpr float kWorkingAreaTolerance = 1e-7f;
constexpr float kFar = 1000;  // the masks reach this many outline sizes beyond it

}  // namespace

// Splits the outline at its left vertex L and right vertex R into an upper and a lower chain and
// closes each with a far frame. Diamond (0,1), (1,2), (2,1), (1,0): w and h are 2, so the frame
// reaches 2000 beyond; the upper mask runs from (2,1) by (2002,1), (2002,2001), (-2000,2001) and
// (-2000,1) to (0,1), then over (1,2) back to (2,1).
void BuildExteriorMasks(const CBereich& outline, std::unique_ptr<CBereich>& upper, std::unique_ptr<CBereich>& lower)
{
    const int n = outline.RealVertexCount();
    const std::vector<PointF>& p = outline.outline;
    const int l = outline.extremeVertices[0], r = outline.extremeVertices[2];
    const float w = outline.boundingBox.maxX - outline.boundingBox.minX;
    const float h = outline.boundingBox.maxY - outline.boundingBox.minY;
    auto previous = [n](int i) { return i == 0 ? n - 1 : i - 1; };
    auto next = [n](int i) { return i == n - 1 ? 0 : i + 1; };

    const PointF L = p[static_cast<size_t>(l)], R = p[static_cast<size_t>(r)];
    const PointF before = p[static_cast<size_t>(previous(l))], after = p[static_cast<size_t>(next(l))];
    bool forward;
    // Finds which index direction leads from L along the upper chain: forward when the next vertex
    // lies higher than the previous one. In the diamond, 2 against 0 gives forward. Neighbours at
    // equal height cannot decide this, hence the further cases.
    if (std::fabs(before.y - after.y) > kWorkingAreaTolerance)
        forward = after.y > before.y;
    else if (std::fabs(outline.boundingBox.maxY - L.y) > kWorkingAreaTolerance)
        forward = !(before.y - L.y > kWorkingAreaTolerance) && (L.y - before.y > kWorkingAreaTolerance || after.y - L.y > kWorkingAreaTolerance);
    else
        forward = l < r;
    auto step = [&](int i) { return forward ? next(i) : previous(i); };

    std::vector<PointF> top{R,
                            {R.x + kFar * w, R.y},
                            {R.x + kFar * w, L.y + kFar * h},
                            {L.x - kFar * w, L.y + kFar * h},
                            {L.x - kFar * w, L.y},
                            L};
    int i = step(l);
    // Adds only the vertices strictly between L and R, as both ends are pushed separately. The
    // guard ends the walk after n steps at the latest.
    for (int guard = 0; i != r && guard < n; ++guard, i = step(i))
        top.push_back(p[static_cast<size_t>(i)]);
    top.push_back(R);

    std::vector<PointF> bottom{L,
                               {L.x - kFar * w, L.y},
                               {L.x - kFar * w, L.y - kFar * h},
                               {R.x + kFar * w, L.y - kFar * h},
                               {R.x + kFar * w, R.y},
                               R};
    // Going on from R in the same direction returns to L along the other chain, here the lower
    // one.
    for (int guard = 0, j = step(r); j != l && guard < n; ++guard, j = step(j))
        bottom.push_back(p[static_cast<size_t>(j)]);
    bottom.push_back(L);

    upper = std::make_unique<CBereich>(kKindExteriorMask, 0);
    upper->SetPolygon(top.data(), static_cast<int>(top.size()));
    lower = std::make_unique<CBereich>(kKindExteriorMask, 0);
    lower->SetPolygon(bottom.data(), static_cast<int>(bottom.size()));
}

bool WorkingArea::Set(const PointF* points, int count, int32_t id, int32_t key, std::string* why,
                      std::string* whyForPerson)
{
    auto refuse = [why, whyForPerson](const std::string& reason, const std::string& forPerson) {
        if (why)
            *why = reason;
        if (whyForPerson)
            *whyForPerson = forPerson;
        return false;
    };
    auto candidate = std::make_unique<CBereich>(kKindWorkingArea, 0);
    // A separate object is filled so that a refusal leaves the present outline and masks
    // untouched.
    if (!candidate->SetPolygon(points, count) || candidate->RealVertexCount() < 3) {
        const int distinct = std::max(candidate->RealVertexCount(), 0);
        const std::string counted = distinct == 0   ? "n'a aucun point distinct"
                                    : distinct == 1 ? "n'a qu'un point distinct"
                                                    : "n'a que " + std::to_string(distinct) + " points distincts";
        return refuse("the outline has " + std::to_string(distinct) +
                          (distinct == 1 ? " distinct point" : " distinct points") + "; a working area needs 3 or more",
                      "le contour " + counted + " ; une surface à daller en demande 3 ou plus");
    }
    const float area = PolygonArea(candidate->outline.data(), static_cast<int>(candidate->outline.size()));
    // Written as a negation so that a NaN area is refused too. The masks also rely on this check,
    // since their reach is a multiple of the outline's width and height.
    if (!(area > 0))
        return refuse("the outline encloses " + RefusalNumber(area) + " square metres; a working area needs more than 0",
                      "le contour entoure " + RefusalNumber(area) + " m² ; une surface à daller en demande plus de 0");
    outline = std::move(candidate);
    elementId = id;
    elementKey = key;
    BuildExteriorMasks(*outline, upperMask, lowerMask);
    return true;
}

void WorkingArea::Clear()
{
    outline.reset();
    upperMask.reset();
    lowerMask.reset();
    elementId = 0;
    elementKey = 0;
}

}  // namespace fliesen
