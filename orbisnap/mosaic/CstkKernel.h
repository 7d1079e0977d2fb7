// The one object the wizard document owns: the data server and every kernel of the program joined
// by inheritance, the progress and image provider of the stitching computations.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "CmosKernel.h"
#include "CstkSeamerKernel.h"
#include "core/CtvDataServer.h"
#include "kernel/CshotKernel.h"
#include "kernel/CtvKernel.h"
#include "kernel/CtvProgressKernel.h"
#include "mfc/CMutex.h"
#include "publish/CqtPrefsKernel.h"

class CtvCacheManager;
class CtvImage;

// Every data id reaches its kernel through this one server, and every kernel reaches the others
// through virtual operations answered here. Shot images are prepared at the working size (and
// corrected for a calibrated lens distortion) and kept with the masks in the program's cache
// manager, under keys held in two tables; a computation's use of one is counted as a lock of its
// key until it hands the image back.
//
// The kernels attach in the order document, progress, shot, mosaic, QuickTime settings, seamer,
// after the preferences kernel.
class CstkKernel : public CtvDataServer,
                   public CtvKernel,
                   public CtvProgressKernel,
                   public CqtPrefsKernel,
                   public CshotKernel,
                   public CmosKernel,
                   public CstkSeamerKernel {
public:
    // The preferences kernel (the process-wide one in the program) is attached first.
    explicit CstkKernel(CtvSubKernel* preferencesKernel);
    ~CstkKernel() override;

    CtvKernel& Document() { return *this; }
    CtvProgressKernel& Progress() { return *this; }
    CqtPrefsKernel& QuickTime() { return *this; }
    CshotKernel& Shots() { return *this; }
    CmosKernel& Mosaic() { return *this; }
    CstkSeamerKernel& Seamer() { return *this; }
    CtvDatabase& GetDatabase() { return CtvKernel::GetDatabase(); }

    // Operations of one kernel answered here for the joined object.
    bool Open(const CtvString& path) override;
    void EmptyDatabase() override;
    void InitNewShot(CtvShot* shot) override;
    bool ShotLoaded(CtvShot* shot, const CtvString& readPath, const CtvString& storedPath,
        const CtvString& storedName) override;
    bool ShotLoaded(CtvShot* shot, CtvString readPath, CtvString storedPath, CtvString storedName) override;
    bool IsSixteenBitProject() override { return CstkSeamerKernel::IsSixteenBitProject(); }
    bool IsSixteenBitOutput() override { return CstkSeamerKernel::IsSixteenBitProject(); }
    void ReleaseImageCache() override { ReleaseImageCaches(); }

    // Edits of mask polygons drop the masks they change from the cache first.
    void CreateShotContour(int shot, int frame, CtvPolygon2D* polygon) override;
    void RemoveShotContours(int shot, int frame, const std::set<int>& contours) override;
    void EndMoveContours();
    void EndMoveContourNodes();
    void AddContourNode(int contour, const CtvContourNodesIterator<CtvVect2<double>>& at,
        const CtvVect2<double>& position);
    void DeleteContourNodes(int contour, const CshotKernel::Nodes& nodes);

    // The computations' progress, through the progress kernel; a phase's count is the index of
    // the step it begins.
    bool Continue() override { return CtvProgressKernel::ShouldContinue(); }
    void Advance(int amount) override { CtvProgressKernel::Advance(amount); }
    void BeginPhase(int step) override { CtvProgressKernel::BeginStep(step); }
    void EndPhase() override { CtvProgressKernel::EndStep(); }

    // The computations' images.
    bool IsShotImageReady(int shot, int flag) override { return IsImageAvailable(shot, flag); }
    CtvImage* GetShotImage(int shot, int) override { return GetImage(shot); }
    void ReleaseShotImage(CtvImage* image) override { ReleaseImage(image); }
    CtvImage* GetShotMaskImage(int shot, int) override { return GetMask(shot); }
    void ReleaseShotMaskImage(CtvImage* image) override { ReleaseImage(image); }
    // The automatic stitch's reduced images are made for the engine on its threads, outside the
    // cache: its preparation reads each once, and the cache would hold them all to the end.
    bool MakesShotImages() override { return IsReducedScaleValid(); }
    CtvImage* MakeShotImage(int shot) override;

    // A new width x height picture of the shot, corrected like the stitch's images; null when the
    // shot has no image. The caller owns it.
    CtvImage* GetShotPreview(int shot, int width, int height);

    bool IsImageCachingOn();
    bool IsMaskCached(int shot);
    void ReleaseCachedMask(int shot);
    void ReleaseSelectedMasks();
    void ReleaseImageCaches();
    bool IsImageAvailable(int shot, int frame);
    // The shot's image at the working size, or null. Ends its use with ReleaseImage.
    CtvImage* GetImage(int shot);
    // The shot's mask, feathered along its polygons, or null.
    CtvImage* GetMask(int shot);
    void ReleaseImage(CtvImage* image);

    // Shot images prepared so far: a cached image served again adds nothing.
    int64_t GetPreparedImageCount() const { return m_preparedImages; }

private:
    // A new image: the shot's image at the working size, corrected for the calibrated distortion.
    // Several threads may prepare different shots at once.
    CtvImage* PrepareImage(CtvShot& shot);
    double CalibratedCoefficient();  // of the current stitch; -1 without one

    CtvCacheManager* m_cacheManager;  // the program's, not owned
    std::map<int, int> m_imageTable;  // shot id -> cache key of its prepared image
    std::map<int, int> m_maskTable;  // shot id -> cache key of its mask
    CMutex m_imageMutex;  // held while the count of prepared images changes
    // Prepares every image at about 640 x 480 pixels; the program has no way to set it.
    const bool m_automaticDriver = false;
    int64_t m_preparedImages = 0;  // under m_imageMutex
};
