// Reads documents of the project file format: each known tag becomes an element of its class,
// attached to its parent through the parent's typed list where the parent expects it.
//
// Tags whose class is not built stay generic elements and are written back as read.
#pragma once

#include <memory>
#include <string_view>

#include "CxmlDocument.h"
#include "CxmlElement.h"
#include "CxmlParser.h"

class CtvmlDocument;

// A kind of parent that lists children of class Child: its tag and its adder.
template <class Child, class Parent>
struct CtvmlParentAdder {
    std::string_view parentTag;
    Child* (Parent::*add)();
};
// Deduced from the adder, as "CtvmlParentAdder{tag, &Parent::AddChild}" is written; compilers that
// do not yet deduce an aggregate's arguments by themselves need the guide.
template <class Child, class Parent>
CtvmlParentAdder(std::string_view, Child* (Parent::*)()) -> CtvmlParentAdder<Child, Parent>;

class CtvmlParser : public CxmlParser {
public:
    CtvmlParser();
    ~CtvmlParser() override;

    // Hands the element to the reader of its tag; unknown tags go to the base.
    CxmlElement* StartElement(CxmlElement* element, CxmlElement* parent) override;

    // Readers, one per element class: each builds the typed element from the generic one (its
    // tag and attributes), attaches it and returns it, or returns null to drop it. Each is defined
    // in the source file of its class.
    CxmlElement* ReadProject(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadLocator(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadPosition(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadColor(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadReferenceSystem(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadReferenceDistance(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadReferenceAxis(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadPlaneRelation(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadCameraConstraint(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadCameraInfo(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadShot(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadTimeRange(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadImagePlane(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadMaskPlane(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadImageFrame(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadMarker(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadTrackingPattern(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadTrackingArea(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadRectangle(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadContourMask(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadURLAddress(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadEqualizationFunction(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadPairEqualizationFunc(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadLookupTable(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadCameraFrame(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadHotSpot(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadRenderArea(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadMosaic(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadStitching(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadHorizon(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadPanorama(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadRuler(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadSceneObject(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadMesh(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadVertex(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadNormal(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadTextureCoordinate(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadFace(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadSharpEdge(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadMaterialGroup(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadMaterial(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadTextureMap(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadTransform(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadTranslation(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadRotation(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadRotationPivot(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadRotationCompensation(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadRotationAxis(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadScaling(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadScalingPivot(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadScalingCompensation(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadPreferences(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadIntegerValue(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadBooleanValue(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadRealValue(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadStringValue(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadColorValue(CxmlElement& element, CxmlElement* parent);
    CxmlElement* ReadBinaryObject(CxmlElement& element, CxmlElement* parent);

protected:
    // The document being read when it is a project document, else null.
    CtvmlDocument* GetCtvmlDocument() const;

    // Creates an element of class Child for a start tag and attaches it: through the adder of the
    // first parent kind whose tag is the parent's, or else as a plain child of the parent (which
    // no typed list shows); at the top, as the root, or null when the document has one.
    template <class Child, class... Parents>
    Child* AttachElement(CxmlElement* parent, CtvmlParentAdder<Child, Parents>... adders);
};

template <class Child, class... Parents>
Child* CtvmlParser::AttachElement(CxmlElement* parent, CtvmlParentAdder<Child, Parents>... adders)
{
    if (!parent) {
        CxmlDocument* document = GetDocument();
        if (!document || document->GetRoot())
            return nullptr;
        auto root = std::make_unique<Child>();
        document->SetRoot(root.get());
        return root.release();
    }
    Child* child = nullptr;
    bool matched = false;
    [[maybe_unused]] auto tryAdder = [&]<class Parent>(CtvmlParentAdder<Child, Parent> adder) {
        if (matched || parent->GetTag() != adder.parentTag)
            return;
        matched = true;
        if (auto* typedParent = dynamic_cast<Parent*>(parent))
            child = (typedParent->*adder.add)();
    };
    (tryAdder(adders), ...);
    if (!child) {
        auto plain = std::make_unique<Child>();
        parent->AddChild(plain.get());
        child = plain.release();
    }
    return child;
}
