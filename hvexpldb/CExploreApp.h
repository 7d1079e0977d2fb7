// The catalogue's application object. It holds the settings the host hands over when it opens the
// catalogue; the database manager reads the run-time flags and the two personal folders and sets
// the help file.
#pragma once

#include <cstdint>
#include <string>

#include "mfc/CWinApp.h"

// Run-time flags the database manager tests.
constexpr uint32_t kRuntimeHoldProgMask = 0x20;  // the furniture module's program mask is 0 while databases open

class CExploreApp : public CWinApp {
public:
    CExploreApp();

    uint32_t RuntimeFlags() const { return m_runtimeFlags; }
    void SetRuntimeFlags(uint32_t flags) { m_runtimeFlags = flags; }

    // The application's help file (m_pszHelpFilePath); a null or empty path keeps the current one.
    void SetHelpFilePath(const char* path);

    // Folders of the "Mes objets" and "Mes textures" trees; empty when the host gave none.
    const std::string& MyObjectsFolder() const { return m_myObjectsFolder; }
    const std::string& MyTexturesFolder() const { return m_myTexturesFolder; }
    void SetMyFolders(const char* objects, const char* textures);

private:
    uint32_t m_runtimeFlags = 0;
    std::string m_myObjectsFolder;
    std::string m_myTexturesFolder;
};

// The one application object of the library.
CExploreApp& ExploreApp();
