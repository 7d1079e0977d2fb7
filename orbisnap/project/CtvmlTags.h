// The tags of the project file format, one per element class (the class name without its Ctvml
// prefix), in the order in which the parser tries them.
#pragma once

#include <string_view>

namespace CtvmlTags {

// The root, which the readers of SHOT, RULER and SOBJ accept as parent. These views refer to
// string literals, so they stay valid for the whole run.
inline constexpr std::string_view Project = "TVML";
inline constexpr std::string_view Locator = "L";
inline constexpr std::string_view Position = "P";
inline constexpr std::string_view Color = "C";
inline constexpr std::string_view ReferenceSystem = "RSYS";
inline constexpr std::string_view ReferenceDistance = "RDST";
inline constexpr std::string_view ReferenceAxis = "RAXIS";
inline constexpr std::string_view PlaneRelation = "PREL";
inline constexpr std::string_view CameraConstraint = "CCSTR";
// A shot names its camera info by id in "ci", not by nesting.
inline constexpr std::string_view CameraInfo = "CINF";
inline constexpr std::string_view Shot = "SHOT";
inline constexpr std::string_view TimeRange = "TRNG";
inline constexpr std::string_view ImagePlane = "IPLN";
inline constexpr std::string_view MaskPlane = "MPLN";
inline constexpr std::string_view ImageFrame = "IFRM";
inline constexpr std::string_view Marker = "M";
inline constexpr std::string_view TrackingPattern = "TKP";
inline constexpr std::string_view TrackingArea = "TKA";
inline constexpr std::string_view Rectangle = "RECT";
inline constexpr std::string_view ContourMask = "CTR";
inline constexpr std::string_view URLAddress = "URL";
inline constexpr std::string_view EqualizationFunction = "EQLZ";
inline constexpr std::string_view PairEqualizationFunc = "EQPR";
inline constexpr std::string_view LookupTable = "LUT";
// Occurs in two places: under a shot as one of its frames, and under the root as a scene camera.
inline constexpr std::string_view CameraFrame = "CFRM";
inline constexpr std::string_view HotSpot = "HS";
inline constexpr std::string_view RenderArea = "RDA";
// Parent of the STITCH elements.
inline constexpr std::string_view Mosaic = "MOSAIC";
inline constexpr std::string_view Stitching = "STITCH";
inline constexpr std::string_view Horizon = "HZ";
inline constexpr std::string_view Panorama = "PAN";
inline constexpr std::string_view Ruler = "RULER";
// May nest: its reader accepts the root or another SOBJ as parent.
inline constexpr std::string_view SceneObject = "SOBJ";
// Parent of SE and TC elements.
inline constexpr std::string_view Mesh = "MESH";
inline constexpr std::string_view Vertex = "V";
inline constexpr std::string_view Normal = "N";
inline constexpr std::string_view TextureCoordinate = "TC";
inline constexpr std::string_view Face = "F";
// Refers to the vertices of its mesh by number, counting from 1.
inline constexpr std::string_view SharpEdge = "SE";
inline constexpr std::string_view MaterialGroup = "MG";
inline constexpr std::string_view Material = "MTL";
inline constexpr std::string_view TextureMap = "MAP";
// Places a ruler or a scene object; each uses its first one as its transform.
inline constexpr std::string_view Transform = "XF";
inline constexpr std::string_view Translation = "T";
// "R" also begins "RP", "RPC" and "RA", as "S" begins "SP" and "SPC", so only a comparison of the
// whole tag tells them apart.
inline constexpr std::string_view Rotation = "R";
inline constexpr std::string_view RotationPivot = "RP";
inline constexpr std::string_view RotationCompensation = "RPC";
inline constexpr std::string_view RotationAxis = "RA";
// Its components default to 1, whereas those of the rotation tags, SP and SPC default to 0.
inline constexpr std::string_view Scaling = "S";
inline constexpr std::string_view ScalingPivot = "SP";
inline constexpr std::string_view ScalingCompensation = "SPC";
// The parent under which the VSTR reader attaches its values.
inline constexpr std::string_view Preferences = "PREFS";
inline constexpr std::string_view IntegerValue = "VINT";
inline constexpr std::string_view BooleanValue = "VBOOL";
inline constexpr std::string_view RealValue = "VREAL";
// Its class always writes the text, even when empty.
inline constexpr std::string_view StringValue = "VSTR";
inline constexpr std::string_view ColorValue = "VCLR";
inline constexpr std::string_view BinaryObject = "VBLOB";

}  // namespace CtvmlTags
