/*
 * Removes a shot together with the mask polygons and markers that belong to it, and brings all of
 * them back. Prepare has to run before the first Do: Do works from its polygon list and Undo from
 * its marker copy. A redo keeps both as first taken. m_owned tells the destructor whether the
 * polygons are the action's to delete.
 */
#include "CshotDeleteShotAction.h"

#include <limits>
#include <set>

#include "core/CtvContour.h"
#include "core/CtvDatabase.h"
#include "core/CtvMaskContour.h"
#include "core/CtvShot.h"
#include "core/ElementIds.h"

namespace {

constexpr int kDeleteShotActionMessageDeleteImage = 4000007;

// The two classes of markers a shot has: coarse (0) and fine (4).
constexpr int kMarkerClasses[] = {4, 0};

}  // namespace

CshotDeleteShotAction::CshotDeleteShotAction(int shot) : CshotAction(kShotElement)
{
    SetMessageId(kDeleteShotActionMessageDeleteImage);
    m_id = shot;
}

CshotDeleteShotAction::~CshotDeleteShotAction()
{
    if (!m_owned)
        return;
    for (CtvContour* contour : m_contours)
        delete contour;
}

void CshotDeleteShotAction::Prepare(bool redo)
{
    if (redo)
        return;
    CtvDatabase& database = GetKernel().GetDatabase();
    m_markers = database.GetMarkerDatabase();
    CtvShot* shot = database.FindShot(m_id);
    m_element = shot;
    auto* mask = shot && shot->HasMask() ? dynamic_cast<CtvMaskContour*>(shot->GetMask()) : nullptr;
    if (!mask)
        return;
    // The mask may list one polygon at several frames; the set lets it in once, so the destructor
    // cannot delete it twice.
    std::set<CtvContour*> taken;
    for (const auto& [frame, contours] : mask->GetContourData())
        for (const auto& [id, contour] : contours)
            if (contour && taken.insert(contour).second)
                m_contours.push_back(contour);
}

void CshotDeleteShotAction::Do()
{
    CtvDatabase& database = GetKernel().GetDatabase();
    m_element = nullptr;
    ReleaseElement();
    // A polygon is removed only if the database still holds that very object under its id; another
    // one under the same id stays.
    for (CtvContour* contour : m_contours)
        if (database.FindContour(contour->GetId()) == contour)
            database.RemoveContour(contour->GetId(), true);
    CtvMarkerDatabase& markers = database.GetMarkerDatabase();
    for (int markerClass : kMarkerClasses)
        markers.RemoveLine(3, markerClass, 0, m_id, std::numeric_limits<int>::min());
    markers.RemoveNumberRange(m_id);
    markers.RemoveNumberRange2(m_id);
    m_owned = true;
}

void CshotDeleteShotAction::Undo()
{
    CtvDatabase& database = GetKernel().GetDatabase();
    for (CtvContour* contour : m_contours)
        database.AddContourWithId(contour, contour->GetId(), true);
    if (m_element)
        AttachElement(m_id);
    // This replaces the whole store, not just this shot's markers.
    database.GetMarkerDatabase() = m_markers;
    m_owned = false;  // the polygons are the project's again
}
