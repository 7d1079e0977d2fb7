#include "CtvmlProject.h"

#include "CtvmlTags.h"
#include "CxmlFormatter.h"

CtvmlProject::CtvmlProject() : CxmlElement(std::string(CtvmlTags::Project))
{
}

CtvmlProject::~CtvmlProject() = default;

bool CtvmlProject::IsDefault() const
{
    return false;
}

void CtvmlProject::WriteAttributes(CxmlFormatter& formatter) const
{
    formatter.WriteAttribute(kAttributeVersion, m_version);
    formatter.WriteAttribute(kAttributeApp, m_app);
    if (!m_path.empty())
        formatter.WriteAttribute(kAttributePath, m_path);
    if (m_wrs != 0)
        formatter.WriteUIntAttribute(kAttributeWrs, m_wrs);
}
