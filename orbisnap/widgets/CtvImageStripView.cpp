/*
 * Keeps at most one thumbnail per shot id, lays the thumbnails out in rows, paints them with
 * captions and selection frames, and follows the project through notifications. Thumbnail
 * rectangles are stored unscaled: m_scale is applied on the way out for painting, hit tests and
 * scrolling, and taken off again in MoveThumbnail. Notify routes a change to a handler that adds,
 * drops, rebuilds or turns thumbnails, after which Layout places them all again if automatic
 * layout is on. The extent fields hold the right and bottom edges of the shown thumbnails and give
 * the scroll range.
 */
#include "CtvImageStripView.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/CtvDatabase.h"
#include "core/CtvDatabaseShotLoadedNotifier.h"
#include "core/CtvShot.h"
#include "core/DatabaseNotifierFamily.h"
#include "core/Paths.h"
#include "framework/ColorRef.h"
#include "framework/Ctv2DDraw.h"
#include "framework/CtvFont.h"
#include "framework/CtvPen.h"
#include "image/CtvImage.h"
#include "kernel/CtvKernel.h"
#include "kernel/CtvShotNotifier.h"
#include "kernel/CtvShotTransformationChangeNotifier.h"
#include "kernel/KernelNotifierFamilies.h"
#include "kernel/ShotNotifierFamilies.h"
#include "publish/CtvPreferences.h"
#include "publish/CtvPreferencesKernel.h"
#include "stitch/CtvComputationImage_Itf.h"
#include "widgets/CtvThumbnail.h"
#include "win/WinSysColor.h"

namespace {

// Codes of the notifier families the strip follows.
constexpr int kDatabaseEmptied = 1;
constexpr int kDatabaseShotLoaded = 4;
constexpr int kShotsAdded = 0;
constexpr int kShotsReleased = 1;
constexpr int kShotImageChanged = 4;
constexpr int kShotTransformed = 8;
constexpr int k2DPreferencesChanged = 3;
constexpr int kThumbnailSizeChanged = 5;

constexpr int kCaptionFontSmall = 8, kCaptionFontLarge = 10;  // points
constexpr int kHitCaptionSlack = 2;  // the caption band reaches this far below its text
constexpr int kAlignCentre = 2, kAlignTop = 0;

const CtvColor kDefaultBackground(128, 128, 128);
const CtvColor kCaptionBackground(255, 255, 255);
const CtvColor kCaptionText(0, 0, 0);

// Shot orientations that undo each other: a quarter turn one way and the other.
int InverseOrientation(int orientation)
{
    switch (orientation) {
    case 1: return 2;
    case 2: return 1;
    // Other codes come back unchanged, which treats them as undoing themselves.
    default: return orientation;
    }
}

// Rounds down where the plain division rounds towards zero, so that a position left of the origin
// gets a negative cell: FloorDiv(-1, 100) is -1, not 0. The divisor must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

CtvImageStripView::CtvImageStripView()
{
    // Subscribed without a code, unlike the others. Notify has no branch for this family: a
    // selection change only reaches the redraw at its end.
    Subscribe(kSelectionChangeNotifierFamily);
    Subscribe(kDatabaseNotifierFamily, kDatabaseEmptied);
    Subscribe(kDatabaseNotifierFamily, kDatabaseShotLoaded);
    Subscribe(kShotNotifierFamily, kShotsAdded);
    Subscribe(kShotNotifierFamily, kShotsReleased);
    Subscribe(kShotNotifierFamily, kShotImageChanged);
    Subscribe(kShotNotifierFamily, kShotTransformed);
    Subscribe(kPreferencesNotifierFamily, k2DPreferencesChanged);
    Subscribe(kPreferencesNotifierFamily, kThumbnailSizeChanged);
}

CtvImageStripView::~CtvImageStripView()
{
    // No extent update here, as the view is going away. The subscriptions end before the members
    // are destroyed, so that no notification meets a half-destroyed view.
    Clear(false);
    UnsubscribeAll();
    Shutdown();
}

CtvFont CtvImageStripView::CaptionFont(int cellSize)
{
    return CtvFont(CtvString("Arial"), cellSize >= kLargeCaptionCell ? kCaptionFontLarge : kCaptionFontSmall, 0);
}

// --- The project ---

CtvShot* CtvImageStripView::GetShot(int shotId)
{
    CtvKernel* kernel = GetKernel();
    return kernel ? kernel->GetDatabase().FindShot(shotId) : nullptr;
}

// Without a kernel the iterator is built over a null entry table, so that callers write one loop
// and do not test for the kernel.
CtvMapIterator<CtvShot*> CtvImageStripView::GetShotIterator()
{
    CtvKernel* kernel = GetKernel();
    using Iterator = CtvMapIterator<CtvShot*>;
    return kernel ? kernel->GetDatabase().GetShotIterator() : Iterator(static_cast<Iterator::Entries*>(nullptr));
}

void CtvImageStripView::ClearSelection(int elementType)
{
    if (CtvKernel* kernel = GetKernel())
        kernel->ClearSelection(elementType);
}

void CtvImageStripView::AddToSelection(int shotId)
{
    if (CtvKernel* kernel = GetKernel())
        kernel->AddToSelection(shotId);
}

bool CtvImageStripView::IsSelected(int shotId)
{
    CtvKernel* kernel = GetKernel();
    return kernel && kernel->IsElementSelected(shotId);
}

// An image obtained here goes back through ReleaseShotImage once the caller has finished with it,
// whichever kind of kernel gave it.
CtvImage* CtvImageStripView::LoadShotImage(int shotId)
{
    // The top kernel lends shot images and counts their use; a plain kernel has only the shot's.
    if (auto* lender = dynamic_cast<CtvComputationImage_Itf*>(GetKernel()))
        return GetShot(shotId) ? lender->GetShotImage(shotId, 0) : nullptr;
    CtvShot* shot = GetShot(shotId);
    return shot ? shot->GetImage(-1) : nullptr;
}

// With a plain kernel nothing was lent, so there is nothing to give back and the shot keeps its
// image.
void CtvImageStripView::ReleaseShotImage(CtvImage* image)
{
    if (!image)
        return;
    if (auto* lender = dynamic_cast<CtvComputationImage_Itf*>(GetKernel()))
        lender->ReleaseShotImage(image);
}

// Falls back to the present cell size when there are no preferences or the preferred size is not
// positive, so that the result is no worse than what is in use.
int CtvImageStripView::ThumbnailSizePreference()
{
    CtvPreferencesKernel* preferences = GetPreferencesKernel();
    const int size = preferences ? preferences->GetPreferencesConst().GetThumbnailSize() : m_cellSize;
    return size > 0 ? size : m_cellSize;
}

// --- Thumbnails ---

CtvThumbnail* CtvImageStripView::FindThumbnail(int shotId) const
{
    const auto found = m_thumbnails.find(shotId);
    return found == m_thumbnails.end() ? nullptr : found->second.get();
}

const CtvThumbnail* CtvImageStripView::GetThumbnail(int shotId) const { return FindThumbnail(shotId); }

bool CtvImageStripView::InitThumbnail(CtvThumbnail* thumbnail, int shotId)
{
    CtvShot* shot = GetShot(shotId);
    if (!shot || !thumbnail)
        return false;
    // Changes the cell size of the whole strip, not just of this thumbnail. Code that needs the
    // old size, such as OnThumbnailSizeChanged, has to read it before calling here.
    m_cellSize = ThumbnailSizePreference();
    // Shrinking never reloads the shot.
    if (CtvImage* own = thumbnail->GetImage())
        if (std::max(own->GetWidth(), own->GetHeight()) >= m_cellSize)
            return thumbnail->Build(nullptr, m_cellSize, shot->GetOrientation());
    CtvImage* image = LoadShotImage(shotId);
    if (!image)
        return false;
    const bool built = thumbnail->Build(image, m_cellSize, shot->GetOrientation());
    ReleaseShotImage(image);
    return built;
}

void CtvImageStripView::AddShot(int shotId)
{
    // A shot that already has a thumbnail keeps it with its place, so a repeated notification
    // changes nothing.
    if (FindThumbnail(shotId))
        return;
    auto thumbnail = std::make_unique<CtvThumbnail>();
    if (!InitThumbnail(thumbnail.get(), shotId))
        return;
    PlaceThumbnail(thumbnail.get());
    // Kept as a plain pointer, since the owning one is empty after the move into the map.
    CtvThumbnail* placed = thumbnail.get();
    m_thumbnails[shotId] = std::move(thumbnail);
    UpdateScrollExtent();
    ScrollToThumbnail(placed);
}

bool CtvImageStripView::RemoveShot(int shotId)
{
    const auto found = m_thumbnails.find(shotId);
    if (found == m_thumbnails.end())
        return false;
    found->second->ReleaseImage();
    m_thumbnails.erase(found);
    // A full recount, because the removed thumbnail may have been the one that set the right or
    // bottom edge.
    UpdateExtent();
    return true;
}

void CtvImageStripView::AddAllShots()
{
    for (CtvMapIterator<CtvShot*> it = GetShotIterator(); !it.IsAtEnd(); it.Next())
        AddShot(it.GetId());
    UpdateExtent();
}

void CtvImageStripView::Clear(bool update)
{
    m_thumbnails.clear();
    if (update)
        UpdateExtent();
}

void CtvImageStripView::UpdateExtent()
{
    // Starts from zero, since this is how the extent can shrink; PlaceThumbnail only lets it grow.
    // Thumbnails that are not shown do not count.
    m_extentRight = m_extentBottom = 0;
    for (const auto& [id, thumbnail] : m_thumbnails) {
        if (!ShowsShot(id))
            continue;
        m_extentRight = std::max(m_extentRight, thumbnail->GetRect().right);
        m_extentBottom = std::max(m_extentBottom, thumbnail->GetRect().bottom);
    }
    UpdateScrollExtent();
}

void CtvImageStripView::UpdateScrollExtent()
{
    // The margin and the caption height are added after scaling, because they stay the same size
    // at any scale. An edge at 400 with scale 1.5 and a margin of 10 gives 610.
    SetScrollExtent(static_cast<int>(m_extentRight * m_scale + m_margin),
                    static_cast<int>(m_extentBottom * m_scale + m_captionHeight + m_margin));
}

void CtvImageStripView::RebuildThumbnails()
{
    OnBeforeRebuild();
    for (auto& [id, thumbnail] : m_thumbnails)
        InitThumbnail(thumbnail.get(), id);
    OnAfterRebuild();
}

// Changes the thumbnails themselves, whereas ZoomIn and ZoomOut leave them alone and change only
// m_scale.
void CtvImageStripView::Rescale(double factor)
{
    for (auto& [id, thumbnail] : m_thumbnails)
        thumbnail->Scale(factor);
    UpdateExtent();
}

void CtvImageStripView::ZoomIn(int percent)
{
    m_scale *= 1 + percent * 0.01;
    UpdateScrollExtent();
}

void CtvImageStripView::ZoomOut(int percent)
{
    // Divides by the factor that ZoomIn multiplies by, so that equal percentages cancel: 25
    // percent in is 1.25, and 25 percent out is 0.8.
    m_scale /= 1 + percent * 0.01;
    UpdateScrollExtent();
}

CtvRect CtvImageStripView::ScaleRect(const CtvRect& rect) const
{
    return CtvRect(static_cast<int>(rect.left * m_scale), static_cast<int>(rect.top * m_scale),
                   static_cast<int>(rect.right * m_scale), static_cast<int>(rect.bottom * m_scale));
}

CtvPoint CtvImageStripView::ScalePoint(const CtvPoint& point) const
{
    return CtvPoint(static_cast<int>(point.x * m_scale), static_cast<int>(point.y * m_scale));
}

// Answers in scaled strip coordinates, the ones MoveThumbnail expects back. When the shot has no
// thumbnail, rect is left untouched.
bool CtvImageStripView::GetThumbnailRect(int shotId, CtvRect& rect) const
{
    const CtvThumbnail* thumbnail = FindThumbnail(shotId);
    if (!thumbnail)
        return false;
    rect = ScaleRect(thumbnail->GetRect());
    return true;
}

CtvImage* CtvImageStripView::CloneThumbnailImage(int shotId) const
{
    const CtvThumbnail* thumbnail = FindThumbnail(shotId);
    if (!thumbnail || !thumbnail->GetImage())
        return nullptr;
    // The clone is handed to the caller; the strip keeps no pointer to it.
    return static_cast<CtvImage*>(thumbnail->GetImage()->Clone());
}

bool CtvImageStripView::ReleaseThumbnailImage(int shotId)
{
    CtvThumbnail* thumbnail = FindThumbnail(shotId);
    if (!thumbnail)
        return false;
    thumbnail->ReleaseImage();
    return true;
}

void CtvImageStripView::ReleaseAllThumbnailImages()
{
    // The entries and their rectangles stay. Until its image is built again, such a thumbnail is
    // skipped by PlaceThumbnail and painted without a picture.
    for (auto& [id, thumbnail] : m_thumbnails)
        thumbnail->ReleaseImage();
}

void CtvImageStripView::ToggleAutoLayout()
{
    m_autoLayout = !m_autoLayout;
    if (m_autoLayout)
        Layout();
}

// --- Placement ---

int CtvImageStripView::FindFreeCell(int leftMargin, int cellPitch, int rowTop, int rowBottom)
{
    // At least 1, since the pitch is both a divisor and the step of the loop below.
    const int pitch = std::max(cellPitch, 1);
    // The middle of the row decides where a thumbnail belongs: if its bottom edge lies below the
    // middle it counts as part of this row, otherwise it can only intrude from above.
    const int mid = (rowTop + rowBottom) / 2;
    std::set<int> taken;
    for (const auto& [id, thumbnail] : m_thumbnails) {
        const CtvRect& r = thumbnail->GetRect();
        // A thumbnail not placed yet takes no cell.
        if (!ShowsShot(id) || (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0))
            continue;
        if (r.bottom > mid && r.top < rowBottom) {
            // In this row: every cell up to its right edge, so that the row fills left to right.
            for (int k = 0; k < r.right - leftMargin; k += pitch)
                taken.insert(k / pitch);
        } else if (r.bottom + m_captionHeight > rowTop && r.top < mid) {
            // It or its caption reaches into the upper half of the row.
            taken.insert(FloorDiv(r.left, pitch));
            taken.insert(FloorDiv(r.right - leftMargin, pitch));
        }
    }
    // The lowest cell number not taken. With a margin of 10, a pitch of 110 and cells 0 and 1
    // taken, the answer is 10 + 220 = 230.
    int n = 0;
    while (taken.count(n))
        ++n;
    return leftMargin + pitch * n;
}

void CtvImageStripView::PlaceThumbnail(CtvThumbnail* thumbnail)
{
    if (!thumbnail || !thumbnail->GetImage())
        return;
    const CtvImage* image = thumbnail->GetImage();
    // With natural size the cell is as large as the image itself; otherwise all cells are squares
    // of m_cellSize.
    const int w = m_naturalSize ? image->GetWidth() : m_cellSize;
    const int h = m_naturalSize ? image->GetHeight() : m_cellSize;
    const int rowPitch = m_margin + m_captionHeight + h;
    const int cellPitch = w + m_margin;
    CtvRect client;
    GetClientRect(client);
    // A window without width holds one cell per row, as one narrower than a cell does.
    const int clientWidth = std::max(client.Width(), 1);
    int top = m_margin, bottom = m_margin + rowPitch;
    int x = 0;
    for (;;) {
        x = FindFreeCell(m_margin, cellPitch, top, bottom);
        // The cell and its margin must end before the client's right edge, or the search goes down
        // a row. With a client of 500, a margin of 10 and cells of 100, the places are 10, 120,
        // 230 and 340; the next, 450, would end at 560.
        if (x + cellPitch < clientWidth)
            break;
        // A cell at least as wide as the window still gets one per row.
        if ((m_cellSize >= clientWidth || w >= clientWidth) && x - m_margin < clientWidth)
            break;
        top += rowPitch;
        bottom += rowPitch;
    }
    if (!m_naturalSize) {
        // Centres a smaller image in its square cell: a 100 by 60 image in a cell of 100 moves
        // down by 20.
        x += (m_cellSize - image->GetWidth()) / 2;
        top += (m_cellSize - image->GetHeight()) / 2;
    }
    thumbnail->SetRect(x, top, x + image->GetWidth(), top + image->GetHeight());
    // Grown here, so that AddShot can set the scroll range without going through all thumbnails.
    m_extentRight = std::max(m_extentRight, thumbnail->GetRect().right);
    m_extentBottom = std::max(m_extentBottom, thumbnail->GetRect().bottom);
}

void CtvImageStripView::SetShotPosition(int shotId, int top, int left)
{
    CtvShot* shot = GetShot(shotId);
    if (!shot || m_cellSize <= 0)
        return;
    // Stored as a fraction of the cell size, row before column, so that the place survives a
    // change of thumbnail size. A top of 250 with cells of 100 is kept as 2.5.
    shot->SetOffset(static_cast<double>(top) / m_cellSize, static_cast<double>(left) / m_cellSize);
}

void CtvImageStripView::Layout()
{
    m_extentRight = m_extentBottom = 0;
    std::map<int, std::unique_ptr<CtvThumbnail>> previous;
    // Emptying the map first means that FindFreeCell sees only thumbnails already handled in this
    // pass, and the old arrangement blocks no cells. Thumbnails found again are moved back with
    // their images, so nothing is reloaded for them.
    previous.swap(m_thumbnails);
    for (CtvMapIterator<CtvShot*> it = GetShotIterator(); !it.IsAtEnd(); it.Next()) {
        const int id = it.GetId();
        const auto found = previous.find(id);
        if (found == previous.end()) {
            if (ShowsShot(id))
                AddShot(id);
            continue;
        }
        CtvThumbnail* thumbnail = found->second.get();
        m_thumbnails[id] = std::move(found->second);
        previous.erase(found);
        // An all-zero rectangle marks a thumbnail as not placed. One that is not shown keeps it,
        // and so takes no cell.
        thumbnail->SetRect(0, 0, 0, 0);
        if (ShowsShot(id)) {
            PlaceThumbnail(thumbnail);
            // Wipes the stored place: OnShotLoaded reads a zero offset as having none and lets the
            // shot be placed automatically.
            SetShotPosition(id, 0, 0);
        }
    }
    previous.clear();  // shots that are gone
    UpdateExtent();
    InvalidateIfCreated();
}

bool CtvImageStripView::OnShotLoaded(int shotId)
{
    CtvShot* shot = GetShot(shotId);
    if (!shot)
        return false;
    double row = 0, column = 0;
    shot->GetOffset(row, column);
    // A zero in either coordinate means that no place is stored. The result is true only when a
    // stored place has been applied.
    if (row == 0 || column == 0) {
        AddShot(shotId);
        return false;
    }
    // Comes before the offsets are multiplied, because building a thumbnail can change m_cellSize.
    // The automatic place it gets is overwritten below, and UpdateExtent then drops it from the
    // extent.
    if (!FindThumbnail(shotId))
        AddShot(shotId);
    CtvThumbnail* thumbnail = FindThumbnail(shotId);
    if (!thumbnail || !thumbnail->GetImage())
        return false;
    const int x = static_cast<int>(column * m_cellSize), y = static_cast<int>(row * m_cellSize);
    thumbnail->SetRect(x, y, x + thumbnail->GetImage()->GetWidth(), y + thumbnail->GetImage()->GetHeight());
    UpdateExtent();
    return true;
}

bool CtvImageStripView::MoveThumbnail(int shotId, const CtvRect& rect)
{
    CtvThumbnail* thumbnail = FindThumbnail(shotId);
    if (!thumbnail)
        return false;
    // A copy, taken before SetRect, as the old edges are needed for the comparison below.
    const CtvRect old = thumbnail->GetRect();
    thumbnail->SetRect(static_cast<int>(rect.left / m_scale), static_cast<int>(rect.top / m_scale),
                       static_cast<int>(rect.right / m_scale), static_cast<int>(rect.bottom / m_scale));
    const CtvRect& now = thumbnail->GetRect();
    SetShotPosition(shotId, now.top, now.left);
    // A recount is needed only if the thumbnail set an edge before or passes one now. The exact
    // comparison works because the extent is copied from thumbnail edges.
    if (old.right == m_extentRight || now.right > m_extentRight || old.bottom == m_extentBottom ||
        now.bottom > m_extentBottom)
        UpdateExtent();
    return true;
}

void CtvImageStripView::ScrollToShot(int shotId)
{
    if (const CtvThumbnail* thumbnail = FindThumbnail(shotId))
        ScrollToThumbnail(thumbnail);
}

void CtvImageStripView::ScrollToThumbnail(const CtvThumbnail* thumbnail)
{
    if (!thumbnail)
        return;
    CtvRect client;
    GetClientRect(client);
    const int width = client.Width(), height = client.Height();
    CtvRect r = ScaleRect(thumbnail->GetRect());
    // Added after scaling, like the caption itself, so that the caption is scrolled into view with
    // the picture.
    r.bottom += m_captionHeight;
    // Against the client size, not the scroll position: the target is where the thumbnail would
    // show from an unscrolled view.
    auto target = [this](int low, int high, int size) {
        // The far edge is tested first. With a client of 400 and a margin of 10, a thumbnail from
        // 500 to 600 gives 10 + 600 - 400 = 210, and one from 100 to 200 gives 0.
        if (high < 0 || high > size)
            return std::max(0, m_margin + high - size);
        if (low < 0 || low > size)
            return std::max(0, low - m_margin);
        return 0;
    };
    ScrollTo(CtvPoint(target(r.left, r.right, width), target(r.top, r.bottom, height)));
}

// --- The view ---

CtvRect CtvImageStripView::HitRect(const CtvThumbnail& thumbnail) const
{
    CtvRect r = ScaleRect(thumbnail.GetRect());
    // The slack matches Paint, whose caption band also ends 2 pixels below the caption height, so
    // that a click anywhere on the band hits.
    r.bottom += m_captionHeight + kHitCaptionSlack;
    return r;
}

int CtvImageStripView::HitTest(const CtvPoint& point, std::vector<int>& ids)
{
    const CtvPoint content = ClientToContent(point);
    int last = 0;
    // The map runs in rising id order, so where thumbnails overlap, the highest id is returned.
    // Zero means no hit. The ids are appended to whatever the caller's vector already holds.
    for (const auto& [id, thumbnail] : m_thumbnails) {
        if (!ShowsShot(id) || !HitRect(*thumbnail).Contains(content))
            continue;
        ids.push_back(id);
        last = id;
    }
    return last;
}

int CtvImageStripView::HitTest(const CtvPoint& point)
{
    std::vector<int> ids;
    return HitTest(point, ids);
}

void CtvImageStripView::OnRectTracked(const CtvRect& rect, CtvToolEvent& /*event*/)
{
    // Cleared before the band is examined, so that an empty band still drops the earlier selection
    // unless the band is additive.
    if (!m_additiveBand)
        ClearSelection(kShotElementType);
    CtvRect band = rect;
    band.Normalize();
    if (band.left == 0 && band.top == 0 && band.right == 0 && band.bottom == 0)
        return;
    // A band without width or height has no overlap with anything; one pixel lets a click or a
    // straight drag still select what it touches.
    if (band.Width() == 0)
        band.right = band.left + 1;
    if (band.Height() == 0)
        band.bottom = band.top + 1;
    for (const auto& [id, thumbnail] : m_thumbnails) {
        if (!ShowsShot(id))
            continue;
        const CtvRect overlap = HitRect(*thumbnail).Intersect(band);
        if (overlap.Width() > 0 && overlap.Height() > 0)
            AddToSelection(id);
    }
}

void CtvImageStripView::PrepareDraw()
{
    CtvPreferencesKernel* preferences = GetPreferencesKernel();
    GetDraw()->SetFillColor(preferences ? preferences->GetPreferencesConst().Get2DBkColor() : kDefaultBackground);
}

void CtvImageStripView::OnResize(int /*width*/, int /*height*/)
{
    if (m_autoLayout)
        Layout();
}

void CtvImageStripView::Paint(Ctv2DDraw* draw)
{
    if (!draw)
        return;
    if (m_captions) {
        draw->SetFont(CaptionFont(m_cellSize));
        // Measured here because the font has to be set on the drawing first. Placement, hit tests
        // and the scroll range use the height from the latest paint.
        m_captionHeight = draw->GetTextExtent(CtvString("Gg")).height;
    } else {
        m_captionHeight = 0;
    }
    const CtvColor highlight = FromColorRef(::GetSysColor(COLOR_HIGHLIGHT));
    const CtvColor highlightText = FromColorRef(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    CtvRect client;
    GetClientRect(client);
    const CtvRect visible = draw->ToDevice(ConvertRect(client));

    // Goes through the shots rather than the thumbnails, since the caption needs the shot's file
    // name.
    for (CtvMapIterator<CtvShot*> it = GetShotIterator(); !it.IsAtEnd(); it.Next()) {
        const int id = it.GetId();
        const CtvThumbnail* thumbnail = FindThumbnail(id);
        if (!thumbnail || !ShowsShot(id))
            continue;
        const bool selected = IsSelected(id);
        const CtvRect rect = ScaleRect(thumbnail->GetRect());
        if (const CtvImage* image = thumbnail->GetImage())
            draw->DrawImageClipped(rect.left, rect.top, rect.Width(), rect.Height(), 0, 0, image->GetWidth(),
                                   image->GetHeight(), image, visible, 0);
        if (m_captions) {
            const CtvString caption = GetFileName(it.Get()->GetImageFile());
            const CtvRect band(rect.left, rect.bottom + 1, rect.right, rect.bottom + m_captionHeight + 2);
            draw->FillSolidRect(band, selected ? highlight : kCaptionBackground);
            draw->SetTextColor(selected ? highlightText : kCaptionText);
            draw->MoveTo((rect.left + rect.right) / 2, rect.bottom + 1);
            draw->DrawTextInRect(caption, band, kAlignCentre, kAlignTop);
            draw->SetTextColor(kCaptionText);
        }
        if (selected) {
            // An inside-frame pen: the frame stays inside the thumbnail.
            draw->SetPen(CtvPen(kSelectionFrameWidth, highlight));
            draw->DrawRect(rect);
        }
    }
}

// --- Notifications ---

void CtvImageStripView::OnShotTransformed(int shotId, int previousOrientation)
{
    CtvThumbnail* thumbnail = FindThumbnail(shotId);
    CtvShot* shot = GetShot(shotId);
    if (!thumbnail || !shot || !thumbnail->GetImage())
        return;
    // The thumbnail's pixels still carry the previous orientation, so it is undone before the
    // shot's present one is applied. From code 1 to code 2, this applies 2 twice. The shot's image
    // need not be loaded.
    thumbnail->ApplyOrientation(InverseOrientation(previousOrientation), false);
    thumbnail->ApplyOrientation(shot->GetOrientation(), false);
    const CtvImage* image = thumbnail->GetImage();
    const CtvRect& r = thumbnail->GetRect();
    if (image->GetWidth() != r.Width() || image->GetHeight() != r.Height()) {
        // Turned about its centre, so that its cell stays where it was.
        const CtvPoint centre = thumbnail->GetCentre();
        const int left = centre.x - image->GetWidth() / 2, top = centre.y - image->GetHeight() / 2;
        // For example, a 100 by 60 thumbnail at (10, 30) has its centre at (60, 60); turned to 60
        // by 100 it starts at (30, 10).
        thumbnail->SetRect(left, top, left + image->GetWidth(), top + image->GetHeight());
    }
}

void CtvImageStripView::OnShotImageChanged(int shotId)
{
    CtvThumbnail* thumbnail = FindThumbnail(shotId);
    CtvShot* shot = GetShot(shotId);
    if (!thumbnail || !shot)
        return;
    m_cellSize = ThumbnailSizePreference();
    // Loads in every case, unlike InitThumbnail: the thumbnail's own pixels may be large enough,
    // but they show the old image.
    CtvImage* image = LoadShotImage(shotId);
    if (!image)
        return;
    thumbnail->Build(image, m_cellSize, shot->GetOrientation());
    ReleaseShotImage(image);
}

void CtvImageStripView::OnThumbnailSizeChanged()
{
    const int size = ThumbnailSizePreference();
    // Must precede RebuildThumbnails, which overwrites m_cellSize with the new size and would make
    // the ratio 1. Going from 100 to 150 scales by 1.5.
    if (m_cellSize > 0)
        Rescale(static_cast<float>(size) / static_cast<float>(m_cellSize));
    RebuildThumbnails();
    if (m_autoLayout)
        Layout();
}

void CtvImageStripView::InvalidateIfCreated()
{
    if (IsCreated() && m_hWnd)
        InvalidateAll();
}

void CtvImageStripView::Notify(const CtvNotifier& notifier)
{
    const int family = notifier.GetFamily(), code = notifier.GetCode();
    if (family == kShotNotifierFamily) {
        if (const auto* shots = dynamic_cast<const CtvShotNotifier*>(&notifier)) {
            const auto* transformed = dynamic_cast<const CtvShotTransformationChangeNotifier*>(&notifier);
            for (int id : shots->GetIds()) {
                switch (code) {
                case kShotTransformed:
                    if (transformed) {
                        const auto previous = transformed->GetPreviousCodes().find(id);
                        // A shot missing from the table of previous codes is taken to have had
                        // orientation 0.
                        OnShotTransformed(id, previous == transformed->GetPreviousCodes().end() ? 0 : previous->second);
                    }
                    break;
                case kShotImageChanged: OnShotImageChanged(id); break;
                case kShotsReleased: RemoveShot(id); break;
                case kShotsAdded: AddShot(id); break;
                default: break;
                }
            }
            // Once after the loop, so that a notification with many shots lays out the strip a
            // single time.
            if (m_autoLayout)
                Layout();
            if (IsCreated() && m_hWnd)
                Redraw(nullptr);
        }
    } else if (family == kDatabaseNotifierFamily) {
        if (code == kDatabaseEmptied) {
            Clear(true);
        } else if (code == kDatabaseShotLoaded) {
            if (const auto* loaded = dynamic_cast<const CtvDatabaseShotLoadedNotifier*>(&notifier))
                OnShotLoaded(loaded->GetShotId());
            if (m_autoLayout)
                Layout();
        }
    } else if (family == kPreferencesNotifierFamily) {
        if (code == kThumbnailSizeChanged)
            OnThumbnailSizeChanged();
        else if (code == k2DPreferencesChanged)
            OnAfterInit();
    }
    InvalidateIfCreated();
}
