// The property-sheet handlers: each object is at once the shell extension that the file manager
// initialises with the selected file and the page it adds to the file's Properties sheet. One
// dialog procedure serves every page; it finds the object through the page window's property
// "CShellPropSheetPage".
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "com/ComObject.h"
#include "shell/ShellExtensions.h"
#include "win/WinPropertySheet.h"

class CShellPropSheetPage : public com::ComObject<IShellExtInit, IShellPropSheetExt> {
public:
    // Takes the dropped-file list of `data`; one file only (E_FAIL for none or several).
    HRESULT Initialize(PCIDLIST_ABSOLUTE folder, IDataObject* data, HKEY progIdKey) override;
    // Adds the page; the page holds a reference on this object until the sheet lets it go.
    HRESULT AddPages(LPFNADDPROPSHEETPAGE addPage, LPARAM lParam) override;
    HRESULT ReplacePage(UINT, LPFNADDPROPSHEETPAGE, LPARAM) override { return E_NOTIMPL; }

    const std::vector<std::string>& Files() const { return m_files; }
    // The first file's path as a person reads it: the file system's path where it maps to one.
    std::string ShownPath() const;
    HWND PageWindow() const { return m_window; }

protected:
    CShellPropSheetPage(UINT dialog, UINT icon, const char* title);

    // The page's messages: true when handled; `result` becomes the dialog's message result. The
    // set-up, Apply and the commands of the page's own controls go to the three below; "Ouvrir"
    // and "À propos..." are every page's.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Runs under the wait cursor when the page's dialog is made, for a page with a file.
    virtual void SetUp() = 0;
    virtual void Apply() = 0;
    // A button of the page was clicked; false when it is none of the page's.
    virtual bool Command(int id) = 0;

    // Asks the sheet to enable Apply (PSM_CHANGED) or tells it that nothing differs any more.
    void TellSheet(bool changed) const;
    // Opens the first file with its program, through the desktop's opener; when the opener finds
    // no program for it (or the file is gone), a message box over the page says so.
    void OpenFile();
    void ShowAbout() const;
    // Adds the lines to list box `id` and makes it scroll as wide as the widest of them.
    void FillList(int id, const std::vector<std::string>& lines) const;

private:
    // True once the opener started last has ended or been given time enough to start its
    // program; a failure is told then.
    bool OpenerDone();
    // A message box over the page: the text `id` and the file, titled with the file's name.
    void TellNotOpened(UINT id) const;

    static INT_PTR DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static UINT PageCallback(HWND window, UINT message, PROPSHEETPAGEA* page);

    std::vector<std::string> m_files;
    std::string m_title;
    PROPSHEETPAGEA m_page{};
    UINT m_pageReferences = 0;  // counted by the sheet while it holds page handles
    HWND m_window = nullptr;
    // The exit status of the opener started last, set by the thread that waits for it; kept only
    // until it is known.
    std::shared_ptr<std::atomic<int>> m_opener;
    uint64_t m_openerStarted = 0;
};

// Shows the wait cursor for its life.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_previous;
};
