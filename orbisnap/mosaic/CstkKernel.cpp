/*
 * Joins the kernels into one object and supplies the stitching computations with prepared shot
 * images and feathered masks. A request looks up the shot's key in a table and locks the object
 * behind it; failing that, it builds a new one and registers it already locked. ReleaseImage later
 * takes one such lock off. Edits of mask contours drop cached masks before they reach the shot
 * kernel, so the next GetMask builds from the edited contours.
 */
#include "CstkKernel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "core/CtvCacheManager.h"
#include "core/CtvDatabase.h"
#include "core/CtvMaskContour.h"
#include "core/CtvPolygon2D.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/ElementIds.h"
#include "core/WorkerPool.h"
#include "image/CtvImage.h"
#include "image/CtvImageSequence.h"
#include "image/CtvImageT.h"
#include "image/MaskFeathering.h"
#include "image/RadialCorrection.h"
#include "mfc/CSingleLock.h"

namespace {

constexpr double kKernelWorkingArea = 307200;  // 640 x 480 pixels
constexpr double kMaskFeatherSigma = 20.0;  // pixels
constexpr double kKernelNoCoefficient = -1.0;

using Gray8 = CtvImageT<CtvGrayT<unsigned char>>;
using Color8 = CtvImageT<CtvColor>;

// A new image of the source's size with the radial distortion of the coefficient removed; a copy
// for pixel types the correction does not handle.
CtvImage* RemoveDistortion(const CtvImage& source, double coefficient)
{
    std::unique_ptr<CtvImage> corrected;
    if (source.GetPixelType() == CtvImage::kGray8)
        corrected = std::make_unique<Gray8>(source.GetWidth(), source.GetHeight(), true, nullptr);
    else if (source.GetPixelType() == CtvImage::kRGB8)
        corrected = std::make_unique<Color8>(source.GetWidth(), source.GetHeight(), true, nullptr);
    // If the correction fails, or the pixel type has no branch above, the caller still gets a new
    // image to own, only uncorrected.
    if (corrected && CtvImageAnalyzeRadial(source, coefficient, *corrected, true))
        return corrected.release();
    return static_cast<CtvImage*>(source.Clone());
}

}  // namespace

CstkKernel::CstkKernel(CtvSubKernel* preferencesKernel)
    : CtvKernel(false), m_cacheManager(&CtvCacheManager::GetInstance())
{
    GetActionManager().SetHandler(static_cast<CtvActionHandler*>(this));
    CtvKernel* document = this;
    if (preferencesKernel)
        preferencesKernel->Attach(document, this, preferencesKernel);
    CtvKernel::Attach(document, this, preferencesKernel);
    CtvProgressKernel::Attach(document, this, preferencesKernel);
    CshotKernel::Attach(document, this, preferencesKernel);
    CmosKernel::Attach(document, this, preferencesKernel);
    CqtPrefsKernel::Attach(document, this, preferencesKernel);
    CstkSeamerKernel::Attach(document, this, preferencesKernel);
    SetMenuTexts(false);
    CmosKernel::SetQuickTimeKernel(this);
    SetKernels(this, this);
    GetDatabase().SetCurrentFrame(0);
}

CstkKernel::~CstkKernel()
{
    // The cache manager is shared by the whole process, so entries not unregistered here would
    // outlive the tables that know their keys.
    ReleaseImageCaches();
    // The preferences kernel is the program's and outlives this kernel: it must not go on
    // reporting its changes to a server that is gone (the next document attaches it again).
    CtvSubKernel* preferences = CtvKernel::GetAttachedPreferencesKernel();
    // Detach only while the preferences kernel still reports to this object; if another document
    // has attached it since, that link must stay.
    if (preferences && preferences->GetServer() == static_cast<CtvDataServer*>(this))
        preferences->Attach(nullptr, nullptr, nullptr);
}

// --- Operations answered for the kernels ---

bool CstkKernel::Open(const CtvString& path)
{
    ClearCamerasAdjusted();
    return OpenProject(path);
}

void CstkKernel::EmptyDatabase()
{
    NewProject();
    // The tables are keyed by shot id alone, so an entry left over could be served for a new
    // project's shot with the same id.
    ReleaseImageCaches();
    ClearCamerasAdjusted();
    SetSixteenBitImages(false);
}

void CstkKernel::InitNewShot(CtvShot* shot)
{
    CstkSeamerKernel::InitNewShot(shot);
}

bool CstkKernel::ShotLoaded(CtvShot* shot, const CtvString& readPath, const CtvString& storedPath,
    const CtvString& storedName)
{
    return CstkSeamerKernel::ShotLoaded(shot, readPath, storedPath, storedName);
}

bool CstkKernel::ShotLoaded(CtvShot* shot, CtvString readPath, CtvString storedPath, CtvString storedName)
{
    return CstkSeamerKernel::ShotLoaded(shot, readPath, storedPath, storedName);
}

void CstkKernel::CreateShotContour(int shot, int frame, CtvPolygon2D* polygon)
{
    ReleaseSelectedMasks();
    CshotKernel::CreateShotContour(shot, frame, polygon);
}

void CstkKernel::RemoveShotContours(int shot, int frame, const std::set<int>& contours)
{
    ReleaseCachedMask(shot);
    CshotKernel::RemoveShotContours(shot, frame, contours);
}

void CstkKernel::EndMoveContours()
{
    ReleaseSelectedMasks();
    CshotKernel::EndMoveContours();
}

void CstkKernel::EndMoveContourNodes()
{
    ReleaseSelectedMasks();
    CshotKernel::EndMoveContourNodes();
}

void CstkKernel::AddContourNode(int contour, const CtvContourNodesIterator<CtvVect2<double>>& at,
    const CtvVect2<double>& position)
{
    ReleaseSelectedMasks();
    CshotKernel::AddContourNode(contour, at, position);
}

void CstkKernel::DeleteContourNodes(int contour, const CshotKernel::Nodes& nodes)
{
    ReleaseSelectedMasks();
    CshotKernel::DeleteContourNodes(contour, nodes);
}

// --- Cached images and masks ---

double CstkKernel::CalibratedCoefficient()
{
    const CtvStitch* stitch = CstkSeamerKernel::GetCurrentStitch();
    // A stitch that holds -1 gives the same answer as no stitch: callers compare with exactly this
    // value and then skip the correction. A value of 0 still counts as a coefficient.
    return stitch ? stitch->hdValue : kKernelNoCoefficient;
}

bool CstkKernel::IsImageCachingOn()
{
    // With none of these conditions PrepareImage returns the shot's own image, and GetImage leaves
    // the cache alone.
    return CalibratedCoefficient() != kKernelNoCoefficient || IsReducedScaleValid() || m_automaticDriver;
}

bool CstkKernel::IsMaskCached(int shot)
{
    const auto entry = m_maskTable.find(shot);
    // The key alone proves nothing, because the manager may no longer have an object for it.
    return entry != m_maskTable.end() && m_cacheManager->GetObject(entry->second) != nullptr;
}

void CstkKernel::ReleaseCachedMask(int shot)
{
    const auto entry = m_maskTable.find(shot);
    if (entry == m_maskTable.end())
        return;
    // Unregistering comes first because erasing destroys the entry that holds the key.
    m_cacheManager->Unregister(entry->second);
    m_maskTable.erase(entry);
}

void CstkKernel::ReleaseSelectedMasks()
{
    CtvDatabase& database = GetDatabase();
    if (!database.HasSelection(kShotElement))
        return;
    std::vector<int> shots;
    for (CtvDequeIterator<int> it = database.GetSelection(kShotElement); !it.IsAtEnd(); it.Next())
        shots.push_back(it.Get());
    for (int shot : shots)
        ReleaseCachedMask(shot);
}

void CstkKernel::ReleaseImageCaches()
{
    for (const auto& [shot, key] : m_imageTable)
        m_cacheManager->Unregister(key);
    m_imageTable.clear();
    for (const auto& [shot, key] : m_maskTable)
        m_cacheManager->Unregister(key);
    m_maskTable.clear();
    m_cacheManager->Purge();
}

bool CstkKernel::IsImageAvailable(int shot, int)
{
    // With caching on, an object found under the shot's key decides the answer. Otherwise the test
    // is whether the source sequence has its first frame cached, so a true answer can still leave
    // scaling and correction to be done.
    if (IsImageCachingOn()) {
        const auto entry = m_imageTable.find(shot);
        if (entry != m_imageTable.end())
            if (CtvCachedObject* object = m_cacheManager->GetObject(entry->second))
                return dynamic_cast<CtvImage*>(object) != nullptr;
    }
    const CtvShot* found = GetDatabase().FindShot(shot);
    const CtvImageSequence* sequence = found ? found->GetImageSequence() : nullptr;
    return sequence && const_cast<CtvImageSequence*>(sequence)->IsFrameCached(sequence->GetFirstFrame());
}

CtvImage* CstkKernel::PrepareImage(CtvShot& shot)
{
    CtvImage* image = shot.GetImage(-1);
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return nullptr;
    const bool caching = IsImageCachingOn();
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    int newWidth = width;
    int newHeight = height;
    if (m_automaticDriver) {
        const double f = std::sqrt(static_cast<double>(width) * height / kKernelWorkingArea);
        newWidth = static_cast<int>(width / f);
        newHeight = static_cast<int>(height / f);
    } else if (IsReducedScaleValid()) {
        // The automatic scale divides each side: 2.5 turns 4000 x 3000 into 1600 x 1200. Fractions
        // are cut off, not rounded.
        newWidth = static_cast<int>(width / GetAutoScale());
        newHeight = static_cast<int>(height / GetAutoScale());
    }
    {
        // The lock covers only the counter, so threads preparing different shots do not wait for
        // each other while scaling and correcting.
        CSingleLock lock(&m_imageMutex, true);
        ++m_preparedImages;
    }
    std::unique_ptr<CtvImage> scaled;
    // Cutting off fractions can leave a side at 0, hence the minimum of 1: 1000 x 2 at a scale of
    // 4 becomes 250 x 0 and is resized to 250 x 1.
    if (newWidth != width || newHeight != height)
        scaled.reset(image->Resize(std::max(newWidth, 1), std::max(newHeight, 1)));
    const CtvImage& source = scaled ? *scaled : *image;
    const double coefficient = CalibratedCoefficient();
    if (coefficient != kKernelNoCoefficient)
        return RemoveDistortion(source, coefficient);
    if (scaled)
        return scaled.release();
    // The cache owns what it holds: it gets a copy, never the shot's own image.
    return caching ? static_cast<CtvImage*>(image->Clone()) : image;
}

CtvImage* CstkKernel::MakeShotImage(int shot)
{
    // A valid reduced scale also turns caching on inside PrepareImage, which therefore clones the
    // image even when the scale leaves its size unchanged. That is why the caller may own the
    // result.
    if (!MakesShotImages())
        return nullptr;
    CtvShot* found = GetDatabase().FindShot(shot);
    // Reduced, the prepared image is always a new one, never the shot's own.
    return found ? PrepareImage(*found) : nullptr;
}

CtvImage* CstkKernel::GetImage(int shot)
{
    const bool caching = IsImageCachingOn();
    if (caching) {
        const auto entry = m_imageTable.find(shot);
        if (entry != m_imageTable.end()) {
            // This lock counts the caller's use and lasts until the image is handed to
            // ReleaseImage.
            CtvCachedObject* object = entry->second >= 0 ? m_cacheManager->LockObject(entry->second) : nullptr;
            if (auto* image = dynamic_cast<CtvImage*>(object))
                return image;
            // An object that is not an image is unlocked again, and a key without an object leaves
            // the table; either way the image is prepared anew below.
            if (object)
                m_cacheManager->Unlock(entry->second);
            else
                m_imageTable.erase(entry);
        }
    }
    CtvShot* found = GetDatabase().FindShot(shot);
    if (!found)
        return nullptr;
    CtvImage* result = PrepareImage(*found);
    if (!result)
        return nullptr;
    if (caching) {
        // Registering it locked gives a new image the same single use as one found in the cache,
        // so callers release both alike.
        m_imageTable[shot] = m_cacheManager->RegisterLocked(result);
    }
    return result;
}

CtvImage* CstkKernel::GetMask(int shot)
{
    if (IsMaskCached(shot)) {
        const int key = m_maskTable.at(shot);
        CtvCachedObject* object = m_cacheManager->LockObject(key);
        auto* mask = dynamic_cast<CtvImage*>(object);
        if (mask && mask->GetPixelType() == CtvImage::kGray8)
            return mask;
        if (object)
            m_cacheManager->Unlock(key);
        return nullptr;
    }
    // No object stands behind the key at this point, so a stale entry goes before the mask is
    // built.
    m_maskTable.erase(shot);
    CtvShot* found = GetDatabase().FindShot(shot);
    if (!found || !found->GetMask())
        return nullptr;
    CtvImage* mask = found->BuildMask(0);
    if (!mask)
        return nullptr;
    // The conversion receives the pointer's address and can change it, so the pointer is tested
    // again afterwards. Deleting null does nothing, which lets both failures share this exit.
    if (!CtvImage::ConvertToAcceptedType(&mask, CtvImage::kGray8) || !mask) {
        delete mask;
        return nullptr;
    }
    std::vector<FeatherOutline> polygons;
    if (found->HasMask()) {
        for (const auto& [id, contour] : static_cast<CtvMaskContour*>(found->GetMask())->GetContours(0)) {
            const auto* polygon = dynamic_cast<const CtvPolygon2D*>(contour);
            // Contours that are not polygons, and polygons without nodes, add no outline to
            // feather along.
            if (!polygon || polygon->GetNodeCount() == 0)
                continue;
            FeatherOutline nodes;
            for (int i = 0; i < polygon->GetNodeCount(); ++i) {
                const CtvVect2<double>& p = polygon->GetNode(i).position;
                // The cast cuts towards zero: 12.9 becomes 12 and -0.5 becomes 0.
                nodes.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y));
            }
            polygons.push_back(std::move(nodes));
        }
    }
    // Feathering comes before registration, so the cache holds the finished mask and a later
    // request does not feather it again.
    CtvImageApplyMaskPolygons(*mask, 0, kMaskFeatherSigma, polygons);
    m_maskTable[shot] = m_cacheManager->RegisterLocked(mask);
    return mask;
}

void CstkKernel::ReleaseImage(CtvImage* image)
{
    const int key = m_cacheManager->GetKey(image);
    // An image the manager has no key for is left as it is, not deleted, so an image made by
    // MakeShotImage has to be freed by its owner.
    if (key < 0)
        return;
    // Only the uses this kernel counted: a shot's own image may be held in the cache by its image
    // sequence, whose locks are not ours to release.
    auto holds = [key](const std::map<int, int>& table) {
        return std::any_of(table.begin(), table.end(), [key](const auto& entry) { return entry.second == key; });
    };
    // Once a key has left both tables, as after ReleaseCachedMask, a late release does nothing.
    // The lock test does the same for a key that has no use left to end.
    if ((holds(m_imageTable) || holds(m_maskTable)) && m_cacheManager->IsLocked(key))
        m_cacheManager->Unlock(key);
}

CtvImage* CstkKernel::GetShotPreview(int shot, int width, int height)
{
    CtvShot* found = GetDatabase().FindShot(shot);
    CtvImage* image = found ? found->GetImage(-1) : nullptr;
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return nullptr;
    const double coefficient = CalibratedCoefficient();
    if (coefficient == kKernelNoCoefficient)
        return image->Resize(width, height);
    // The larger ratio makes the scaled image cover the requested size while keeping its
    // proportions, which a radial correction depends on. For 100 x 100 from 4000 x 2000 the ratios
    // are 0.025 and 0.05, so the correction works on 200 x 100.
    const double scale = std::max(static_cast<double>(width) / image->GetWidth(),
        static_cast<double>(height) / image->GetHeight());
    std::unique_ptr<CtvImage> scaled(image->Resize(static_cast<int>(image->GetWidth() * scale),
        static_cast<int>(image->GetHeight() * scale)));
    std::unique_ptr<CtvImage> corrected(RemoveDistortion(*scaled, coefficient));
    // Only this last step may change the proportions, bringing the corrected image to exactly the
    // requested size; the two intermediate images are freed on return.
    return corrected->Resize(width, height);
}
