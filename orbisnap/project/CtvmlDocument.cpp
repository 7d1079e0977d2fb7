/*
 * Gives a document without a root a default project and remembers it as m_project.
 */
#include "CtvmlDocument.h"

#include <memory>

#include "CtvmlProject.h"

CtvmlDocument::CtvmlDocument() = default;

CtvmlDocument::~CtvmlDocument() = default;

CtvmlProject* CtvmlDocument::CreateProject()
{
    if (GetRoot())
        return nullptr;
    auto project = std::make_unique<CtvmlProject>();
    SetRoot(project.get());
    // Released after SetRoot returns, so that an exception there still frees the project.
    m_project = project.release();
    return m_project;
}
