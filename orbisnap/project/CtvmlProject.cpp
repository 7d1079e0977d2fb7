/*
 * Holds the root element's attributes and typed lists, and reads the root from a parsed element.
 * Reading first obtains a project, from the document or by attaching one, then fills it through
 * the setters. Writing leaves out the values that equal the member defaults of path and reference
 * system, so reading them back gives the same state.
 */
#include "CtvmlProject.h"

#include "CtvmlCameraFrame.h"
#include "CtvmlCameraInfo.h"
#include "CtvmlDocument.h"
#include "CtvmlParser.h"
#include "CtvmlShot.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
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

CtvmlCameraInfo* CtvmlProject::AddCameraInfo()
{
    return m_cameraInfos.AddNew(*this);
}

CtvmlShot* CtvmlProject::AddShot()
{
    return m_shots.AddNew(*this);
}

CtvmlCameraFrame* CtvmlProject::AddCameraFrame()
{
    return m_cameraFrames.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadProject(CxmlElement& element, CxmlElement* parent)
{
    CtvmlDocument* document = GetCtvmlDocument();
    // The document makes the project only when there is no parent and a document is at hand.
    // Otherwise it is attached like other elements, without naming an adder.
    CtvmlProject* project = !parent && document ? document->CreateProject() : AttachElement<CtvmlProject>(parent);
    if (!project)
        return nullptr;
    // An attribute that is absent leaves the member's default, so an element without "v" reads as
    // version 1.2.1.
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        if (name == CtvmlProject::kAttributeVersion)
            project->SetVersion(attribute.GetValue());
        else if (name == CtvmlProject::kAttributeApp)
            project->SetApp(attribute.GetValue());
        else if (name == CtvmlProject::kAttributePath)
            project->SetPath(attribute.GetValue());
        else if (name == CtvmlProject::kAttributeWrs)
            project->SetWrs(static_cast<uint32_t>(ToInt(attribute.GetValue())));
        else
            project->AddAttributeCopy(attribute);
    }
    return project;
}
