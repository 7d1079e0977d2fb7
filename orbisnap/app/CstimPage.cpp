#include "CstimPage.h"

#include <string>

#include "CstimAboutDlg.h"
#include "CstimApp.h"
#include "CstimDlg.h"
#include "CstimDoc.h"
#include "CstimNavButton.h"
#include "CstimPageLayout.h"
#include "RegistrySettings.h"
#include "core/CtvEventDescription.h"
#include "core/CtvMessageServer.h"
#include "core/Paths.h"
#include "framework/CtkApplication.h"
#include "framework/CtqLauncher.h"
#include "framework/CtqMessagePrompter.h"
#include "framework/CtqToolTip.h"
#include "framework/CtvApplication.h"
#include "framework/CtvBitmap.h"
#include "framework/CtvToolEvent.h"
#include "framework/CtvWidgetServer.h"
#include "image/CtvImage.h"
#include "image/CtvImageLoaderList.h"
#include "mosaic/CstkKernel.h"
#include "widgets/CtwButton.h"
#include "widgets/CtwExtendedStatic.h"
#include "widgets/CtwModalWidget.h"
#include "widgets/CtwPicture.h"
#include "widgets/CtwSeparator.h"
#include "widgets/CtwWidgetSet.h"
#include "win/WinHelp.h"
#include "win/WinMenu.h"
#include "win/WinWindow.h"
#include "win/WinWindowTree.h"

namespace {

constexpr int kButtonHeight = 23;  // look-and-feel metric 35
constexpr int kBottomBand = kButtonHeight + 14;
constexpr int kNavButtonWidth = 70;
constexpr int kNavButtonPitch = 74;
constexpr int kHelpMessage = 20000009;
constexpr int kQuitMessage = 20000010;
constexpr int kContentsMessage = 20000600;
constexpr int kAboutMessage = 20000601;
constexpr int kStockFont = 0;
constexpr int kStockBoldFont = 1;

CtvString PageText(int id) { return CtvMessageServer::GetInstance()->GetMessage(id); }

// The first banner file that loads, by its bare name (the current folder's), else the program's
// banner bitmap; null when neither is there.
CtvImage* LoadBannerImage()
{
    CtvImageLoaderList loaders;
    for (const char* name : {"banner.jpg", "banner.tif", "banner.png"})
        if (CtvImage* image = loaders.LoadImage(name))
            return image;
    CtvBitmap bitmap(CstimPage::kBannerBitmapId, false);
    bitmap.ToImage();
    CtvImage* resource = bitmap.GetImage();
    return resource ? static_cast<CtvImage*>(resource->Clone()) : nullptr;
}

}  // namespace

CstimPage::CstimPage(int width, int height)
    : m_fontNormal(kStockFont),
      m_fontBold(kStockBoldFont),
      m_fontLarge(kStockFont),
      m_fontLargeBold(kStockBoldFont),
      m_fontHeadline("Arial", 12, CtvFont::kBold | CtvFont::kItalic),
      m_fontSmall("Tahoma", 8, 0)
{
    // The larger pair is one point above the stock size.
    if (m_fontNormal.GetSize() == m_fontLargeBold.GetSize()) {
        m_fontLarge.SetSize(m_fontLarge.GetSize() + 1);
        m_fontLargeBold.SetSize(m_fontLargeBold.GetSize() + 1);
    }
    CstimPageLayout& layout = CstimPageLayout::Get();
    if (!layout.filled) {
        layout.pageWidth = width;
        layout.pageHeight = height;
    }
    SetBanner(LoadBannerImage());
    if (!layout.filled) {
        layout.contentLeft = 4;
        layout.contentTop = m_bannerHeight + 24;
        layout.contentWidth = layout.pageWidth - 8;
        layout.bottomBand = kBottomBand;
        layout.contentHeight = layout.pageHeight - kBottomBand - layout.contentTop;
        layout.filled = true;
    }
    m_nextChildId = 0;
    RegisterCommands();
}

CstimPage::~CstimPage()
{
    // The picture is a child of the page and goes with it; it must not show the banner any more.
    if (m_bannerPicture)
        m_bannerPicture->SetImage(nullptr);
}

void CstimPage::SetBanner(CtvImage* image)
{
    std::unique_ptr<CtvImage> source(image);
    m_banner.reset();
    // An image without extent has no proportions to scale by: the banner stays empty.
    if (source && source->GetWidth() > 0 && source->GetHeight() > 0) {
        const int width = CstimPageLayout::Get().pageWidth;
        const int height = static_cast<int>(static_cast<double>(width) / source->GetWidth() * source->GetHeight());
        if (width > 0 && height > 0) {
            m_bannerWidth = width;
            m_bannerHeight = height;
            m_banner.reset(source->Resize(width, height));
        }
    }
    if (m_bannerPicture) {
        m_bannerPicture->SetImage(m_banner.get());
        m_bannerPicture->Redraw(nullptr);
    }
}

void CstimPage::RegisterCommands()
{
    if (CtvWidgetServer* server = CtvApplication::Instance())
        server->RegisterWidget(this, -1, -1, -1, -1, -1);
    // The Help menu's commands come back to the page with their own ids as data ids, which the
    // command hooks take before anything reaches the kernel.
    MapCommand(kContentsCommand, kContentsCommand, false, -1);
    MapCommand(kAboutCommand, kAboutCommand, false, -1);
}

bool CstimPage::PreCommand(int dataId, int /*value*/)
{
    switch (dataId) {
    case kContentsCommand: OpenHelpContents(); return true;
    case kAboutCommand: {
        CstimAboutDlg about(this);
        about.DoModal();
        return true;
    }
    default: return false;
    }
}

bool CstimPage::PreUpdateCommand(int dataId, int /*value*/)
{
    if (dataId != kContentsCommand && dataId != kAboutCommand)
        return false;
    EnableCommandUI(true);
    return true;
}

void CstimPage::OnCreate()
{
    CtwWidget::OnCreate();
    CreateContent();
}

void CstimPage::CreateContent()
{
    const CstimPageLayout& layout = CstimPageLayout::Get();
    m_bannerPicture = new CtwPicture;
    m_bannerPicture->ModifyFlags(kStyleSunken, 0);
    m_bannerPicture->SetImage(m_banner.get());
    m_bannerPicture->Create(this, "", CtvRect(0, 0, m_bannerWidth, m_bannerHeight), NextChildId());

    const int bottom = layout.pageHeight;
    auto* separator = new CtwSeparator;
    separator->Create(this, "",
                      CtvRect(layout.contentLeft, layout.SeparatorTop(), layout.contentLeft + layout.contentWidth,
                              layout.SeparatorTop() + 6),
                      NextChildId());

    const int top = bottom - kButtonHeight - 4;
    auto* quit = new CtwButton;
    quit->SetTabStop(false);
    m_quitButtonId = NextChildId();
    quit->Create(this, PageText(kQuitMessage).GetMultiByte(),
                 CtvRect(layout.contentLeft, top, layout.contentLeft + kNavButtonWidth, bottom - 4), m_quitButtonId);

    auto* help = new CtwButton;
    help->SetTabStop(false);
    m_helpButtonId = NextChildId();
    help->Create(this, PageText(kHelpMessage).GetMultiByte(),
                 CtvRect(layout.contentLeft + 74, top, layout.contentLeft + 144, bottom - 4), m_helpButtonId);
}

void CstimPage::AddTitle(int messageId)
{
    const CstimPageLayout& layout = CstimPageLayout::Get();
    auto* title = new CtwExtendedStatic;
    title->ModifyFlags(0xA10, 0);  // no border, no scroll bar
    title->Create(this, PageText(messageId).GetMultiByte(),
                  CtvRect(layout.contentLeft, m_bannerHeight + 4, layout.contentLeft + layout.contentWidth,
                          m_bannerHeight + 20),
                  NextChildId());
    title->SetMargin(0);
    title->SetFont(&m_fontBold);
}

void CstimPage::AddNavButton(int id, int textMessageId, int slotFromRight, int toolTipMessageId)
{
    const CstimPageLayout& layout = CstimPageLayout::Get();
    auto* button = new CstimNavButton;
    button->SetTabStop(false);
    if (slotFromRight == 1) {
        button->SetDefault(true);
        m_defaultButtonId = id;
    }
    if (toolTipMessageId != -1)
        button->EnableToolTip();
    const int left = layout.pageWidth - kNavButtonPitch * slotFromRight;
    const int bottom = layout.pageHeight - 4;
    button->Create(this, PageText(textMessageId).GetMultiByte(),
                   CtvRect(left, bottom - kButtonHeight, left + kNavButtonWidth, bottom), id);
    if (toolTipMessageId != -1 && button->GetToolTip())
        button->GetToolTip()->AddTool(toolTipMessageId);
}

int CstimPage::OnChildNotify(int id, int code, int /*x*/, int /*y*/, void* /*extra*/)
{
    if (id == m_quitButtonId && code == kNotifyClick) {
        // The page lives in the wizard's page set, whose owner is the wizard's root widget.
        CtwWidget* set = GetOwnerWindow();
        if (auto* root = dynamic_cast<CtwModalWidget*>(set ? set->GetOwnerWindow() : nullptr))
            root->CloseIfAllowed();
    } else if (id == m_helpButtonId && code == kNotifyPress) {
        ShowHelpMenu();
    }
    // A button clicked with Return hands the focus back to its page, whose Return then goes on
    // along the road: after "Add", Return processes the images. A box or choice toggled with Space
    // keeps the focus: Return reaches the default button from there already.
    if (code == kNotifyClick && IsShown())
        if (CtwWidget* child = FindMappedItem(id); child && child->HasFocus() && child->UsesReturn())
            TakeFocus();
    return id;
}

void CstimPage::KeyDown(CtvToolEvent& event)
{
    if (event.MatchesKeyCode(CtvEventDescription::kTab)) {
        if (CtwWidget* first = FirstTabChild((event.GetState() & CtvToolEvent::kShift) == 0)) {
            first->SelectContents();
            first->TakeTabFocus();
        }
        return;
    }
    if (event.MatchesKeyCode(CtvEventDescription::kReturn)) {
        ClickDefaultButton();
        return;
    }
    CtwWidget::KeyDown(event);
}

bool CstimPage::ClickDefaultButton()
{
    auto* button = dynamic_cast<CtwButton*>(FindMappedItem(m_defaultButtonId));
    if (!button || !button->IsShown() || !button->IsEnabledInTree())
        return false;
    button->OnClick();
    return true;
}

// The default button is drawn as such only while the page holds the focus.
void CstimPage::OnGotFocus(CtvPane* previous)
{
    CtwWidget::OnGotFocus(previous);
    if (CtwWidget* button = FindMappedItem(m_defaultButtonId))
        button->InvalidateAll();
}

void CstimPage::OnLostFocus(CtvPane* next)
{
    CtwWidget::OnLostFocus(next);
    if (CtwWidget* button = FindMappedItem(m_defaultButtonId))
        button->InvalidateAll();
}

// The focus moved to a widget of the page: the default button shows whether Return reaches it.
void CstimPage::OnChildGotFocus(CtvPane* child)
{
    CtwWidget::OnChildGotFocus(child);
    if (CtwWidget* button = FindMappedItem(m_defaultButtonId))
        button->InvalidateAll();
}

bool CstimPage::ReturnClicksDefault() const
{
    if (HasFocus())
        return true;
    auto* focused = dynamic_cast<CtwWidget*>(CWnd::FromHandlePermanent(::GetFocus()));
    for (CtwWidget* widget = focused; widget && widget->LeavesReturnToParent(); widget = widget->GetOwnerWindow())
        if (widget->GetOwnerWindow() == this)
            return true;
    return false;
}

LRESULT CstimPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Tab and Return are the page's own (above): the dialog's navigation must not take them first.
    // Escape still closes the wizard: the dialog sees it before any window does.
    if (message == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS;
    return CtwWidget::WindowProc(message, wParam, lParam);
}

void CstimPage::ShowHelpMenu()
{
    CtwWidget* button = FindMappedItem(m_helpButtonId);
    if (!button || !button->GetSafeHwnd())
        return;
    HMENU menu = ::CreatePopupMenu();
    if (!ReadRegistryString(RegistryValue::kHelp, "").IsEmpty())
        ::AppendMenuA(menu, MF_STRING, kContentsCommand, PageText(kContentsMessage).GetMultiByte());
    ::AppendMenuA(menu, MF_STRING, kAboutCommand, PageText(kAboutMessage).GetMultiByte());
    RECT rect{};
    ::GetWindowRect(button->GetSafeHwnd(), &rect);
    ::TrackPopupMenu(menu, 0, rect.right, rect.top, 0, GetSafeHwnd(), nullptr);
    // The menu took the button's release: without one the button would stay pressed.
    ::SendMessageA(button->GetSafeHwnd(), WM_LBUTTONUP, 0, 0);
    ::DestroyMenu(menu);
}

void CstimPage::OpenHelpContents()
{
    CtvString target = ReadRegistryString(RegistryValue::kHelp, "");
    if (target.IsEmpty())
        return;
    const bool address = target.Left(4).ToStdString() == "http";
    if (!address && !IsAbsolutePath(target))
        target = GetProgramDirectory() + target;
    SetUrlParameter(target, "lang", ReadRegistryString(RegistryValue::kLanguage, "en"));
    if (address) {
        CtqLauncher::Open(target);
        return;
    }
    // The guide is a page of the program's: the help program shows it in the desktop's viewer and,
    // when the page is missing or no viewer comes up (even once the opener has given up), says so
    // over the wizard, naming the page.
    HWND wizard = GetSafeHwnd() ? ::GetAncestor(GetSafeHwnd(), GA_ROOT) : nullptr;
    ::WinHelpA(wizard, target.ToStdString().c_str(), HELP_CONTENTS, 0);
}

CtvString CstimPage::GetWebLink(int kind)
{
    if (kind != 1)
        return CtvString();
    CtvString url = ReadRegistryString(RegistryValue::kPublishUrl, "");
    SetUrlParameter(url, "lang", ReadRegistryString(RegistryValue::kLanguage, "en"));
    SetUrlParameter(url, "login", ReadRegistryString(RegistryValue::kLogin, ""));
    int major = 0, minor = 0, release = 0, build = 0;
    if (CtvApplication* app = CtvApplication::Instance())
        app->GetFileVersion(major, minor, release, build);
    CtvString version;
    CtvString::Format(version, "%d.%d.%d", major, minor, release);
    SetUrlParameter(url, "stver", version);
    return url;
}

void CstimPage::SetUrlParameter(CtvString& url, CtvString key, CtvString value)
{
    std::string text = url.ToStdString();
    const std::string name = key.ToStdString() + "=";
    size_t at = text.find("?" + name);
    if (at == std::string::npos)
        at = text.find("&" + name);
    if (at == std::string::npos)
        return;
    // The old value, up to the next parameter, gives way to the new one.
    const size_t start = at + 1 + name.size();
    const size_t end = text.find('&', start);
    text.replace(start, (end == std::string::npos ? text.size() : end) - start, value.ToStdString());
    url = CtvString(text);
}

void CstimPage::GotoPage(int n)
{
    auto* set = dynamic_cast<CtwWidgetSet*>(GetOwnerWindow());
    if (!set)
        return;
    set->ShowPage(n);
    set->Refresh(true);
    set->RedrawWithChildren();
    // The keys go to the page shown: its Return, its Tab, its own keys.
    if (CtwWidget* page = set->FindMappedItem(set->GetCurrentPage()))
        page->TakeFocus();
    if (CstimDlg* wizard = CstimApp::GetWizard())
        wizard->NotePageShown();
}

void CstimPage::GotoLoadPage()
{
    const CstimDoc* document = CstimApp::GetDocument();
    const int type = document ? document->m_projectType : 0;
    GotoPage(type == 1 || type == 2 ? 3 : 2);
}

void CstimPage::StartAgain(int question)
{
    const int answer = Ask(question, CtvMessagePrompter::kYesNoCancel, CtvMessagePrompter::kIconInformation);
    CstimDoc* document = CstimApp::GetDocument();
    if (answer == CtvMessagePrompter::kResultYes && document) {
        CtkBeginWaitCursor();
        document->GetKernel().Seamer().ResetStitch();
        document->GetKernel().ClearMarkers();
        CtkEndWaitCursor();
        GotoLoadPage();
    } else if (answer == CtvMessagePrompter::kResultNo && document) {
        document->GetKernel().EmptyDatabase();
        GotoFirstPage();
    }
}

int CstimPage::PumpMessages()
{
    CstimDlg* wizard = CstimApp::GetWizard();
    if (wizard)
        wizard->TrackHoverView();
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (wizard && wizard->DropsInput(message))
            continue;
        // Between two pumps the pointer may come to a button and click it: its motion, press and
        // release arrive together. The button takes a release as a click only while it knows the
        // pointer is over it, so the hover follows each of them before it is handled.
        if (wizard && message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST)
            wizard->TrackHoverView();
        if (PreTranslateMessage(&message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return 0;
}

CtvString CstimPage::MessageText(int id) { return PageText(id); }

int CstimPage::Ask(int messageId, int buttons, int icon)
{
    return CtqMessagePrompter().Prompt(PageText(messageId), icon, buttons, 1, 0);
}

void CstimPage::FitRectToAspect(const CtvRect& source, CtvRect& target)
{
    const double sourceWidth = source.right - source.left;
    const double sourceHeight = source.bottom - source.top;
    const double targetWidth = target.right - target.left;
    const double targetHeight = target.bottom - target.top;
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return;
    const double aspect = sourceWidth / sourceHeight;
    const double targetAspect = targetWidth / targetHeight;
    if (aspect > targetAspect) {
        const double height = targetWidth / aspect;
        target.top = static_cast<int>((targetHeight - height) * 0.5 + target.top);
        target.bottom = static_cast<int>(target.top + height);
    } else if (aspect < targetAspect) {
        const double width = aspect * targetHeight;
        target.left = static_cast<int>((targetWidth - width) * 0.5 + target.left);
        target.right = static_cast<int>(target.left + width);
    }
}
