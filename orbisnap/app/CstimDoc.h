// The wizard's one document: the top kernel with every sub-kernel, the tool controller of the
// views, and the wizard's own settings around them (kept in the registry between runs). It answers
// the output page's values (ids 20000001-20000014), renders the panorama at a requested height,
// writes QuickTime VR movies and saves the project.
#pragma once

#include "CstimToolController.h"
#include "core/CtvDataServerPart.h"
#include "core/CtvString.h"
#include "framework/CtvCommonDoc.h"
#include "mosaic/CstkKernel.h"
#include "numeric/CtvMatrix33.h"

class CstimApp;
class CtvImage;
class CtvSeamerRenderParams;

class CstimDoc : public CtvCommonDoc<CstimApp, CstkKernel, CstimToolController>, public CtvDataServerPart {
public:
    // Project types.
    enum ProjectType { kPanorama = 0, kFlatMosaic = 1, kScannedDocument = 2, kFullSphere = 3 };
    // Render resolutions.
    enum RenderResolution { kWeb = 0, kPrint = 1 };

    // Data ids of the output page.
    static constexpr int kJpegQualityId = 20000001;
    static constexpr int kJpegQualityTenthId = 20000002;
    static constexpr int kQualityLevelNamesId = 20000003;
    static constexpr int kQualityLevelId = 20000004;
    static constexpr int kRenderResolutionId = 20000005;
    static constexpr int kEstimatedSizeId = 20000006;
    static constexpr int kDownloadTimeId = 20000007;
    static constexpr int kBandwidthNamesId = 20000008;
    static constexpr int kBandwidthId = 20000009;
    static constexpr int kOutputQuickTimeId = 20000010;
    static constexpr int kPrintSizeId = 20000011;
    static constexpr int kPrintScaleNamesId = 20000012;
    static constexpr int kPrintScaleId = 20000013;
    static constexpr int kRefreshEstimateId = 20000014;

    // Reads the settings from the registry and makes the kernel the data server of the
    // application's widget server.
    CstimDoc();
    // Writes the settings back, then detaches the kernel from the widget server.
    ~CstimDoc() override;

    CstkKernel& GetKernel() override { return m_kernel; }
    CstimToolController& GetToolController() override { return m_toolController; }

    // The data-server part (the command widget's GetValue of an id stays).
    using CtqDocument::GetValue;
    void DeclareIds() override;
    void GetValue(CtvDataControl* control) override;
    void SetValue(CtvDataControl* control) override;

    int GetRenderHeight() const { return m_highDefinition ? m_hdRenderHeight : m_renderHeight; }
    void SetHighDefinition(bool highDefinition);
    bool IsHighDefinition() const { return m_highDefinition; }
    void SetDefaultFocal(double millimetres);
    double GetDefaultFocal() const { return m_defaultFocal; }
    void SetRenderResolution(int resolution);
    int GetRenderResolution() const { return m_renderResolution; }
    void SetAutoEstimate(bool estimate);
    // The last rendered panorama, not owned; a new one is estimated at once, none takes the
    // estimate back ("N/A").
    void SetRenderedImage(CtvImage* image);
    CtvImage* GetRenderedImage() const { return m_renderedImage; }

    // The size in kilobytes of the file the output choices would write for the rendered image,
    // measured by writing it to a temporary file; "N/A" when the write fails.
    void EstimateFileSize();
    int GetEstimatedSize() const { return m_estimatedSize; }
    // The full print size of the current stitch; false without a stitch of shots.
    bool ComputePrintSize();
    // The size of a print at the chosen scale, as the output page announces it (to ten pixels);
    // false while the print size is unknown. A print is rendered at kPrintRenderHeight.
    bool GetAnnouncedPrintSize(int& width, int& height) const;
    // A print of that size at the chosen scale is what the page announces from now on.
    void SetPrintSize(int width, int height);
    static constexpr int kPrintRenderHeight = 1000;
    // The output size and render settings of the current stitch at `height` (mode 0 preview,
    // 1 the whole frame, 2 cut to what the shots cover), with the orientation handed to the mosaic
    // kernel. A cut render is made at `scale` of that size: a print at a smaller scale is rendered
    // smaller; every other render is made at 1, whatever print scale is chosen.
    void PrepareRender(int height, int mode, bool full, CtvSeamerRenderParams& params, int& width, int& outHeight,
                       double scale = 1);
    // Renders the current stitch at `height` with the cameras at full resolution; false without
    // shots or when the render did not run.
    bool Render(int height, int mode, bool full, double scale = 1);
    // The width a whole turn takes at the scale of the last render: a render cut to the part the
    // shots cover is narrower than the turn. 0 when that render was the whole frame.
    int GetRenderedTurnWidth() const { return m_renderSizeCropped ? m_renderFrameWidth : 0; }
    // The row of the last render on which the render camera's centre lies: the horizon, where the
    // render is levelled.
    double GetRenderedHorizonRow() const { return m_renderHorizonRow; }
    // A cylindrical QuickTime VR movie of the image (its width to a multiple of 24, its height even).
    bool PublishQuickTime(const CtvImage& image, const CtvString& fileName, double panMin, double panMax);
    bool SaveProject(const CtvString& path) override;

    // Settings of the wizard, written by the pages.
    int m_bandwidth = 56;  // kbit/s: 28, 56, 128, 512 or 1024
    int m_projectType = kPanorama;
    double m_defaultFocal = 40.0;  // millimetres; through SetDefaultFocal, which tells the kernel
    int m_columns = 0;  // the mosaic grid of the multi-band load page
    int m_rows = 0;
    int m_centreShot1 = 0;  // shot ids of the multi-band page
    int m_centreShot2 = 0;
    bool m_flip = false;
    bool m_rotate = false;
    int m_renderHeight = 250;  // pixels
    int m_hdRenderHeight = 600;
    int m_jpegQuality = 50;  // 0-100
    CtvString m_outputDirectory{"C:\\"};
    bool m_outputQuickTime = false;  // a QuickTime VR movie instead of a JPEG image
    int m_wrapWidth = 0;  // pixels added around a QuickTime panorama (none when not positive)
    double m_printFactorX = 1;  // the full render against the review's preview
    double m_printFactorY = 1;
    int m_printWidth = -1;  // -1 until ComputePrintSize
    int m_printHeight = -1;
    int m_printScale = 0;  // 0-3: 100 %, 75 %, 50 %, 25 %
    bool m_autoCrop = true;
    int m_estimatedSize = 0;  // kilobytes of the last estimate; -1 when it failed
    CtvMatrix33 m_orientation;  // of the last PrepareRender

private:
    bool IsPrint() const { return m_renderResolution == kPrint; }
    bool IsEstimated() const { return m_renderedImage != nullptr; }
    double PrintScale() const { return (4 - m_printScale) * 0.25; }
    void RefreshIds(std::initializer_list<int> ids);
    // Focal lengths, principal points, image sizes and the stitch's focal length times `factor`.
    void ScaleCameras(double factor);
    // The code's matrix times the shot's own turn times its camera's rotation.
    CtvMatrix33 ShotOrientation(int code, int shotId);

    CstkKernel m_kernel;
    CstimToolController m_toolController;
    bool m_highDefinition = false;
    int m_renderResolution = kWeb;
    CtvImage* m_renderedImage = nullptr;
    bool m_renderSizeCropped = false;  // the last PrepareRender's size is that of the kernel's crop
    // With it, the width of the whole panorama that crop belongs to, and the crop in its pixels.
    int m_renderFrameWidth = 0;
    CtvRect m_renderCrop;
    double m_renderHorizonRow = 0;
};
