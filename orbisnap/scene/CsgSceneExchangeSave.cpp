// Writing the scene graph into a project document: world spaces, materials with their texture
// images, and the root nodes of the scene.
#include <memory>

#include "CsgCamera.h"
#include "CsgFileTexture.h"
#include "CsgFileTextureExtracted.h"
#include "CsgGroup.h"
#include "CsgMaterial.h"
#include "CsgMesh.h"
#include "CsgRuler.h"
#include "CsgSceneExchange.h"
#include "CsgSceneExchangeTextureNames.h"
#include "CsgTexturableColorMaterial.h"
#include "CsgWorldSpace.h"
#include "core/CtvBoolProperty.h"
#include "core/CtvDatabase.h"
#include "core/CtvDoubleProperty.h"
#include "core/CtvIntProperty.h"
#include "core/CtvLocator.h"
#include "core/CtvShot.h"
#include "core/CtvStringProperty.h"
#include "core/ElementIds.h"
#include "core/Paths.h"
#include "image/CtvColor.h"
#include "image/CtvImageT.h"
#include "image/CtvJPGSaver.h"
#include "image/CtvPICTSaver.h"
#include "image/CtvPNGSaver.h"
#include "image/CtvPNMSaver.h"
#include "image/CtvTGASaver.h"
#include "image/CtvTIFFSaver.h"
#include "project/CtvmlBooleanValue.h"
#include "project/CtvmlCameraFrame.h"
#include "project/CtvmlColor.h"
#include "project/CtvmlIntegerValue.h"
#include "project/CtvmlMaterial.h"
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
#include "win/WinFile.h"

namespace {

// Inverse of the factor used on loading: a rotation of 1.5708 radians is written as 90 degrees.
constexpr double kSceneSaveRadiansToDegrees = 57.29577951308232;
// A default material has no colour of its own; the file gives it mid grey.
constexpr uint8_t kDefaultMaterialGrey = 128;

// Strips the element type from a database id. The file stores only this sequence part, and the
// reader supplies the type again when it translates the index.
int IndexOf(int id)
{
    return id & kElementSequenceMask;
}

// The element and the vector type are separate parameters, so one function fills vertices,
// translations and rotations.
template <class Point, class Vect>
void StorePoint(Point& point, const Vect& value, double factor = 1.0)
{
    point.SetX(value.x * factor);
    point.SetY(value.y * factor);
    point.SetZ(value.z * factor);
}

// The index of the database locator, or 0 when the id names none.
int LocatorIndex(const CtvDatabase& database, int id)
{
    // The type is checked as well as the presence, because a world space may hold an id of another
    // kind of element. LocatorId turns the 0 back into -1 on reading.
    if (id == -1 || GetElementType(id) != kLocatorElement || !database.FindLocator(id))
        return 0;
    return IndexOf(id);
}

// One RSYS; stops where a reference names no database locator, keeping what it wrote.
void SaveWorldSpace(const CtvDatabase& database, const CsgWorldSpace& space, CtvmlProject& root)
{
    // The element joins the document before its references are checked, so a system that breaks
    // off below still appears with its id and name. LoadWorldSpace skips such a system.
    CtvmlReferenceSystem& system = *root.AddReferenceSystem();
    system.SetId(IndexOf(space.GetId()));
    system.SetName(ToTvmlText(space.GetName()));
    // Set anew for each space written, so with several complete world spaces the project names the
    // last one.
    root.SetWrs(static_cast<uint32_t>(system.GetId()));

    const int origin = LocatorIndex(database, space.GetOriginLocatorId());
    if (origin == 0)
        return;
    system.SetOriginLocator(origin);
    // Both axes go through the same steps, first axis first; LoadWorldSpace relies on that order.
    const struct {
        int kind;
        int locator;
    } axes[] = {{space.GetFirstAxisKind(), space.GetFirstAxisLocatorId()},
                {space.GetSecondAxisKind(), space.GetSecondAxisLocatorId()}};
    for (const auto& axis : axes) {
        const int locator = LocatorIndex(database, axis.locator);
        // Leaving at the second axis keeps the first one in the document.
        if (locator == 0)
            return;
        CtvmlReferenceAxis& element = *system.AddReferenceAxis();
        // Kinds 1 and 2 are written as they are and every other value becomes the Z axis, so the
        // element always gets a valid axis.
        element.SetAxis(axis.kind == 1 || axis.kind == 2 ? axis.kind : CtvmlReferenceAxis::kAxisZ);
        element.SetLocator1(locator);
    }
    const int first = LocatorIndex(database, space.GetFirstDistanceLocatorId());
    if (first == 0)
        return;
    // Both ends are resolved before the element is created, so a distance is never written with
    // only one locator.
    const int second = LocatorIndex(database, space.GetSecondDistanceLocatorId());
    if (second == 0)
        return;
    CtvmlReferenceDistance& distance = *system.AddReferenceDistance();
    distance.SetDistance(space.GetReferenceDistance());
    distance.SetLocator1(first);
    distance.SetLocator2(second);
}

// The saver and file extension of a texture format; null for a format that writes no images.
std::unique_ptr<CtvImageSaver> MakeTextureSaver(int format, const char*& extension)
{
    // An unknown format leaves the extension untouched, which is why the caller initialises it.
    switch (format) {
    case 1: extension = ".jpg"; return std::make_unique<CtvJPGSaver>();  // quality 85
    case 2: extension = ".png"; return std::make_unique<CtvPNGSaver>();  // level 6
    case 3: extension = ".pnm"; return std::make_unique<CtvPNMSaver>();
    case 4: extension = ".tga"; return std::make_unique<CtvTGASaver>();
    case 5: extension = ".tif"; return std::make_unique<CtvTIFFSaver>();
    case 6: extension = ".pic"; return std::make_unique<CtvPICTSaver>();
    default: return nullptr;
    }
}

bool IsFolder(const CtvString& path)
{
    const DWORD attributes = GetFileAttributesA(path.ToStdString().c_str());
    // A plain file of that name does not count: the directory bit must be set. The failure value
    // has to be excluded first, since it has all bits set.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Writes the texture's image into the project's texture folder ("title_TX" beside the project),
// named after the material; the file written, or empty when there is no image, no saver for the
// format, no folder or the saver fails.
CtvString WriteTextureImage(const CtvmlSceneExchange::SaveContext& context, CsgFileTexture& texture,
                            const CtvString& materialName, CsgSceneExchangeTextureNames& names)
{
    const char* extension = "";
    std::unique_ptr<CtvImageSaver> saver = MakeTextureSaver(context.textureFormat, extension);
    // Checked before the image is requested, so a format without a saver costs no image access and
    // creates no folder.
    if (!saver)
        return {};
    CsgFileTexture::Image* image = texture.GetImage();
    if (!image)
        return {};
    const CtvString folder = GetDirectory(context.path) + GetFileTitle(context.path) + CtvString("_TX");
    // CreateDirectoryA also fails when the folder already exists, as on a second save. IsFolder
    // tells that case from a real failure.
    if (!CreateDirectoryA(folder.ToStdString().c_str(), nullptr) && !IsFolder(folder))
        return {};
    // The material name passes through the shared name object, which lives for the whole of
    // SaveMaterials, rather than being used directly.
    const CtvString file = folder + CtvString("\\") + names.Take(materialName) + CtvString(extension);
    if (!saver->Save(image, file))
        return {};
    return file;
}

// Writes either a texture map or a colour, never both. False ends the saving of materials; a
// texture image that cannot be written does not.
bool SaveMaterial(const CtvmlSceneExchange::SaveContext& context, CsgTexturableColorMaterial& material,
                  CsgSceneExchangeTextureNames& names)
{
    CtvmlMaterial& element = *context.root.AddMaterial();
    element.SetId(IndexOf(material.GetId()));
    element.SetName(ToTvmlText(material.GetName()));
    // The file stores opacity: a transparency of 0.25 becomes an alpha of 0.75.
    element.SetAlpha(1.0 - material.GetTransparency());

    CtvTexturableColor& colour = material.GetTexturableColor();
    if (CsgTexture* linked = colour.GetTexture()) {
        auto* texture = dynamic_cast<CsgFileTexture*>(linked);
        if (!texture)
            return false;  // only textures with a file can be written
        CtvmlTextureMap& map = *element.AddTextureMap();
        // An empty result leaves the map without an image path, but its shot indices are still
        // written and the material counts as saved.
        const CtvString written = WriteTextureImage(context, *texture, material.GetName(), names);
        if (!written.IsEmpty()) {
            // Stored relative to the project file, so that the project and its texture folder can
            // be moved together.
            map.SetImage(ToTvmlText(MakeRelativePath(written, context.path)));
            // Unless links are kept, the live texture now points at the exported file. This
            // happens only after a successful write, so a failed one leaves the old path in place.
            if (!context.keepTextureLinks) {
                texture->SetPath(written);
                texture->Release();
            }
        }
        // These indices let LoadMaterial rebuild an extracted texture with its source shots. Empty
        // entries are skipped, so the file may list fewer shots than the texture holds.
        if (auto* extracted = dynamic_cast<CsgFileTextureExtracted*>(texture)) {
            const CtvCollection<CtvShot*> shots = extracted->GetShots();
            for (int i = 0; i < shots.GetCount(); ++i)
                if (shots.ElementAt(i))
                    map.AddShotIndex(IndexOf(shots.ElementAt(i)->GetId()));
        }
        return true;
    }
    CtvmlColor& fill = *element.AddColor();
    fill.SetRed(colour.GetRed());
    fill.SetGreen(colour.GetGreen());
    fill.SetBlue(colour.GetBlue());
    return true;
}

// One typed value per saved property of a kind the file knows, in property order.
void SaveProperties(const CtvEntity& node, CtvmlSceneObject& element)
{
    for (int i = 0; i < node.GetPropertyCount(); ++i) {
        const CtvProperty* property = node.GetProperty(i);
        // Properties not marked for saving are left out, and those of a kind outside the four
        // below are dropped without failing the save.
        if (!property || !property->IsSaved())
            continue;
        const std::string name = ToTvmlText(property->GetName());
        if (auto* b = dynamic_cast<const CtvBoolProperty*>(property)) {
            auto value = std::make_unique<CtvmlBooleanValue>();
            value->SetName(name);
            value->SetValue(b->value);
            // The unique_ptr gives up the value only after AddChild has returned; the element
            // holds it from then on.
            element.AddChild(value.get());
            value.release();
        } else if (auto* n = dynamic_cast<const CtvIntProperty*>(property)) {
            auto value = std::make_unique<CtvmlIntegerValue>();
            value->SetName(name);
            value->SetValue(n->value);
            element.AddChild(value.get());
            value.release();
        } else if (auto* d = dynamic_cast<const CtvDoubleProperty*>(property)) {
            auto value = std::make_unique<CtvmlRealValue>();
            value->SetName(name);
            value->SetValue(d->value);
            element.AddChild(value.get());
            value.release();
        } else if (auto* s = dynamic_cast<const CtvStringProperty*>(property)) {
            // Text values are converted as the names are; LoadProperties applies the reverse
            // conversion to both.
            auto value = std::make_unique<CtvmlStringValue>();
            value->SetName(name);
            value->SetValue(ToTvmlText(s->value));
            element.AddChild(value.get());
            value.release();
        }
    }
}

// The ends are the ruler's own (about its origin); the transform places them.
void SaveRuler(const CsgRuler& ruler, CtvmlProject& root)
{
    CtvmlRuler& element = *root.AddRuler();
    element.SetName(ToTvmlText(ruler.GetName()));
    // The transform must go with the ends: Recentre keeps them around the node's origin, so alone
    // they would lose the ruler's place.
    ruler.GetTransformValues().WriteToElement(*element.AddTransform());
    // Start first, then end: LoadRuler tells them apart only by their position in the element.
    StorePoint(*element.AddVertex(), ruler.GetStart());
    StorePoint(*element.AddVertex(), ruler.GetEnd());
}

// Name, field of view, translation and rotation are all that is kept of a camera, and
// LoadSceneCamera reads exactly these.
void SaveCamera(const CsgCamera& camera, CtvmlProject& root)
{
    CtvmlCameraFrame& frame = *root.AddCameraFrame();
    frame.SetName(ToTvmlText(camera.GetName()));
    frame.SetFovX(camera.GetFieldOfView());
    const CsgTransformValues& values = camera.GetTransformValues();
    StorePoint(*frame.AddTranslation(), values.GetTranslation());
    // The camera holds radians and the frame degrees, hence the factor, which the translation
    // above does not need.
    StorePoint(*frame.AddRotation(), values.GetRotation(), kSceneSaveRadiansToDegrees);
}

}  // namespace

bool CsgSceneExchange::SaveWorldSpaces(const SaveContext& context)
{
    for (CtvMapIterator<CtvEntity*> it = context.database.GetEntityIterator(); !it.IsAtEnd(); it.Next()) {
        auto* space = dynamic_cast<CsgWorldSpace*>(it.Get());
        // Incomplete spaces are left out, as LoadWorldSpace would discard them anyway. Unlike
        // materials and nodes, spaces are not tested for the written-to-project bit.
        if (space && space->IsComplete())
            SaveWorldSpace(context.database, *space, context.root);
    }
    return true;
}

bool CsgSceneExchange::SaveMaterials(const SaveContext& context, int& defaultMaterial)
{
    // Stays 0 when no default material is marked for writing. The caller passes the result on to
    // SaveSceneNodes, so this method has to run first.
    defaultMaterial = 0;
    // One name object for all materials, so that the names of their image files are handed out
    // from a single place.
    CsgSceneExchangeTextureNames names;
    for (CtvMapIterator<CtvEntity*> it = context.database.GetEntityIterator(); !it.IsAtEnd(); it.Next()) {
        CtvEntity* entity = it.Get();
        if (!entity->TestBit(CtvEntity::kWrittenToProject))
            continue;
        if (auto* material = dynamic_cast<CsgTexturableColorMaterial*>(entity)) {
            // The first material that cannot be written ends the save; the elements added so far
            // stay in the document.
            if (!SaveMaterial(context, *material, names))
                return false;
        } else if (dynamic_cast<CsgDefaultMaterial*>(entity)) {
            CtvmlMaterial& element = *context.root.AddMaterial();
            element.SetId(IndexOf(entity->GetId()));
            element.SetName(ToTvmlText(entity->GetName()));
            CtvmlColor& grey = *element.AddColor();
            grey.SetRed(kDefaultMaterialGrey);
            grey.SetGreen(kDefaultMaterialGrey);
            grey.SetBlue(kDefaultMaterialGrey);
            // The meshes receive this index through SaveSceneNodes. If several default materials
            // are marked, the last one visited is used.
            defaultMaterial = element.GetId();
        }
    }
    return true;
}

bool CsgSceneExchange::SaveSceneNodes(const SaveContext& context, int defaultMaterial)
{
    for (CtvMapIterator<CtvEntity*> it = context.database.GetEntityIterator(); !it.IsAtEnd(); it.Next()) {
        auto* node = dynamic_cast<CsgTransformed*>(it.Get());
        // Only roots start here. Children are reached through SaveSceneObject, and without the
        // parent test they would be written a second time.
        if (!node || !node->TestBit(CtvEntity::kWrittenToProject) || !node->HasNoParent())
            continue;
        // A ruler is itself a mesh node, so it is tested before the group branch, which would
        // write it as a scene object with a mesh instead of two ends.
        if (auto* ruler = dynamic_cast<CsgRuler*>(node)) {
            SaveRuler(*ruler, context.root);
        } else if (auto* camera = dynamic_cast<CsgCamera*>(node)) {
            // A locked camera is skipped without an error and does not fall through to the group
            // branch.
            if (!camera->IsLocked())
                SaveCamera(*camera, context.root);
        } else if (auto* group = dynamic_cast<CsgGroup*>(node)) {
            if (!SaveSceneObject(context, *group, *context.root.AddSceneObject(), defaultMaterial))
                return false;
        }
    }
    return true;
}

// Mirrors LoadSceneObject: name, properties, transform and mesh first, then the children in order,
// each in its own nested element.
bool CsgSceneExchange::SaveSceneObject(const SaveContext& context, CsgGroup& group, CtvmlSceneObject& element,
                                       int defaultMaterial)
{
    element.SetName(ToTvmlText(group.GetName()));
    SaveProperties(group, element);
    group.GetTransformValues().WriteToElement(*element.AddTransform());
    auto* mesh = dynamic_cast<CsgMesh*>(&group);
    // The mesh element is created only if the bit is set. A mesh without it still writes its name,
    // properties, transform and children, and is read back as a plain group.
    if (mesh && mesh->TestBit(CtvEntity::kWrittenToProject) &&
        !mesh->WriteToElement(element.AddMesh(), defaultMaterial, context.flags & CsgMesh::kWriteNormalsOption,
                              context.flags & CsgMesh::kWriteMaterialGroupsOption))
        return false;
    // Children that are not groups are left out. The written-to-project bit is not asked of a
    // child itself, only of its mesh in the recursive call.
    for (int i = 0; i < group.GetChildCount(); ++i)
        if (auto* child = dynamic_cast<CsgGroup*>(group.GetChild(i)))
            if (!SaveSceneObject(context, *child, *element.AddSceneObject(), defaultMaterial))
                return false;
    return true;
}
