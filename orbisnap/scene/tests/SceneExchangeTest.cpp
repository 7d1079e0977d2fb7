// The scene graph in a project file: a whole project saved and read back through the database,
// texture images beside it, and the default materials and extracted textures that files carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/CtvBoolProperty.h"
#include "core/CtvDatabase.h"
#include "core/CtvDoubleProperty.h"
#include "core/CtvIntProperty.h"
#include "core/CtvLocator.h"
#include "core/CtvShot.h"
#include "core/CtvStringProperty.h"
#include "core/CtvSubscriber.h"
#include "core/ElementIds.h"
#include "image/CtvColor.h"
#include "image/CtvImageT.h"
#include "image/tests/ImageTestSupport.h"
#include "kernel/CtvCreateShotHandler.h"
#include "kernel/CtvShotLoadedHandler.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvUV.h"
#include "mesh/CtvVertex.h"
#include "numeric/CtvCameraParameters.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlFace.h"
#include "project/CtvmlMaterialGroup.h"
#include "project/CtvmlMesh.h"
#include "project/CtvmlParser.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlReferenceAxis.h"
#include "project/CtvmlReferenceSystem.h"
#include "project/CtvmlSceneExchange.h"
#include "project/CtvmlTextureCoordinate.h"
#include "project/CtvmlVertex.h"
#include "scene/CsgCamera.h"
#include "scene/CsgFileTexture.h"
#include "scene/CsgFileTextureExtracted.h"
#include "scene/CsgGroup.h"
#include "scene/CsgMaterial.h"
#include "scene/CsgMesh.h"
#include "scene/CsgRuler.h"
#include "scene/CsgSceneExchangeTextureNames.h"
#include "scene/CsgSceneServices.h"
#include "scene/CsgTexturableColorMaterial.h"
#include "scene/CsgTexture.h"
#include "scene/CsgWorldSpace.h"
#include "scene/CtvFileNotFoundNotifier.h"
#include "win/TemporaryFolder.h"

// Named rather than anonymous: the test sources are compiled in batches.
namespace scene_exchange_test {

// Shots as the document kernel makes them, and every shot image taken as found: the files of
// these tests are projects without photographs.
class AnyShot : public CtvCreateShotHandler {
public:
    // The contour is made here so that a shot read from a file and one built by hand start alike:
    // LoadTVML can reach this through the database's first host pointer, and the extracted-texture
    // test calls it directly before handing the shot to AddShot.
    CtvShot* CreateShot() override
    {
        auto* shot = new CtvShot;
        shot->CreateMaskContour();
        return shot;
    }
};

class AnyImage : public CtvShotLoadedHandler {
public:
    // The result does not depend on the arguments, so a project may name images that do not exist
    // on disk. The extracted-texture test relies on this: its left.jpg, right.jpg and up.jpg are
    // never written.
    bool ShotLoaded(CtvShot*, const CtvString&, const CtvString&, const CtvString&) override { return true; }
};

// Answers every file-not-found question with one path.
class Replacer : public CtvSubscriber {
public:
    // Subscribing happens on construction, so a Replacer has to exist before LoadTVML runs if it
    // is to hear that load's questions.
    explicit Replacer(const CtvString& answer) : m_answer(answer) { Subscribe(CtvFileNotFoundNotifier::kFamily, 0); }
    void Notify(const CtvNotifier& notifier) override
    {
        // The cast is unchecked. It holds because the constructor subscribes to one family only,
        // and every notifier of that family must be a CtvFileNotFoundNotifier.
        const auto& question = static_cast<const CtvFileNotFoundNotifier&>(notifier);
        // The path is recorded before the answer goes in, so asked holds what the loader was
        // looking for, in the order of the questions.
        asked.push_back(question.GetPath().ToStdString());
        // The notifier arrives const, yet the answer travels back inside it: SetPath and SetFound
        // are callable on a const object, and there is no other return channel to the loader.
        question.SetPath(m_answer);
        question.SetFound(true);
    }
    std::vector<std::string> asked;

private:
    CtvString m_answer;
};

// Reads in binary mode so that two saves can be compared byte for byte. A file that cannot be
// opened gives an empty string rather than an error, which is why callers compare with or search
// for real content.
std::string ReadWholeFile(const std::string& posixPath)
{
    std::ifstream in(posixPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The format must hold exactly one conversion for a double. Output longer than 63 characters is
// cut by snprintf, which is far beyond what "%.9f" needs for the coordinates used here.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Nine decimals hide the last digits of rounding, but the sign of zero still shows: -0.0 prints as
// -0.000000000, and one expected string in the default-material test depends on that.
std::string Vect(const CtvVect3<double>& v)
{
    return "(" + Format("%.9f", v.x) + " " + Format("%.9f", v.y) + " " + Format("%.9f", v.z) + ")";
}

// Prints all eight vectors of a transform with a label each, so a changed pivot or compensation
// shows up even when translation, rotation and scale agree. Rotations are printed as stored, in
// radians: 45 degrees appears as 0.785398163.
std::string Transform(const CsgTransformValues& values)
{
    return " T" + Vect(values.GetTranslation()) + " R" + Vect(values.GetRotation()) + " S" + Vect(values.GetScale()) +
           " RP" + Vect(values.GetRotatePivot()) + " RA" + Vect(values.GetRotateAxis()) + " SP" +
           Vect(values.GetScalePivot()) + " RPC" + Vect(values.GetRotateCompensation()) + " SPC" +
           Vect(values.GetScaleCompensation());
}

// Locators are compared by name because their ids may change over a load. An id the database
// cannot resolve gives "?" instead of a crash.
std::string LocatorName(CtvDatabase& database, int id)
{
    const CtvLocator* locator = database.FindLocator(id);
    return locator ? locator->GetName().ToStdString() : "?";
}

// Keeps the entity's own property order, so a load that reorders properties counts as a
// difference. The four that FillScene adds to House print as " visible=true floors=-3
// height=7.250000000 label='west wing'".
std::string Properties(const CtvEntity& entity)
{
    std::string text;
    for (int i = 0; i < entity.GetPropertyCount(); ++i) {
        const CtvProperty* p = entity.GetProperty(i);
        text += " " + p->GetName().ToStdString() + "=";
        // The type is part of what is compared: a double that came back as an int would print 7
        // rather than 7.250000000. A property of some other type leaves only its name and the
        // equals sign.
        if (auto* b = dynamic_cast<const CtvBoolProperty*>(p))
            text += b->value ? "true" : "false";
        else if (auto* n = dynamic_cast<const CtvIntProperty*>(p))
            text += std::to_string(n->value);
        else if (auto* d = dynamic_cast<const CtvDoubleProperty*>(p))
            text += Format("%.9f", d->value);
        else if (auto* s = dynamic_cast<const CtvStringProperty*>(p))
            text += "'" + s->value.ToStdString() + "'";
    }
    return text;
}

// Each face's materials by name and its corners with their texture coordinates, in ring order.
std::string Faces(CtvDatabase& database, CsgMesh& mesh)
{
    std::string text;
    for (int f = 0; f < mesh.GetFaceCount(); ++f) {
        const CtvFace& face = *mesh.GetFace(f);
        text += " | face";
        // A face can carry several materials, and each is printed in the order the face holds
        // them. A face without any goes straight from "face" to its corners.
        const CtvCollection<int> materials = face.GetMaterialIds();
        for (int i = 0; i < materials.GetCount(); ++i) {
            // Faces store just the sequence part of a material's id. MakeElementId puts the entity
            // kind back before the lookup, the reverse of the kElementSequenceMask step that
            // callers of FillSquare perform.
            const CtvEntity* material = database.FindEntity(MakeElementId(kEntityElement, materials.ElementAt(i)));
            text += " " + (material ? material->GetName().ToStdString() : "?");
        }
        CtvCollection<CtvHalfEdge*> corners;
        face.GetHalfEdges(corners);
        for (int i = 0; i < corners.GetCount(); ++i) {
            const CtvHalfEdge& corner = *corners.ElementAt(i);
            // The position is the vertex's own, untransformed; the mesh's transform is printed
            // separately. Texture coordinates belong to the corner rather than the vertex, so they
            // are optional and may differ between faces that share a vertex.
            text += " " + Vect(corner.vertex->position);
            if (const CtvUV* uv = corner.GetUV())
                text += "uv" + Vect(uv->coords);
        }
    }
    return text;
}

// One line per scene entity that a project file keeps, without ids (a load may give new ones),
// sorted. Locked cameras and default materials are left out: the file keeps neither as such.
std::vector<std::string> Describe(CtvDatabase& database)
{
    // Entities are told apart by dynamic_cast, and one that matches no branch adds no line. A mesh
    // is also a group, so it is sorted out inside the group branch and not by a branch of its own.
    std::vector<std::string> lines;
    for (CtvMapIterator<CtvEntity*> it = database.GetEntityIterator(); !it.IsAtEnd(); it.Next()) {
        CtvEntity* entity = it.Get();
        const std::string name = entity->GetName().ToStdString();
        if (auto* space = dynamic_cast<CsgWorldSpace*>(entity)) {
            // Everything the world space refers to is spelled out by name. FillScene's gives
            // "world world origin origin axis 1 east axis 2 north distance 2.500000000 origin
            // east", the first word of each pair being the label.
            lines.push_back("world " + name + " origin " + LocatorName(database, space->GetOriginLocatorId()) +
                            " axis " + std::to_string(space->GetFirstAxisKind()) + " " +
                            LocatorName(database, space->GetFirstAxisLocatorId()) + " axis " +
                            std::to_string(space->GetSecondAxisKind()) + " " +
                            LocatorName(database, space->GetSecondAxisLocatorId()) + " distance " +
                            Format("%.9f", space->GetReferenceDistance()) + " " +
                            LocatorName(database, space->GetFirstDistanceLocatorId()) + " " +
                            LocatorName(database, space->GetSecondDistanceLocatorId()));
        } else if (auto* material = dynamic_cast<CsgTexturableColorMaterial*>(entity)) {
            std::string line = "material " + name + " transparency " + Format("%.9f", material->GetTransparency());
            // The cast is null both for a material without a texture and for a texture that is not
            // file based, and either then falls to the colour branch.
            auto* texture = dynamic_cast<CsgFileTexture*>(material->GetTexturableColor().GetTexture());
            if (texture) {
                CsgFileTexture::Image* image = texture->GetImage();
                // Only the file name goes into the line, not the folder, since saving can move a
                // texture to another folder. A texture whose image cannot be had prints "none" in
                // place of its size.
                line += " texture " + texture->GetFileName().ToStdString() + " " +
                        (image ? std::to_string(image->GetWidth()) + "x" + std::to_string(image->GetHeight()) : "none");
                if (auto* extracted = dynamic_cast<CsgFileTextureExtracted*>(texture)) {
                    // Shots are listed in the texture's order and are not sorted, so a load that
                    // shuffles them is noticed.
                    const CtvCollection<CtvShot*> shots = extracted->GetShots();
                    for (int i = 0; i < shots.GetCount(); ++i)
                        line += " shot " + shots.ElementAt(i)->GetName().ToStdString();
                }
            } else {
                const CtvTexturableColor& c = material->GetTexturableColor();
                line += " colour " + std::to_string(c.GetRed()) + "," + std::to_string(c.GetGreen()) + "," +
                        std::to_string(c.GetBlue());
            }
            lines.push_back(line);
        } else if (auto* camera = dynamic_cast<CsgCamera*>(entity)) {
            if (!camera->IsLocked())
                lines.push_back("camera " + name + " fov " + Format("%.9f", camera->GetFieldOfView()) + " T" +
                                Vect(camera->GetTransformValues().GetTranslation()) + " R" +
                                Vect(camera->GetTransformValues().GetRotation()));
        } else if (auto* ruler = dynamic_cast<CsgRuler*>(entity)) {
            // Both ends are taken to world space, so the line stays the same if a load splits the
            // position differently between the ruler's transform and its local points.
            lines.push_back("ruler " + name + " from " + Vect(ruler->TransformPoint(ruler->GetStart(), CsgTransformed::kWorld)) +
                            " to " + Vect(ruler->TransformPoint(ruler->GetEnd(), CsgTransformed::kWorld)));
        } else if (auto* group = dynamic_cast<CsgGroup*>(entity)) {
            // The parent is given by name, with "-" for a top-level group, so the hierarchy is
            // compared without ids.
            const std::string parent = group->GetParent() ? group->GetParent()->GetName().ToStdString() : "-";
            std::string line = (dynamic_cast<CsgMesh*>(group) ? "mesh " : "group ") + name + " in " + parent +
                               Properties(*group) + Transform(group->GetTransformValues());
            if (auto* mesh = dynamic_cast<CsgMesh*>(group))
                line += Faces(database, *mesh);
            lines.push_back(line);
        } else if (dynamic_cast<CsgFileTexture*>(entity)) {
            // The path and size already stand in the material's line. This one only makes the
            // number of file textures count, so that a duplicated or unreferenced texture makes
            // two scenes differ.
            lines.push_back("texture entity");
        }
    }
    // Iteration order may follow ids, which a load can change; sorting makes the lists of two
    // databases comparable with ==.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A red picture written by ImageMagick, as a user's texture would be.
std::string WriteRedPicture(const win::TemporaryFolder& folder, const std::string& name, int width, int height)
{
    // The PNG24 prefix forces plain RGB, where ImageMagick would otherwise choose a smaller
    // palette form for a single colour. The quotes keep the shell from splitting the path.
    image_test::Convert("-size " + std::to_string(width) + "x" + std::to_string(height) + " xc:red PNG24:'" +
                        folder.Posix(name) + "'");
    // The tool writes through the POSIX path, while the scene classes are given the Windows
    // spelling of the same file.
    return folder.Windows(name);
}

// The format and size ImageMagick reads from the file.
std::string Identify(const std::string& posixPath)
{
    // The result reads like "PNG 4x4", so one comparison covers both format and size.
    return image_test::RunTool("identify -format '%m %wx%h' '" + posixPath + "'");
}

bool XmllintAccepts(const std::string& posixPath)
{
    // This tests that the XML is well formed, not that it follows a schema. Error output is
    // discarded, and a missing xmllint also gives a non-zero status and therefore false.
    return std::system(("xmllint --noout --nonet '" + posixPath + "' 2>/dev/null").c_str()) == 0;
}

// Registering the services changes defaults that all databases in the process share. The
// initialisers copy the old values before the constructor body registers, and the destructor puts
// them back, so tests outside this fixture see what they would have seen without it.
class SceneExchange : public ::testing::Test {
protected:
    // The services as the program installs them at start, and the defaults as they were after.
    SceneExchange() : m_meshCallback(CtvDatabase::DefaultMeshCallback()), m_exchange(CtvDatabase::DefaultSceneExchange())
    {
        CsgRegisterSceneServices();
    }
    ~SceneExchange() override
    {
        // Both functions return references to the shared defaults, so assigning to the call result
        // is what restores them.
        CtvDatabase::DefaultMeshCallback() = m_meshCallback;
        CtvDatabase::DefaultSceneExchange() = m_exchange;
    }

    // A database as the document kernel sets one up before it opens a project.
    std::unique_ptr<CtvDatabase> NewDatabase()
    {
        auto database = std::make_unique<CtvDatabase>(false);
        // The database is given the addresses of fixture members, not copies, so it must not
        // outlive the fixture. The tests keep theirs in local variables or temporaries, which are
        // gone before the fixture is destroyed.
        database->SetHostPointer1(&m_createShot);
        database->SetHostPointer2(&m_shotLoaded);
        return database;
    }

    int AddLocator(CtvDatabase& database, const char* name)
    {
        auto* locator = new CtvLocator;
        locator->SetName(name);
        // The returned id is the full one, which the world space setters take as it is. The
        // project file holds just its sequence part, as the world space test checks.
        return database.AddLocator(locator, false);
    }

    // Hands back the pointer in its concrete type, so a call can go straight on to a setter of
    // that type, as with SetPoints on a new ruler.
    template <class Entity>
    Entity* AddEntity(CtvDatabase& database, Entity* entity, const char* name)
    {
        entity->SetName(name);
        database.AddEntity(entity, false);
        return entity;
    }

    // Material and texture become two separate entities of the database, joined by SetTexture. On
    // saving, the written file is named after the material and not the picture: grain.png under
    // the material Wood becomes Wood.png.
    CsgTexturableColorMaterial* AddTexturedMaterial(CtvDatabase& database, const char* name, const std::string& picture)
    {
        auto* material = AddEntity(database, new CsgTexturableColorMaterial, name);
        auto* texture = AddEntity(database, new CsgFileTexture, "");
        texture->SetPath(CtvString(picture));
        material->SetTexture(texture);
        return material;
    }

    // Every kind of scene entity a project keeps, and a locked camera that it does not.
    void FillScene(CtvDatabase& database)
    {
        // Almost every field gets a value of its own, so two fields swapped on the way through the
        // file change a line of Describe. The origin and east locators serve twice, as axis
        // references and as the ends of the reference distance.
        const int origin = AddLocator(database, "origin");
        const int east = AddLocator(database, "east");
        const int north = AddLocator(database, "north");
        auto* space = AddEntity(database, new CsgWorldSpace, "world");
        space->SetOriginLocatorId(origin);
        space->SetFirstAxisKind(1);
        space->SetFirstAxisLocatorId(east);
        space->SetSecondAxisKind(2);
        space->SetSecondAxisLocatorId(north);
        space->SetReferenceDistance(2.5);
        space->SetFirstDistanceLocatorId(origin);
        space->SetSecondDistanceLocatorId(east);

        auto* brick = AddEntity(database, new CsgTexturableColorMaterial, "Brick");
        brick->SetColor(0xC04020);
        brick->SetTransparency(0.25);
        auto* wood = AddTexturedMaterial(database, "Wood", WriteRedPicture(m_pictures, "grain.png", 8, 4));
        // Describe has no line for this one in the original, but the loaded scene gains one, which
        // the round-trip test removes before comparing.
        AddEntity(database, new CsgDefaultMaterial, "Default");

        auto* eye = AddEntity(database, new CsgCamera, "Eye");
        eye->SetFieldOfViewAndReset(50);
        eye->GetTransformValues().SetTranslation({1, 2, 3});
        // Three different angles, one of them negative, reveal a changed axis order or sign. In
        // radians they are 0.174532925, 0.349065850 and -0.523598776.
        eye->GetTransformValues().SetRotation({10 * kRadiansPerDegree, 20 * kRadiansPerDegree, -30 * kRadiansPerDegree});
        AddEntity(database, new CsgCamera, "Shot camera")->SetLocked(true);

        auto* house = AddEntity(database, new CsgGroup, "House");
        auto* flag = new CtvBoolProperty("visible");
        flag->value = true;
        auto* count = new CtvIntProperty("floors");
        count->value = -3;
        auto* height = new CtvDoubleProperty("height");
        height->value = 7.25;
        auto* label = new CtvStringProperty("label");
        label->value = "west wing";
        // The casts give the braced list one element type; with four different pointer types the
        // loop would not compile.
        for (CtvProperty* property : {static_cast<CtvProperty*>(flag), static_cast<CtvProperty*>(count),
                                      static_cast<CtvProperty*>(height), static_cast<CtvProperty*>(label)})
            house->AddProperty(property, true);
        house->GetTransformValues().SetTranslation({-1.5, 0, 4});
        house->GetTransformValues().SetRotation({0, 45 * kRadiansPerDegree, 0});
        house->GetTransformValues().SetScale({1, 2, 0.5});
        auto* walls = AddEntity(database, new CsgMesh, "Walls");
        // Walls hangs under House, so the saved scene has a nested group and Describe prints "mesh
        // Walls in House".
        walls->SetParent(house);
        walls->GetTransformValues().SetTranslation({0, 0.5, 0});
        // FillSquare wants sequence numbers, so the kind bits are masked off. Brick goes to the
        // first triangle and Wood to the second.
        FillSquare(*walls, {brick->GetId() & kElementSequenceMask, wood->GetId() & kElementSequenceMask});

        AddEntity(database, new CsgRuler, "Tape")->SetPoints(0, 0, 0, 4, 0, 0);
    }

    // Two textured triangles of a unit square, one per material.
    static void FillSquare(CsgMesh& mesh, const std::vector<int>& materials)
    {
        // The mesh is filled through a file element and ReadFromElement, the same reading step a
        // project's mesh element offers, so no half-edges have to be linked by hand.
        CtvmlMesh element;
        const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& corner : corners) {
            CtvmlVertex* v = element.AddVertex();
            v->SetX(corner[0]);
            v->SetY(corner[1]);
            CtvmlTextureCoordinate* t = element.AddTextureCoordinate();
            // U is half of X, which makes texture coordinates distinguishable from positions:
            // corner (1, 1) gets (0.5, 1). The third coordinate is not set here and comes out as 1
            // in the expected text of the default-material test.
            t->SetU(corner[0] * 0.5);
            t->SetV(corner[1]);
        }
        // Indices in the element count from 1. Ring 1, 2, 3 is (0,0), (1,0), (1,1) and ring 1, 3,
        // 4 is (0,0), (1,1), (0,1), so the triangles share the diagonal. One index serves both
        // lists because vertices and texture coordinates were added in pairs.
        for (const auto& ring : {std::vector<int>{1, 2, 3}, std::vector<int>{1, 3, 4}}) {
            CtvmlFace* face = element.AddFace();
            for (int corner : ring) {
                face->AddVertexIndex(corner);
                face->AddTexCoordIndex(corner);
            }
        }
        // Material i covers face i + 1, so materials[0] goes to face 1. With two faces in the
        // element, the vector must not hold more than two entries.
        for (size_t i = 0; i < materials.size(); ++i) {
            CtvmlMaterialGroup* group = element.AddMaterialGroup();
            group->SetMaterial(materials[i]);
            group->AddFace(static_cast<int>(i) + 1);
        }
        // A failed ASSERT leaves only this helper, not the test that called it. The test is marked
        // as failed but runs on with whatever the mesh then holds.
        ASSERT_TRUE(mesh.ReadFromElement(&element, 0));
        ASSERT_EQ(mesh.GetFaceCount(), 2);
    }

    // Pi divided by 180; the transform setters are given radians.
    static constexpr double kRadiansPerDegree = 0.017453292519943295;

    CtvDatabase::MeshCallback m_meshCallback;
    CtvmlSceneExchange* m_exchange;
    AnyShot m_createShot;
    AnyImage m_shotLoaded;
    // Source pictures and saved projects live in separate folders, so a path or image found in
    // m_folder must come from the save and not from the original picture.
    win::TemporaryFolder m_pictures;
    win::TemporaryFolder m_folder;
};

// Two comparisons of different strength: the first load is checked through Describe, which ignores
// ids, and the later files byte by byte. The second file is the baseline for the bytes because the
// first load may still renumber.
TEST_F(SceneExchange, AProjectComesBackWholeAndSettlesAfterOneRound)
{
    std::unique_ptr<CtvDatabase> original = NewDatabase();
    FillScene(*original);
    // The last argument says whether textures keep their links. With false, as here, they name the
    // files written beside the project once the save is done; with true they go on naming their
    // source pictures.
    ASSERT_TRUE(original->SaveTVML(CtvString(m_folder.Windows("house.tvs")), 2, -1, false));
    EXPECT_TRUE(XmllintAccepts(m_folder.Posix("house.tvs")));

    std::unique_ptr<CtvDatabase> loaded = NewDatabase();
    ASSERT_TRUE(loaded->LoadTVML(CtvString(m_folder.Windows("house.tvs")), -1, nullptr));
    // The default material comes back as a grey colour material of its name; the locked camera
    // stays behind.
    std::vector<std::string> scene = Describe(*loaded);
    const auto grey = std::find(scene.begin(), scene.end(), "material Default transparency 0.000000000 colour 128,128,128");
    // This must stop the test when nothing is found, since erasing the end iterator is undefined.
    ASSERT_NE(grey, scene.end()) << ::testing::PrintToString(scene);
    scene.erase(grey);
    // The original is described after its save, when its Wood texture already names Wood.png
    // instead of grain.png. Described before the save, the two lists would differ in that line.
    EXPECT_EQ(scene, Describe(*original));
    for (CtvMapIterator<CtvEntity*> it = loaded->GetEntityIterator(); !it.IsAtEnd(); it.Next()) {
        EXPECT_NE(it.Get()->GetName(), CtvString("Shot camera"));
        if (auto* ruler = dynamic_cast<CsgRuler*>(it.Get())) {
            // Exactly where they were, not moved by a re-centring between the two ends.
            const CtvVect3<double> start = ruler->TransformPoint(ruler->GetStart(), CsgTransformed::kWorld);
            const CtvVect3<double> end = ruler->TransformPoint(ruler->GetEnd(), CsgTransformed::kWorld);
            // Compared exactly, where Describe would round to nine decimals and let a tiny shift
            // pass.
            EXPECT_EQ(std::vector<double>({start.x, start.y, start.z, end.x, end.y, end.z}),
                      std::vector<double>({0, 0, 0, 4, 0, 0}));
        }
    }

    // Saved again, loaded and saved once more in its place: ids have settled, the files match.
    ASSERT_TRUE(loaded->SaveTVML(CtvString(m_folder.Windows("house.tvs")), 2, -1, false));
    // The text has to be read now, because the third save overwrites the file.
    const std::string second = ReadWholeFile(m_folder.Posix("house.tvs"));
    CtvmlDocument document;
    CtvmlParser parser;
    // The document is parsed on its own to look at the reference system as written, independent of
    // how the scene loader would interpret it.
    ASSERT_TRUE(parser.ParseFile(m_folder.Posix("house.tvs"), document));
    ASSERT_GE(document.GetProject()->GetReferenceSystemCount(), 1);
    const CtvmlReferenceSystem& world = *document.GetProject()->GetReferenceSystem(0);
    EXPECT_EQ(world.GetReferenceAxisCount(), 2) << "a world space read from a file keeps its axes";
    EXPECT_NE(world.GetReferenceDistance(), nullptr);

    std::unique_ptr<CtvDatabase> third = NewDatabase();
    ASSERT_TRUE(third->LoadTVML(CtvString(m_folder.Windows("house.tvs")), -1, nullptr));
    ASSERT_TRUE(third->SaveTVML(CtvString(m_folder.Windows("house.tvs")), 2, -1, false));
    EXPECT_EQ(ReadWholeFile(m_folder.Posix("house.tvs")), second);
}

TEST(SceneExchangeTextureNames, NamesAreMadeSafeAndUniqueWithoutRegardToCase)
{
    struct Case {
        const char* material;
        const char* title;
    };
    // The cases share one name object, so their order matters. "WOOD" meets "Wood", then "wood_2"
    // when trying WOOD_2, and ends as WOOD_3. Each refused character becomes its own underscore,
    // six of them in the "q" case. The last entry finds its own name taken by the second case and
    // gets a further suffix. The material's own letter case is kept.
    const Case cases[] = {
        {"Wood", "Wood"},             // safe and unique: kept
        {"wood", "wood_2"},           // the same file on a system blind to case
        {"WOOD", "WOOD_3"},
        {"a/b:c*", "a_b_c_"},         // refused characters
        {"q?\"<>|\\x", "q______x"},
        {"tab\there", "tab_here"},    // control characters
        {"dots... ", "dots"},         // trailing dots and blanks
        {"", "Material"},             // nothing left
        {" . ", "Material_2"},
        {"wood_2", "wood_2_2"},       // taken by a suffixed name
    };
    CsgSceneExchangeTextureNames names;
    for (const Case& c : cases)
        EXPECT_EQ(names.Take(CtvString(c.material)).ToStdString(), c.title) << "material '" << c.material << "'";
}

TEST_F(SceneExchange, TexturesAreWrittenUnderSafeUniqueNamesAndFoundAgain)
{
    std::unique_ptr<CtvDatabase> database = NewDatabase();
    const std::string picture = WriteRedPicture(m_pictures, "red.png", 4, 4);
    std::vector<CsgTexturableColorMaterial*> materials;
    // All three use the same picture, yet each gets its own file, because names are given per
    // material and not per source image. The first two differ only in case and would overwrite
    // each other on a file system that ignores it.
    for (const char* name : {"Wood", "wood", "a/b:c*"})
        materials.push_back(AddTexturedMaterial(*database, name, picture));
    ASSERT_TRUE(database->SaveTVML(CtvString(m_folder.Windows("house.tvs")), 2, -1, false));

    const char* const files[] = {"Wood.png", "wood_2.png", "a_b_c_.png"};
    for (size_t i = 0; i < materials.size(); ++i) {
        auto* texture = dynamic_cast<CsgFileTexture*>(materials[i]->GetTexturableColor().GetTexture());
        // The folder is named after the project file, house.tvs giving house_TX, and the path is
        // kept in its Windows spelling.
        EXPECT_EQ(texture->GetPath().ToStdString(), m_folder.Windows(std::string("house_TX\\") + files[i]))
            << "without kept links a texture names the file written";
        EXPECT_FALSE(texture->HasImage()) << "and is read again from there";
        EXPECT_EQ(Identify(m_folder.Posix("house_TX/") + files[i]), "PNG 4x4");
    }

    std::unique_ptr<CtvDatabase> loaded = NewDatabase();
    ASSERT_TRUE(loaded->LoadTVML(CtvString(m_folder.Windows("house.tvs")), -1, nullptr));
    std::vector<std::string> found;
    for (CtvMapIterator<CtvEntity*> it = loaded->GetEntityIterator(); !it.IsAtEnd(); it.Next())
        if (auto* texture = dynamic_cast<CsgFileTexture*>(it.Get())) {
            EXPECT_TRUE(texture->HasImage()) << texture->GetPath().ToStdString();
            found.push_back(texture->GetFileName().ToStdString());
        }
    // The names are compared unsorted, so the textures must also come back in the order of their
    // materials.
    EXPECT_EQ(found, std::vector<std::string>(std::begin(files), std::end(files)));
}

TEST_F(SceneExchange, KeptTextureLinksStayWhereTheyWere)
{
    std::unique_ptr<CtvDatabase> database = NewDatabase();
    const std::string picture = WriteRedPicture(m_pictures, "red.png", 4, 4);
    CsgTexturableColorMaterial* material = AddTexturedMaterial(*database, "Wood", picture);
    // True as the last argument is the one difference from the previous test's save.
    ASSERT_TRUE(database->SaveTVML(CtvString(m_folder.Windows("copy.tvs")), 2, -1, true));
    auto* texture = dynamic_cast<CsgFileTexture*>(material->GetTexturableColor().GetTexture());
    EXPECT_EQ(texture->GetPath().ToStdString(), picture);
    // With the link unchanged, the image already in memory still belongs to the named file and
    // need not be dropped.
    EXPECT_TRUE(texture->HasImage());
    // Keeping the links does not stop the copy: the picture is still written beside the project
    // under the material's name.
    EXPECT_EQ(Identify(m_folder.Posix("copy_TX/Wood.png")), "PNG 4x4");
}

TEST_F(SceneExchange, ATextureThatCannotBeWrittenLeavesItsMapWithoutImage)
{
    std::unique_ptr<CtvDatabase> database = NewDatabase();
    const std::string picture = WriteRedPicture(m_pictures, "red.png", 4, 4);
    CsgTexturableColorMaterial* material = AddTexturedMaterial(*database, "Wood", picture);
    // A file where the texture folder should be: no folder can be made there.
    std::ofstream(m_folder.Posix("house_TX")) << "in the way";
    // The save succeeds all the same. An image that cannot be written costs the map its file name,
    // not the project.
    ASSERT_TRUE(database->SaveTVML(CtvString(m_folder.Windows("house.tvs")), 2, -1, false));
    EXPECT_NE(ReadWholeFile(m_folder.Posix("house.tvs")).find("<MAP img=\"\"/>"), std::string::npos);
    auto* texture = dynamic_cast<CsgFileTexture*>(material->GetTexturableColor().GetTexture());
    EXPECT_EQ(texture->GetPath().ToStdString(), picture) << "the texture keeps its file";

    // Read back, the map names no file: its texture has no image, and nobody is asked for one.
    Replacer replacer{CtvString(picture)};
    // The replacer above offers a real picture, so had the loader asked, the texture would have an
    // image and the checks below would fail.
    std::unique_ptr<CtvDatabase> loaded = NewDatabase();
    ASSERT_TRUE(loaded->LoadTVML(CtvString(m_folder.Windows("house.tvs")), -1, nullptr));
    EXPECT_TRUE(replacer.asked.empty());
    int textures = 0;
    for (CtvMapIterator<CtvEntity*> it = loaded->GetEntityIterator(); !it.IsAtEnd(); it.Next())
        if (auto* read = dynamic_cast<CsgFileTexture*>(it.Get())) {
            ++textures;
            EXPECT_FALSE(read->HasImage());
        }
    // Without this count the loop's check would also pass on a scene that has lost its texture.
    EXPECT_EQ(textures, 1);

    // A texture without a file of its own cannot be written at all.
    // (The material goes first: a plain texture does not tell its material when it is deleted.)
    auto* paint = AddEntity(*database, new CsgTexturableColorMaterial, "Paint");
    paint->SetTexture(AddEntity(*database, new CsgTexture, ""));
    // Only house_TX is blocked, so the new project name rules out the folder as the cause: a
    // texture with no file of its own makes the whole save return false, unlike an unwritable
    // folder.
    EXPECT_FALSE(database->SaveTVML(CtvString(m_folder.Windows("paint.tvs")), 2, -1, false));
}

TEST_F(SceneExchange, AWorldSpaceStopsAtALocatorTheDatabaseDoesNotHold)
{
    std::unique_ptr<CtvDatabase> database = NewDatabase();
    const int origin = AddLocator(*database, "origin");
    const int east = AddLocator(*database, "east");
    auto* space = AddEntity(*database, new CsgWorldSpace, "world");
    space->SetOriginLocatorId(origin);
    // Kind 3 on the first axis is checked in the file below, which shows that the kind is written
    // as set and not derived from the axis's place in the list.
    space->SetFirstAxisKind(3);
    space->SetFirstAxisLocatorId(east);
    space->SetSecondAxisKind(1);
    space->SetSecondAxisLocatorId(MakeElementId(kLocatorElement, 40));  // no such locator
    // Both distance locators exist, yet no distance is expected in the file. The world space is
    // written in the order origin, first axis, second axis, distance, and writing ends at the
    // first locator that cannot be found.
    space->SetFirstDistanceLocatorId(origin);
    space->SetSecondDistanceLocatorId(east);
    ASSERT_TRUE(database->SaveTVML(CtvString(m_folder.Windows("house.tvs")), 2, -1, false));

    CtvmlDocument document;
    CtvmlParser parser;
    ASSERT_TRUE(parser.ParseFile(m_folder.Posix("house.tvs"), document));
    const CtvmlProject& root = *document.GetProject();
    ASSERT_EQ(root.GetReferenceSystemCount(), 1);
    const CtvmlReferenceSystem& system = *root.GetReferenceSystem(0);
    // The project points to its world reference system by id, so the incomplete system is still
    // entered as the world one.
    EXPECT_EQ(root.GetWrs(), static_cast<uint32_t>(system.GetId()));
    EXPECT_EQ(system.GetOriginLocator(), origin & kElementSequenceMask);
    ASSERT_EQ(system.GetReferenceAxisCount(), 1);
    EXPECT_EQ(system.GetReferenceAxis(0)->GetAxis(), 3);
    EXPECT_EQ(system.GetReferenceDistance(), nullptr);

    // Such a reference system is no world space when read.
    std::unique_ptr<CtvDatabase> loaded = NewDatabase();
    // The load itself succeeds; the incomplete system just yields no CsgWorldSpace entity.
    ASSERT_TRUE(loaded->LoadTVML(CtvString(m_folder.Windows("house.tvs")), -1, nullptr));
    for (CtvMapIterator<CtvEntity*> it = loaded->GetEntityIterator(); !it.IsAtEnd(); it.Next())
        EXPECT_EQ(dynamic_cast<CsgWorldSpace*>(it.Get()), nullptr);
}

TEST_F(SceneExchange, DefaultMaterialsLeaveTheFacesAndTheDatabase)
{
    std::unique_ptr<CtvDatabase> database = NewDatabase();
    auto* stone = AddEntity(*database, new CsgTexturableColorMaterial, "Stone");
    // The name is matched without regard to case and with other words around it. The word default
    // alone is not enough, since the material named Default in the round-trip test does come back.
    auto* old = AddEntity(*database, new CsgTexturableColorMaterial, "My DEFAULT Material");
    auto* wall = AddEntity(*database, new CsgMesh, "Wall");
    FillSquare(*wall, {old->GetId() & kElementSequenceMask, stone->GetId() & kElementSequenceMask});
    // GetFace counts from 0, so this is the second triangle, which now holds Stone and then the
    // default material. The first triangle holds the default material alone. After the load the
    // first should have none and the second just Stone.
    wall->GetFace(1)->AddMaterialId(old->GetId() & kElementSequenceMask);
    ASSERT_TRUE(database->SaveTVML(CtvString(m_folder.Windows("house.tvs")), 2, -1, false));

    std::unique_ptr<CtvDatabase> loaded = NewDatabase();
    ASSERT_TRUE(loaded->LoadTVML(CtvString(m_folder.Windows("house.tvs")), -1, nullptr));
    const std::vector<std::string> scene = Describe(*loaded);
    // The vector stands in its own parentheses because the macro would otherwise split it at the
    // commas between braces. The text pins untouched defaults as well: white for a material
    // without a set colour, unit scale, and negative zeros in the scale pivot.
    EXPECT_EQ(scene, (std::vector<std::string>{
                         "material Stone transparency 0.000000000 colour 255,255,255",
                         "mesh Wall in - T(0.000000000 0.000000000 0.000000000) R(0.000000000 0.000000000 "
                         "0.000000000) S(1.000000000 1.000000000 1.000000000) RP(0.000000000 0.000000000 "
                         "0.000000000) RA(0.000000000 0.000000000 0.000000000) SP(-0.000000000 -0.000000000 "
                         "-0.000000000) RPC(0.000000000 0.000000000 0.000000000) SPC(0.000000000 0.000000000 "
                         "0.000000000) | face (0.000000000 0.000000000 0.000000000)uv(0.000000000 0.000000000 "
                         "1.000000000) (1.000000000 0.000000000 0.000000000)uv(0.500000000 0.000000000 "
                         "1.000000000) (1.000000000 1.000000000 0.000000000)uv(0.500000000 1.000000000 "
                         "1.000000000) | face Stone (0.000000000 0.000000000 0.000000000)uv(0.000000000 "
                         "0.000000000 1.000000000) (1.000000000 1.000000000 0.000000000)uv(0.500000000 "
                         "1.000000000 1.000000000) (0.000000000 1.000000000 0.000000000)uv(0.000000000 "
                         "1.000000000 1.000000000)",
                     }))
        << "the default material and its index are gone; the other face keeps Stone";
}

TEST_F(SceneExchange, ARulerWithoutTwoEndsFailsTheLoad)
{
    std::unique_ptr<CtvDatabase> database = NewDatabase();
    AddEntity(*database, new CsgRuler, "Tape")->SetPoints(1, 2, 3, 1, 2, 7);
    ASSERT_TRUE(database->SaveTVML(CtvString(m_folder.Windows("house.tvs")), 2, -1, false));
    std::string text = ReadWholeFile(m_folder.Posix("house.tvs"));
    // The ruler is the only entity in this project, so the last V element is its second end.
    const size_t lastEnd = text.rfind("<V ");
    ASSERT_NE(lastEnd, std::string::npos);
    // The count runs from the opening bracket through the next closing one, hence the + 1; the
    // rest of the file stays byte for byte the same.
    text.erase(lastEnd, text.find('>', lastEnd) - lastEnd + 1);
    std::ofstream(m_folder.Posix("short.tvs"), std::ios::binary) << text;
    // The unedited file serves as the control: it loads, so the failure of the shortened one comes
    // from the missing end.
    EXPECT_TRUE(NewDatabase()->LoadTVML(CtvString(m_folder.Windows("house.tvs")), -1, nullptr));
    EXPECT_FALSE(NewDatabase()->LoadTVML(CtvString(m_folder.Windows("short.tvs")), -1, nullptr));
}

TEST_F(SceneExchange, AMissingTextureIsAskedForOnceByItsBareName)
{
    std::unique_ptr<CtvDatabase> database = NewDatabase();
    AddTexturedMaterial(*database, "Wood", WriteRedPicture(m_pictures, "red.png", 4, 4));
    ASSERT_TRUE(database->SaveTVML(CtvString(m_folder.Windows("house.tvs")), 2, -1, false));
    database.reset();
    // The texture is removed after a successful save, so the project still names a file that is no
    // longer there.
    ASSERT_EQ(std::remove(m_folder.Posix("house_TX/Wood.png").c_str()), 0);

    // At 6x2 the replacement differs from the saved 4x4 picture, so a width of 6 proves which file
    // was loaded.
    Replacer replacer(CtvString(WriteRedPicture(m_pictures, "other.png", 6, 2)));
    std::unique_ptr<CtvDatabase> loaded = NewDatabase();
    ASSERT_TRUE(loaded->LoadTVML(CtvString(m_folder.Windows("house.tvs")), -1, nullptr));
    // One entry means one question, and it carries the bare file name without the texture folder.
    EXPECT_EQ(replacer.asked, std::vector<std::string>{"Wood.png"});
    bool replaced = false;
    for (CtvMapIterator<CtvEntity*> it = loaded->GetEntityIterator(); !it.IsAtEnd(); it.Next())
        if (auto* texture = dynamic_cast<CsgFileTexture*>(it.Get()))
            replaced = texture->HasImage() && texture->GetImage()->GetWidth() == 6;
    EXPECT_TRUE(replaced) << "the subscriber's file is loaded";
    // The flag is set once a texture has been replaced during the load. The moved-project test
    // expects it unset when every texture is found without asking.
    EXPECT_TRUE(loaded->GetSecondFlag());
}

TEST_F(SceneExchange, AProjectMovedWithItsTextureFolderFindsItsTextures)
{
    std::unique_ptr<CtvDatabase> database = NewDatabase();
    AddTexturedMaterial(*database, "Wood", WriteRedPicture(m_pictures, "red.png", 4, 4));
    ASSERT_EQ(std::system(("mkdir '" + m_folder.Posix("old") + "'").c_str()), 0);
    // Links are kept here, so the database's own texture still names the source picture; the copy
    // the later load should find is the one in house_TX.
    ASSERT_TRUE(database->SaveTVML(CtvString(m_folder.Windows("old\\house.tvs")), 2, -1, true));
    // After the move no folder named old exists, so the texture can be found only by looking
    // relative to where the project file is now.
    ASSERT_EQ(std::system(("mv '" + m_folder.Posix("old") + "' '" + m_folder.Posix("new") + "'").c_str()), 0);

    Replacer replacer(CtvString(""));
    std::unique_ptr<CtvDatabase> loaded = NewDatabase();
    ASSERT_TRUE(loaded->LoadTVML(CtvString(m_folder.Windows("new\\house.tvs")), -1, nullptr));
    // The replacer is there to record questions; an empty list shows that the loader found the
    // file by itself.
    EXPECT_TRUE(replacer.asked.empty());
    int found = 0;
    for (CtvMapIterator<CtvEntity*> it = loaded->GetEntityIterator(); !it.IsAtEnd(); it.Next())
        if (auto* texture = dynamic_cast<CsgFileTexture*>(it.Get())) {
            // The source picture still exists in the other folder, so the path is checked as well
            // as the image: the texture must come from the moved folder.
            EXPECT_EQ(texture->GetPath().ToStdString(), m_folder.Windows("new\\house_TX\\Wood.png"));
            found += texture->HasImage();
        }
    EXPECT_EQ(found, 1);
    EXPECT_FALSE(loaded->GetSecondFlag());
}

TEST_F(SceneExchange, AnExtractedTextureComesBackWithItsShots)
{
    std::unique_ptr<CtvDatabase> database = NewDatabase();
    std::vector<CtvShot*> shots;
    for (const char* name : {"left", "right", "up"}) {
        CtvShot* shot = m_createShot.CreateShot();
        shot->SetName(name);
        // The image files named here are not created; AnyImage accepts them when the project is
        // read.
        shot->SetImageSequence(CtvString(m_pictures.Windows(std::string(name) + ".jpg")), CtvShot::kPlane, 0, 0, 1);
        shot->SetImageSize(64, 48);
        shot->CreateFrameCameras();
        database->AddShot(shot, false);
        shots.push_back(shot);
    }
    auto* material = AddEntity(*database, new CsgTexturableColorMaterial, "Facade");
    auto* texture = AddEntity(*database, new CsgFileTextureExtracted, "");
    texture->SetPath(CtvString(WriteRedPicture(m_pictures, "facade.png", 4, 4)));
    CtvCollection<CtvShot*> sources;
    // The texture lists up and then left, against the database order left, right, up, and leaves
    // right out. A loader that took all shots, or took them in database order, would fail the
    // comparison.
    sources.Append(shots[2]);
    sources.Append(shots[0]);
    texture->SetShots(sources);
    material->SetTexture(texture);
    ASSERT_TRUE(database->SaveTVML(CtvString(m_folder.Windows("house.tvs")), 2, -1, false));

    std::unique_ptr<CtvDatabase> loaded = NewDatabase();
    ASSERT_TRUE(loaded->LoadTVML(CtvString(m_folder.Windows("house.tvs")), -1, nullptr));
    const std::vector<std::string> scene = Describe(*loaded);
    EXPECT_NE(std::find(scene.begin(), scene.end(), "material Facade transparency 0.000000000 texture Facade.png 4x4 shot up shot left"),
              scene.end())
        << ::testing::PrintToString(scene);

    // A shot the texture names that the file does not hold ends the load.
    std::string text = ReadWholeFile(m_folder.Posix("house.tvs"));
    const size_t list = text.find("sl=\"");
    ASSERT_NE(list, std::string::npos);
    // The search for the closing quote starts at list + 4, just past sl=" itself, and the whole
    // attribute is replaced. The project has three shots, so 9 refers to none.
    text.replace(list, text.find('"', list + 4) - list + 1, "sl=\"3 9\"");
    std::ofstream(m_folder.Posix("broken.tvs"), std::ios::binary) << text;
    EXPECT_FALSE(NewDatabase()->LoadTVML(CtvString(m_folder.Windows("broken.tvs")), -1, nullptr));

    // Read with other flags, the texture is a plain one.
    std::unique_ptr<CtvDatabase> plain = NewDatabase();
    // The other loads pass -1, which has all flag bits set; with 0x01 alone the load still
    // succeeds but the link to the shots is not restored.
    ASSERT_TRUE(plain->LoadTVML(CtvString(m_folder.Windows("house.tvs")), 0x01, nullptr));
    for (CtvMapIterator<CtvEntity*> it = plain->GetEntityIterator(); !it.IsAtEnd(); it.Next()) {
        EXPECT_EQ(dynamic_cast<CsgFileTextureExtracted*>(it.Get()), nullptr);
    }
}

}  // namespace scene_exchange_test
