/*
 * Keeps a time and a duration and moves them to and from the project file. One reader serves three
 * kinds of parent, choosing among the adders of a project, a camera constraint and a shot.
 */
#include "CtvmlTimeRange.h"

#include <string>

#include "CtvmlCameraConstraint.h"
#include "CtvmlParser.h"
#include "CtvmlProject.h"
#include "CtvmlShot.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

CtvmlTimeRange::CtvmlTimeRange() : CxmlElement(std::string(CtvmlTags::TimeRange))
{
}

CtvmlTimeRange::~CtvmlTimeRange() = default;

bool CtvmlTimeRange::IsDefault() const
{
    return false;
}

void CtvmlTimeRange::WriteAttributes(CxmlFormatter& formatter) const
{
    formatter.WriteIntAttribute(kAttributeTime, m_time);
    // A range read without "d" keeps the 1 from its field initializer, so leaving out a 1 here
    // loses nothing. Time 5 with duration 1 writes "t" alone; duration 0 or 3 writes both.
    // Changing the default would change the meaning of files that have no "d".
    if (m_duration != kDefaultDuration)
        formatter.WriteIntAttribute(kAttributeDuration, m_duration);
}

CxmlElement* CtvmlParser::ReadTimeRange(CxmlElement& element, CxmlElement* parent)
{
    CtvmlTimeRange* range =
        AttachElement<CtvmlTimeRange>(parent, CtvmlParentAdder{CtvmlTags::Project, &CtvmlProject::AddTimeRange},
                                      CtvmlParentAdder{CtvmlTags::CameraConstraint, &CtvmlCameraConstraint::AddTimeRange},
                                      CtvmlParentAdder{CtvmlTags::Shot, &CtvmlShot::AddTimeRange});
    if (!range)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == CtvmlTimeRange::kAttributeTime)
            range->SetTime(ToInt(value));
        else if (name == CtvmlTimeRange::kAttributeDuration)
            range->SetDuration(ToInt(value));
        else
            range->AddAttributeCopy(attribute);
    }
    return range;
}
