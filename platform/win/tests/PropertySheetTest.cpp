/*
 * Runs property sheets with scripted input and checks which notifications their pages get, in what
 * order, and what the sheet returns. Pages builds the dialog templates and page descriptions, and
 * PageProcedure writes what a page hears to the shared Log and answers from that page's
 * PageScript. For a modal sheet the steps are queued with driver.Then before PropertySheetA is
 * called, because that call returns only when the sheet has closed; input sent in one step is
 * checked in the next. The Log outlives a test, so a test that compares it clears it first.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DialogTemplateBuilder.h"
#include "win/WinCommonControls.h"
#include "win/WinInput.h"
#include "win/WinControlStyles.h"
#include "win/WinMessage.h"
#include "win/WinPropertySheet.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"

namespace {

// How a page answers the sheet, and what it heard.
struct PageScript {
    // The name marks the page's entries in the Log.
    std::string name;
    // Anything but 0 refuses to let the page be left.
    LRESULT killActive = 0;
    // PSNRET_NOERROR accepts the settings; PSNRET_INVALID refuses them, which keeps the sheet open
    // and brings this page to the front.
    LRESULT apply = PSNRET_NOERROR;
    // Anything but 0 refuses the cancel and the sheet stays.
    LRESULT queryCancel = 0;
};

// One list for the whole program, made on first use. Entries stay from test to test until someone
// clears them.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// The dialog procedure shared by the test pages. It finds its script through the window, so one
// function serves pages that answer differently.
INT_PTR PageProcedure(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* description = reinterpret_cast<PROPSHEETPAGEA*>(lParam);
        // A page's WM_INITDIALOG brings its PROPSHEETPAGEA, whose lParam is the script. That is
        // kept in DWLP_USER because later messages no longer carry the description.
        SetWindowLongPtrA(page, DWLP_USER, description->lParam);
        Log().push_back("init " + reinterpret_cast<PageScript*>(description->lParam)->name);
        return TRUE;
    }
    auto* script = reinterpret_cast<PageScript*>(GetWindowLongPtrA(page, DWLP_USER));
    // Messages can arrive before WM_INITDIALOG, while DWLP_USER is still 0, so the script may be
    // null here.
    if (!script || message != WM_NOTIFY)
        return FALSE;
    const auto* notice = reinterpret_cast<const PSHNOTIFY*>(lParam);
    LRESULT answer = 0;
    switch (notice->hdr.code) {
    case PSN_SETACTIVE: Log().push_back("setactive " + script->name); break;
    case PSN_KILLACTIVE:
        Log().push_back("killactive " + script->name);
        answer = script->killActive;
        break;
    case PSN_APPLY:
        // PSN_APPLY has a nonzero lParam when the sheet is closing through OK, and 0 when Apply
        // was pressed and it stays open.
        Log().push_back("apply " + script->name + (notice->lParam ? " ok" : " now"));
        answer = script->apply;
        break;
    case PSN_RESET: Log().push_back("reset " + script->name); break;
    case PSN_QUERYCANCEL:
        Log().push_back("querycancel " + script->name);
        answer = script->queryCancel;
        break;
    case PSN_HELP: Log().push_back("help " + script->name); break;
    // Left unhandled, and DWLP_MSGRESULT is not written.
    default: return FALSE;
    }
    // The return value of a dialog procedure only says that the message was handled. The answer
    // itself goes into DWLP_MSGRESULT, where the sheet reads it after TRUE.
    SetWindowLongPtrA(page, DWLP_MSGRESULT, answer);
    return TRUE;
}

// The caption is what the page's tab shows unless the page brings a title of its own.
std::vector<BYTE> PageTemplate(const std::string& caption, short cx, short cy)
{
    testdialogs::DialogTemplateBuilder b(false, WS_CHILD | WS_CAPTION | WS_DISABLED, 0, 0, 0, cx, cy, caption);
    // A tab stop, so the page has a control that can take the focus.
    b.Item(0x81, "", "", 100, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 5, 5, 80, 12);
    return b.Bytes();
}

// Owns what the descriptions point to, so it has to live as long as the sheet uses its pages. A
// copy would not do: its descriptions would still point at the first one's scripts.
struct Pages {
    std::vector<std::unique_ptr<testdialogs::TemplateInMemory>> templates;
    std::vector<PageScript> scripts;
    std::vector<PROPSHEETPAGEA> descriptions;

    explicit Pages(const std::vector<std::string>& names)
    {
        scripts.reserve(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            // Each page is 20 units wider than the one before (150, 170, 190), so the sheet has to
            // cope with pages of different sizes.
            templates.push_back(std::make_unique<testdialogs::TemplateInMemory>(
                PageTemplate(names[i], static_cast<short>(150 + 20 * i), 90)));
            scripts.push_back(PageScript{names[i]});
        }
        // A second loop, run when scripts has its final size: the descriptions keep the addresses
        // of its elements, and growing it afterwards could move them.
        for (size_t i = 0; i < names.size(); ++i) {
            PROPSHEETPAGEA p{};
            p.dwSize = sizeof p;
            // The page comes from a template in memory, so pResource is its address and no
            // resource is looked up.
            p.dwFlags = PSP_DLGINDIRECT;
            p.pResource = templates[i]->As<DLGTEMPLATE>();
            p.pfnDlgProc = PageProcedure;
            p.lParam = reinterpret_cast<LPARAM>(&scripts[i]);
            descriptions.push_back(p);
        }
    }
};

// Null once the sheet has finished its run, which some tests use to tell whether it is still
// going.
HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

// The rectangle is in the tab control's own coordinates, so the point is for a click on that
// control and not on the sheet.
POINT TabCentre(HWND sheet, int index)
{
    HWND tab = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    RECT r{};
    SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// #32770 is the window class of dialogs, shared by any that are open, so the caption picks out the
// sheet.
HWND FindSheet(win::testing::Driver& driver, const char* caption) { return driver.FindTopLevel("#32770", caption); }

TEST(PropertySheet, PagesRefuseToBeLeftAndInvalidAppliesKeepTheSheetOpen)
{
    win::testing::Driver driver;
    Log().clear();
    Pages pages({"Alpha", "Beta", "Gamma"});
    pages.scripts[0].killActive = TRUE;
    pages.scripts[0].apply = PSNRET_INVALID;
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    // PSH_PROPSHEETPAGE says that the pages come as an array of descriptions in ppsp; without it
    // the sheet would expect handles in phpage.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
    header.pszCaption = "Settings";
    header.nPages = 3;
    header.ppsp = pages.descriptions.data();

    HWND sheet = nullptr;
    // Asks at each call, because the sheet has no window yet when this is written down.
    auto tab = [&] { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0)); };
    HWND alpha = nullptr;
    driver.Then([&] {
        sheet = FindSheet(driver, "Settings");
        ASSERT_TRUE(sheet);
        EXPECT_FALSE(GetDlgItem(sheet, ID_APPLY_NOW)) << "no Apply button";
        EXPECT_EQ(Log(), (std::vector<std::string>{"init Alpha", "setactive Alpha"})) << "pages are made when shown";
        Log().clear();
        alpha = CurrentPage(sheet);
        driver.Click(tab(), TabCentre(sheet, 1));
    });
    driver.Then([&] {
        // Alpha refuses to be left: the tab and the page stay.
        EXPECT_EQ(CurrentPage(sheet), alpha);
        EXPECT_EQ(Log(), std::vector<std::string>{"killactive Alpha"});
        EXPECT_EQ(SendMessageA(tab(), TCM_GETCURSEL, 0, 0), 0);
        // Choosing a page by message asks the shown page just as a click does, and reports the
        // refusal by returning FALSE.
        EXPECT_FALSE(SendMessageA(sheet, PSM_SETCURSEL, 2, 0));
        Log().clear();
        pages.scripts[0].killActive = FALSE;
        driver.Click(tab(), TabCentre(sheet, 1));
    });
    driver.Then([&] {
        // The shown page is asked before the next one is made, so a refusal leaves Beta without a
        // window, as the step before showed.
        EXPECT_EQ(Log(), (std::vector<std::string>{"killactive Alpha", "init Beta", "setactive Beta"}));
        EXPECT_TRUE(IsWindowVisible(CurrentPage(sheet)));
        // Alpha is hidden, not destroyed; the same window is expected back further on.
        EXPECT_FALSE(IsWindowVisible(alpha));
        EXPECT_EQ(SendMessageA(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(CurrentPage(sheet)), 0), 1);
        Log().clear();
        // OK is pressed with Beta in front. Beta is asked to let go first, then the pages are
        // applied from the first on, and Alpha's refusal ends that before Beta gets its turn.
        driver.Click(GetDlgItem(sheet, IDOK));
    });
    driver.Then([&] {
        // Alpha's settings are refused, so the sheet stays and shows Alpha.
        EXPECT_EQ(Log(), (std::vector<std::string>{"killactive Beta", "apply Alpha ok", "setactive Alpha"}));
        EXPECT_EQ(CurrentPage(sheet), alpha);
        EXPECT_TRUE(IsWindowVisible(sheet));
        Log().clear();
        pages.scripts[0].apply = PSNRET_NOERROR;
        driver.Click(GetDlgItem(sheet, IDOK));
    });
    // The steps above run inside this call. It returns 1 for a sheet closed with OK.
    EXPECT_EQ(PropertySheetA(&header), 1);
    EXPECT_TRUE(driver.ScriptDone());
    // Gamma was never shown, so it was never asked.
    EXPECT_EQ(Log(), (std::vector<std::string>{"killactive Alpha", "apply Alpha ok", "apply Beta ok"}));
}

TEST(PropertySheet, CancelAsksTheShownPageAndResetsEveryMadeOne)
{
    win::testing::Driver driver;
    Log().clear();
    Pages pages({"One", "Two"});
    pages.scripts[1].queryCancel = TRUE;
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_HASHELP;
    header.pszCaption = "Item";
    header.nPages = 2;
    // The sheet opens on Two, so One has no window until it is chosen.
    header.nStartPage = 1;
    header.ppsp = pages.descriptions.data();
    HWND sheet = nullptr;
    driver.Then([&] {
        sheet = FindSheet(driver, "Item");
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(sheet, IDHELP)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
        // Apply is off until a page reports a change, and goes off again when the change has been
        // applied.
        SendMessageA(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(CurrentPage(sheet)), 0);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
        Log().clear();
        driver.Click(GetDlgItem(sheet, ID_APPLY_NOW));
    });
    driver.Then([&] {
        // One has not been made yet, so it is not asked to apply anything.
        EXPECT_EQ(Log(), (std::vector<std::string>{"killactive Two", "apply Two now"}));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
        // Going to One and back makes its page, which is why it is reset at the end, and leaves
        // Two in front to be asked about the cancel.
        EXPECT_TRUE(SendMessageA(sheet, PSM_SETCURSEL, 0, 0));
        EXPECT_TRUE(SendMessageA(sheet, PSM_SETCURSEL, 1, 0));
        Log().clear();
        driver.Click(GetDlgItem(sheet, IDHELP));
    });
    // Escape cancels the sheet like the Cancel button. Two still refuses at this point.
    driver.Then([&] { driver.PressKey(VK_ESCAPE); });
    driver.Then([&] {
        EXPECT_TRUE(IsWindowVisible(sheet)) << "Two keeps the sheet open";
        pages.scripts[1].queryCancel = FALSE;
        driver.Click(GetDlgItem(sheet, IDCANCEL));
    });
    EXPECT_EQ(PropertySheetA(&header), 0);
    // One query is for Escape and one for the Cancel button, both to the shown page. The resets
    // follow only after the second was allowed, in page order.
    EXPECT_EQ(Log(), (std::vector<std::string>{"help Two", "querycancel Two", "querycancel Two", "reset One", "reset Two"}));
}

TEST(PropertySheet, ApplyPressedWithTheKeyboardLeavesTheFocusOnOk)
{
    win::testing::Driver driver;
    Pages pages({"One"});
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE;
    header.pszCaption = "Item";
    header.nPages = 1;
    header.ppsp = pages.descriptions.data();
    HWND sheet = nullptr;
    driver.Then([&] {
        sheet = FindSheet(driver, "Item");
        ASSERT_TRUE(sheet);
        // The Apply button has to be enabled first, as a disabled control cannot take the focus.
        SendMessageA(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(CurrentPage(sheet)), 0);
        // With TRUE as the last argument the first one is a window handle, the control that gets
        // the focus.
        SendMessageA(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(sheet, ID_APPLY_NOW)), TRUE);
        driver.PressKey(VK_SPACE);
    });
    driver.Then([&] {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
        EXPECT_EQ(GetFocus(), GetDlgItem(sheet, IDOK)) << "the focus went with the disabled Apply";
        // A key goes to the window with the focus, so Escape also checks that the focus was not
        // left on the disabled button.
        driver.PressKey(VK_ESCAPE);
    });
    driver.Then([&] {
        // A way out: if the sheet still has a page, it is still running, and without this click
        // PropertySheetA would not return and the test would hang instead of failing.
        if (SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) {
            ADD_FAILURE() << "Escape did not reach the sheet";
            driver.Click(GetDlgItem(sheet, IDCANCEL));
        }
    });
    EXPECT_EQ(PropertySheetA(&header), 0);
}

// A module outside the sheet's program adds its pages through the sheet's add-page function.
struct Extension {
    testdialogs::TemplateInMemory bytes{PageTemplate("Outside", 160, 80)};
    PageScript script{"Outside"};
    int created = 0;
    int released = 0;
    // Counts the living pages: creating one adds to it and releasing one takes away, through
    // PSP_USEREFPARENT.
    UINT references = 0;

    // The page's lParam already carries the script for PageProcedure, so the callback finds its
    // extension through Current.
    static UINT Callback(HWND, UINT message, PROPSHEETPAGEA*)
    {
        auto* extension = Current();
        if (message == PSPCB_CREATE)
            ++extension->created;
        if (message == PSPCB_RELEASE)
            ++extension->released;
        // For PSPCB_CREATE a nonzero answer lets the page be made; 0 would prevent it.
        return 1;
    }
    // Returns a reference, so the test can set the pointer through it and clear it again.
    static Extension*& Current()
    {
        static Extension* current = nullptr;
        return current;
    }
    // Adds one page; a refused page is destroyed again, as the extension owns it until then.
    HRESULT AddPages(LPFNADDPROPSHEETPAGE add, LPARAM parameter)
    {
        PROPSHEETPAGEA p{};
        p.dwSize = sizeof p;
        // PSP_USETITLE puts "Object" on the tab in place of the template's caption "Outside".
        p.dwFlags = PSP_DLGINDIRECT | PSP_USECALLBACK | PSP_USETITLE | PSP_USEREFPARENT;
        p.pResource = bytes.As<DLGTEMPLATE>();
        p.pszTitle = "Object";
        p.pfnDlgProc = PageProcedure;
        p.lParam = reinterpret_cast<LPARAM>(&script);
        p.pfnCallback = Callback;
        p.pcRefParent = &references;
        HPROPSHEETPAGE page = CreatePropertySheetPageA(&p);
        if (!page)
            return -1;
        // When add accepts the page, the handle belongs to the receiver and must not be destroyed
        // here.
        if (!add(page, parameter)) {
            DestroyPropertySheetPage(page);
            return -1;
        }
        return 0;
    }
};

TEST(PropertySheet, PagesAnOutsideModuleAddsAreReleasedOnce)
{
    win::testing::Driver driver;
    Log().clear();
    Extension extension;
    Extension::Current() = &extension;
    Pages own({"General"});
    std::vector<HPROPSHEETPAGE> handles{CreatePropertySheetPageA(&own.descriptions[0])};
    // It captures nothing, so it can be passed as a plain function pointer; the list reaches it
    // through the parameter instead.
    auto add = [](HPROPSHEETPAGE page, LPARAM parameter) -> BOOL {
        auto* list = reinterpret_cast<std::vector<HPROPSHEETPAGE>*>(parameter);
        if (list->size() >= 3)
            return FALSE;  // the sheet takes no more
        list->push_back(page);
        return TRUE;
    };
    EXPECT_EQ(extension.AddPages(add, reinterpret_cast<LPARAM>(&handles)), 0);
    EXPECT_EQ(extension.AddPages(add, reinterpret_cast<LPARAM>(&handles)), 0);
    EXPECT_EQ(extension.AddPages(add, reinterpret_cast<LPARAM>(&handles)), -1);  // refused and destroyed
    EXPECT_EQ(extension.released, 1);
    // Three pages were created and the refused one released, which leaves two.
    EXPECT_EQ(extension.references, 2u);

    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.pszCaption = "Object";
    // PSH_PROPTITLE adds to the caption, so the sheet is found as "Object Properties".
    // PSH_PROPSHEETPAGE is absent because the pages are passed as handles.
    header.dwFlags = PSH_PROPTITLE;
    header.nPages = static_cast<UINT>(handles.size());
    header.phpage = handles.data();
    driver.Then([&] {
        HWND sheet = FindSheet(driver, "Object Properties");
        ASSERT_TRUE(sheet);
        HWND tab = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
        EXPECT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 3);
        EXPECT_TRUE(SendMessageA(sheet, PSM_SETCURSEL, 1, 0));  // one outside page is shown, one never
        EXPECT_EQ(SendMessageA(sheet, PSM_INDEXTOPAGE, 2, 0), reinterpret_cast<LRESULT>(handles[2]));
        driver.Click(GetDlgItem(sheet, IDOK));
    });
    EXPECT_EQ(PropertySheetA(&header), 1);
    // PSPCB_CREATE comes when a page's window is about to be made, so the outside page that was
    // never shown is not counted.
    EXPECT_EQ(extension.created, 1);
    EXPECT_EQ(extension.released, 3);  // each page once, shown or not, and the refused one
    EXPECT_EQ(extension.references, 0u);
    EXPECT_FALSE(DestroyPropertySheetPage(handles[1])) << "the sheet destroyed its pages";
    // The extension is a local of this test, so the pointer must not outlast it.
    Extension::Current() = nullptr;
}

TEST(PropertySheet, ModelessSheetsEndTheirRunAndTheOwnerDestroysThem)
{
    win::testing::Driver driver;
    Log().clear();
    Pages pages({"Tools", "View"});
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS;
    header.pszCaption = "Palette";
    header.nPages = 2;
    header.ppsp = pages.descriptions.data();
    // A modeless sheet returns its window at once, so the checks run straight on here instead of
    // in queued steps.
    HWND sheet = reinterpret_cast<HWND>(PropertySheetA(&header));
    ASSERT_TRUE(IsWindow(sheet));
    EXPECT_TRUE(IsWindowVisible(sheet));
    // The result is -1 as long as the sheet has not been closed.
    EXPECT_EQ(SendMessageA(sheet, PSM_GETRESULT, 0, 0), -1);
    ShowWindow(sheet, SW_HIDE);
    ShowWindow(sheet, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(CurrentPage(sheet)));
    // Pages come and go while it runs.
    Pages more({"Extra"});
    HPROPSHEETPAGE extra = CreatePropertySheetPageA(&more.descriptions[0]);
    EXPECT_TRUE(SendMessageA(sheet, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(extra)));
    // Given a page handle, the sheet goes by that and not by the index 0 beside it.
    EXPECT_TRUE(SendMessageA(sheet, PSM_SETCURSEL, 0, reinterpret_cast<LPARAM>(extra)));
    // Extra was added last, at index 2, and is the page in front. Removing it brings up its
    // neighbour View, index 1.
    SendMessageA(sheet, PSM_REMOVEPAGE, 2, 0);
    EXPECT_EQ(SendMessageA(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(CurrentPage(sheet)), 0), 1);
    EXPECT_FALSE(SendMessageA(sheet, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(extra))) << "a removed page is gone";
    driver.Click(GetDlgItem(sheet, IDOK));
    EXPECT_TRUE(IsWindow(sheet));
    // OK sets the result to 1 but leaves the window standing. The missing current page is the sign
    // for the owner to destroy it.
    EXPECT_EQ(SendMessageA(sheet, PSM_GETRESULT, 0, 0), 1);
    EXPECT_FALSE(CurrentPage(sheet));
    DestroyWindow(sheet);
    // The pages are applied in order, so View, the last one left, ends the Log.
    EXPECT_EQ(Log().back(), "apply View ok");
}

TEST(PropertySheet, BadHeadersAndHandlesFail)
{
    win::testing::Driver driver;
    EXPECT_EQ(PropertySheetA(nullptr), -1);
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.nPages = 2;  // and no pages given
    EXPECT_EQ(PropertySheetA(&header), -1);
    EXPECT_FALSE(CreatePropertySheetPageA(nullptr));
    // A value that was never handed out as a page has to be refused without being used as an
    // address.
    EXPECT_FALSE(DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(static_cast<intptr_t>(0x1234))));
}

}  // namespace
