// Crop borders: rectangles of four nodes in a shot's mask that cut a band off each side.
#include <set>
#include <string>

#include "CstkSeamerKernel.h"
#include "core/CtvDatabase.h"
#include "core/CtvMaskContour.h"
#include "core/CtvPolygon2D.h"
#include "core/CtvShot.h"
#include "core/ElementIds.h"
#include "kernel/CshotKernel.h"

namespace {

// Crop borders travel both ways between the settings and the shots' masks: the live settings are
// written out as four-node polygons, and the polygons of the first selected shot are read back
// into the edit settings. The polygon's name is the link between the two directions, as it holds
// the prefix, the shot id and the side. No width is stored as such; it is recovered from a node on
// the band's inner edge. Contours are removed and created through the shot kernel, within one
// action group.
constexpr const char* kCropBorderPrefix = "_cropborder";
enum Side { kTop, kLeft, kRight, kBottom };
constexpr const char* kSideNames[] = {"top", "left", "right", "bottom"};

CtvString BorderName(int shotId, int side)
{
    CtvString name;
    return CtvString::Format(name, "%s-%d-%s", kCropBorderPrefix, shotId, kSideNames[side]);
}

// The rectangle that masks a band of `b` pixels off one side of a w x h image.
void AddBorderNodes(CtvPolygon2D& polygon, int side, double w, double h, double b)
{
    // ReadCropBorders relies on this node order: it takes node 2 of the top band, node 1 of the
    // left and node 0 of the right and bottom, each on the inner edge. With w = 640 and b = 20 the
    // right band starts at x = 620, and 640 - 620 reads back as 20.
    const CtvVect2<double> nodes[4][4] = {
        {{0, 0}, {w, 0}, {w, b}, {0, b}},
        {{0, 0}, {b, 0}, {b, h}, {0, h}},
        {{w - b, 0}, {w, 0}, {w, h}, {w - b, h}},
        {{0, h - b}, {w, h - b}, {w, h}, {0, h}},
    };
    for (const CtvVect2<double>& node : nodes[side])
        polygon.AddNode(node);
}

}  // namespace

void CstkSeamerKernel::ReadCropBorders()
{
    CropBorderSettings& crop = m_editCrop;
    // Zeroed before the early returns, so that no selection, no mask or a missing polygon reads as
    // no border. The two flags keep their values.
    crop.cropTop = crop.cropLeft = crop.cropRight = crop.cropBottom = 0;
    CtvDatabase& database = GetDatabase();
    if (!database.HasSelection(kShotElement))
        return;
    CtvShot* shot = database.FindShot(database.GetSelection(kShotElement).Get());
    if (!shot || !shot->HasMask())
        return;
    auto* mask = static_cast<CtvMaskContour*>(shot->GetMask());
    const double w = shot->GetWidth();
    const double h = shot->GetHeight();
    for (const auto& [id, contour] : mask->GetContours(0)) {
        // Any other contour or node count is passed over, which keeps the fixed node indices below
        // in range.
        auto* polygon = dynamic_cast<CtvPolygon2D*>(contour);
        if (!polygon || polygon->GetNodeCount() != 4)
            continue;
        const CtvString& name = polygon->GetName();
        if (name == BorderName(shot->GetId(), kTop))
            crop.cropTop = static_cast<int>(polygon->GetNode(2).position.y);
        else if (name == BorderName(shot->GetId(), kLeft))
            crop.cropLeft = static_cast<int>(polygon->GetNode(1).position.x);
        else if (name == BorderName(shot->GetId(), kRight))
            crop.cropRight = static_cast<int>(w - polygon->GetNode(0).position.x);
        else if (name == BorderName(shot->GetId(), kBottom))
            crop.cropBottom = static_cast<int>(h - polygon->GetNode(0).position.y);
    }
}

void CstkSeamerKernel::ApplyCropBorders()
{
    CtvDatabase& database = GetDatabase();
    if (!database.HasSelection(kShotElement) || !m_shotKernel)
        return;
    BeginActionGroup(CtvString());
    const CropBorderSettings& crop = m_liveCrop;
    const int top = crop.cropTop;
    // Indexed by Side, so the order must stay that of the enum.
    const int values[] = {top, crop.sameForAllSides ? top : crop.cropLeft, crop.sameForAllSides ? top : crop.cropRight,
        crop.sameForAllSides ? top : crop.cropBottom};

    std::vector<CtvShot*> targets;
    if (crop.allShots) {
        for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next())
            targets.push_back(it.Get());
    } else if (CtvShot* shot = database.FindShot(database.GetSelection(kShotElement).Get())) {
        targets.push_back(shot);
    }
    const CtvString prefix(kCropBorderPrefix);
    for (CtvShot* shot : targets) {
        if (shot->GetMask() && !shot->HasMask())
            continue;
        if (!shot->GetMask())
            shot->CreateMaskContour();
        const int id = shot->GetId();
        // The ids are gathered first because removing contours while walking them would change the
        // container under the loop. Only the prefix is compared, so a border named for another
        // shot's id goes too.
        std::set<int> old;
        for (const auto& [contourId, contour] : static_cast<CtvMaskContour*>(shot->GetMask())->GetContours(0))
            if (contour && contour->GetName().Left(prefix.GetLength()) == prefix)
                old.insert(contourId);
        if (!old.empty())
            m_shotKernel->RemoveShotContours(id, 0, old);
        for (int side = kTop; side <= kBottom; ++side) {
            // The old borders are already gone, so a zero here is how a border is taken away.
            if (values[side] == 0)
                continue;
            auto* polygon = new CtvPolygon2D;
            polygon->SetName(BorderName(id, side));
            AddBorderNodes(*polygon, side, shot->GetWidth(), shot->GetHeight(), values[side]);
            m_shotKernel->CreateShotContour(id, 0, polygon);
        }
    }
    EndActionGroup();
}
