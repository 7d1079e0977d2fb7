#include "hvexpldb/CExploreApp.h"

#include <cstdlib>
#include <cstring>

namespace {
CExploreApp theApp;
}  // namespace

CExploreApp::CExploreApp() = default;

void CExploreApp::SetHelpFilePath(const char* path)
{
    if (!path || !*path)
        return;
    // The class library owns its strings with malloc and free.
    std::free(const_cast<char*>(m_pszHelpFilePath));
    m_pszHelpFilePath = strdup(path);
}

void CExploreApp::SetMyFolders(const char* objects, const char* textures)
{
    m_myObjectsFolder = objects ? objects : "";
    m_myTexturesFolder = textures ? textures : "";
}

CExploreApp& ExploreApp() { return theApp; }
