/*
 * Gives a document its single root, either taken over or created here.
 */
#include "CxmlDocument.h"

#include <utility>

#include "CxmlElement.h"

CxmlDocument::CxmlDocument() = default;

CxmlDocument::CxmlDocument(std::string dtdName) : m_dtdName(std::move(dtdName))
{
}

CxmlDocument::~CxmlDocument() = default;

bool CxmlDocument::SetRoot(CxmlElement* root)
{
    // Refusing a second root keeps pointers into the existing tree valid.
    if (m_root || !root)
        return false;
    m_root.reset(root);
    return true;
}

CxmlElement* CxmlDocument::CreateRoot(const std::string& tag)
{
    if (m_root)
        return nullptr;
    m_root = std::make_unique<CxmlElement>(tag);
    return m_root.get();
}
