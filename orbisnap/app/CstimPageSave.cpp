#include "CstimPageSave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <utility>

#include "CstimApp.h"
#include "CstimDlg.h"
#include "CstimDoc.h"
#include "CstimPageLayout.h"
#include "RenderedPanorama.h"
#include "core/CtvMessageServer.h"
#include "core/FileKinds.h"
#include "core/Paths.h"
#include "framework/CtkApplication.h"
#include "framework/CtqFileDialog.h"
#include "framework/CtqMessagePrompter.h"
#include "framework/CtqToolTip.h"
#include "framework/CtvBitmapInfo.h"
#include "framework/CtvWidgetServer.h"
#include "image/CtvColor.h"
#include "image/CtvImage.h"
#include "image/CtvJPGSaver.h"
#include "kernel/CtvProgressKernel.h"
#include "kernel/CtvProgressNotifier.h"
#include "kernel/KernelNotifierFamilies.h"
#include "mosaic/CmosImageRenderedNotifier.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "resource.h"
#include "widgets/CtwBitmapButton.h"
#include "widgets/CtwBitmapRadioButton.h"
#include "widgets/CtwCheckBox.h"
#include "widgets/CtwComboBox.h"
#include "widgets/CtwEditInteger.h"
#include "widgets/CtwExtendedStatic.h"
#include "widgets/CtwProgressCtrl.h"
#include "widgets/CtwSeparator.h"
#include "widgets/CtwSlider.h"
#include "widgets/CtwStaticString.h"
#include "win/WinFile.h"
#include "win/WinInput.h"
#include "win/WinPath.h"
#include "win/WinWindowTree.h"

namespace {

constexpr int kOutputSaveMessage = 20004004;
constexpr int kOutputCancelMessage = 20003001;
constexpr int kOutputExportMessage = 20004014;
constexpr int kOutputExportTip = 20004015;
constexpr int kOutputNewMessage = 20004003;
constexpr int kOutputRenderingMessage = 20000505;
constexpr int kOutputRestartQuestion = 20000013;
constexpr int kOutputSavedMessage = 20000024;  // "File saved successfully to %s."
constexpr int kOutputReplaceMendedQuestion = 20006023;  // "%s already exists. Do you want to replace it?"
constexpr int kOutputSaveFailedMessage = 20000020;  // "Error during file save."
constexpr int kOutputFirstEstimateQuestion = 20000026;
constexpr int kOutputProjectFileMessage = 20000028;  // "Tarvell Seamer Document"
constexpr int kOutputPrintQuestion = 20000029;
constexpr int kOutputJpegFilterMessage = 200005;
constexpr int kOutputPrintQuality = 100;
constexpr int kOutputPictureWidth = 64;  // the resolution buttons' pictures, 64 x 48
constexpr int kOutputPictureHeight = 48;
const CtvColor kOutputTransparent(255, 0, 255);
constexpr int kOutputWholeBitmap = -1;  // the frame index of a picture that is not a strip
constexpr double kPrintShapeTolerance = 0.02;  // a print's sides scaled alike within this share



// The message's text with `value` in its "%s".
CtvString MessageWith(int message, const CtvString& value)
{
    CtvString text;
    CtvString::Format(text, CstimPage::MessageText(message).ToStdString().c_str(), value.ToStdString().c_str());
    return text;
}

// Tells whether the file was written, and where: a person sees the path as the system shows it.
void Say(bool ok, const CtvString& path)
{
    CtvString text = CstimPage::MessageText(kOutputSaveFailedMessage);
    if (ok) {
        std::string shown;
        if (!win::ToPosixPath(path.ToStdString(), shown))
            shown = path.ToStdString();
        text = MessageWith(kOutputSavedMessage, CtvString(shown.c_str()));
    }
    CtqMessagePrompter().Prompt(text, CtvMessagePrompter::kIconWarning, CtvMessagePrompter::kOk, 1, 0);
}

// What the page writes, by the extensions a name of that kind ends in (the first is the one given).
constexpr const char* kMovieExtensions[] = {".mov"};
constexpr const char* kJpegExtensions[] = {".jpg", ".jpeg"};
constexpr const char* kProjectExtensions[] = {".tvs"};

// The path with a name that says what the file holds. A name typed in the file dialog keeps its
// own extension, whatever kind was chosen there: one of another kind of file ("trees_web.jpg"
// for a movie) is replaced, and a name without one that is known ("holiday.v2") gets the kind's
// after it. Outside programs choose their reader by the extension.
CtvString NameForContent(const CtvString& path, std::span<const char* const> kind)
{
    CtvString drive, directory, name, extension;
    SplitPath(path, drive, directory, name, extension);
    for (const char* own : kind)
        if (extension.EqualsNoCase(CtvString(own)))
            return path;
    bool known = extension == CtvString(".") || (FindFileKind(extension) != kCodeNone && !extension.IsEmpty());
    for (const auto& other : {std::span<const char* const>(kMovieExtensions), std::span<const char* const>(kJpegExtensions),
                              std::span<const char* const>(kProjectExtensions)})
        for (const char* written : other)
            known = known || extension.EqualsNoCase(CtvString(written));
    return (known ? drive + directory + name : path) + CtvString(kind.front());
}

// Asks where to save a new file of the kind, with a name that says what it holds; the empty text
// when the person cancels, or keeps a file that the mended name would replace.
CtvString AskSavePath(const CtvString& description, const CtvString& pattern, const CtvString& extension,
                      std::span<const char* const> kind)
{
    CtqFileDialog dialog;
    dialog.m_ofn.Flags &= ~static_cast<DWORD>(OFN_FILEMUSTEXIST);  // the file is to be made
    dialog.AddFilter(description, pattern);
    dialog.SetDefaultExtension(extension);
    if (!dialog.Run(false) || dialog.GetPathCount() == 0)
        return CtvString();
    const CtvString chosen = dialog.GetPathName(0);
    const CtvString path = NameForContent(chosen, kind);
    // The dialog asked about the name as typed; the mended one is another file.
    if (path != chosen && ::GetFileAttributesA(path.ToStdString().c_str()) != INVALID_FILE_ATTRIBUTES &&
        CtqMessagePrompter().Prompt(MessageWith(kOutputReplaceMendedQuestion, GetFileName(path)), CtvMessagePrompter::kIconWarning,
                                    CtvMessagePrompter::kYesNo, 1, 0) != CtvMessagePrompter::kResultYes)
        return CtvString();
    return path;
}

double ScaleOfIndex(int index) { return (4 - index) * 0.25; }

// A static text of the page, fitted to its text unless a width is given.
CtwStaticString* AddText(CtwWidget* parent, const CtvString& text, int x, int y, int id, int width = -1, int height = 16)
{
    auto* label = new CtwStaticString;
    label->ModifyFlags(0xA10, 0);  // no border, no scroll bar
    CtvString caption = text;
    label->Create(parent, caption.GetMultiByte(), CtvRect(x, y, x + std::max(width, 1), y + height), id);
    if (width < 0)
        label->FitToContent();
    return label;
}

CtvRect RectOf(CtwWidget* widget)
{
    CtvRect rect;
    widget->GetRectInParent(rect);
    return rect;
}

}  // namespace

CstimPageSave::CstimPageSave(int width, int height) : CstimPage(width, height)
{
    // The code of a rendered image is the mode it is to be shown in; the page takes it in any.
    CstimProgressMgr::Subscribe(kRenderNotifierFamily);
}

CstimPageSave::~CstimPageSave() = default;

void CstimPageSave::CreateContent()
{
    CstimPage::CreateContent();
    AddTitle(kOutputSaveMessage);
    CreateOutputChoices();
    CreateQualityControls();

    const CstimPageLayout& layout = CstimPageLayout::Get();
    const int w = layout.pageWidth;
    auto* bar = new CtwProgressCtrl;
    bar->Create(this, "", CtvRect(w / 2 - 100, 386, w / 2 + 100, 406), kProgressBarId);
    bar->BindData(CtvProgressKernel::kOverallPercentId, -1);
    auto* rendering = new CtwStaticString;
    rendering->ModifyFlags(0xA10, 0);
    rendering->Create(this, CstimPage::MessageText(kOutputRenderingMessage).GetMultiByte(), CtvRect(w / 2 - 100, 366, w / 2 + 100, 382),
                      kRenderingTextId);

    AddNavButton(kSaveId, kOutputSaveMessage, 1, -1);
    AddNavButton(kExportId, kOutputExportMessage, 2, kOutputExportTip);
    AddNavButton(kNewId, kOutputNewMessage, 3, -1);
    SetCancelButton(FindMappedItem(kSaveId));
    // The page hears of every change of the quality.
    if (CtvWidgetServer* server = GetServer())
        server->RegisterWidgetId(this, CstimDoc::kJpegQualityId);
}

void CstimPageSave::CreateOutputChoices()
{
    const CstimPageLayout& layout = CstimPageLayout::Get();
    const int cw = layout.contentWidth;
    const int w = layout.pageWidth;

    struct Choice {
        int id, centreX, centreY, picture, mask, tooltip, value;
    };
    const Choice choices[] = {
        {kWebId, cw / 4, 160, IDB_WEB_RESOLUTION, IDB_WEB_RESOLUTION_MASK, 20006001, CstimDoc::kWeb},
        {kPrintId, 3 * cw / 4, 162, IDB_PRINT_RESOLUTION, IDB_PRINT_RESOLUTION_MASK, 20006002, CstimDoc::kPrint},
    };
    for (const Choice& choice : choices) {
        auto* button = new CtwBitmapRadioButton;
        const CtvBitmapInfo picture(choice.picture, kOutputPictureWidth, 0, choice.mask);
        button->SetBitmaps(&picture, &picture, &picture);
        button->EnableToolTip();
        // A click leaves the focus where it is, but without a mouse Tab is the only way here.
        button->SetTabFocus(true);
        const int halfWidth = (kOutputPictureWidth + 4) / 2, halfHeight = (kOutputPictureHeight + 4) / 2;
        button->Create(this, "",
                       CtvRect(choice.centreX - halfWidth, choice.centreY - halfHeight, choice.centreX + halfWidth,
                               choice.centreY + halfHeight),
                       choice.id);
        if (button->GetToolTip())
            button->GetToolTip()->AddTool(choice.tooltip);
        button->BindData(CstimDoc::kRenderResolutionId, choice.value);
    }

    auto* quickTime = new CtwCheckBox;
    quickTime->Create(this, CstimPage::MessageText(20006022).GetMultiByte(), CtvRect(cw / 4, 210, cw / 4 + 1, 226), kQuickTimeId);
    quickTime->FitToContent();
    // Centred under the globe, but never out of the page at the wizard's fonts.
    const CtvRect box = RectOf(quickTime);
    quickTime->MoveTo(std::max(layout.contentLeft, box.left - (box.right - box.left) / 2), box.top, false);
    quickTime->BindData(CstimDoc::kOutputQuickTimeId, -1);

    const int scaleLeft = 3 * cw / 4 - (kOutputPictureWidth + 4);
    auto* scale = new CtwComboBox;
    scale->ModifyFlags(kStyleHorizontalBar | kStyleVerticalBar, 0);  // its four scales always show
    scale->Create(this, "", CtvRect(scaleLeft, 210, scaleLeft + 80, 230), kPrintScaleId);
    scale->Bind(CstimDoc::kPrintScaleId, CstimDoc::kPrintScaleNamesId, -1);
    const int sizeLeft = scaleLeft + 84;
    const int sizeWidth = std::min(150, layout.contentLeft + cw - sizeLeft);  // within the page
    AddText(this, "", sizeLeft, 212, NextChildId(), sizeWidth, 14)->BindData(CstimDoc::kPrintSizeId, -1);

    // The separator between the two choices ends above a check box that reaches past the middle.
    const CtvRect checkBox = RectOf(quickTime);
    const int separatorBottom = checkBox.right > w / 2 ? checkBox.top - 4 : 228;
    (new CtwSeparator)->Create(this, "", CtvRect(w / 2, 118, w / 2 + 6, separatorBottom), NextChildId());
    (new CtwSeparator)->Create(this, "", CtvRect(layout.contentLeft, 236, layout.contentLeft + cw, 242), NextChildId());
}

void CstimPageSave::CreateQualityControls()
{
    const CstimPageLayout& layout = CstimPageLayout::Get();
    const int cw = layout.contentWidth;
    const int w = layout.pageWidth;

    CtwStaticString* quality = AddText(this, CstimPage::MessageText(20006003), w / 12, 262, NextChildId());
    const int editLeft = RectOf(quality).right + 4;
    auto* edit = new CtwEditInteger;
    edit->SetRange(0, 10);
    edit->SetCommitOnChange(true);
    edit->Create(this, "", CtvRect(editLeft, 260, editLeft + 40, 280), kQualityEditId);
    edit->BindData(CstimDoc::kJpegQualityTenthId, -1);
    auto* level = new CtwComboBox;
    level->ModifyFlags(kStyleHorizontalBar | kStyleVerticalBar, 0);
    level->Create(this, "", CtvRect(editLeft + 44, 260, editLeft + 124, 280), kQualityLevelId);
    level->Bind(CstimDoc::kQualityLevelId, CstimDoc::kQualityLevelNamesId, -1);
    auto* slider = new CtwSlider;
    slider->SetRange(0, 100, false);
    slider->Create(this, "", CtvRect(editLeft, 286, editLeft + 124, 309), kQualitySliderId);
    slider->BindData(CstimDoc::kJpegQualityId, -1);
    CtwStaticString** ends[] = {&m_smallFileLabel, &m_largeFileLabel};
    int end = 0;
    for (const auto& [message, x] : {std::pair{20006008, editLeft}, std::pair{20006009, editLeft + 124}}) {
        CtwStaticString* label = AddText(this, CstimPage::MessageText(message), x, 311, NextChildId(), -1, 23);
        const CtvRect rect = RectOf(label);
        label->MoveTo(x - (rect.right - rect.left) / 2, 311, false);
        *ends[end++] = label;
    }

    CtwStaticString* sizeLabel = AddText(this, CstimPage::MessageText(20006010), w / 2 + 10, 260, NextChildId());
    AddText(this, "", RectOf(sizeLabel).right + 4, 260, NextChildId(), 50)->BindData(CstimDoc::kEstimatedSizeId, -1);
    CtwStaticString* timeLabel = AddText(this, CstimPage::MessageText(20006011), w / 2 + 10, 280, NextChildId());
    CtwStaticString* time = AddText(this, "", RectOf(timeLabel).right + 4, 280, NextChildId(), 60);
    time->BindData(CstimDoc::kDownloadTimeId, -1);
    CtwStaticString* at = AddText(this, CstimPage::MessageText(20006012), RectOf(time).right + 4, 280, NextChildId());
    auto* bandwidth = new CtwComboBox;
    bandwidth->ModifyFlags(kStyleHorizontalBar | kStyleVerticalBar, 0);  // its five speeds always show
    const int bandwidthLeft = RectOf(at).right + 4;
    bandwidth->Create(this, "", CtvRect(bandwidthLeft, 276, bandwidthLeft + 80, 296), NextChildId());
    bandwidth->Bind(CstimDoc::kBandwidthId, CstimDoc::kBandwidthNamesId, -1);

    const int refreshLeft = static_cast<int>(0.55 * w);
    auto* refresh = new CtwBitmapButton;
    const CtvBitmapInfo normal(IDB_REFRESH, kOutputTransparent, 0, kOutputWholeBitmap);
    const CtvBitmapInfo pressed(IDB_REFRESH_PRESSED, kOutputTransparent, 0, kOutputWholeBitmap);
    const CtvBitmapInfo disabled(IDB_REFRESH_DISABLED, kOutputTransparent, 0, kOutputWholeBitmap);
    refresh->SetBitmaps(normal, disabled, pressed, pressed);
    refresh->SetTabFocus(true);
    refresh->Create(this, "", CtvRect(refreshLeft, 302, refreshLeft + 20, 322), kRefreshId);
    // Two lines beside the button: the text flows onto the second where the first is full.
    auto* hint = new CtwExtendedStatic;
    hint->ModifyFlags(0xA10, 0);
    hint->Create(this, CstimPage::MessageText(20006018).GetMultiByte(), CtvRect(refreshLeft + 28, 302, cw - 8, 332), kRefreshTextId);
    hint->SetMargin(0);
    hint->BindData(CstimDoc::kRefreshEstimateId, -1);
    (new CtwSeparator)->Create(this, "", CtvRect(layout.contentLeft, 342, layout.contentLeft + cw, 348), NextChildId());
}

void CstimPageSave::OnShow()
{
    CstimApp::SetRenderPhase(0);
    for (int id : {kProgressBarId, kRenderingTextId})
        if (CtwWidget* widget = FindMappedItem(id))
            widget->SetShown(false);
    if (CstimDoc* document = CstimApp::GetDocument()) {
        m_lastQuality = document->m_jpegQuality;
        document->ComputePrintSize();
    }
    ShowWhatPrintLeavesUnused();
    Start();
}

void CstimPageSave::OnHide()
{
    m_webImage.reset();
    m_printImage.reset();
    if (CstimDoc* document = CstimApp::GetDocument())
        document->SetRenderedImage(nullptr);
    Stop();
}

void CstimPageSave::UpdateFromData(int /*flags*/)
{
    // Only the quality reaches the page (its own binding is to no value): the page's state must
    // not follow the quality's, which print mode disables. The quality is told after every change
    // of the resolution too.
    ShowWhatPrintLeavesUnused();
    const CstimDoc* document = CstimApp::GetDocument();
    if (!document || !GetSafeHwnd() || document->m_jpegQuality == m_lastQuality)
        return;
    // A slider dragged fast changes the quality many times: estimate once it rests.
    m_lastQuality = document->m_jpegQuality;
    KillTimer(kEstimateTimer);
    SetTimer(kEstimateTimer, kEstimateDelay);
}

void CstimPageSave::ShowWhatPrintLeavesUnused()
{
    // A render disables them all and gives them back when it ends.
    const CstimDoc* document = CstimApp::GetDocument();
    if (!document || !GetSafeHwnd() || CstimApp::GetRenderPhase() == 2)
        return;
    // A print is written at the best quality and is not estimated: the quality's labels and the
    // refresh are drawn disabled, as the fields they stand beside are.
    const bool web = document->GetRenderResolution() != CstimDoc::kPrint;
    for (CtwWidget* widget : {static_cast<CtwWidget*>(m_smallFileLabel), static_cast<CtwWidget*>(m_largeFileLabel),
                              FindMappedItem(kRefreshId)})
        if (widget && widget->IsWindowEnabled() != web)
            widget->SetEnabled(web);
}

void CstimPageSave::OnTimer(int id)
{
    if (id != kEstimateTimer)
        return;
    KillTimer(kEstimateTimer);
    if (CstimDoc* document = CstimApp::GetDocument())
        document->EstimateFileSize();
}

int CstimPageSave::OnChildNotify(int id, int code, int x, int y, void* extra)
{
    if (code == kNotifyClick) {
        switch (id) {
        case kRefreshId: RefreshEstimate(); break;
        case kNewId: StartAgain(kOutputRestartQuestion); break;
        case kSaveId: Save(); break;
        case kExportId: ExportProject(); break;
        default: break;
        }
    }
    return CstimPage::OnChildNotify(id, code, x, y, extra);
}

void CstimPageSave::RefreshEstimate()
{
    CstimDoc* document = CstimApp::GetDocument();
    if (!document)
        return;
    if (document->GetRenderResolution() == CstimDoc::kPrint) {
        document->SetRenderedImage(nullptr);
        return;
    }
    if (!m_webImage) {
        if (CstimPage::Ask(kOutputFirstEstimateQuestion, CtvMessagePrompter::kYesNo, CtvMessagePrompter::kIconWarning) ==
            CtvMessagePrompter::kResultYes)
            Render(kWebRender);
        if (!m_webImage)
            return;
    }
    document->SetRenderedImage(m_webImage.get());
}

void CstimPageSave::SetRendering(bool rendering)
{
    // A field that the render disables would take the keyboard focus with it, and no key would
    // reach the wizard afterwards: the page holds the keys meanwhile, Return on Cancel, and gives
    // them back to that field once the render ends.
    if (rendering && !HasFocus() && GetSafeHwnd() && ::IsChild(GetSafeHwnd(), ::GetFocus())) {
        m_focusBeforeRender = ::GetFocus();
        TakeFocus();
    }
    for (int id : {kProgressBarId, kRenderingTextId})
        if (CtwWidget* widget = FindMappedItem(id))
            widget->SetShown(rendering);
    for (int id : {kExportId, kNewId, kWebId, kPrintId, kQuickTimeId, kPrintScaleId, kRefreshId, GetQuitButtonId(),
                   GetHelpButtonId()})
        if (CtwWidget* widget = FindMappedItem(id))
            widget->SetEnabled(!rendering);
    if (CtwWidget* save = FindMappedItem(kSaveId)) {
        save->SetText(CstimPage::MessageText(rendering ? kOutputCancelMessage : kOutputSaveMessage));
        save->SetEnabled(true);
    }
    // After a render the controls take their states from the document again (the print scale
    // stays off for the web), then show them. They are bound in the wizard dialog's group, which
    // a refresh of the page alone does not reach.
    CtvWidgetServer* server = GetWidgetServer();
    // A new render's bar starts from the progress as it is now, not where the last one ended.
    if (CtwWidget* bar = FindMappedItem(kProgressBarId); rendering && server && bar)
        server->RefreshWidget(bar, 0xFFFF);
    if (!rendering && server && GetChildren())
        for (const auto& [id, child] : *GetChildren())
            server->RefreshWidget(child, 0xFFFF);
    if (!rendering)
        ShowWhatPrintLeavesUnused();
    // Unless the person put the focus elsewhere meanwhile.
    if (!rendering) {
        const HWND field = std::exchange(m_focusBeforeRender, nullptr);
        if (field && HasFocus() && ::IsChild(GetSafeHwnd(), field) && ::IsWindowVisible(field) && ::IsWindowEnabled(field))
            ::SetFocus(field);
    }
    RedrawWithChildren();
}

void CstimPageSave::Render(int kind)
{
    CstimDoc* document = CstimApp::GetDocument();
    if (!document)
        return;
    ++m_renderCount;
    document->GetKernel().Progress().Reset();
    SetRendering(true);
    // Save is Cancel now, where the click or the Return that started the render was: the second
    // click of a double click on Save, or Return pressed again at once, is no Cancel.
    if (CstimDlg* wizard = CstimApp::GetWizard())
        wizard->NotePageShown();
    CstimApp::SetRenderPhase(2);
    // A print is rendered at the height its announced size was computed for, at its scale.
    const bool print = kind == kPrintRender;
    const int height = print ? CstimDoc::kPrintRenderHeight : document->GetRenderHeight() * std::max(document->m_rows, 1);
    document->Render(height, kind, true, print ? ScaleOfIndex(document->m_printScale) : 1);
    // A Cancel pressed after the render last asked, while it made its last steps, is taken now,
    // the button still a Cancel, and asked as during the render: a render cancelled at its end
    // leaves no image, as one cancelled earlier.
    if (TakeLateCancel()) {
        if (kind == kPrintRender)
            m_printImage.reset();
        else
            m_webImage.reset();
    }
    CstimApp::SetRenderPhase(0);
    document->GetKernel().Progress().ClearStopRequest();
    m_cancelRequested = false;
    m_running = true;
    SetRendering(false);
}

void CstimPageSave::OnNotify(const CtvNotifier& notifier)
{
    if (!IsShown()) {
        StopIfAborted(notifier);
        return;
    }
    Tick();
    if (const auto* progress = dynamic_cast<const CtvProgressNotifier*>(&notifier)) {
        CheckCancel(*progress);
        return;
    }
    const auto* rendered = dynamic_cast<const CmosImageRenderedNotifier*>(&notifier);
    if (!rendered || !rendered->GetImage() || CstimApp::GetRenderPhase() != 2)
        return;
    CstimDoc* document = CstimApp::GetDocument();
    int croppedWidth = 0;
    double factorX = 1, factorY = 1;
    if (!document)
        return;
    // The render's last steps are the page's: they ask the kernel whether to go on, as the
    // render's tiles do, so that a Cancel is heard during them too; a stop keeps no image.
    CstkKernel& kernel = document->GetKernel();
    std::unique_ptr<CtvImage> image(CropAndSharpen(*rendered->GetImage(), rendered->GetMask(), document->m_autoCrop,
                                                   croppedWidth, factorX, factorY, &kernel));
    if (!image || !kernel.Continue())
        return;
    if (document->GetRenderResolution() == CstimDoc::kPrint) {
        m_printImage = std::move(image);
        m_printImageScale = ScaleOfIndex(document->m_printScale);
        FitPrintToAnnouncedSize(m_printImageScale);
    } else {
        m_webImage = std::move(image);
        document->m_wrapWidth = croppedWidth;
    }
}

void CstimPageSave::FitPrintToAnnouncedSize(double renderedScale)
{
    CstimDoc* document = CstimApp::GetDocument();
    if (!m_printImage || !document)
        return;
    const double scale = ScaleOfIndex(document->m_printScale);
    int width = 0, height = 0;
    if (!document->GetAnnouncedPrintSize(width, height) || width <= 0 || height <= 0) {
        // Nothing announced: the scale alone.
        if (renderedScale == scale)
            return;
        width = static_cast<int>(m_printImage->GetWidth() * scale / renderedScale);
        height = static_cast<int>(m_printImage->GetHeight() * scale / renderedScale);
    } else {
        // The announcement comes before the render, from a small trial of its crop, and rounds to
        // ten pixels: a print of its shape is resampled to it (a few pixels, or a smaller scale).
        // A print of another shape (auto crop switched off) makes the page announce the print.
        const double across = static_cast<double>(width) / m_printImage->GetWidth();
        const double down = static_cast<double>(height) / m_printImage->GetHeight();
        if (std::abs(across - down) > kPrintShapeTolerance * std::max(across, down)) {
            const double factor = scale / renderedScale;
            document->SetPrintSize(static_cast<int>(m_printImage->GetWidth() * factor),
                                   static_cast<int>(m_printImage->GetHeight() * factor));
            document->GetAnnouncedPrintSize(width, height);
        }
    }
    m_printImageScale = scale;
    if (width <= 0 || height <= 0 || (m_printImage->GetWidth() == width && m_printImage->GetHeight() == height))
        return;
    if (CtvImage* resampled = m_printImage->Resize(width, height))
        m_printImage.reset(resampled);
}

void CstimPageSave::Save()
{
    CstimDoc* document = CstimApp::GetDocument();
    if (!document)
        return;
    if (CstimApp::GetRenderPhase() == 2) {
        RequestCancel();
        return;
    }
    const bool print = document->GetRenderResolution() == CstimDoc::kPrint;
    if (print) {
        const double scale = ScaleOfIndex(document->m_printScale);
        if (!m_printImage) {
            if (CstimPage::Ask(kOutputPrintQuestion, CtvMessagePrompter::kYesNo, CtvMessagePrompter::kIconWarning) !=
                CtvMessagePrompter::kResultYes)
                return;
            Render(kPrintRender);
        } else if (scale > m_printImageScale) {
            // The smaller print goes first: a cancelled render must not leave it to be saved as
            // the larger one.
            m_printImage.reset();
            Render(kPrintRender);
        } else if (scale < m_printImageScale) {
            // A smaller print needs no render: the larger one is resampled.
            FitPrintToAnnouncedSize(m_printImageScale);
        }
    } else if (!m_webImage) {
        Render(kWebRender);
    }
    CtvImage* image = print ? m_printImage.get() : m_webImage.get();
    if (!image) {
        // The render was cancelled: ready for the next try.
        Stop();
        Start();
        return;
    }
    if (!print)
        document->SetRenderedImage(image);
    const bool quickTime = !print && document->m_projectType != CstimDoc::kScannedDocument && document->m_outputQuickTime;

    const CtvString path =
        quickTime ? AskSavePath("QuickTime", "*.mov", "mov", kMovieExtensions)
                  : AskSavePath(MessageText(kOutputJpegFilterMessage), "*.jpg; *.jpeg", "jpg", kJpegExtensions);
    if (path.IsEmpty())
        return;
    bool written = false;
    if (quickTime) {
        written = WriteMovie(*image, path);
    } else {
        CtvJPGSaver saver;
        saver.quality = print ? kOutputPrintQuality : document->m_jpegQuality;
        saver.progressive = false;
        saver.optimize = false;
        saver.smoothing = 0;
        written = saver.Save(image, path);
    }
    Say(written, path);
}

bool CstimPageSave::WriteMovie(const CtvImage& image, const CtvString& path)
{
    CstimDoc* document = CstimApp::GetDocument();
    std::string finalPosix;
    if (!document || !win::ToPosixPath(path.ToStdString(), finalPosix))
        return false;
    const int wrap = document->m_wrapWidth;
    std::unique_ptr<CtvImage> padded;
    double pan = 180;
    if (wrap > 0) {
        padded.reset(PadPanorama(image, wrap));
        pan = static_cast<int>(180.0 * image.GetWidth() / (wrap + image.GetWidth()));
    }
    // The writer replaces its target as it starts: it gets a name of its own beside the movie.
    const CtvString temporary = GetDirectory(path) + CtvString(".") + GetFileTitle(path) + CtvString("-writing.mov");
    std::string temporaryPosix;
    if (!win::ToPosixPath(temporary.ToStdString(), temporaryPosix))
        return false;
    const bool written = document->PublishQuickTime(padded ? *padded : image, temporary, -pan, pan) &&
                         std::rename(temporaryPosix.c_str(), finalPosix.c_str()) == 0;
    if (!written)
        std::remove(temporaryPosix.c_str());
    return written;
}

void CstimPageSave::ExportProject()
{
    CstimDoc* document = CstimApp::GetDocument();
    if (!document)
        return;
    const CtvString path = AskSavePath(MessageText(kOutputProjectFileMessage), "*.tvs", "tvs", kProjectExtensions);
    if (!path.IsEmpty())
        Say(document->SaveProject(path), path);
}
