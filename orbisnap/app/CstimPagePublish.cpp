#include "CstimPagePublish.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "CstimApp.h"
#include "CstimCylindricalView.h"
#include "CstimDlg.h"
#include "CstimDoc.h"
#include "CstimImage2DView.h"
#include "CstimPageLayout.h"
#include "LeftOutShots.h"
#include "PageViews.h"
#include "RenderedPanorama.h"
#include "core/CtvMessageServer.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/CtkApplication.h"
#include "framework/CtqMessagePrompter.h"
#include "framework/CtqToolTip.h"
#include "framework/CtvBitmapInfo.h"
#include "image/CtvBMPSaver.h"
#include "image/CtvColor.h"
#include "image/CtvImage.h"
#include "mosaic/CmosImageRenderedNotifier.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "resource.h"
#include "widgets/CtwBitmapButton.h"
#include "widgets/CtwExtendedStatic.h"
#include "win/WinPath.h"

namespace {

constexpr int kReviewTitleMessage = 20004000;  // "Save"
constexpr int kReviewNextMessage = 20001003;
constexpr int kReviewSaveMessage = 20004004;
constexpr int kReviewNewMessage = 20004003;
constexpr int kReviewRestartQuestion = 20000013;  // "Do you want to keep the same images and restart the process?"
constexpr int kReviewOverwriteQuestion = 20000018;
constexpr int kReviewSaveFailedMessage = 20000020;  // "Error during file save."
constexpr int kReviewToolSize = 20;
constexpr int kReviewZoomRepeatMilliseconds = 100;
constexpr int kReviewFlipCode = 7;  // the orientation transform that turns an image by 180 degrees
constexpr float kReviewZoomStep = 1.1f;
const CtvColor kReviewTransparent(255, 0, 255);



constexpr int kReviewWholeBitmap = -1;  // the frame index of a picture that is not a strip
constexpr int kReviewLeftOutRight = 124;  // from the page's right edge: left of the tool buttons
constexpr int kReviewLeftOutHeight = 30;  // two lines
// A picture that lacks less of the turn than this share goes all round: the kernel measures its
// crop on a small trial render, and a closed turn may come out a few pixels short of the turn.
constexpr double kReviewWholeTurnShortfall = 0.01;

// A picture of the program on magenta, the same in every state but disabled.
void SetToolPicture(CtwBitmapButton* button, int bitmapId)
{
    const CtvBitmapInfo picture(bitmapId, kReviewTransparent, 0, kReviewWholeBitmap);
    button->SetBitmaps(picture, picture, picture, picture);
}

// Whether a file of that name can be opened for reading.
bool FileExists(const CtvString& path)
{
    std::string posix;
    if (path.IsEmpty() || !win::ToPosixPath(path.ToStdString(), posix))
        return false;
    FILE* file = std::fopen(posix.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

}  // namespace

CstimPagePublish::CstimPagePublish(int width, int height) : CstimPage(width, height)
{
    // The code of a rendered image is the mode it is to be shown in; the page takes it in any.
    CtvSubscriber::Subscribe(kRenderNotifierFamily);
}

CstimPagePublish::~CstimPagePublish() { ClearPanorama(); }

void CstimPagePublish::CreateContent()
{
    CstimPage::CreateContent();
    AddTitle(kReviewTitleMessage);
    const CstimPageLayout& layout = CstimPageLayout::Get();
    const int border = ClfLookAndFeel::Current() ? ClfLookAndFeel::Current()->GetBorderWidth(0) : 2;
    const int viewHeight = 13 + 2 * border + 250;
    const CtvRect viewRect(layout.contentLeft, layout.contentTop, layout.contentLeft + layout.contentWidth,
                           layout.contentTop + viewHeight);

    m_view2D = NewFlatView(true);
    m_view2D->ModifyFlags(0, kStyleSunken);
    m_view2D->Create(this, "", viewRect, kView2DId);
    m_view2D->SetShown(!m_is3D);

    m_view3DFrame = new CtwWidget;
    m_view3DFrame->ModifyFlags(0, kStyleSunken);
    m_view3DFrame->SetDoubleBuffered(false);
    m_view3DFrame->Create(this, "", viewRect, kView3DFrameId);
    m_view3D = new CstimCylindricalView;
    m_view3D->Create(m_view3DFrame, "", CtvRect(0, 0, layout.contentWidth - 2 * border, viewHeight - 2 * border),
                     kView3DId);
    m_view3DFrame->SetShown(m_is3D);

    struct Tool {
        int id, a, b, bitmap, tooltip;
        bool repeat;
    };
    const Tool tools[] = {
        {kSwitchViewId, 120, 100, IDB_VIEW_2D, 20004006, false},
        {kFlipId, 96, 76, IDB_FLIP, 20004007, false},
        {kZoomOutId, 72, 52, IDB_ZOOM_OUT, 20004009, true},
        {kResetZoomId, 48, 28, IDB_RESET_ZOOM, 20004010, false},
        {kZoomInId, 24, 4, IDB_ZOOM_IN, 20004008, true},
    };
    const int top = layout.contentTop + viewHeight + 4;
    for (const Tool& tool : tools) {
        auto* button = new CtwBitmapButton;
        SetToolPicture(button, tool.bitmap);
        button->SetTabStop(false);
        button->EnableToolTip();
        if (tool.repeat) {
            button->SetAutoRepeat(true);
            button->SetRepeatInterval(kReviewZoomRepeatMilliseconds);
        }
        button->Create(this, "", CtvRect(layout.pageWidth - tool.a, top, layout.pageWidth - tool.b, top + kReviewToolSize),
                       tool.id);
        if (button->GetToolTip())
            button->GetToolTip()->AddTool(tool.tooltip);
        if (tool.id == kSwitchViewId)
            m_switchButton = button;
    }

    // Left of the tool buttons, under the panorama: the photographs a stitch could not place.
    m_leftOutText = new CtwExtendedStatic;
    m_leftOutText->ModifyFlags(0xA10, 0);  // no border, no scroll bar
    m_leftOutText->ModifyFlags(kStyleVisible, 0);
    m_leftOutText->Create(this, "", CtvRect(layout.contentLeft, top, layout.pageWidth - kReviewLeftOutRight, top + kReviewLeftOutHeight),
                          NextChildId());
    m_leftOutText->SetMargin(0);

    AddNavButton(kNextId, kReviewNextMessage, 1, -1);
    AddNavButton(kSaveId, kReviewSaveMessage, 2, -1);
    AddNavButton(kNewId, kReviewNewMessage, 3, -1);
}

void CstimPagePublish::SetSwitchPicture(int bitmapId)
{
    if (!m_switchButton)
        return;
    SetToolPicture(m_switchButton, bitmapId);
    m_switchButton->Redraw(nullptr);
}

void CstimPagePublish::OnShow()
{
    if (CtwWidget* save = FindMappedItem(kSaveId))
        save->SetEnabled(true);
    m_firstSpin = true;
    CstimDoc* document = CstimApp::GetDocument();
    if (CtwWidget* switchButton = FindMappedItem(kSwitchViewId))
        switchButton->SetShown(!document || document->m_projectType != CstimDoc::kScannedDocument);
    // The page comes after a run that assembled the panorama; a photograph the run could not place
    // is named here, or the person would take the panorama for the whole set.
    if (m_leftOutText) {
        std::vector<LeftOutPhotograph> leftOut;
        if (document)
            leftOut = GetLeftOutPhotographs(document->GetKernel());
        // Long lists of names show their ends, as much as the place under the panorama holds.
        CtvRect place;
        m_leftOutText->GetClientRect(place);
        for (int longest : {INT_MAX, 8, 5, 3}) {
            m_leftOutText->SetText(document ? DescribeLeftOutPhotographs(document->GetKernel(), leftOut, longest) : CtvString());
            if (m_leftOutText->GetContentHeight() <= place.Height())
                break;
        }
        m_leftOutText->SetShown(!leftOut.empty());
    }
}

void CstimPagePublish::OnHide()
{
    // The next visit spins again on its first switch to 3D; until then the view stays still.
    if (m_view3D)
        m_view3D->SetSpin(false, m_view3D->GetSpin());
    ClearPanorama();
    if (m_view2D)
        m_view2D->SetShown(true);
    if (m_view3DFrame)
        m_view3DFrame->SetShown(false);
    m_is3D = false;
    m_horizon = 0.5f;
    SetSwitchPicture(IDB_VIEW_2D);
    if (m_leftOutText)
        m_leftOutText->SetShown(false);
}

void CstimPagePublish::Notify(const CtvNotifier& notifier)
{
    const auto* rendered = dynamic_cast<const CmosImageRenderedNotifier*>(&notifier);
    if (!rendered || !rendered->GetImage() || CstimApp::GetRenderPhase() != 1)
        return;
    CstimDoc* document = CstimApp::GetDocument();
    int croppedWidth = 0, croppedTop = 0;
    double factorX = 1, factorY = 1;
    CtvImage* image = CropAndSharpen(*rendered->GetImage(), rendered->GetMask(), document && document->m_autoCrop,
                                     croppedWidth, factorX, factorY, nullptr, &croppedTop);
    if (!image)
        return;
    // The cylinder's eye goes to the horizon, which the crops moved off the middle.
    m_horizon = 0.5f;
    if (document && image->GetHeight() > 0)
        m_horizon = static_cast<float>((document->GetRenderedHorizonRow() - croppedTop) / image->GetHeight());
    if (document && document->m_autoCrop) {
        document->m_printFactorX = factorX;
        document->m_printFactorY = factorY;
    }
    // A render cut by the kernel to what the shots cover lacks the rest of the turn as well.
    const int renderedWidth = rendered->GetImage()->GetWidth();
    if (const int turn = document ? document->GetRenderedTurnWidth() : 0; turn > renderedWidth)
        croppedWidth += turn - renderedWidth;
    SetPanorama(image, croppedWidth);
}

void CstimPagePublish::SetPanorama(CtvImage* image, int croppedWidth)
{
    ClearPanorama();
    m_image = image;
    if (m_view2D) {
        m_view2D->SetImage(m_image);
        m_view2D->ZoomToFitHeight();
        m_view2D->CenterImage();
        m_view2D->Redraw(nullptr);
    }
    const CstimDoc* document = CstimApp::GetDocument();
    if (!image || (document && document->m_projectType == CstimDoc::kScannedDocument))
        return;
    m_image3D = static_cast<CtvImage*>(image->Clone());
    if (m_view3D) {
        // The picture is wrapped over the part of the circle it covers, and the pan stays there.
        const int turn = image->GetWidth() + croppedWidth;
        if (croppedWidth > kReviewWholeTurnShortfall * turn) {
            const double covered = 360.0 / turn * image->GetWidth();
            m_view3D->SetPanRange(static_cast<float>(-covered / 2), static_cast<float>(covered / 2));
        } else {
            m_view3D->SetFullCircle();
        }
        m_view3D->SetTexture(m_image3D);
        m_view3D->SetHorizon(m_horizon);
        m_view3D->SetTilt(0);
        m_view3D->SetPan(0);
        m_view3D->SetFov(kWidestField);
        m_view3D->Redraw(nullptr);
    }
}

void CstimPagePublish::ClearPanorama()
{
    if (m_view2D)
        m_view2D->SetImage(nullptr);
    if (m_view3D)
        m_view3D->SetTexture(nullptr);
    if (m_image3D != m_image)
        delete m_image3D;
    delete m_image;
    m_image = nullptr;
    m_image3D = nullptr;
}

int CstimPagePublish::OnChildNotify(int id, int code, int x, int y, void* extra)
{
    const bool click = code == kNotifyClick;
    const bool clickOrRepeat = click || code == kNotifyRepeat;
    switch (id) {
    case kZoomInId:
        if (clickOrRepeat)
            Zoom(1 / kReviewZoomStep, true);
        break;
    case kZoomOutId:
        if (clickOrRepeat)
            Zoom(kReviewZoomStep, false);
        break;
    case kResetZoomId:
        if (click)
            ResetZoom();
        break;
    case kFlipId:
        if (click)
            Flip();
        break;
    case kSwitchViewId:
        if (click)
            SwitchView();
        break;
    case kNewId:
        if (click)
            StartAgain(kReviewRestartQuestion);
        break;
    case kNextId:
        if (click)
            GotoPage(6);
        break;
    case kSaveId:
        if (click)
            Save();
        break;
    default:
        break;
    }
    return CstimPage::OnChildNotify(id, code, x, y, extra);
}

void CstimPagePublish::Zoom(float fovFactor, bool in)
{
    if (m_is3D) {
        if (m_view3D)
            m_view3D->SetFov(m_view3D->GetFov() * fovFactor);
    } else if (m_view2D) {
        if (in)
            m_view2D->ZoomIn();
        else
            m_view2D->ZoomOut();
        m_view2D->Redraw(nullptr);
    }
}

void CstimPagePublish::ResetZoom()
{
    if (m_is3D) {
        if (m_view3D)
            m_view3D->SetFov(kWidestField);
    } else if (m_view2D) {
        m_view2D->ZoomToFitHeight();
        m_view2D->CenterImage();
        m_view2D->Redraw(nullptr);
    }
}

void CstimPagePublish::Flip()
{
    if (!m_image)
        return;
    CtkBeginWaitCursor();
    CtvImage* turned = m_image->Reorient(kReviewFlipCode);
    if (turned) {
        const bool shared = m_image3D == m_image;
        if (m_view2D)
            m_view2D->SetImage(turned);
        delete m_image;
        m_image = turned;
        if (shared) {
            m_image3D = turned;
        } else if (m_image3D) {
            CtvImage* turned3D = m_image3D->Reorient(kReviewFlipCode);
            delete m_image3D;
            m_image3D = turned3D;
        }
        // Upside down, the horizon is as far from the bottom as it was from the top.
        m_horizon = 1 - m_horizon;
        if (m_view3D) {
            m_view3D->SetTexture(m_image3D);
            m_view3D->SetHorizon(m_horizon);
            m_view3D->Redraw(nullptr);
        }
        if (m_view2D)
            m_view2D->Redraw(nullptr);
        if (CstimDoc* document = CstimApp::GetDocument())
            document->m_flip = !document->m_flip;
    }
    CtkEndWaitCursor();
}

void CstimPagePublish::SwitchView()
{
    if (m_is3D) {
        if (m_view3DFrame)
            m_view3DFrame->SetShown(false);
        if (m_view2D)
            m_view2D->SetShown(true);
        SetSwitchPicture(IDB_VIEW_2D);
    } else {
        if (m_view2D)
            m_view2D->SetShown(false);
        if (m_view3DFrame)
            m_view3DFrame->SetShown(true);
        SetSwitchPicture(IDB_VIEW_3D);
        if (m_firstSpin) {
            if (m_view3D)
                m_view3D->SetSpin(true, kSpinSpeed);
            m_firstSpin = false;
        }
    }
    m_is3D = !m_is3D;
}

void CstimPagePublish::GetSaveSize(int width, int height, int& saveWidth, int& saveHeight)
{
    saveWidth = width;
    saveHeight = height;
    if (width <= kLargestWidth && height <= kLargestHeight)
        return;
    // The side that overshoots its limit the most sets the scale, so both fit.
    const int64_t w = width, h = height;
    if (w * kLargestHeight >= h * kLargestWidth) {
        saveWidth = kLargestWidth;
        saveHeight = static_cast<int>(h * kLargestWidth / w);
    } else {
        saveHeight = kLargestHeight;
        saveWidth = static_cast<int>(w * kLargestHeight / h);
    }
}

void CstimPagePublish::Save()
{
    const CstimApp* application = dynamic_cast<CstimApp*>(CtvApplication::Instance());
    const CtvString path = application ? application->GetOutputPath() : CtvString();
    if (FileExists(path) &&
        CstimPage::Ask(kReviewOverwriteQuestion, CtvMessagePrompter::kYesNo, CtvMessagePrompter::kIconInformation) !=
            CtvMessagePrompter::kResultYes)
        return;
    bool written = false;
    if (m_image && !path.IsEmpty()) {
        int width = 0, height = 0;
        GetSaveSize(m_image->GetWidth(), m_image->GetHeight(), width, height);
        const bool scaled = width != m_image->GetWidth() || height != m_image->GetHeight();
        std::unique_ptr<CtvImage> resized(scaled ? m_image->Resize(width, height) : nullptr);
        const CtvImage* image = scaled ? resized.get() : m_image;
        written = image && CtvBMPSaver().Save(image, path);
    }
    if (!written) {
        // The host needs its bitmap: the wizard stays so the person can try again or go on.
        CstimPage::Ask(kReviewSaveFailedMessage, CtvMessagePrompter::kOk, CtvMessagePrompter::kIconWarning);
        return;
    }
    if (CstimDlg* wizard = CstimApp::GetWizard())
        wizard->EndModal(true);
}
