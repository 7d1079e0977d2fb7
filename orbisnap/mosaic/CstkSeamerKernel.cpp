#include "CstkSeamerKernel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>

#include "CmosKernel.h"
#include "CstkLoadAbortedNotifier.h"
#include "core/CtvCameraDevice.h"
#include "core/CtvDatabase.h"
#include "core/CtvDatabaseShotLoadedNotifier.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/ElementIds.h"
#include "core/Paths.h"
#include "core/WorkerPool.h"
#include "core/WorkerPoolScope.h"
#include "image/CtvImage.h"
#include "image/CtvImageSequence.h"
#include "kernel/CatalogueMessage.h"
#include "kernel/CshotKernel.h"
#include "kernel/CtvKernel.h"
#include "kernel/CtvStatusNotifier.h"
#include "publish/CtvPreferences.h"
#include "stitch/CstStitchingComputationBasic.h"

namespace {

constexpr int kMessageAddingImage = 6000002;
constexpr int kMessageLoadingImageFile = 6000003;
constexpr int kMessagePreparingImage = 6000004;
constexpr int kMessageSizeMismatch = 6000005;
constexpr int kMessageDepthMismatch = 6000006;
constexpr int kMessageLoadOneShot = 6000007;
constexpr int kMessageLoadShots = 6000008;
constexpr int kMessageLoadError = 6000011;
constexpr int kMessageRevertingToEmpty = 1000007;

// A first image's film back: 36 mm across the long side of a landscape image, 24 mm across a
// portrait or square one.
constexpr double kLandscapeFilmWidth = 36.0;
constexpr double kPortraitFilmWidth = 24.0;
constexpr int kEightAndSixteenBitTypes = 9;  // the shot's pixel-type choice: gray and RGB, 8 and 16 bits
// Files read ahead of the adding, per reading thread, and how often the adding thread looks for
// files read meanwhile.
constexpr int kFilesReadAheadPerThread = 4;
constexpr std::chrono::milliseconds kAddReadEvery{2};

bool SeamerKernelIsOverlay(const CtvShot& shot) { return shot.GetOverlayMode() == 2 || shot.GetOverlayMode() == 3; }

bool IsSixteenBit(CtvShot& shot)
{
    const CtvImage* image = shot.GetImage(-1);
    return image && image->GetBitsPerChannel() == 16;
}

}  // namespace

CstkSeamerKernel::CstkSeamerKernel() = default;

CstkSeamerKernel::~CstkSeamerKernel() = default;

void CstkSeamerKernel::SetKernels(CshotKernel* shotKernel, CmosKernel* mosaicKernel)
{
    m_shotKernel = shotKernel;
    m_mosaicKernel = mosaicKernel;
}

void CstkSeamerKernel::DeclareIds()
{
    CtvSubKernel::DeclareIds(6000000, 6000004, 6000005, 6000055, 6000056, 6000059);
}

// --- Loading ---

void CstkSeamerKernel::LoadImages(const std::vector<CtvString>& files, int frame, bool asOverlay)
{
    if (files.empty())
        return;
    m_warnSizeMismatch = true;
    m_warnDepthMismatch = true;
    const int count = static_cast<int>(files.size());
    BeginActionGroup(count == 1 ? FormatCatalogueMessage(kMessageLoadOneShot, {GetFileName(files.front())})
                                : FormatCatalogueMessage(kMessageLoadShots, {count}));
    if (count == 1) {
        const int code = AddImage(files.front(), frame, asOverlay);
        if (code < -1)
            Publish(CstkLoadAbortedNotifier({-code}));
        EndActionGroup();
        return;
    }
    // Decoding is most of a load: the files are read side by side, one a thread, and added one
    // after the other in their order, each as soon as it and the ones before it are read (this
    // thread adds while the helpers read on), so that the messages, refusals and a stop come where
    // they would if each file were read at its turn. At most a window of files is read ahead of
    // the adding, which bounds the images held twice. Films are read at their turn: their layer
    // is not for several threads.
    WorkerPoolScope readers(WorkerPool::AutomaticThreadCount());
    const int window = kFilesReadAheadPerThread * readers.GetThreadCount();
    std::vector<int32_t> added;
    struct LoadStopped {};  // a refusal or a stop while the rest of the window is read
    for (int first = 0; first < count; first += window) {
        const int size = std::min(window, count - first);
        std::vector<std::unique_ptr<CtvShot>> shots;
        std::unique_ptr<std::atomic<bool>[]> read(new std::atomic<bool>[static_cast<size_t>(size)]);
        std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[static_cast<size_t>(size)]);
        for (int i = 0; i < size; ++i) {
            shots.push_back(NewShot(asOverlay));
            read[i] = false;
            done[i] = false;
        }
        int taken = 0;
        bool aborted = false;
        // Adds, in their order, the files read so far; false once the load is to end.
        auto addRead = [&] {
            for (; taken < size && done[taken].load(std::memory_order_acquire); ++taken) {
                const CtvString& path = files[static_cast<size_t>(first + taken)];
                CtvShot& shot = *shots[static_cast<size_t>(taken)];
                const bool isRead = read[taken].load(std::memory_order_relaxed) ||
                                    (CtvImageSequence::IsAviFile(path) && shot.SetImage(path, 1));
                BeginPhase(first + taken + 1);
                const int code = AddReadShot(path, std::move(shots[static_cast<size_t>(taken)]), isRead, asOverlay);
                if (code < 0) {
                    if (code != -1)
                        added.push_back(-code);
                    return false;
                }
                if (code > 0)
                    added.push_back(code);
                EndPhase();
            }
            return true;
        };
        try {
            readers.Pool().RunPolling(
                size,
                [&](int i) {
                    const CtvString& path = files[static_cast<size_t>(first + i)];
                    if (!CtvImageSequence::IsAviFile(path))
                        read[i].store(shots[static_cast<size_t>(i)]->SetImage(path, 1), std::memory_order_relaxed);
                    done[i].store(true, std::memory_order_release);
                },
                [&] {
                    // Asked again while the pieces under way end: once ended, nothing more is added.
                    if (!aborted && !addRead()) {
                        aborted = true;
                        throw LoadStopped();
                    }
                },
                kAddReadEvery);
            if (!aborted)
                aborted = !addRead();
        } catch (const LoadStopped&) {
        }
        if (aborted) {
            AbortActionGroup();
            Publish(CstkLoadAbortedNotifier(std::move(added)));
            return;
        }
    }
    EndActionGroup();
}

std::unique_ptr<CtvShot> CstkSeamerKernel::NewShot(bool asOverlay)
{
    auto shot = std::make_unique<CtvShot>();
    shot->SetOverlayMode(asOverlay ? 2 : 0);
    // 8- and 16-bit gray and colour images keep their depth: a project is of one depth.
    shot->SetPixelTypeChoice(kEightAndSixteenBitTypes);
    InitNewShot(shot.get());
    return shot;
}

int CstkSeamerKernel::AddImage(const CtvString& path, int frame, bool asOverlay)
{
    // Shots hold their image from frame 0; a later frame is the image sequence's to show.
    (void)frame;
    std::unique_ptr<CtvShot> shot = NewShot(asOverlay);
    const bool read = shot->SetImage(path, 1);
    return AddReadShot(path, std::move(shot), read, asOverlay);
}

int CstkSeamerKernel::AddReadShot(const CtvString& path, std::unique_ptr<CtvShot> shot, bool read, bool asOverlay)
{
    const CtvString name = GetFileName(path);
    CtvStatusNotifier status;
    status.SetStatusText(FormatCatalogueMessage(kMessageAddingImage, {name}));
    status.SetDetailText(FormatCatalogueMessage(kMessageLoadingImageFile));
    status.ClearThirdText();
    Publish(status);

    BeginTransaction();
    // A refusal deletes the shot not yet handed over and undoes what the transaction did.
    auto rollback = [this, &shot](int code) {
        shot.reset();
        RollbackTransaction();
        return code;
    };
    if (!read) {
        PromptInformation(kMessageLoadError, name);
        return rollback(0);
    }
    const int width = shot->GetWidth();
    const int height = shot->GetHeight();
    if (width <= 0 || height <= 0) {
        PromptInformation(kMessageLoadError, name);
        return rollback(0);
    }

    CtvDatabase& database = GetDatabase();
    if (!asOverlay) {
        CtvShot* reference = nullptr;
        for (auto it = database.GetShotIterator(); !it.IsAtEnd() && !reference; it.Next())
            if (!SeamerKernelIsOverlay(*it.Get()))
                reference = it.Get();
        if (reference) {
            // The reference's stored size: its image may be gone, its size stays.
            if (reference->GetWidth() != width || reference->GetHeight() != height) {
                if (m_warnSizeMismatch) {
                    PromptInformation(kMessageSizeMismatch);
                    m_warnSizeMismatch = false;
                }
                return rollback(0);
            }
            const CtvImage* image = shot->GetImage(-1);
            if (image && (image->GetBitsPerChannel() == 16) != m_sixteenBitImages) {
                if (m_warnDepthMismatch) {
                    PromptInformation(kMessageDepthMismatch);
                    m_warnDepthMismatch = false;
                }
                return rollback(0);
            }
        } else {
            if (CtvCameraDevice* device = GetCurrentCameraDevice()) {
                const double filmWidth = width > height ? kLandscapeFilmWidth : kPortraitFilmWidth;
                m_shotKernel->ChangeFilmBackInfo(device->GetId(), device->GetFilmBackMode(), filmWidth,
                    filmWidth * height / width);
            }
            m_sixteenBitImages = IsSixteenBit(*shot);
        }
    }

    if (!Continue())
        return rollback(-1);
    shot->CreateFrameCameras();
    CtvCamera& camera = shot->GetCamera();
    camera.SetCameraDeviceId(GetCurrentCameraDeviceId());
    camera.SetCentre(CtvVect3<double>(0, 0, 0), -1);
    CtvStitch* stitch = GetCurrentStitch();
    if (stitch && database.GetShotIterator().GetCount() == 0 && stitch->GetFocalLength() == 0.0)
        stitch->GetFocalLength() = DefaultFocal(width, height);
    camera.SetFocal(stitch ? stitch->GetFocalLength() : 0.0, -1);
    camera.SetPixelRatio(1.0, -1);
    camera.SetPrincipalPoint(CtvVect2<double>(width * 0.5, height * 0.5), -1);
    camera.SetRadialDistortion(stitch ? stitch->GetRadialDistortion() : 0.0, -1);
    camera.SetRotation(CtvMatrix33(), -1);
    shot->SetScale(static_cast<float>(GetPreferences().GetSTEqualization()));
    shot->CreateMaskContour();

    if (!Continue())
        return rollback(-1);
    shot->SetLevelCount(CstStitchingComputationBasic::GetSizeLevel(width, height));
    const int id = m_shotKernel->AddShot(shot.release());

    CtvStatusNotifier preparing;
    preparing.SetDetailText(FormatCatalogueMessage(kMessagePreparingImage));
    Publish(preparing);
    if (!Continue()) {
        RollbackTransaction();
        return -id;
    }
    CommitTransaction();
    return id;
}

double CstkSeamerKernel::DefaultFocal(int width, int height)
{
    const CtvCameraDevice* device = GetCurrentCameraDevice();
    if (!device)
        return 0.0;
    return width >= height ? width / device->GetFilmBackWidth() * m_defaultFocalMm
                           : height / device->GetFilmBackHeight() * m_defaultFocalMm;
}

// --- Current elements ---

CtvStitch* CstkSeamerKernel::GetCurrentStitch()
{
    CtvDatabase& database = GetDatabase();
    if (!database.HasSelection(kStitchElement))
        return nullptr;
    CtvDequeIterator<int> selection = database.GetSelection(kStitchElement);
    return selection.GetCount() == 1 ? database.FindStitch(selection.Get()) : nullptr;
}

int CstkSeamerKernel::GetCurrentCameraDeviceId()
{
    CtvDatabase& database = GetDatabase();
    if (!database.HasSelection(kCameraDeviceElement))
        return -1;
    CtvDequeIterator<int> selection = database.GetSelection(kCameraDeviceElement);
    return selection.GetCount() == 1 ? selection.Get() : -1;
}

CtvCameraDevice* CstkSeamerKernel::GetCurrentCameraDevice()
{
    return GetDatabase().FindCameraDevice(GetCurrentCameraDeviceId());
}

// --- Projects ---

void CstkSeamerKernel::ResetStitch()
{
    CtvDatabase& database = GetDatabase();
    double focal = 0.0;
    if (const CtvShot* first = database.FindShot(-1))
        focal = DefaultFocal(first->GetWidth(), first->GetHeight());
    for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next()) {
        it.Get()->SetMark(0);
        it.Get()->GetCamera().SetFocal(focal, -1);
    }
    // Recorded actions point at the stitch about to go and at its members' old state.
    GetMainKernel().ClearHistory();
    if (CtvStitch* old = GetCurrentStitch())
        delete database.RemoveStitch(old->GetId(), true);
    auto* stitch = new CtvStitch;
    stitch->GetFocalLength() = focal;
    database.SelectOnly(database.AddStitch(stitch, true));
    database.GetRenderParams().Reset();
}

void CstkSeamerKernel::NewProject()
{
    GetMainKernel().CtvKernel::EmptyDatabase();
    CtvDatabase& database = GetDatabase();
    auto* device = new CtvCameraDevice;
    device->SetFilmBack(2, 36.0, 24.0);
    device->SetFov(1, 54.43);
    device->SetDistortion(1, 0.0);
    database.SelectOnly(database.AddCameraDevice(device, true));
    database.SelectOnly(database.AddStitch(new CtvStitch, true));
    database.SetModified(false);
    m_sixteenBitImages = false;
    if (m_mosaicKernel)
        m_mosaicKernel->ResetState();
}

bool CstkSeamerKernel::OpenProject(const CtvString& path)
{
    GetMainKernel().CtvKernel::EmptyDatabase();
    if (!GetMainKernel().CtvKernel::Open(path))
        return false;
    CtvDatabase& database = GetDatabase();
    if (m_mosaicKernel)
        m_mosaicKernel->ApplyPublishFormat(database.GetRenderParams(), true);

    const bool consistent = MakeLevelCountsAgree();
    CtvSeamerRenderParams& settings = GetDatabase().GetRenderParams();
    if (settings.flatWidth == 0 || settings.flatHeight == 0) {
        settings.flatWidth = m_flatWidth;
        settings.flatHeight = m_flatHeight;
    }
    return consistent;
}

bool CstkSeamerKernel::MakeLevelCountsAgree()
{
    CtvDatabase& database = GetDatabase();
    int level = 1;
    for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next()) {
        const int count = it.Get()->GetLevelCount();
        if (count == 1)
            continue;
        if (level == 1) {
            level = count;
        } else if (count != level) {
            NewProject();
            PromptInformation(kMessageRevertingToEmpty);
            return false;
        }
    }
    const CtvShot* first = database.FindShot(-1);
    if (level == 1 && first)
        level = CstStitchingComputationBasic::GetSizeLevel(first->GetWidth(), first->GetHeight());
    for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next())
        it.Get()->SetLevelCount(level);
    return true;
}

bool CstkSeamerKernel::ShotLoaded(CtvShot* shot, CtvString readPath, CtvString storedPath, CtvString storedName)
{
    if (!shot)
        return false;
    if (!GetMainKernel().ResolveShotFile(shot, readPath, storedPath, storedName))
        return false;
    shot->SetScale(static_cast<float>(GetPreferences().GetSTEqualization()));
    if (IsSixteenBit(*shot))
        m_sixteenBitImages = true;
    shot->CreateMaskContour();
    Publish(CtvDatabaseShotLoadedNotifier(shot->GetId()));
    return true;
}

void CstkSeamerKernel::InitNewShot(CtvShot* shot)
{
    // The shots keep no frame caches of their own here: decoded frames live in the program's
    // image cache, so the per-shot cache sizes have nothing to set.
    GetMainKernel().CtvKernel::InitNewShot(shot);
}

// --- Helpers ---

CtvShot* CstkSeamerKernel::FirstShot() { return GetDatabase().FindShot(-1); }

CtvCameraDevice* CstkSeamerKernel::FirstShotDevice()
{
    const CtvShot* shot = FirstShot();
    return shot ? GetDatabase().FindCameraDevice(shot->GetCamera().GetCameraDeviceId()) : nullptr;
}

void CstkSeamerKernel::PromptInformation(int messageId, const CtvString& name)
{
    CtvSubKernel::PromptInformation(name.IsEmpty() ? FormatCatalogueMessage(messageId)
                                                   : FormatCatalogueMessage(messageId, {name}));
}

void CstkSeamerKernel::NotifyValues(std::initializer_list<int> ids)
{
    for (int id : ids)
        Refresh(id, 31);
}
