// The base of the wizard's pages: the banner across the top, the title under it, the separator and
// the bottom row of buttons (Quit and Help on the left, the page's navigation on the right), the
// page fonts, the Help menu, the web link and the moves between pages.
#pragma once

#include <memory>

#include "core/CtvRect.h"
#include "core/CtvString.h"
#include "framework/CtvFont.h"
#include "widgets/CtwWidget.h"

class CtvImage;
class CtwPicture;

class CstimPage : public CtwWidget {
public:
    using CtwWidget::OnChildNotify;
    using CtwWidget::OnCreate;
    // Help menu commands.
    static constexpr int kContentsCommand = 1000;
    static constexpr int kAboutCommand = 1001;
    // The banner when no banner file loads: a 640 x 120 bitmap of the program.
    static constexpr int kBannerBitmapId = 129;

    CstimPage(int width, int height);
    ~CstimPage() override;

    // Lets the wizard track the view under the pointer, then dispatches every waiting message;
    // long work of the pages calls it between steps. Answers 0.
    virtual int PumpMessages();
    // Kind 1: the published-page link with the language, login and version filled in; any other
    // kind the empty text.
    virtual CtvString GetWebLink(int kind);
    // Sets the value of the query parameter `key` when the link carries it ("?key=" or "&key="),
    // replacing the value it had; a link without the key is left as it is.
    virtual void SetUrlParameter(CtvString& url, CtvString key, CtvString value);

    // The frame: banner picture, separator, Quit and Help. A page calls this first, then AddTitle,
    // its own children and its navigation buttons.
    virtual void CreateContent();
    void OnCreate() override;
    int OnChildNotify(int id, int code, int x, int y, void* extra) override;
    void RegisterCommands() override;
    bool PreCommand(int dataId, int value) override;
    bool PreUpdateCommand(int dataId, int value) override;

    // Keys while the page itself holds the focus: Tab goes to its first tab stop (Shift+Tab its
    // last), Return clicks its default button. A focused child takes its own keys; Return that
    // it does not use comes here too.
    void KeyDown(CtvToolEvent& event) override;
    void OnGotFocus(CtvPane* previous) override;
    void OnLostFocus(CtvPane* next) override;
    void OnChildGotFocus(CtvPane* child) override;
    // Whether Return pressed now reaches the default button: the page holds the focus, or a
    // widget of it that leaves Return to the page.
    bool ReturnClicksDefault() const;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Clicks the default button (the rightmost navigation button) when it is shown and enabled;
    // answers whether it did.
    bool ClickDefaultButton();
    int GetDefaultButtonId() const { return m_defaultButtonId; }

    void AddTitle(int messageId);
    // A navigation button in slot `slotFromRight` (1 the rightmost); tooltip -1 for none.
    void AddNavButton(int id, int textMessageId, int slotFromRight, int toolTipMessageId);
    // Takes the image (null: the banner stays empty and keeps its size) and shows it scaled to
    // the page's width.
    void SetBanner(CtvImage* image);
    void GotoPage(int n);
    void GotoFirstPage() { GotoPage(1); }
    // The load page of the document's project type.
    void GotoLoadPage();
    // "<< New" on the last pages: asks `question`; Yes goes back to the load page with the stitch
    // undone and the images kept, No empties the project and goes to the first page.
    void StartAgain(int question);
    // A text of the message table.
    static CtvString MessageText(int id);
    // Shows the message with the icon and buttons (CtvMessagePrompter's); answers the button.
    static int Ask(int messageId, int buttons, int icon);
    // Shrinks target to the proportions of source, centred; unchanged when either has no extent.
    static void FitRectToAspect(const CtvRect& source, CtvRect& target);

    int GetBannerWidth() const { return m_bannerWidth; }
    int GetBannerHeight() const { return m_bannerHeight; }
    CtvImage* GetBanner() const { return m_banner.get(); }
    int GetQuitButtonId() const { return m_quitButtonId; }
    int GetHelpButtonId() const { return m_helpButtonId; }
    // Help > Contents: the guide the "Help" setting names (a page, in the program's folder when
    // relative, or a web address); nothing without one. A page that cannot be shown is explained.
    void OpenHelpContents();

protected:
    // The next id a child made by the page takes (navigation buttons have their own).
    int NextChildId() { return m_nextChildId++; }
    void ShowHelpMenu();

    int m_nextChildId = 0;
    int m_quitButtonId = -1;
    int m_helpButtonId = -1;
    int m_defaultButtonId = -1;  // the navigation button in the rightmost slot
    CtvFont m_fontNormal;
    CtvFont m_fontBold;
    CtvFont m_fontLarge;
    CtvFont m_fontLargeBold;
    CtvFont m_fontHeadline;
    CtvFont m_fontSmall;
    std::unique_ptr<CtvImage> m_banner;
    int m_bannerWidth = 0;
    int m_bannerHeight = 0;
    CtwPicture* m_bannerPicture = nullptr;  // a child; null until the content is made
};
