// Page 4: what the stitch run is doing. The run (started by a load page's "Process >") and the
// kernels publish notifiers on this thread; the page turns them into the step text, the bar's
// animation and a small grey preview of the panorama as it is assembled, and shows one of the
// program's sample photographs while the person waits. Its Cancel button stops the run.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "CstimPage.h"
#include "CstimProgressMgr.h"

class CtvImage;
class CtvImage2DView;
class CtwProgressCtrl;
class CtwStaticString;

class CstimPageProgress : public CstimPage, public CstimProgressMgr {
public:
    static constexpr int kCancelId = 3000;
    static constexpr int kPreviewHeight = 125;  // pixels of the preview renders
    static constexpr int kSampleCount = 8;
    static constexpr int kBarSteps = 11;  // bar positions 0 to 10

    CstimPageProgress(int width, int height);
    ~CstimPageProgress() override;

    void CreateContent() override;
    void OnShow() override;
    void OnHide() override;
    using CstimPage::OnChildNotify;
    int OnChildNotify(int id, int code, int x, int y, void* extra) override;
    using CstimPage::OnNotify;
    void OnNotify(const CtvNotifier& notifier) override;
    void Tick() override;
    int PumpMessages() override { return CstimPage::PumpMessages(); }

    // Takes the image and shows it fitted in the preview.
    void SetPreviewImage(CtvImage* image);
    void ClearPreviewImage();
    // Shows the next sample photograph with its credit; the registry remembers which.
    void ShowSamplePhotograph();

    // What the page shows, for those who check it.
    CtwStaticString* GetStatus() const { return m_status; }
    CtwProgressCtrl* GetBar() const { return m_bar; }
    CtwStaticString* GetCredit() const { return m_credit; }
    CtvImage2DView* GetPreview() const { return m_preview; }
    CtvImage2DView* GetSampleView() const { return m_sampleView; }
    CtvImage* GetSampleImage() const { return m_sampleImage.get(); }
    CtvImage* GetPreviewImage() const { return m_previewImage.get(); }
    int GetDots() const { return m_dots; }
    // The photographs named by the failure that stopped the last run, once.
    std::vector<int> TakeFailedShots() { return std::exchange(m_failedShots, {}); }

private:
    void SetStatus(const CtvString& text);
    void StepBar();
    void OnAutoStitch(const CtvNotifier& notifier);
    void OnShotPlaced();
    void OnRendered(const CtvImage& image);
    void RenderPreview(bool full);
    // During fine tuning the share of the shots done so far turns sharp from the left.
    void ShowFineTuning();

    CtwStaticString* m_status = nullptr;  // children of the page
    CtwProgressCtrl* m_bar = nullptr;
    CtvImage2DView* m_preview = nullptr;
    CtvImage2DView* m_sampleView = nullptr;
    CtwStaticString* m_credit = nullptr;
    std::unique_ptr<CtvImage> m_previewImage;
    std::unique_ptr<CtvImage> m_renderImage;  // the last preview render, in colour
    std::unique_ptr<CtvImage> m_sampleImage;
    int m_sampleCentreY = 0;
    int m_previewBottom = 0;
    int m_total = 0;
    int m_current = 0;
    int m_dots = -1;  // -1: the dots of "Stitching shots" are off
    int m_step = 0;
    std::vector<int> m_failedShots;
};
