/*
 * Turns the notifiers of a running stitch into what the page shows. OnNotify receives them: it
 * advances the animation through Tick, then hands stitch events to OnAutoStitch and finished
 * preview renders to OnRendered. OnAutoStitch keeps the counters m_current and m_total and asks
 * the document for renders, whose images come back through OnNotify. Each render is held twice, in
 * colour in m_renderImage and as a grey picture in m_previewImage, and ShowFineTuning copies
 * strips of the first into the second. The views only point at images the page owns, so a view
 * must get a new image or null before the old one is freed.
 */
#include "CstimPageProgress.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CstimApp.h"
#include "CstimDoc.h"
#include "CstimImage2DView.h"
#include "CstimPageLayout.h"
#include "PageViews.h"
#include "RegistrySettings.h"
#include "StitchFailure.h"
#include "core/CtvMessageServer.h"
#include "core/CtvStitch.h"
#include "core/CtvShot.h"
#include "core/Paths.h"
#include "core/WorkerPoolScope.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/CtqMessagePrompter.h"
#include "image/CtvColor.h"
#include "image/CtvImageFilterer_Impl.h"
#include "image/CtvImageLoaderList.h"
#include "image/CtvImageT.h"
#include "kernel/CtvProgressNotifier.h"
#include "kernel/CtvStatusNotifier.h"
#include "mosaic/CmosAutoCompleteStitchNotifier.h"
#include "mosaic/CmosAutoEngineStartNotifier.h"
#include "mosaic/CmosAutoLinksClosedNotifier.h"
#include "mosaic/CmosAutoPromptForceCloseNotifier.h"
#include "mosaic/CmosImageRenderedNotifier.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "numeric/CtvMatrix33.h"
#include "widgets/CtvImage2DView.h"
#include "widgets/CtwProgressCtrl.h"
#include "widgets/CtwStaticString.h"
#include "win/WinPath.h"
#include "win/WinResource.h"

namespace {

constexpr int kProgressTitleMessage = 20003000;  // "Processing"
constexpr int kProgressCancelMessage = 20003001;
constexpr int kProgressPreparingMessage = 20000501;  // "Preparing shots (%d/%d)"
constexpr int kProgressStitchingMessage = 20000502;  // "Stitching shots"
constexpr int kProgressFineTuningMessage = 20000504;
constexpr int kProgressForceCloseQuestion = 20000016;
// Sample n pairs resource 158 + n with credit message 20007000 + n, so n = 3 loads resource 161
// and shows message 20007003. Both series must stay unbroken and in the same order for all
// kSampleCount samples.
constexpr int kProgressFirstCreditMessage = 20007000;
constexpr int kProgressFirstSampleResource = 158;
// How often the page is kept drawn while a helper prepares its preview.
constexpr std::chrono::milliseconds kPumpWhileBusyEvery{20};
constexpr int kProgressMaxDots = 5;
constexpr int kSampleGap = 2;  // pixels between the sample photograph's lines and their neighbours
// The photograph stands centred on its line, raised by 11 pixels; its credit line 4 pixels under
// where it would end unraised, raised by 13.
constexpr int kSampleRaise = 11;
constexpr int kCreditBelow = 4;
constexpr int kCreditRaise = 13;


// The message text is itself the format string, so each wording of it must keep two integer
// places, current first and total second.
CtvString PreparingText(int current, int total)
{
    CtvString text;
    CtvString::Format(text, CstimPage::MessageText(kProgressPreparingMessage).GetMultiByte(), current, total);
    return text;
}

// A colour copy whose three channels all hold the pixel's grey value.
std::unique_ptr<CtvImageT<CtvColor>> GreyColourCopy(const CtvImage& image)
{
    auto grey = std::make_unique<CtvImageT<CtvColor>>(image);
    for (int y = 0; y < grey->GetHeight(); ++y) {
        CtvColor* row = grey->Row(y);
        for (int x = 0; x < grey->GetWidth(); ++x) {
            // The weights add up to 1, so the rounded value stays within 0 to 255: pure red (255,
            // 0, 0) gives 76.245, stored as 76, and white stays 255.
            const auto value =
                static_cast<unsigned char>(std::lround(0.299 * row[x].r + 0.587 * row[x].g + 0.114 * row[x].b));
            row[x] = CtvColor(value, value, value);
        }
    }
    return grey;
}

// The bytes of a resource of type "BINARY" of the program, written to a temporary file that the
// image loaders then read; null when the resource or the file is missing.
CtvImage* LoadBinaryResourceImage(int id)
{
    HRSRC resource = ::FindResourceA(nullptr, MAKEINTRESOURCEA(id), "BINARY");
    HGLOBAL data = resource ? ::LoadResource(nullptr, resource) : nullptr;
    const void* bytes = data ? ::LockResource(data) : nullptr;
    const DWORD size = resource ? ::SizeofResource(nullptr, resource) : 0;
    if (!bytes || size == 0)
        return nullptr;
    // Two forms of the name are needed: the loaders take the name as created, while fopen and
    // remove take the POSIX form.
    const CtvString temporary = CreateTempFileName(CtvString());
    std::string posix;
    if (temporary.IsEmpty() || !win::ToPosixPath(temporary.ToStdString(), posix))
        return nullptr;
    CtvImage* image = nullptr;
    if (FILE* file = std::fopen(posix.c_str(), "wb")) {
        const bool written = std::fwrite(bytes, 1, size, file) == size;
        // Buffered bytes may reach the disk only in fclose, so its result counts as much as that
        // of fwrite. The loaders read the file only once it is closed and complete.
        if (std::fclose(file) == 0 && written) {
            CtvImageLoaderList loaders;
            image = loaders.LoadImage(temporary);
        }
    }
    // The file goes whether or not loading worked; the image was read before this point.
    std::remove(posix.c_str());
    return image;
}

}  // namespace

CstimPageProgress::CstimPageProgress(int width, int height) : CstimPage(width, height)
{
    CtvSubscriber& subscriber = *this;
    subscriber.Subscribe(kAutoStitchNotifierFamily);
    // The code of a rendered image is the mode it is to be shown in; the page takes it in any.
    subscriber.Subscribe(kRenderNotifierFamily);
}

CstimPageProgress::~CstimPageProgress()
{
    // The views are children and go with the page; they must not show freed images meanwhile.
    if (m_preview)
        m_preview->SetImage(nullptr);
    if (m_sampleView)
        m_sampleView->SetImage(nullptr);
}

// Builds the page from top to bottom: step text and bar on one line, the preview under them, then
// the sample photograph and its credit. It also works out m_sampleCentreY and m_previewBottom,
// which ShowSamplePhotograph needs, so it has to run before OnShow.
void CstimPageProgress::CreateContent()
{
    CstimPage::CreateContent();
    AddTitle(kProgressTitleMessage);
    if (CtwWidget* quit = FindMappedItem(GetQuitButtonId()))
        quit->SetEnabled(false);
    if (CtwWidget* help = FindMappedItem(GetHelpButtonId()))
        help->SetEnabled(false);

    const CstimPageLayout& layout = CstimPageLayout::Get();
    const int border = ClfLookAndFeel::Current() ? ClfLookAndFeel::Current()->GetBorderWidth(0) : 2;
    // With a border of 2 the box is 13 + 4 + 125 = 142 pixels high, so a render of kPreviewHeight
    // fits inside the sunken frame.
    const int previewBox = 13 + 2 * border + kPreviewHeight;
    const int left = layout.contentLeft;
    const int top = layout.contentTop;
    const int width = layout.contentWidth;

    m_status = new CtwStaticString;
    m_status->Create(this, "", CtvRect(left, top, left + width / 3, top + 16), NextChildId());

    m_preview = NewFlatView(false);
    m_preview->ModifyFlags(kStyleHorizontalBar | kStyleVerticalBar, kStyleSunken);
    m_preview->Create(this, "", CtvRect(left, top + 20, left + width, top + 20 + previewBox), NextChildId());
    m_preview->SetEnabled(false);

    m_bar = new CtwProgressCtrl;
    // The range has to match kBarSteps: StepBar sets whole positions from 0 to kBarSteps - 1.
    m_bar->SetRange(0.0, 10.0);
    m_bar->Create(this, "", CtvRect(width / 3 + 4, top, width / 3 + (2 * width) / 3 + 1, top + 16), NextChildId());
    m_bar->SetPosition(0);

    m_sampleView = NewFlatView(false);
    m_sampleView->ModifyFlags(kStyleHorizontalBar | kStyleVerticalBar | kStyleSunken, 0);
    // The height of 10 pixels is only provisional: ShowSamplePhotograph resizes and moves the view
    // once the proportions of the picture are known.
    m_sampleView->Create(this, "",
                         CtvRect(width / 4, top + previewBox + 28, width / 4 + width / 2, top + previewBox + 38),
                         NextChildId());
    m_sampleView->SetEnabled(false);

    m_credit = new CtwStaticString;
    m_credit->Create(this, "", CtvRect(width / 4, top + previewBox + 56, width / 4 + width / 2, top + previewBox + 73),
                     NextChildId());

    m_sampleCentreY = (layout.pageHeight + top + previewBox - layout.bottomBand + 16) / 2;
    m_previewBottom = top + 20 + previewBox;

    AddNavButton(kCancelId, kProgressCancelMessage, 1, -1);
    SetCancelButton(FindMappedItem(kCancelId));
}

// Clears what the last run left before Start, so that shots named by an earlier failure are not
// taken for those of this run.
void CstimPageProgress::OnShow()
{
    m_dots = -1;
    m_failedShots.clear();
    ShowSamplePhotograph();
    Start();
}

// Leaves m_failedShots alone, so TakeFailedShots still delivers the shots after the page has been
// hidden; the next OnShow clears them.
void CstimPageProgress::OnHide()
{
    ClearPreviewImage();
    Stop();
    m_dots = -1;
}

int CstimPageProgress::OnChildNotify(int id, int code, int x, int y, void* extra)
{
    if (id == kCancelId && code == kNotifyClick)
        RequestCancel();
    return CstimPage::OnChildNotify(id, code, x, y, extra);
}

void CstimPageProgress::ShowSamplePhotograph()
{
    // The registry holds the number to show next. After the last sample (7) it holds 8, which is
    // out of range here and wraps to 0, as does any other value outside 0 to 7.
    int n = ReadRegistryDword(RegistryValue::kSampleId, 0);
    if (n < 0 || n >= kSampleCount)
        n = 0;
    // Stored before loading, so a sample that cannot be loaded is passed over at the next visit
    // instead of coming up again.
    WriteRegistryDword(RegistryValue::kSampleId, n + 1);
    std::unique_ptr<CtvImage> image(LoadBinaryResourceImage(kProgressFirstSampleResource + n));
    if (!image || image->GetWidth() <= 0 || !m_sampleView)
        return;
    const CstimPageLayout& layout = CstimPageLayout::Get();
    int width = layout.contentWidth / 2;
    // The picture first gets half the content width and the height that follows: 800 by 600 in a
    // content width of 400 becomes 200 by 150.
    int height = static_cast<int>(static_cast<double>(image->GetHeight()) / image->GetWidth() * width);
    if (m_credit) {
        // The credit is fitted to its text before the room is worked out, because its height is
        // part of that sum.
        m_credit->SetText(CstimPage::MessageText(kProgressFirstCreditMessage + n));
        m_credit->FitToContent();
    }
    // The photograph and its credit line stay between the preview and the separator: a picture
    // too tall for the room is shown smaller, in its proportions.
    const int creditHeight = m_credit ? m_credit->GetClientSize().height : 0;
    // The picture is centred, so each side allows twice its distance from the centre line. The
    // first term keeps the raised top edge kSampleGap below the preview, the second keeps the
    // credit's lower edge kSampleGap above the separator; the smaller one decides.
    const int room =
        std::min(2 * (m_sampleCentreY - kSampleRaise - kSampleGap - m_previewBottom),
                 2 * (layout.SeparatorTop() - kSampleGap - kCreditBelow + kCreditRaise - creditHeight - m_sampleCentreY));
    if (height > room && room > 0) {
        // With a room of 100, a picture of 200 by 150 becomes 133 by 100. The width has to be
        // computed first, as it needs the old height.
        width = static_cast<int>(static_cast<double>(width) * room / height);
        height = room;
    }
    // The view lets go of the old picture before the next line frees it.
    m_sampleView->SetImage(nullptr);
    m_sampleImage = std::move(image);
    // Centres a narrowed picture in the middle half of the content: at a content width of 400 and
    // a picture width of 133, x is 100 + 33 = 133. The credit starts at the same x.
    const int x = layout.contentWidth / 4 + (layout.contentWidth / 2 - width) / 2;
    const int y = m_sampleCentreY - height / 2 - kSampleRaise;
    m_sampleView->Resize(width, height, true);
    m_sampleView->MoveTo(x, y, true);
    m_sampleView->SetImage(m_sampleImage.get());
    m_sampleView->ZoomToFit();
    m_sampleView->Redraw(nullptr);
    if (m_credit) {
        m_credit->MoveTo(x, m_sampleCentreY + height / 2 + kCreditBelow - kCreditRaise, true);
        m_credit->Redraw(nullptr);
    }
}

// Takes ownership even when there is no view, in which case the image is freed at once. The view
// is given the new image before the assignment frees the old one. A null image empties the
// preview.
void CstimPageProgress::SetPreviewImage(CtvImage* image)
{
    std::unique_ptr<CtvImage> taken(image);
    if (!m_preview)
        return;
    m_preview->SetImage(taken.get());
    m_previewImage = std::move(taken);
    m_preview->ZoomToFit();
    m_preview->Redraw(nullptr);
}

void CstimPageProgress::ClearPreviewImage()
{
    if (m_preview) {
        m_preview->SetImage(nullptr);
        m_preview->Redraw(nullptr);
    }
    m_previewImage.reset();
}

void CstimPageProgress::SetStatus(const CtvString& text)
{
    if (!m_status)
        return;
    m_status->SetText(text);
    m_status->Redraw(nullptr);
}

void CstimPageProgress::StepBar()
{
    // Runs from 0 to 10 and then starts again at 0: the bar shows that work goes on, not how much
    // of it is done.
    m_step = (m_step + 1) % kBarSteps;
    if (m_bar) {
        m_bar->SetPosition(m_step);
        m_bar->Redraw(nullptr);
    }
}

// Called for each notifier while the page is shown, and by OnRendered while its helper works.
// TickDue limits the pace of the animation only; the base class's Tick runs on every call.
void CstimPageProgress::Tick()
{
    if (TickDue()) {
        if (m_dots != -1) {
            // Counts 0 to 5 and round again, so after five dots the text stands bare for one step.
            // The text is rebuilt each time, which would overwrite any other status; hence m_dots
            // must be -1 while another text is to stay.
            m_dots = (m_dots + 1) % (kProgressMaxDots + 1);
            SetStatus(CstimPage::MessageText(kProgressStitchingMessage) + CtvString(std::string(m_dots, '.')));
        }
        StepBar();
    }
    CstimProgressMgr::Tick();
}

void CstimPageProgress::OnNotify(const CtvNotifier& notifier)
{
    // A hidden page draws nothing, but a run that was aborted still has to be stopped from here.
    if (!IsShown()) {
        StopIfAborted(notifier);
        return;
    }
    Tick();
    const int family = notifier.GetFamily();
    if (family == kProgressNotifierFamily) {
        if (const auto* progress = dynamic_cast<const CtvProgressNotifier*>(&notifier)) {
            CheckCancel(*progress);
        } else if (const auto* status = dynamic_cast<const CtvStatusNotifier*>(&notifier)) {
            if (status->IsStatusTextSet())
                SetStatus(status->GetStatusText());
            if (status->IsCancelDisabled() && m_cancelButton)
                m_cancelButton->SetEnabled(false);
            Refresh(true);
            RedrawWithChildren();
        }
    } else if (family == kAutoStitchNotifierFamily) {
        // Only renders of phase 0 belong to this page; CstimPagePublish takes those of phase 1
        // from the same family.
        OnAutoStitch(notifier);
    } else if (family == kRenderNotifierFamily && CstimApp::GetRenderPhase() == 0) {
        const auto* rendered = dynamic_cast<const CmosImageRenderedNotifier*>(&notifier);
        if (rendered && rendered->GetImage())
            OnRendered(*rendered->GetImage());
    }
}

// The codes follow the run: 0 starts it, 1 reports a prepared shot, 2 a placed one, 3 and 8 ask
// for full renders, 4 asks the person a question, and 5 to 7 cover fine tuning. m_current counts
// shots up to code 5, and from there the units of work that m_total then holds.
void CstimPageProgress::OnAutoStitch(const CtvNotifier& notifier)
{
    switch (notifier.GetCode()) {
    case 0:
        if (const auto* start = dynamic_cast<const CmosAutoEngineStartNotifier*>(&notifier))
            m_total = start->shots;
        // The number shown is the shot being prepared, not those done. With three shots, code 0
        // shows 1/3, the next two notifiers show 2/3 and 3/3, and the third takes m_current to 4,
        // which switches to the stitching text and starts the dots.
        m_current = 1;
        m_step = 0;
        SetStatus(PreparingText(m_current, m_total));
        break;
    case 1:
        ++m_current;
        if (m_current > m_total) {
            SetStatus(CstimPage::MessageText(kProgressStitchingMessage));
            m_dots = 0;
        } else {
            SetStatus(PreparingText(m_current, m_total));
            StepBar();
        }
        break;
    case 2:
        OnShotPlaced();
        break;
    case 3:
        RenderPreview(true);
        break;
    case 4:
        if (const auto* prompt = dynamic_cast<const CmosAutoPromptForceCloseNotifier*>(&notifier)) {
            const int answer = CtqMessagePrompter().Prompt(CstimPage::MessageText(kProgressForceCloseQuestion), CtvMessagePrompter::kIconInformation,
                                                           CtvMessagePrompter::kYesNo, 1, 0);
            // Any answer but Yes leaves the notifier's own answer as it was.
            if (answer == CtvMessagePrompter::kResultYes)
                prompt->SetAnswer(true);
        }
        break;
    case 5:
        SetStatus(CstimPage::MessageText(kProgressFineTuningMessage));
        // Stops the dots, or the next due Tick would put the stitching text back over this one.
        m_dots = -1;
        if (const auto* complete = dynamic_cast<const CmosAutoCompleteStitchNotifier*>(&notifier))
            m_total = complete->work;
        m_current = 0;
        break;
    case 6:
        ++m_current;
        ShowFineTuning();
        break;
    case 7:
        // One notifier can stand for several links, so m_current may jump; ShowFineTuning limits
        // it to m_total.
        if (const auto* closed = dynamic_cast<const CmosAutoLinksClosedNotifier*>(&notifier))
            m_current += closed->links;
        ShowFineTuning();
        break;
    case 8:
        RenderPreview(true);
        // Replaces the smoothed preview by an unsmoothed grey copy of the whole render, so no
        // blurred part is left. This relies on the render having reached OnRendered by the time
        // RenderPreview returns.
        if (m_renderImage)
            SetPreviewImage(GreyColourCopy(*m_renderImage).release());
        break;
    default:
        break;
    }
}

// For panoramas, the second shot settles the orientation and each later one is checked for still
// lying in a single strip. Unless that check fails, a preview of what is placed so far follows, so
// m_rotate is set before the render that uses it.
void CstimPageProgress::OnShotPlaced()
{
    CstimDoc* document = CstimApp::GetDocument();
    if (!document)
        return;
    if (document->m_projectType == CstimDoc::kPanorama) {
        CstkKernel& kernel = document->GetKernel();
        CtvStitch* stitch = kernel.Seamer().GetCurrentStitch();
        const int placed = stitch ? stitch->GetShotCount() : 0;
        if (placed == 2) {
            // Two shots one above the other make a vertical panorama, which is rendered turned.
            auto shots = stitch->GetShotIterator();
            CtvShot* first = shots.Get();
            shots.Next();
            CtvShot* second = shots.IsAtEnd() ? nullptr : shots.Get();
            if (first && second) {
                // The rotation from the first camera to the second, free of how the pair as a
                // whole is turned.
                const CtvMatrix33 relative =
                    second->GetCamera().GetRotation() * first->GetCamera().GetRotation().Transpose();
                double x = 0, y = 0, z = 0;
                relative.GetAnglesZYX(x, y, z);
                const bool wasRotated = document->m_rotate;
                // The larger angle decides: 20 degrees about x against 3 about y means one shot
                // above the other, so m_rotate becomes true. Equal angles count as side by side.
                document->m_rotate = std::fabs(y) < std::fabs(x);
                // A flip chosen for the turned panorama does not carry over once the panorama is
                // no longer turned.
                if (wasRotated && !document->m_rotate)
                    document->m_flip = false;
            }
        } else if (std::pair<int, int> across; placed > 2 && !kernel.Mosaic().IsSingleStrip(stitch, &across)) {
            const StitchFailure failure = DescribeRowFailure(kernel, across.first, across.second);
            // Kept for TakeFailedShots, since the run ends here. The person has just been told
            // why, so the abort asks nothing further, and no preview is rendered for the rejected
            // strip.
            m_failedShots = failure.shots;
            CtqMessagePrompter().Prompt(failure.text, CtvMessagePrompter::kIconWarning, CtvMessagePrompter::kOk, 1, 0);
            AbortWithoutAsking();
            return;
        }
    }
    RenderPreview(false);
}

void CstimPageProgress::RenderPreview(bool full)
{
    if (CstimDoc* document = CstimApp::GetDocument())
        document->Render(kPreviewHeight, 0, full);
}

void CstimPageProgress::OnRendered(const CtvImage& image)
{
    // The render of a whole circle is a large picture to copy, turn grey and smooth (tens of
    // milliseconds): a helper does it while this thread keeps the page drawn.
    std::unique_ptr<CtvImage> copy;
    std::unique_ptr<CtvImage> smoothed;
    WorkerPoolScope workers(2);
    // The helper writes only to the two locals. The members stay untouched until it has finished,
    // because Tick goes on drawing the page, and with it the current preview, in the meantime.
    workers.Pool().RunPolling(1, [&](int) {
        copy.reset(static_cast<CtvImage*>(image.Clone()));
        const std::unique_ptr<CtvImageT<CtvColor>> grey = GreyColourCopy(image);
        CtvImageFilterer_Impl<CtvColor> filterer;
        smoothed.reset(filterer.Smooth(*grey, 1.0f));
    }, [this] { Tick(); }, kPumpWhileBusyEvery);
    // The unsmoothed colour copy is kept because ShowFineTuning cuts its sharp strips from it.
    m_renderImage = std::move(copy);
    SetPreviewImage(smoothed.release());
}

void CstimPageProgress::ShowFineTuning()
{
    // Nothing to show before the first preview render, or before the work is known.
    if (!m_renderImage || !m_previewImage || m_total <= 0 || m_current <= 0)
        return;
    const int current = std::min(m_current, m_total);
    // The share of the width that matches the share of work done: at a width of 1000 with 1 of 4
    // done, the left 250 columns. The limits keep the strip inside the render when m_current
    // passes m_total.
    const int partWidth = std::min(
        m_renderImage->GetWidth(), static_cast<int>(static_cast<double>(m_renderImage->GetWidth()) / m_total * current));
    if (partWidth <= 0)
        return;
    std::unique_ptr<CtvImage> part(m_renderImage->GetSubImage(0, 0, partWidth, m_renderImage->GetHeight()));
    if (!part)
        return;
    std::unique_ptr<CtvImageT<CtvColor>> grey = GreyColourCopy(*part);
    // The rows are written as CtvColor pixels, so a preview of any other pixel type is left as it
    // is.
    auto* preview = dynamic_cast<CtvImageT<CtvColor>*>(m_previewImage.get());
    if (!preview)
        return;
    // Limits the copy to what both pictures hold, as their sizes may differ; the last row and
    // column of the preview are never overwritten here.
    const int rows = std::min(preview->GetHeight() - 1, grey->GetHeight());
    const int columns = std::min(preview->GetWidth() - 1, grey->GetWidth());
    for (int y = 0; y < rows; ++y)
        std::copy_n(grey->Row(y), columns, preview->Row(y));
    if (m_preview)
        m_preview->Redraw(nullptr);
}
