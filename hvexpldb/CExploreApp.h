// The catalogue's application object: the settings the host hands over when it makes the
// explorer window (folders, profile and help files, run-time flags, callbacks, colours), the host
// window the explorer lives in, and the frame once it exists. The database manager reads the
// run-time flags and the two personal folders and sets the help file.
#pragma once

#include <cstdint>
#include <string>

#include "hvexpldb/HvExplDB.h"
#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"

class CMainFrame;

// Run-time flags (InitCatalog, SetRuntimeFlags).
constexpr uint32_t kRuntime3DStudio = 0x01;  // .3ds files are listed as objects
constexpr uint32_t kRuntimeEditMaterials = 0x02;
constexpr uint32_t kRuntimeAnimations = 0x04;  // animation files, root, menu item and button
constexpr uint32_t kRuntimeComponentsItem = 0x08;  // "Éléments chargés..." in the menu
constexpr uint32_t kRuntimeSettingsPages = 0x10;
constexpr uint32_t kRuntimeHoldProgMask = 0x20;  // the furniture module's program mask is 0 while databases open
constexpr uint32_t kRuntimeViewerFiles = 0x40;  // 3D viewer files, each with the host's consent
constexpr uint32_t kRuntimeEmbedded = 0x80;  // a plain child window without menu and tool bar
constexpr uint32_t kRuntimeMaskedPictures = 0x100;  // image lists with masks

// The folders and files of InitCatalog; a null text is "not given".
struct CatalogFolders {
    const char* objects = nullptr;
    const char* myObjects = nullptr;
    const char* textures = nullptr;
    const char* myTextures = nullptr;
    const char* materials = nullptr;
    const char* ini = nullptr;
    const char* help = nullptr;
    const char* animations = nullptr;
};

class CExploreApp : public CWinApp {
public:
    CExploreApp();
    ~CExploreApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // The host folder of a program's Windows path: drive and folder, without a trailing backslash
    // ("C:\Halvo.exe" gives "C:"); empty for a bare file name.
    static std::string HostFolderOf(const std::string& programPath);
    // Resets the host folder and the help and profile names from a program's path.
    void SetProgramPath(const std::string& programPath);
    const std::string& HostFolder() const { return m_hostFolder; }
    const std::string& IniPath() const { return m_iniPath; }

    // Stores InitCatalog's folders: objects and textures as given or empty, the materials folder
    // or its default, the profile and help files when given, the others when given.
    void StoreFolders(const CatalogFolders& folders);
    const std::string& ObjectsFolder() const { return m_objectsFolder; }
    const std::string& TexturesFolder() const { return m_texturesFolder; }
    const std::string& MaterialsFolder() const { return m_materialsFolder; }
    const std::string& AnimationsFolder() const { return m_animationsFolder; }

    uint32_t RuntimeFlags() const { return m_runtimeFlags; }
    void SetRuntimeFlags(uint32_t flags) { m_runtimeFlags = flags; }
    bool HasRuntimeFlag(uint32_t flag) const { return (m_runtimeFlags & flag) != 0; }

    // The application's help file (m_pszHelpFilePath); a null or empty path keeps the current one.
    void SetHelpFilePath(const char* path);
    // The profile (INI) file of the profile functions; a null or empty path keeps the current one.
    void SetProfileName(const char* path);

    // Folders of the "Mes objets" and "Mes textures" trees; empty when the host gave none.
    const std::string& MyObjectsFolder() const { return m_myObjectsFolder; }
    const std::string& MyTexturesFolder() const { return m_myTexturesFolder; }
    void SetMyFolders(const char* objects, const char* textures);

    // ";"-separated further folders of the "Fichier système" roots: 1 objects, 2 textures, 3 materials.
    void SetAlternativePaths(const char* objects, const char* textures, const char* materials);
    const std::string& AlternativePaths(int which) const;

    const CatalogHostCallbacks* HostCallbacks() const { return m_hostCallbacks; }
    void SetHostCallbacks(const CatalogHostCallbacks* callbacks) { m_hostCallbacks = callbacks; }
    HWND HostWindow() const { return m_hostWindow; }
    void SetHostWindow(HWND window);
    COLORREF Background() const { return m_background; }
    void SetBackground(COLORREF colour) { m_background = colour; }
    int ContextHelpMode() const { return m_contextHelp; }
    void SetContextHelpMode(int on) { m_contextHelp = on; }

    // The explorer's frame: recorded while it is made, forgotten when its window is gone.
    CMainFrame* Frame() const { return m_frame; }
    void SetFrame(CMainFrame* frame) { m_frame = frame; }
    // The frame while its window exists, else null: exports that act on the window test it.
    CMainFrame* LiveFrame() const;
    // The explorer's frame is the window whose tool bar and menus the idle updates set (checked
    // category, filter and details buttons). It is not the application's recorded main window,
    // whose end would end the host's message loop.
    CWnd* GetMainWnd() override;

    // The host window's wrapper, parent of the explorer.
    CWnd m_hostWrapper;

protected:
    afx_msg void OnAppExit();
    DECLARE_MESSAGE_MAP()

private:
    std::string m_hostFolder;
    std::string m_iniPath;
    std::string m_objectsFolder, m_texturesFolder, m_materialsFolder, m_animationsFolder;
    std::string m_myObjectsFolder, m_myTexturesFolder;
    std::string m_alternativePaths[3];
    uint32_t m_runtimeFlags = 0;
    const CatalogHostCallbacks* m_hostCallbacks = nullptr;
    HWND m_hostWindow = nullptr;
    COLORREF m_background = 0xFFFFFF;
    int m_contextHelp = 0;
    CMainFrame* m_frame = nullptr;
    bool m_comStarted = false;
};

// The one application object of the library.
CExploreApp& ExploreApp();
// The host's callback table when the host gave one, else null.
inline const CatalogHostCallbacks* HostSlots() { return ExploreApp().HostCallbacks(); }
