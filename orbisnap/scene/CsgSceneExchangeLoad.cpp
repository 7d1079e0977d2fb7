// Building the scene graph from a project document: the world space, scene cameras, materials
// with their textures, the trees of scene objects and the rulers, and the clean-up of the default
// materials that older files carry.
#include <memory>
#include <vector>

#include "CsgCamera.h"
#include "CsgFileTexture.h"
#include "CsgFileTextureExtracted.h"
#include "CsgGroup.h"
#include "CsgMesh.h"
#include "CsgRuler.h"
#include "CsgSceneExchange.h"
#include "CsgTexturableColorMaterial.h"
#include "CsgWorldSpace.h"
#include "CtvTextureCheckFileHandler.h"
#include "core/CtvBoolProperty.h"
#include "core/CtvDatabase.h"
#include "core/CtvDoubleProperty.h"
#include "core/CtvIntProperty.h"
#include "core/CtvShot.h"
#include "core/CtvStringProperty.h"
#include "core/ElementIds.h"
#include "mesh/CtvFace.h"
#include "project/CtvmlBooleanValue.h"
#include "project/CtvmlCameraFrame.h"
#include "project/CtvmlColor.h"
#include "project/CtvmlIdTranslation.h"
#include "project/CtvmlIntegerValue.h"
#include "project/CtvmlMaterial.h"
#include "project/CtvmlMesh.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlRealValue.h"
#include "project/CtvmlReferenceAxis.h"
#include "project/CtvmlReferenceDistance.h"
#include "project/CtvmlReferenceSystem.h"
#include "project/CtvmlRotation.h"
#include "project/CtvmlRuler.h"
#include "project/CtvmlSceneObject.h"
#include "project/CtvmlStringValue.h"
#include "project/CtvmlText.h"
#include "project/CtvmlTextureMap.h"
#include "project/CtvmlTransform.h"
#include "project/CtvmlTranslation.h"
#include "project/CtvmlVertex.h"

namespace {

// The document stores rotations in degrees while the node's transform values hold radians, so 180
// in the file becomes 3.14159 here.
constexpr double kSceneLoadDegreesToRadians = 0.017453292519943295;

// Serves vertices, translations and rotations alike. The factor scales all three coordinates, and
// its default of 1 leaves lengths as the document gives them.
template <class Point>
CtvVect3<double> LoadPoint(const Point& point, double factor = 1.0)
{
    return CtvVect3<double>(point.GetX() * factor, point.GetY() * factor, point.GetZ() * factor);
}

// The database id of a locator the document names; -1 (none) for the index 0.
int LocatorId(const CtvmlSceneExchange::LoadContext& context, int index)
{
    // Translate answers 0 for an index it cannot place, whereas a world space marks a missing
    // locator with -1, the value LocatorIndex tests for when saving.
    const int id = context.translation.Translate(static_cast<unsigned>(index), kLocatorElement);
    return id == 0 ? -1 : id;
}

// Adds the entity under the translated index, or under a fresh id when it has none; the database
// owns it afterwards. False, with the entity still the caller's, when the database refuses it.
bool AddEntity(CtvDatabase& database, CtvEntity* entity, int id)
{
    // The two calls report failure differently: AddEntityWithId by false, AddEntity by the id -1.
    // Both are brought to one bool here.
    return id != 0 ? database.AddEntityWithId(entity, id, false) : database.AddEntity(entity, false) != -1;
}

// A property for every typed value among the element's children, in child order; the node owns
// them.
void LoadProperties(const CtvmlSceneObject& element, CtvEntity& node)
{
    // The children also include elements that are not typed values. Those match none of the casts,
    // leave the pointer null and are passed over.
    for (int i = 0; i < element.GetChildCount(); ++i) {
        const CxmlElement* child = element.GetChild(i);
        std::unique_ptr<CtvProperty> property;
        if (auto* b = dynamic_cast<const CtvmlBooleanValue*>(child)) {
            auto typed = std::make_unique<CtvBoolProperty>(FromTvmlText(b->GetName()));
            typed->value = b->GetValue();
            property = std::move(typed);
        } else if (auto* n = dynamic_cast<const CtvmlIntegerValue*>(child)) {
            auto typed = std::make_unique<CtvIntProperty>(FromTvmlText(n->GetName()));
            typed->value = n->GetValue();
            property = std::move(typed);
        } else if (auto* d = dynamic_cast<const CtvmlRealValue*>(child)) {
            auto typed = std::make_unique<CtvDoubleProperty>(FromTvmlText(d->GetName()));
            typed->value = d->GetValue();
            property = std::move(typed);
        } else if (auto* s = dynamic_cast<const CtvmlStringValue*>(child)) {
            auto typed = std::make_unique<CtvStringProperty>(FromTvmlText(s->GetName()));
            typed->value = FromTvmlText(s->GetValue());
            property = std::move(typed);
        }
        if (property) {
            // The unique_ptr lets go only after AddProperty has returned, so the property has an
            // owner up to that point.
            node.AddProperty(property.get(), true);
            property.release();
        }
    }
}

// The shots an extracted texture was made from; false when the document names a shot that the
// database does not hold.
bool FindSourceShots(const CtvmlSceneExchange::LoadContext& context, const CtvmlTextureMap& map,
                     CtvCollection<CtvShot*>& shots)
{
    // Shots are appended in the document's order. On failure the collection keeps those already
    // found, so a caller must not use it after false.
    for (int i = 0; i < map.GetShotIndexCount(); ++i) {
        const int id = context.translation.Translate(static_cast<unsigned>(map.GetShotIndex(i)), kShotElement);
        // An index without translation gives id 0, which skips the lookup and counts as a missing
        // shot.
        CtvShot* shot = id != 0 ? context.database.FindShot(id) : nullptr;
        if (!shot)
            return false;
        shots.Append(shot);
    }
    return true;
}

}  // namespace

void CsgSceneExchange::LoadWorldSpace(LoadContext& context, const CtvmlReferenceSystem& system)
{
    // A system that SaveWorldSpace broke off early lacks an axis or the distance. It is passed
    // over here without stopping the load, before anything is built.
    const CtvmlReferenceDistance* distance = system.GetReferenceDistance();
    if (system.GetReferenceAxisCount() < 2 || !distance)
        return;
    auto space = std::make_unique<CsgWorldSpace>();
    space->SetOriginLocatorId(LocatorId(context, system.GetOriginLocator()));
    const CtvmlReferenceAxis& first = *system.GetReferenceAxis(0);
    const CtvmlReferenceAxis& second = *system.GetReferenceAxis(1);
    // A number outside 1 to 3 leaves the kind that the new world space started with; the axis
    // locator is taken either way.
    if (first.GetAxis() >= 1 && first.GetAxis() <= 3)
        space->SetFirstAxisKind(first.GetAxis());
    space->SetFirstAxisLocatorId(LocatorId(context, first.GetLocator1()));
    if (second.GetAxis() >= 1 && second.GetAxis() <= 3)
        space->SetSecondAxisKind(second.GetAxis());
    space->SetSecondAxisLocatorId(LocatorId(context, second.GetLocator1()));
    space->SetReferenceDistance(distance->GetDistance());
    space->SetFirstDistanceLocatorId(LocatorId(context, distance->GetLocator1()));
    space->SetSecondDistanceLocatorId(LocatorId(context, distance->GetLocator2()));
    // Asked only after every locator and the distance are set, because the answer depends on them.
    // An incomplete space is destroyed by its unique_ptr and never reaches the database.
    if (!space->IsComplete())
        return;
    space->SetName(FromTvmlText(system.GetName()));
    // Ownership passes only when the database accepts the space; a refused one is deleted on
    // return.
    if (context.database.AddEntity(space.get(), false) != -1)
        space.release();
}

void CsgSceneExchange::LoadSceneCamera(LoadContext& context, const CtvmlCameraFrame& frame)
{
    auto camera = std::make_unique<CsgCamera>();
    camera->SetFieldOfViewAndReset(frame.GetFovX());
    // Translation and rotation are optional and independent: without one of them the camera keeps
    // the value it was created with.
    if (frame.GetTranslation())
        camera->GetTransformValues().SetTranslation(LoadPoint(*frame.GetTranslation()));
    // Undoes the conversion in SaveCamera: 90 degrees in the frame become 1.5708 radians.
    if (frame.GetRotation())
        camera->GetTransformValues().SetRotation(LoadPoint(*frame.GetRotation(), kSceneLoadDegreesToRadians));
    camera->SetName(frame.GetName().empty() ? CtvString("Camera") : FromTvmlText(frame.GetName()));
    if (context.database.AddEntity(camera.get(), false) != -1)
        camera.release();
}

// Returns false only when a source shot is missing. A missing image or a refused material still
// gives true, so that the remaining materials can be read.
bool CsgSceneExchange::LoadMaterial(LoadContext& context, const CtvmlMaterial& element)
{
    auto material = std::make_unique<CsgTexturableColorMaterial>();
    material->SetName(FromTvmlText(element.GetName()));
    // The file holds opacity, the material its complement: an alpha of 0.75 gives a transparency
    // of 0.25.
    material->SetTransparency(1.0 - element.GetAlpha());
    // Packs the channels as 0xRRGGBB: red 255, green 128 and blue 0 give 0xFF8000. Without a
    // colour element, as SaveMaterial leaves it for textured materials, the material keeps its
    // initial colour.
    if (const CtvmlColor* colour = element.GetColor())
        material->SetColor(colour->GetRed() << 16 | colour->GetGreen() << 8 | colour->GetBlue());

    // Kept apart from the material because the two enter the database at different times: the
    // material below, the texture later in AddTextures.
    std::unique_ptr<CsgFileTexture> texture;
    if (const CtvmlTextureMap* map = element.GetTextureMap()) {
        // The link to source shots is restored only if all three conditions hold. Otherwise even a
        // map that names shots becomes a plain file texture showing the same image.
        if (map->GetShotIndexCount() > 0 && context.flags == -1 && context.root.GetShotCount() > 0) {
            CtvCollection<CtvShot*> shots;
            if (!FindSourceShots(context, *map, shots))
                return false;
            auto extracted = std::make_unique<CsgFileTextureExtracted>();
            extracted->SetShots(shots);
            texture = std::move(extracted);
        } else {
            texture = std::make_unique<CsgFileTexture>();
        }
        // A texture whose file cannot be found stays without image; the project still opens.
        CtvTextureCheckFileHandler check(texture.get());
        context.ResolveFile(check, FromTvmlText(map->GetImage()));
        // The material receives a plain pointer; the texture is still owned by the local
        // unique_ptr until the material has been accepted.
        material->SetTexture(texture.get());
    }

    // The material asks for the id its document number translates to, and AddEntity falls back to
    // a fresh id when the translation is 0.
    const int id = context.translation.Translate(static_cast<unsigned>(element.GetId()), kEntityElement);
    if (!AddEntity(context.database, material.get(), id)) {
        // Refused (its id is taken): dropped with its texture, and the load goes on.
        material.reset();
        return true;
    }
    material.release();
    // Only now does the texture leave its unique_ptr. The list holds raw pointers, and AddTextures
    // must be called to hand them to the database or delete them.
    if (texture)
        context.textures.push_back(texture.release());
    return true;
}

// Runs after the LoadMaterial calls that fill the list; a texture queued later would wait for
// another call.
void CsgSceneExchange::AddTextures(LoadContext& context)
{
    for (CtvEntity* texture : context.textures)
        if (context.database.AddEntity(texture, false) == -1)
            delete texture;  // takes itself out of its material's colour
    // Every pointer in the list now belongs to the database or has been deleted, so none may stay
    // behind. A second call then finds nothing to do.
    context.textures.clear();
}

bool CsgSceneExchange::LoadSceneObjects(LoadContext& context)
{
    // Gives null both for no parent and for a parent that is not a group; the loaded objects then
    // become roots.
    auto* parent = dynamic_cast<CsgGroup*>(context.parent);
    // The first failure ends the load, but objects already added stay in the database. Rulers
    // follow the objects and are never attached to the parent.
    for (int i = 0; i < context.root.GetSceneObjectCount(); ++i)
        if (!LoadSceneObject(context, *context.root.GetSceneObject(i), parent))
            return false;
    for (int i = 0; i < context.root.GetRulerCount(); ++i)
        if (!LoadRuler(context, *context.root.GetRuler(i)))
            return false;
    return true;
}

bool CsgSceneExchange::LoadRuler(LoadContext& context, const CtvmlRuler& element)
{
    // Start and end are the first two vertices; further ones are ignored.
    if (element.GetVertexCount() < 2)
        return false;
    auto ruler = std::make_unique<CsgRuler>();
    if (!element.GetName().empty())
        ruler->SetName(FromTvmlText(element.GetName()));
    // Has to precede SetPoints, which re-centres the ruler by changing this translation. Read
    // afterwards, the stored transform would overwrite the new origin and displace both ends.
    if (const CtvmlTransform* transform = element.GetTransform())
        ruler->GetTransformValues().ReadFromElement(*transform);
    // Both ends at once, in the frame the transform gives: each end set alone would re-centre the
    // ruler and move the other end's frame before it is set.
    const CtvVect3<double> start = LoadPoint(*element.GetVertex(0));
    const CtvVect3<double> end = LoadPoint(*element.GetVertex(1));
    // With no transform, ends (0, 0, 0) and (4, 0, 0) give a node at (2, 0, 0) whose own ends are
    // (-2, 0, 0) and (2, 0, 0).
    ruler->SetPoints(start.x, start.y, start.z, end.x, end.y, end.z);
    // A ruler the database refuses is deleted, yet the result is still true, so the load goes on
    // without it.
    if (context.database.AddEntity(ruler.get(), false) != -1)
        ruler.release();
    return true;
}

bool CsgSceneExchange::LoadSceneObject(LoadContext& context, const CtvmlSceneObject& element, CsgGroup* parent)
{
    std::unique_ptr<CsgGroup> node;
    if (const CtvmlMesh* mesh = element.GetMesh()) {
        // The callback only reads the element; its signature predates const documents.
        const int base = context.translation.GetCounter(kEntityElement);
        node.reset(context.database.CallCallback(const_cast<CtvmlMesh*>(mesh), base));
    } else {
        node = std::make_unique<CsgGroup>();
    }
    // Only the mesh callback can leave this null. The failure travels up through the recursion and
    // ends LoadSceneObjects.
    if (!node)
        return false;
    node->SetName(FromTvmlText(element.GetName()));
    if (parent)
        node->SetParent(parent);
    if (context.database.AddEntity(node.get(), false) == -1)
        return false;  // the node leaves its parent as it goes
    // From here the database owns the node, so a child that fails below leaves this node and its
    // finished children in the scene.
    CsgGroup& added = *node.release();
    LoadProperties(element, added);
    if (const CtvmlTransform* transform = element.GetTransform())
        added.GetTransformValues().ReadFromElement(*transform);
    // Depth first: each node is in the database before its children are built and attached to it.
    for (int i = 0; i < element.GetSceneObjectCount(); ++i)
        if (!LoadSceneObject(context, *element.GetSceneObject(i), &added))
            return false;
    return true;
}

void CsgSceneExchange::RemoveDefaultMaterials(LoadContext& context)
{
    CtvDatabase& database = context.database;
    // Ids and meshes are gathered first and the removal comes afterwards, so that the entity map
    // does not change while it is being iterated.
    std::vector<int> removed;
    std::vector<CsgMesh*> meshes;
    for (CtvMapIterator<CtvEntity*> it = database.GetEntityIterator(); !it.IsAtEnd(); it.Next()) {
        CtvEntity* entity = it.Get();
        if (auto* mesh = dynamic_cast<CsgMesh*>(entity))
            meshes.push_back(mesh);
        else if (dynamic_cast<CsgTexturableColorMaterial*>(entity)) {
            CtvString name = entity->GetName();
            // Matches the words anywhere in the name and in any case: "Old Default Material 2" is
            // taken too. The search covers the whole database.
            if (name.MakeLower().Find(CtvString("default material"), 0) >= 0)
                removed.push_back(entity->GetId());
        }
    }
    for (int id : removed) {
        // Faces refer to a material by the sequence part of its id, without the element type.
        const int index = id & kElementSequenceMask;
        for (CsgMesh* mesh : meshes) {
            CtvCollection<CtvFace*> faces;
            if (mesh->CollectFacesWithMaterial(index, faces) == 0)
                continue;
            // The faces drop the material before it is deleted below, so that none keeps the index
            // of a material that is gone.
            for (int i = 0; i < faces.GetCount(); ++i)
                faces.ElementAt(i)->RemoveMaterialId(index);
            // Called once per mesh after all its faces are changed; meshes that did not use the
            // material are skipped above.
            mesh->GeometryChanged();
        }
        // RemoveEntity takes the material out of the database and hands it back, which leaves the
        // deletion to this line.
        delete database.RemoveEntity(id, false);
    }
}
