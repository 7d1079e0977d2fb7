#include "CtvmlParser.h"

#include <iterator>

#include "CtvmlDocument.h"
#include "CtvmlProject.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"

namespace {

using Reader = CxmlElement* (CtvmlParser::*)(CxmlElement& element, CxmlElement* parent);

struct TagReader {
    std::string_view tag;
    Reader read;  // null while the tag's class is not built: the element stays generic
};

// Every tag of the format in the order in which they are tried.
constexpr TagReader kTagReaders[] = {
    {CtvmlTags::Project, &CtvmlParser::ReadProject},
    {CtvmlTags::Locator, nullptr},
    {CtvmlTags::Position, nullptr},
    {CtvmlTags::Color, nullptr},
    {CtvmlTags::ReferenceSystem, nullptr},
    {CtvmlTags::ReferenceDistance, nullptr},
    {CtvmlTags::ReferenceAxis, nullptr},
    {CtvmlTags::PlaneRelation, nullptr},
    {CtvmlTags::CameraConstraint, nullptr},
    {CtvmlTags::CameraInfo, nullptr},
    {CtvmlTags::Shot, nullptr},
    {CtvmlTags::TimeRange, nullptr},
    {CtvmlTags::ImagePlane, nullptr},
    {CtvmlTags::MaskPlane, nullptr},
    {CtvmlTags::ImageFrame, nullptr},
    {CtvmlTags::Marker, nullptr},
    {CtvmlTags::TrackingPattern, nullptr},
    {CtvmlTags::TrackingArea, nullptr},
    {CtvmlTags::Rectangle, nullptr},
    {CtvmlTags::ContourMask, nullptr},
    {CtvmlTags::URLAddress, nullptr},
    {CtvmlTags::EqualizationFunction, nullptr},
    {CtvmlTags::PairEqualizationFunc, nullptr},
    {CtvmlTags::LookupTable, nullptr},
    {CtvmlTags::CameraFrame, nullptr},
    {CtvmlTags::HotSpot, nullptr},
    {CtvmlTags::RenderArea, nullptr},
    {CtvmlTags::Mosaic, nullptr},
    {CtvmlTags::Stitching, nullptr},
    {CtvmlTags::Horizon, nullptr},
    {CtvmlTags::Panorama, nullptr},
    {CtvmlTags::Ruler, nullptr},
    {CtvmlTags::SceneObject, nullptr},
    {CtvmlTags::Mesh, nullptr},
    {CtvmlTags::Vertex, nullptr},
    {CtvmlTags::Normal, nullptr},
    {CtvmlTags::TextureCoordinate, nullptr},
    {CtvmlTags::Face, nullptr},
    {CtvmlTags::SharpEdge, nullptr},
    {CtvmlTags::MaterialGroup, nullptr},
    {CtvmlTags::Material, nullptr},
    {CtvmlTags::TextureMap, nullptr},
    {CtvmlTags::Transform, nullptr},
    {CtvmlTags::Translation, nullptr},
    {CtvmlTags::Rotation, nullptr},
    {CtvmlTags::RotationPivot, nullptr},
    {CtvmlTags::RotationCompensation, nullptr},
    {CtvmlTags::RotationAxis, nullptr},
    {CtvmlTags::Scaling, nullptr},
    {CtvmlTags::ScalingPivot, nullptr},
    {CtvmlTags::ScalingCompensation, nullptr},
    {CtvmlTags::Preferences, nullptr},
    {CtvmlTags::IntegerValue, nullptr},
    {CtvmlTags::BooleanValue, nullptr},
    {CtvmlTags::RealValue, nullptr},
    {CtvmlTags::StringValue, nullptr},
    {CtvmlTags::ColorValue, nullptr},
    {CtvmlTags::BinaryObject, nullptr},
};
static_assert(std::size(kTagReaders) == 58);

}  // namespace

CtvmlParser::CtvmlParser() = default;

CtvmlParser::~CtvmlParser() = default;

CxmlElement* CtvmlParser::StartElement(CxmlElement* element, CxmlElement* parent)
{
    for (const TagReader& row : kTagReaders) {
        if (element->GetTag() != row.tag)
            continue;
        if (!row.read)
            break;
        return (this->*row.read)(*element, parent);
    }
    return CxmlParser::StartElement(element, parent);
}

CtvmlDocument* CtvmlParser::GetCtvmlDocument() const
{
    return dynamic_cast<CtvmlDocument*>(GetDocument());
}

CxmlElement* CtvmlParser::ReadProject(CxmlElement& element, CxmlElement* parent)
{
    CtvmlDocument* document = GetCtvmlDocument();
    CtvmlProject* project = !parent && document ? document->CreateProject() : AttachElement<CtvmlProject>(parent);
    if (!project)
        return nullptr;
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
