// A host for the catalogue library in tests and in the hvexpldb-host tool: loads the library by
// name, binds its exports, hands it the recording callbacks (hvexpldb_host/HostCallbacks.h), and
// calls it in the order its host program does: the database manager, the explorer window inside
// the host's own window, the message loop through the library's filter and idle exports, drags
// both ways, and the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hvexpldb/HvExplDB.h"
#include "hvexpldb_host/HostCallbacks.h"
#include "hvexpldb_host/HvExplDBExports.h"

namespace hvexpldb_host {

// The folders and files InitCatalog takes, in Windows form; an empty text is passed as null.
struct CatalogFolders {
    std::string objects, myObjects, textures, myTextures, materials, ini, help, animations;
};

// What a drop of a host thing into the explorer answered.
struct DropResult {
    int32_t ok = 0;          // DropOk
    int32_t dropped = 0;     // DropIt (0 when DropOk refused)
    std::string folder;      // the folder DropIt named
    int32_t toDatabase = 0;
};

class HvExplDBHost {
public:
    HvExplDBHost();
    ~HvExplDBHost();  // ends the catalogue and unloads the library
    HvExplDBHost(const HvExplDBHost&) = delete;
    HvExplDBHost& operator=(const HvExplDBHost&) = delete;

    // Loads "HvExplDB" from the folder it is built in, or the library file `posixPath` (another
    // library with the same exports), and binds the exports of `groups`. False with Error() when
    // it does not load or lacks an export, which is named.
    bool Load(const std::string& posixPath = "", unsigned groups = kAllExports);
    const std::string& Error() const { return m_error; }
    const HvExplDBExports& Exports() const { return m_exports; }

    // The host's own top-level window, `width` x `height` client pixels, shown, with the menu
    // "Catalogue" through which a person reaches the catalogue's dialogs (HostMenu).
    HWND CreateHostWindow(int width, int height);
    HWND HostWindow() const { return m_window; }

    // The calls below need a loaded library; without one they answer 0, null or false.

    // InitializeDBManager with a configuration of these texts; the record stays alive with the host.
    int32_t InitializeDBManager(const std::string& languageCode, const std::string& catalogueKey,
                                const std::string& helpFile);
    const DBManagerConfig& Config() const { return m_config; }
    // InitCatalog (or, with `olderForm`, ObjektUndTexturfensterInitialisieren) inside the host
    // window with the recording callbacks and host record; the explorer's window or null.
    HWND InitCatalog(const CatalogFolders& folders, uint32_t runtimeFlags, int32_t layout, COLORREF background,
                     bool olderForm = false);
    HWND Explorer() const { return m_explorer; }
    CatalogHostCallbacks& Callbacks() { return m_callbacks; }
    CatalogHostRecord& HostRecord() { return m_hostRecord; }
    // FensterAnzeigen, then the loop until the window has shown or hidden itself.
    int32_t Show(bool show);

    // Runs the host's loop until no message waits: every message goes to FilterDllMsg first and
    // is dispatched when the library did not take it; then ProcessDllIdle once. False once the
    // loop was asked to quit.
    bool Pump();
    // Runs the loop, waiting for messages, until the host window is closed.
    void Run();

    // A person's drag of the explorer list's row `row` onto a point of the host window's client:
    // a press on the row, moves there, the release there. False without a list or for a row the
    // list lacks.
    bool DragListItem(int32_t row, POINT hostPoint);
    // The host's drop of one of its things at a screen point: DropStart, DropOk, DropIt when it
    // was accepted, and DropEnd. `write` is called with DropIt's folder (Windows form) when the
    // drop goes into a folder, and must write the thing there before DropEnd.
    DropResult DropAt(POINT screen, bool (*write)(const std::string& folder, void* context), void* context);

    // The host window's client, with the explorer in it, as a PNG file.
    bool SavePicture(const std::string& posixPath) const;

    // UninitializeDBManager (once the explorer window is gone) and unloading; answers
    // UninitializeDBManager's result, or 0 when nothing was loaded.
    int32_t End();

    // The menu's command `command`, as a person's choice of it does.
    void RunMenuCommand(UINT command);
    // The host's help: the help file it gave the database manager, at its contents.
    void ShowHelp() const;
    // Whether the catalogue's filter is on, as the host sees it: what the explorer's filter button
    // showed the last time it could be used (the person may switch it there; in a category the
    // filter does not serve it is greyed), else what the host's own calls left. "Utiliser filtre"
    // carries a check mark while it is on.
    bool FilterOn();
    void UpdateMenu(HMENU popup);

private:
    HMODULE m_library = nullptr;
    HvExplDBExports m_exports;
    std::string m_error;
    HWND m_window = nullptr;
    HWND m_explorer = nullptr;
    bool m_managerUp = false;
    bool m_quit = false;
    bool m_filterOn = false;  // after the host's own filter calls and the explorer's button
    void NoteFilterButton();
    std::string m_languageCode, m_catalogueKey, m_helpFile;
    DBManagerConfig m_config{};
    CatalogHostCallbacks m_callbacks{};
    CatalogHostRecord m_hostRecord{};
};

// An item of the host window's menu "Catalogue": its command and text; choosing it calls the
// export that opens that dialog of the catalogue (or switches the filter), and the call is
// recorded as a call of the slot "menu" with the item's text and the export's result.
struct HostMenuItem {
    UINT command;
    const char* text;
};
const std::vector<HostMenuItem>& HostMenu();

// The folder the catalogue library is built in.
std::string HvExplDBBuildFolder();

// The texts of the rows of a list control, one a row (its first column).
std::vector<std::string> ListTexts(HWND list);

}  // namespace hvexpldb_host
