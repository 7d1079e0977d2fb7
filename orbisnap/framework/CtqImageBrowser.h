// The open dialog for images: the program's image formats as filters and a panel with a preview of
// the selected image, its width, height and depth and, for numbered image sequences and AVI
// films, the interlace choice and the range of frames.
#pragma once

#include <memory>

#include "CtqFileDialog.h"
#include "core/CtvRect.h"
#include "core/CtvString.h"
#include "image/CtvImageSequence.h"

class CtvImage;

// With single images the dialog takes several files and hides the sequence controls; otherwise it
// takes one file, which may be one frame of a numbered sequence or an AVI film. The panel is the
// child template kTemplateId of the program's resources.
class CtqImageBrowser : public CtqFileDialog {
public:
    static constexpr int kTemplateId = 20100;
    // Controls of the panel.
    static constexpr int kPreviewCheck = 20100;
    static constexpr int kPreviewArea = 20101;
    static constexpr int kWidthValue = 20102;
    static constexpr int kHeightValue = 20103;
    static constexpr int kInterlaceList = 20104;
    static constexpr int kFramesLabel = 20105;
    static constexpr int kFramesValue = 20106;
    static constexpr int kSetEndCheck = 20107;
    static constexpr int kEndFrameEdit = 20108;
    static constexpr int kDepthValue = 20109;
    static constexpr int kPreviewTop = 20110;
    static constexpr int kWidthLabel = 21312;
    static constexpr int kHeightLabel = 21313;
    static constexpr int kDepthLabel = 21314;
    static constexpr int kInterlaceLabel = 21315;
    // Every kind of image the sequence may hand out.
    static constexpr int kAcceptedImageKinds = 63;

    explicit CtqImageBrowser(bool singleImages);
    ~CtqImageBrowser() override;

    void SetInfoHidden(bool hidden) { m_infoHidden = hidden; }
    // True when the person confirmed.
    bool RunOpen();
    // The first frame, and the end frame when "Set end" is on, else the last frame.
    void GetFrameRange(int& first, int& last) const;
    int GetInterlace() const { return m_interlace == 1 || m_interlace == 2 ? m_interlace : 0; }

    // The image rectangle width x height fitted into the area with its proportions; the whole
    // area for an image without height.
    static CtvRect FitRect(int width, int height, const CtvRect& area);
    // Whether the info and the preview show; kept across dialogs.
    static bool GetShowInfoAndPreview() { return s_showInfoAndPreview; }
    static void SetShowInfoAndPreview(bool on) { s_showInfoAndPreview = on; }

    const CtvImage* GetPreviewImage() const { return m_preview.get(); }
    const CtvRect& GetPreviewArea() const { return m_previewArea; }

protected:
    BOOL OnInitDialog() override;
    void OnInitDone() override;
    void OnFileNameChange() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The file the dialog shows now: its name field joined to its folder, the first of several.
    CtvString SelectedPath();
    void UpdateInfo();
    void UpdatePreviewImage();
    void ResetValues();
    void ShowFrameCount();
    void PlacePreview(const CtvRect& rect);
    void OnEndFrameChanged();
    void DrawPreview(const DRAWITEMSTRUCT& item);
    void SetText(int id, const CtvString& text);
    void SetNumber(int id, int value);

    bool m_singleImages;
    bool m_infoHidden = false;
    CtvImageSequence m_sequence;
    CtvString m_sequencePattern;
    int m_firstFrame = 0, m_lastFrame = 0, m_endFrame = 0;
    bool m_setEnd = false;
    int m_interlace = 0;
    std::unique_ptr<CtvImage> m_preview;  // 24-bit colour
    CtvRect m_previewArea;
    bool m_updatingEndFrame = false;
    bool m_filtersAdded = false;

    static bool s_showInfoAndPreview;
};
