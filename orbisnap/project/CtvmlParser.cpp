#include "CtvmlParser.h"

#include <iterator>

#include "CtvmlDocument.h"
#include "CtvmlTags.h"

namespace {

using Reader = CxmlElement* (CtvmlParser::*)(CxmlElement& element, CxmlElement* parent);

struct TagReader {
    std::string_view tag;
    Reader read;  // null while the tag's class is not built: the element stays generic
};

// Every tag of the format in the order in which they are tried.
constexpr TagReader kTagReaders[] = {
    {CtvmlTags::Project, &CtvmlParser::ReadProject},
    {CtvmlTags::Locator, &CtvmlParser::ReadLocator},
    {CtvmlTags::Position, &CtvmlParser::ReadPosition},
    {CtvmlTags::Color, &CtvmlParser::ReadColor},
    {CtvmlTags::ReferenceSystem, &CtvmlParser::ReadReferenceSystem},
    {CtvmlTags::ReferenceDistance, &CtvmlParser::ReadReferenceDistance},
    {CtvmlTags::ReferenceAxis, &CtvmlParser::ReadReferenceAxis},
    {CtvmlTags::PlaneRelation, &CtvmlParser::ReadPlaneRelation},
    {CtvmlTags::CameraConstraint, &CtvmlParser::ReadCameraConstraint},
    {CtvmlTags::CameraInfo, &CtvmlParser::ReadCameraInfo},
    {CtvmlTags::Shot, &CtvmlParser::ReadShot},
    {CtvmlTags::TimeRange, &CtvmlParser::ReadTimeRange},
    {CtvmlTags::ImagePlane, &CtvmlParser::ReadImagePlane},
    {CtvmlTags::MaskPlane, &CtvmlParser::ReadMaskPlane},
    {CtvmlTags::ImageFrame, &CtvmlParser::ReadImageFrame},
    {CtvmlTags::Marker, &CtvmlParser::ReadMarker},
    {CtvmlTags::TrackingPattern, &CtvmlParser::ReadTrackingPattern},
    {CtvmlTags::TrackingArea, &CtvmlParser::ReadTrackingArea},
    {CtvmlTags::Rectangle, &CtvmlParser::ReadRectangle},
    {CtvmlTags::ContourMask, &CtvmlParser::ReadContourMask},
    {CtvmlTags::URLAddress, &CtvmlParser::ReadURLAddress},
    {CtvmlTags::EqualizationFunction, &CtvmlParser::ReadEqualizationFunction},
    {CtvmlTags::PairEqualizationFunc, &CtvmlParser::ReadPairEqualizationFunc},
    {CtvmlTags::LookupTable, &CtvmlParser::ReadLookupTable},
    {CtvmlTags::CameraFrame, &CtvmlParser::ReadCameraFrame},
    {CtvmlTags::HotSpot, &CtvmlParser::ReadHotSpot},
    {CtvmlTags::RenderArea, &CtvmlParser::ReadRenderArea},
    {CtvmlTags::Mosaic, &CtvmlParser::ReadMosaic},
    {CtvmlTags::Stitching, &CtvmlParser::ReadStitching},
    {CtvmlTags::Horizon, &CtvmlParser::ReadHorizon},
    {CtvmlTags::Panorama, &CtvmlParser::ReadPanorama},
    {CtvmlTags::Ruler, &CtvmlParser::ReadRuler},
    {CtvmlTags::SceneObject, &CtvmlParser::ReadSceneObject},
    {CtvmlTags::Mesh, &CtvmlParser::ReadMesh},
    {CtvmlTags::Vertex, &CtvmlParser::ReadVertex},
    {CtvmlTags::Normal, &CtvmlParser::ReadNormal},
    {CtvmlTags::TextureCoordinate, &CtvmlParser::ReadTextureCoordinate},
    {CtvmlTags::Face, &CtvmlParser::ReadFace},
    {CtvmlTags::SharpEdge, &CtvmlParser::ReadSharpEdge},
    {CtvmlTags::MaterialGroup, &CtvmlParser::ReadMaterialGroup},
    {CtvmlTags::Material, &CtvmlParser::ReadMaterial},
    {CtvmlTags::TextureMap, &CtvmlParser::ReadTextureMap},
    {CtvmlTags::Transform, &CtvmlParser::ReadTransform},
    {CtvmlTags::Translation, &CtvmlParser::ReadTranslation},
    {CtvmlTags::Rotation, &CtvmlParser::ReadRotation},
    {CtvmlTags::RotationPivot, &CtvmlParser::ReadRotationPivot},
    {CtvmlTags::RotationCompensation, &CtvmlParser::ReadRotationCompensation},
    {CtvmlTags::RotationAxis, &CtvmlParser::ReadRotationAxis},
    {CtvmlTags::Scaling, &CtvmlParser::ReadScaling},
    {CtvmlTags::ScalingPivot, &CtvmlParser::ReadScalingPivot},
    {CtvmlTags::ScalingCompensation, &CtvmlParser::ReadScalingCompensation},
    {CtvmlTags::Preferences, &CtvmlParser::ReadPreferences},
    {CtvmlTags::IntegerValue, &CtvmlParser::ReadIntegerValue},
    {CtvmlTags::BooleanValue, &CtvmlParser::ReadBooleanValue},
    {CtvmlTags::RealValue, &CtvmlParser::ReadRealValue},
    {CtvmlTags::StringValue, &CtvmlParser::ReadStringValue},
    {CtvmlTags::ColorValue, &CtvmlParser::ReadColorValue},
    {CtvmlTags::BinaryObject, &CtvmlParser::ReadBinaryObject},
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
