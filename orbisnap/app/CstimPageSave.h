// Page 6: the panorama for the web or for print. Most controls show the document's output values;
// the page renders at the chosen size (its Save button is Cancel meanwhile), keeps the renders,
// and writes the JPEG, the QuickTime VR movie or the project file.
#pragma once

#include <memory>

#include "CstimPage.h"
#include "CstimProgressMgr.h"

class CtvImage;
class CtwStaticString;

class CstimPageSave : public CstimPage, public CstimProgressMgr {
public:
    static constexpr int kWebId = 5000;
    static constexpr int kPrintId = 5001;
    static constexpr int kQuickTimeId = 5002;
    static constexpr int kPrintScaleId = 5003;
    static constexpr int kQualityEditId = 5004;
    static constexpr int kQualityLevelId = 5005;
    static constexpr int kQualitySliderId = 5006;
    static constexpr int kRefreshId = 5007;
    static constexpr int kRefreshTextId = 5008;
    static constexpr int kNewId = 5009;
    static constexpr int kSaveId = 5010;
    static constexpr int kExportId = 5011;
    static constexpr int kProgressBarId = 5012;
    static constexpr int kRenderingTextId = 5013;
    static constexpr int kEstimateTimer = 666;
    static constexpr int kEstimateDelay = 200;  // milliseconds after the last quality change
    enum RenderKind { kWebRender = 1, kPrintRender = 2 };

    CstimPageSave(int width, int height);
    ~CstimPageSave() override;

    void CreateContent() override;
    void OnShow() override;
    void OnHide() override;
    using CstimPage::OnChildNotify;
    int OnChildNotify(int id, int code, int x, int y, void* extra) override;
    using CstimPage::OnNotify;
    void OnNotify(const CtvNotifier& notifier) override;
    int PumpMessages() override { return CstimPage::PumpMessages(); }
    void UpdateFromData(int flags) override;
    void OnTimer(int id) override;

    // Renders the panorama for the web or for print; the render's notifier brings the image.
    virtual void Render(int kind);
    void ExportProject();

    CtvImage* GetWebImage() const { return m_webImage.get(); }
    CtvImage* GetPrintImage() const { return m_printImage.get(); }
    double GetPrintImageScale() const { return m_printImageScale; }
    int GetRenderCount() const { return m_renderCount; }

private:
    void Save();
    void RefreshEstimate();
    // Places the widgets of the table of this page; each a child.
    void CreateOutputChoices();
    void CreateQualityControls();
    void SetRendering(bool rendering);
    // The controls of the quality and the estimate that the fields' bindings do not disable,
    // enabled for the web and disabled for print.
    void ShowWhatPrintLeavesUnused();
    // Resamples the print, rendered or last resampled at `renderedScale`, to the size the page
    // announces for the chosen scale, or by the scales when nothing is announced.
    void FitPrintToAnnouncedSize(double renderedScale);
    // Writes the movie beside its final name first, so that a failed write leaves an existing
    // movie of that name as it was.
    bool WriteMovie(const CtvImage& image, const CtvString& path);

    std::unique_ptr<CtvImage> m_webImage;  // cropped and sharpened
    std::unique_ptr<CtvImage> m_printImage;
    double m_printImageScale = 1;
    int m_lastQuality = -1;
    int m_renderCount = 0;  // renders started on this page, for those who check it
    HWND m_focusBeforeRender = nullptr;
    CtwStaticString* m_smallFileLabel = nullptr;  // under the quality slider's ends; children
    CtwStaticString* m_largeFileLabel = nullptr;  // the field the page took the focus from for a render
};
