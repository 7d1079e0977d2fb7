// The view of every shot of the project as a thumbnail with its file name underneath: shots are
// selected in it with the strip's selection tool and, where the owner allows, placed freely.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/CtvMapIterator.h"
#include "core/CtvSize.h"
#include "core/CtvSubscriber.h"
#include "widgets/Ctw2DWidget.h"

class CtvFont;
class CtvImage;
class CtvKernel;
class CtvPreferencesKernel;
class CtvShot;
class CtvThumbnail;

// Thumbnails sit in square cells of the thumbnail-size preference (or keep their own size with
// natural size), flowed first-fit into rows with a margin around and between cells and a caption
// band under each. Rectangles are kept unscaled; the display scale multiplies them for drawing,
// hit testing and scrolling. A free placement is stored in the shot's offset pair in cells, so
// that it survives a reload; (0, 0) means "not placed" and the strip then places it itself.
//
// The view follows the project through notifiers: shots added, released, turned or given a new
// image, the database emptied or a shot loaded, the thumbnail-size and 2D preferences changed, and
// the selection changed. A derived strip supplies the kernel and the preferences kernel.
class CtvImageStripView : public Ctw2DWidget, public CtvSubscriber {
public:
    static constexpr int kShotElementType = 1;  // the selection's element type of shots
    static constexpr int kDefaultMargin = 14;
    static constexpr int kDefaultCellSize = 128;
    static constexpr int kInitialCaptionHeight = 24;
    // Cells from this size up get the larger caption font.
    static constexpr int kLargeCaptionCell = 96;
    // The frame of a selected thumbnail, inside its edge.
    static constexpr int kSelectionFrameWidth = 2;

    CtvImageStripView();
    ~CtvImageStripView() override;

    // Re-flows every thumbnail; a re-flow forgets free placements.
    virtual void Layout();
    // Builds the thumbnail's image from the shot's; false for a shot without one.
    virtual bool InitThumbnail(CtvThumbnail* thumbnail, int shotId);
    // Whether the shot has a place in the strip; a derived strip hides some shots with it.
    virtual bool ShowsShot(int /*shotId*/) { return true; }
    virtual CtvShot* GetShot(int shotId);
    virtual CtvMapIterator<CtvShot*> GetShotIterator();
    virtual void ClearSelection(int elementType);
    virtual void AddToSelection(int shotId);
    virtual bool IsSelected(int shotId);
    // Run before and after RebuildThumbnails.
    virtual void OnBeforeRebuild() {}
    virtual void OnAfterRebuild() {}
    virtual void PlaceThumbnail(CtvThumbnail* thumbnail);
    // The left edge of the first free cell of the row between top and bottom.
    virtual int FindFreeCell(int leftMargin, int cellPitch, int rowTop, int rowBottom);
    virtual void UpdateScrollExtent();
    // Stores the position in the shot's offset pair, in cells.
    virtual void SetShotPosition(int shotId, int top, int left);
    // A shot read from a project: true when its stored offsets placed it.
    virtual bool OnShotLoaded(int shotId);
    virtual CtvKernel* GetKernel() = 0;
    virtual CtvPreferencesKernel* GetPreferencesKernel() = 0;
    // The shot's image at its current frame, counted as used by the kernel that lends it until
    // ReleaseShotImage; null for a shot without an image.
    virtual CtvImage* LoadShotImage(int shotId);
    virtual void ReleaseShotImage(CtvImage* image);

    // The ids of every thumbnail under the client point, caption band included, ascending; answers
    // the last of them, 0 when there is none.
    virtual int HitTest(const CtvPoint& point, std::vector<int>& ids);
    int HitTest(const CtvPoint& point) override;
    // Band selection, in content coordinates.
    void OnRectTracked(const CtvRect& rect, CtvToolEvent& event) override;
    void PrepareDraw() override;
    void OnResize(int width, int height) override;
    void OnAfterInit() override {}
    void Paint(Ctv2DDraw* draw) override;
    void Draw(Ctv2DDraw* draw) override { Paint(draw); }
    void Notify(const CtvNotifier& notifier) override;

    void AddShot(int shotId);
    bool RemoveShot(int shotId);
    void AddAllShots();
    void Clear(bool update);
    void UpdateExtent();
    void RebuildThumbnails();
    void Rescale(double factor);
    void ZoomIn(int percent);
    void ZoomOut(int percent);
    CtvRect ScaleRect(const CtvRect& rect) const;
    CtvPoint ScalePoint(const CtvPoint& point) const;
    // The scaled rectangle.
    bool GetThumbnailRect(int shotId, CtvRect& rect) const;
    // Puts the thumbnail at a rectangle in scaled coordinates and stores the position.
    bool MoveThumbnail(int shotId, const CtvRect& rect);
    void ScrollToShot(int shotId);
    void ScrollToThumbnail(const CtvThumbnail* thumbnail);
    // A copy the caller owns; null without a thumbnail.
    CtvImage* CloneThumbnailImage(int shotId) const;
    bool ReleaseThumbnailImage(int shotId);
    void ReleaseAllThumbnailImages();
    void ToggleAutoLayout();

    int GetMargin() const { return m_margin; }
    void SetMargin(int margin) { m_margin = margin; }
    double GetScale() const { return m_scale; }
    int GetCellSize() const { return m_cellSize; }
    int GetCaptionHeight() const { return m_captionHeight; }
    bool IsAutoLayout() const { return m_autoLayout; }
    void SetAutoLayout(bool on) { m_autoLayout = on; }
    bool IsAdditiveBand() const { return m_additiveBand; }
    void SetAdditiveBand(bool on) { m_additiveBand = on; }
    bool HasCaptions() const { return m_captions; }
    void SetCaptions(bool on) { m_captions = on; }
    bool IsNaturalSize() const { return m_naturalSize; }
    void SetNaturalSize(bool on) { m_naturalSize = on; }
    // Largest right and bottom over the shown thumbnails, unscaled.
    CtvSize GetExtent() const { return CtvSize(m_extentRight, m_extentBottom); }
    const CtvThumbnail* GetThumbnail(int shotId) const;
    int GetThumbnailCount() const { return static_cast<int>(m_thumbnails.size()); }

    // The caption font of a cell size: Arial, 10 points from kLargeCaptionCell up, else 8.
    static CtvFont CaptionFont(int cellSize);

protected:
    CtvThumbnail* FindThumbnail(int shotId) const;
    // The thumbnail's rectangle grown downwards over its caption band, scaled.
    CtvRect HitRect(const CtvThumbnail& thumbnail) const;
    int ThumbnailSizePreference();

private:
    void OnShotTransformed(int shotId, int previousOrientation);
    void OnShotImageChanged(int shotId);
    void OnThumbnailSizeChanged();
    void InvalidateIfCreated();

    std::map<int, std::unique_ptr<CtvThumbnail>> m_thumbnails;
    double m_scale = 1.0;
    int m_margin = kDefaultMargin;
    int m_captionHeight = kInitialCaptionHeight;
    int m_extentRight = 0, m_extentBottom = 0;
    int m_cellSize = kDefaultCellSize;
    bool m_autoLayout = false;
    bool m_additiveBand = false;
    bool m_captions = true;
    bool m_naturalSize = false;
};
