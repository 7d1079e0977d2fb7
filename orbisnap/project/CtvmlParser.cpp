/*
 * Chooses, by tag, how an element of a project document is built. StartElement looks the tag up in
 * a fixed table and calls the reader member function found there, which builds the typed element,
 * attaches it to the parent and returns it. A tag without a reader, or one not in the table, takes
 * the base parser's route and stays generic. The parser keeps no state of its own here; readers
 * reach the document through the base class.
 */
#include "CtvmlParser.h"

#include <iterator>

#include "CtvmlDocument.h"
#include "CtvmlTags.h"

namespace {

using Reader = CxmlElement* (CtvmlParser::*)(CxmlElement& element, CxmlElement* parent);

// The reader is a pointer to a member function, so a row is bound to no parser and the table can
// be a compile-time constant. A new reader must have exactly the signature of Reader to be listed.
struct TagReader {
    std::string_view tag;
    Reader read;  // null while the tag's class is not built: the element stays generic
};

// Every tag of the format in the order in which they are tried.
constexpr TagReader kTagReaders[] = {
    {CtvmlTags::Project, &CtvmlParser::ReadProject},
    {CtvmlTags::Locator, nullptr},
    {CtvmlTags::Position, &CtvmlParser::ReadPosition},
    {CtvmlTags::Color, &CtvmlParser::ReadColor},
    {CtvmlTags::ReferenceSystem, nullptr},
    {CtvmlTags::ReferenceDistance, nullptr},
    {CtvmlTags::ReferenceAxis, nullptr},
    {CtvmlTags::PlaneRelation, nullptr},
    {CtvmlTags::CameraConstraint, nullptr},
    {CtvmlTags::CameraInfo, &CtvmlParser::ReadCameraInfo},
    {CtvmlTags::Shot, &CtvmlParser::ReadShot},
    {CtvmlTags::TimeRange, nullptr},
    {CtvmlTags::ImagePlane, &CtvmlParser::ReadImagePlane},
    {CtvmlTags::MaskPlane, &CtvmlParser::ReadMaskPlane},
    {CtvmlTags::ImageFrame, &CtvmlParser::ReadImageFrame},
    {CtvmlTags::Marker, &CtvmlParser::ReadMarker},
    {CtvmlTags::TrackingPattern, &CtvmlParser::ReadTrackingPattern},
    {CtvmlTags::TrackingArea, &CtvmlParser::ReadTrackingArea},
    {CtvmlTags::Rectangle, &CtvmlParser::ReadRectangle},
    {CtvmlTags::ContourMask, &CtvmlParser::ReadContourMask},
    {CtvmlTags::URLAddress, nullptr},
    {CtvmlTags::EqualizationFunction, &CtvmlParser::ReadEqualizationFunction},
    {CtvmlTags::PairEqualizationFunc, &CtvmlParser::ReadPairEqualizationFunc},
    {CtvmlTags::LookupTable, &CtvmlParser::ReadLookupTable},
    {CtvmlTags::CameraFrame, &CtvmlParser::ReadCameraFrame},
    {CtvmlTags::HotSpot, nullptr},
    {CtvmlTags::RenderArea, nullptr},
    {CtvmlTags::Mosaic, nullptr},
    {CtvmlTags::Stitching, nullptr},
    {CtvmlTags::Horizon, nullptr},
    {CtvmlTags::Panorama, nullptr},
    {CtvmlTags::Ruler, nullptr},
    {CtvmlTags::SceneObject, nullptr},
    {CtvmlTags::Mesh, nullptr},
    {CtvmlTags::Vertex, &CtvmlParser::ReadVertex},
    {CtvmlTags::Normal, nullptr},
    {CtvmlTags::TextureCoordinate, nullptr},
    {CtvmlTags::Face, nullptr},
    {CtvmlTags::SharpEdge, nullptr},
    {CtvmlTags::MaterialGroup, nullptr},
    {CtvmlTags::Material, nullptr},
    {CtvmlTags::TextureMap, nullptr},
    {CtvmlTags::Transform, &CtvmlParser::ReadTransform},
    {CtvmlTags::Translation, &CtvmlParser::ReadTranslation},
    {CtvmlTags::Rotation, &CtvmlParser::ReadRotation},
    {CtvmlTags::RotationPivot, &CtvmlParser::ReadRotationPivot},
    {CtvmlTags::RotationCompensation, &CtvmlParser::ReadRotationCompensation},
    {CtvmlTags::RotationAxis, &CtvmlParser::ReadRotationAxis},
    {CtvmlTags::Scaling, &CtvmlParser::ReadScaling},
    {CtvmlTags::ScalingPivot, &CtvmlParser::ReadScalingPivot},
    {CtvmlTags::ScalingCompensation, &CtvmlParser::ReadScalingCompensation},
    {CtvmlTags::Preferences, nullptr},
    {CtvmlTags::IntegerValue, nullptr},
    {CtvmlTags::BooleanValue, nullptr},
    {CtvmlTags::RealValue, nullptr},
    {CtvmlTags::StringValue, nullptr},
    {CtvmlTags::ColorValue, nullptr},
    {CtvmlTags::BinaryObject, nullptr},
};
// Stops the build when a row is added or removed without changing this count. It does not notice a
// repeated tag, whose second row would never be reached.
static_assert(std::size(kTagReaders) == 58);

}  // namespace

CtvmlParser::CtvmlParser() = default;

CtvmlParser::~CtvmlParser() = default;

// The search is linear and the first row with exactly the same tag decides; case matters.
CxmlElement* CtvmlParser::StartElement(CxmlElement* element, CxmlElement* parent)
{
    for (const TagReader& row : kTagReaders) {
        if (element->GetTag() != row.tag)
            continue;
        // Leaves the loop, not the function, so a known tag without a reader reaches the base call
        // below just as an unknown tag does.
        if (!row.read)
            break;
        // The reader's result is final: null means the element is dropped, and the base is not
        // tried afterwards, which would bring it back as a generic element.
        return (this->*row.read)(*element, parent);
    }
    return CxmlParser::StartElement(element, parent);
}

CtvmlDocument* CtvmlParser::GetCtvmlDocument() const
{
    // The cast gives null both when there is no document and when the document is of another
    // class, so callers have one test to make.
    return dynamic_cast<CtvmlDocument*>(GetDocument());
}
