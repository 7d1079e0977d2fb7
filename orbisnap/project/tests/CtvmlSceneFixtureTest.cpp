/*
 * Compares hand-written scene text with what the writer makes of a document built through the
 * element adders, and requires both to agree byte for byte. For the cube, CubeText and BuildCube
 * draw on the same constant tables and must go through the elements in the same order, since a
 * change of order alone makes the texts differ. Both tests share ExpectCanonical for writing and
 * rereading, then read the expected text themselves and look into the typed elements.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "project/CtvmlBinaryObject.h"
#include "project/CtvmlBooleanValue.h"
#include "project/CtvmlColor.h"
#include "project/CtvmlColorValue.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlFace.h"
#include "project/CtvmlIntegerValue.h"
#include "project/CtvmlMaterial.h"
#include "project/CtvmlMaterialGroup.h"
#include "project/CtvmlMesh.h"
#include "project/CtvmlNormal.h"
#include "project/CtvmlPreferences.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlRealValue.h"
#include "project/CtvmlRotation.h"
#include "project/CtvmlSceneObject.h"
#include "project/CtvmlStringValue.h"
#include "project/CtvmlTextureCoordinate.h"
#include "project/CtvmlTextureMap.h"
#include "project/CtvmlTransform.h"
#include "project/CtvmlTranslation.h"
#include "project/CtvmlVertex.h"
#include "TvmlTestDocuments.h"

namespace {

// Also the stride of the texture coordinate numbers: face f, counted from 0, owns numbers f * 4 +
// 1 to f * 4 + 4.
constexpr int kCorners = 4;
// The unit cube: its corners, and its faces as 1-based corner numbers counter-clockwise seen from
// outside, each with its outward normal.
constexpr std::array<std::array<int, 3>, 8> kCubeVertices = {
    {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}};
constexpr std::array<std::array<int, kCorners>, 6> kCubeFaces = {
    {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}};
// In the same order as the faces, so face number and normal number agree. The fourth face, 2 3 7
// 6, has its corners at x = 1 and takes the fourth normal, (1, 0, 0).
constexpr std::array<std::array<int, 3>, 6> kCubeNormals = {
    {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}};

// Each face takes its own strip of the texture, an eighth wide.
double TextureU(int face, int corner)
{
    // Corners 1 and 2 lie on the right edge of the strip. Face 5 spans 0.125 * 5 = 0.625 to 0.125
    // * 6 = 0.75. Multiples of an eighth are exact in binary and need at most three decimals, so
    // printing loses nothing.
    return 0.125 * (face + (corner == 1 || corner == 2 ? 1 : 0));
}

double TextureV(int corner)
{
    return corner >= 2 ? 1 : 0;
}

// std::to_string gives six decimals; the trailing zeros go, then a bare point. 2.5 turns from
// 2.500000 into 2.5, and 200 from 200.000000 into 200, because the point protects the zeros before
// it. Digits past the sixth decimal are lost.
std::string Number(double value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    // A tiny negative value such as -0.0000001 prints as -0.000000 and would be left as -0.
    return text == "-0" ? "0" : text;
}

std::string TripleText(const char* tag, const std::array<int, 3>& values)
{
    return std::string("<") + tag + " x=\"" + Number(values[0]) + "\" y=\"" + Number(values[1]) + "\" z=\"" +
           Number(values[2]) + "\"/>\n";
}

// A textured cube in a group, as the project save writes it: materials first, then the scene
// objects with their properties, transform and mesh.
std::string CubeText()
{
    // What the text omits is checked as much as what it holds: Wood has no colour, Paint no alpha,
    // the rotation gives y alone and the default scaling is missing, while the colour spells out b
    // even at 0.
    std::string text =
        "<TVML v=\"1.2.1\" app=\"Tarvell\" path=\"/C:/scenes/cube.tvs\">\n"
        "<MTL i=\"1\" n=\"Wood\" a=\"0.75\">\n"
        "<MAP img=\"cube_TX\\Wood.png\" sl=\"1-3 7\"/>\n"
        "</MTL>\n"
        "<MTL i=\"2\" n=\"Paint\">\n"
        "<C r=\"200\" g=\"16\" b=\"0\"/>\n"
        "</MTL>\n"
        "<SOBJ n=\"Group\">\n"
        "<VSTR n=\"kind\" v=\"group\"/>\n"
        "<SOBJ n=\"Cube\">\n"
        "<VBOOL n=\"visible\" v=\"1\"/>\n"
        "<VINT n=\"layer\" v=\"3\"/>\n"
        "<VREAL n=\"weight\" v=\"2.5\"/>\n"
        "<XF>\n"
        "<T x=\"1\" y=\"2\" z=\"3\"/>\n"
        "<R y=\"45\"/>\n"
        "</XF>\n"
        "<MESH>\n";
    for (const auto& vertex : kCubeVertices)
        text += TripleText("V", vertex);
    for (int face = 0; face < static_cast<int>(kCubeFaces.size()); ++face) {
        for (int corner = 0; corner < kCorners; ++corner)
            text += "<TC u=\"" + Number(TextureU(face, corner)) + "\" v=\"" + Number(TextureV(corner)) + "\"/>\n";
    }
    for (int face = 0; face < static_cast<int>(kCubeFaces.size()); ++face) {
        const std::string n = std::to_string(face + 1);
        const std::string t0 = std::to_string(face * kCorners + 1);
        text += "<F v=\"";
        for (int corner = 0; corner < kCorners; ++corner)
            text += (corner ? " " : "") + std::to_string(kCubeFaces[face][corner]);
        text += "\" n=\"" + n + " " + n + " " + n + " " + n + "\" t=\"";
        // Numbers run on across the faces, so the last one, with face = 5, gets 21 22 23 24.
        for (int corner = 0; corner < kCorners; ++corner)
            text += (corner ? " " : "") + std::to_string(face * kCorners + corner + 1);
        text += "\"/>\n";
    }
    for (const auto& normal : kCubeNormals)
        text += TripleText("N", normal);
    // The list 1 2 3 5 6 is expected with its run of three folded to 1-3, while the run of two
    // stays as 5 6.
    text +=
        "<MG m=\"1\" f=\"1-3 5 6\"/>\n"
        "<MG m=\"2\" f=\"4\"/>\n"
        "</MESH>\n"
        "</SOBJ>\n"
        "</SOBJ>\n"
        "</TVML>\n";
    return text;
}

// The same scene made through the adders, in the order the project save and the mesh node use.
void BuildCube(CtvmlDocument& document)
{
    CtvmlProject* project = document.CreateProject();
    project->SetPath("/C:/scenes/cube.tvs");
    CtvmlMaterial* wood = project->AddMaterial();
    wood->SetId(1);
    wood->SetName("Wood");
    wood->SetAlpha(0.75);
    CtvmlTextureMap* map = wood->AddTextureMap();
    map->SetImage("cube_TX\\Wood.png");
    for (int shot : {1, 2, 3, 7})
        map->AddShotIndex(shot);
    CtvmlMaterial* paint = project->AddMaterial();
    paint->SetId(2);
    paint->SetName("Paint");
    CtvmlColor* color = paint->AddColor();
    color->SetRed(200);
    // Blue is not set, yet the text expects b to be written as 0.
    color->SetGreen(16);

    CtvmlSceneObject* group = project->AddSceneObject();
    group->SetName("Group");
    // Values under a scene object are made with new and attached through AddChild; nothing here
    // deletes them afterwards.
    auto* kind = new CtvmlStringValue;
    kind->SetName("kind");
    kind->SetValue("group");
    group->AddChild(kind);
    CtvmlSceneObject* cube = group->AddSceneObject();
    cube->SetName("Cube");
    auto* visible = new CtvmlBooleanValue;
    visible->SetName("visible");
    visible->SetValue(true);
    cube->AddChild(visible);
    auto* layer = new CtvmlIntegerValue;
    layer->SetName("layer");
    layer->SetValue(3);
    cube->AddChild(layer);
    auto* weight = new CtvmlRealValue;
    weight->SetName("weight");
    weight->SetValue(2.5);
    cube->AddChild(weight);
    CtvmlTransform* transform = cube->AddTransform();
    CtvmlTranslation* translation = transform->AddTranslation();
    translation->SetX(1);
    translation->SetY(2);
    translation->SetZ(3);
    transform->AddRotation()->SetY(45);
    transform->AddScaling();  // at its default, so left out

    CtvmlMesh* mesh = cube->AddMesh();
    for (const auto& corner : kCubeVertices) {
        CtvmlVertex* vertex = mesh->AddVertex();
        vertex->SetX(corner[0]);
        vertex->SetY(corner[1]);
        vertex->SetZ(corner[2]);
    }
    for (int face = 0; face < static_cast<int>(kCubeFaces.size()); ++face) {
        for (int corner = 0; corner < kCorners; ++corner) {
            CtvmlTextureCoordinate* coordinate = mesh->AddTextureCoordinate();
            coordinate->SetU(TextureU(face, corner));
            coordinate->SetV(TextureV(corner));
        }
    }
    for (int face = 0; face < static_cast<int>(kCubeFaces.size()); ++face) {
        CtvmlFace* element = mesh->AddFace();
        for (int corner = 0; corner < kCorners; ++corner) {
            // Vertex and normal numbers are added alternately, but the text expects them in two
            // separate attributes, v and n, each in the order of its own calls.
            element->AddVertexIndex(kCubeFaces[face][corner]);
            element->AddNormalIndex(face + 1);
        }
        for (int corner = 0; corner < kCorners; ++corner)
            element->AddTexCoordIndex(face * kCorners + corner + 1);
    }
    for (const auto& direction : kCubeNormals) {
        CtvmlNormal* normal = mesh->AddNormal();
        normal->SetX(direction[0]);
        normal->SetY(direction[1]);
        normal->SetZ(direction[2]);
    }
    CtvmlMaterialGroup* woodFaces = mesh->AddMaterialGroup();
    woodFaces->SetMaterial(1);
    for (int face : {1, 2, 3, 5, 6})
        woodFaces->AddFace(face);
    CtvmlMaterialGroup* paintFaces = mesh->AddMaterialGroup();
    paintFaces->SetMaterial(2);
    paintFaces->AddFace(4);
}

// Writes the document, checks it against the expected text and that xmllint accepts it, and
// checks that reading it and writing again gives the same bytes.
void ExpectCanonical(const CtvmlDocument& document, const std::string& expected)
{
    const std::string written = WriteToText(document);
    EXPECT_EQ(written, kStandaloneDeclaration + expected);
    // The first comparison tests the writer alone; this one fails when the reader drops or changes
    // something that the writer had put out.
    EXPECT_EQ(WriteToText(*ReadTvml(written)), written);
    // xmllint works on a file and judges the text without the project's own reader.
    win::TemporaryFolder folder;
    WriteWholeFile(folder.Posix("fixture.tvs"), written);
    EXPECT_TRUE(XmllintAccepts(folder.Posix("fixture.tvs")));
}

// Typed getters count positions from 0, while the vertex, normal, texture and face numbers stored
// in the mesh start at 1, so the checks below mix both.
TEST(CtvmlSceneFixture, TexturedCubeRoundTripsByteForByte)
{
    const std::string text = CubeText();
    CtvmlDocument built;
    BuildCube(built);
    ExpectCanonical(built, text);

    auto document = ReadTvml(text);
    const CtvmlProject* project = document->GetProject();
    // The ASSERT checks leave the test at once, so the dereferences and subscripts after them are
    // not reached when an element is missing.
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->GetMaterialCount(), 2);
    // Lookup is by id, the subscript by position: id 2 stands at position 1.
    EXPECT_EQ(document->FindMaterial(2), project->GetMaterial(1));
    // The range is expanded on reading: 1-3 7 gives 1, 2, 3, 7, so position 3 holds 7.
    EXPECT_EQ(project->GetMaterial(0)->GetTextureMap()->GetShotIndex(3), 7);
    EXPECT_EQ(project->GetMaterial(1)->GetColor()->GetGreen(), 16);
    // Scene objects are counted among themselves: the string property comes before Cube in the
    // group, yet Cube is number 0.
    const CtvmlSceneObject* cube = project->GetSceneObject(0)->GetSceneObject(0);
    EXPECT_EQ(cube->GetName(), "Cube");
    EXPECT_EQ(cube->GetTransform()->GetRotation()->GetY(), 45);
    // The properties are found among the children by their class.
    int properties = 0;
    for (int i = 0; i < cube->GetChildCount(); ++i) {
        const CxmlElement* child = cube->GetChild(i);
        if (dynamic_cast<const CtvmlBooleanValue*>(child) || dynamic_cast<const CtvmlIntegerValue*>(child) ||
            dynamic_cast<const CtvmlRealValue*>(child) || dynamic_cast<const CtvmlStringValue*>(child))
            ++properties;
    }
    // The cube has five children; the transform and the mesh match none of the four value classes.
    EXPECT_EQ(properties, 3);

    const CtvmlMesh* mesh = cube->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 8);
    EXPECT_EQ(mesh->GetTextureCoordinateCount(), 24);
    EXPECT_EQ(mesh->GetNormalCount(), 6);
    ASSERT_EQ(mesh->GetFaceCount(), 6);
    const CtvmlFace* left = mesh->GetFace(5);
    EXPECT_EQ(left->GetVertexIndex(0), 4);
    EXPECT_EQ(left->GetNormalIndex(3), 6);
    EXPECT_EQ(left->GetTexCoordIndex(3), 24);
    // The stored number is 1-based and the getter 0-based, hence the - 1: corner 2 has number 23,
    // at position 22, where u is 0.125 * (5 + 1) = 0.75.
    EXPECT_EQ(mesh->GetTextureCoordinate(left->GetTexCoordIndex(2) - 1)->GetU(), 0.75);
    ASSERT_EQ(mesh->GetMaterialGroupCount(), 2);
    const CtvmlMaterialGroup* woodFaces = mesh->GetMaterialGroup(0);
    std::vector<int32_t> faces;
    for (int i = 0; i < woodFaces->GetFaceCount(); ++i)
        faces.push_back(woodFaces->GetFace(i));
    EXPECT_EQ(faces, (std::vector<int32_t>{1, 2, 3, 5, 6}));
}

TEST(CtvmlSceneFixture, PreferencesOfEveryKindRoundTripByteForByte)
{
    std::vector<uint8_t> settings(50);
    // 37 is odd, so the 50 bytes all differ modulo 256 and a swapped or shifted byte shows. They
    // begin 5, 42, 79 and first wrap at i = 7, where 264 becomes 8.
    for (size_t i = 0; i < settings.size(); ++i)
        settings[i] = static_cast<uint8_t>(i * 37 + 5);
    CtvmlDocument built;
    CtvmlProject* project = built.CreateProject();
    project->SetPath("/C:/Users/ann/Orbisnap.prefs");
    CtvmlPreferences* preferences = project->AddPreferences();
    CtvmlIntegerValue* width = preferences->AddIntegerValue();
    width->SetName("Output Width");
    width->SetValue(2048);
    CtvmlBooleanValue* grid = preferences->AddBooleanValue();
    grid->SetName("Show Grid");
    grid->SetValue(true);
    CtvmlRealValue* quality = preferences->AddRealValue();
    quality->SetName("JPEG Quality");
    quality->SetValue(0.85);
    CtvmlStringValue* folder = preferences->AddStringValue();
    folder->SetName("Last Folder");
    // Holds backslashes, an ampersand and quotes: the backslashes are expected unchanged, the
    // others as entities.
    folder->SetValue("C:\\Photos & \"Scans\"");
    CtvmlColorValue* background = preferences->AddColorValue();
    background->SetName("Background");
    background->SetRed(255);
    background->SetGreen(128);
    CtvmlBinaryObject* codec = preferences->AddBinaryObject();
    codec->SetName("QT-CodecSettings");
    codec->SetData(settings.data(), static_cast<int>(settings.size()));
    preferences->AddBinaryObject()->SetName("Empty");  // no bytes: left out

    // 50 bytes are stored as 51: a line of 15 groups and one of 2.
    const std::string expected =
        "<TVML v=\"1.2.1\" app=\"Tarvell\" path=\"/C:/Users/ann/Orbisnap.prefs\">\n"
        "<PREFS>\n"
        "<VINT n=\"Output Width\" v=\"2048\"/>\n"
        "<VBOOL n=\"Show Grid\" v=\"1\"/>\n"
        "<VREAL n=\"JPEG Quality\" v=\"0.85\"/>\n"
        "<VSTR n=\"Last Folder\" v=\"C:\\Photos &amp; &quot;Scans&quot;\"/>\n"
        "<VCLR n=\"Background\" r=\"255\" g=\"128\" b=\"0\"/>\n"
        "<VBLOB n=\"QT-CodecSettings\" s=\"50\">\n"
        "<![CDATA[\n"
        "BSpPdJm+4wgtUnecweYLMFV6n8TpDjNYfaLH7BE2W4Clyu8UOV6DqM3yFzxh\n"
        "hqvQ9RoA\n"
        "]]>\n"
        "</VBLOB>\n"
        "</PREFS>\n"
        "</TVML>\n";
    ExpectCanonical(built, expected);

    auto document = ReadTvml(expected);
    const CtvmlPreferences* read = document->GetProject()->GetPreferences();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetIntegerValue(0)->GetValue(), 2048);
    EXPECT_TRUE(read->GetBooleanValue(0)->GetValue());
    EXPECT_EQ(read->GetRealValue(0)->GetValue(), 0.85);
    EXPECT_EQ(read->GetStringValue(0)->GetValue(), "C:\\Photos & \"Scans\"");
    EXPECT_EQ(read->GetColorValue(0)->GetGreen(), 128);
    // Two binary objects were added, but the one without bytes was not written, so one is read.
    ASSERT_EQ(read->GetBinaryObjectCount(), 1);
    const CtvmlBinaryObject* blob = read->GetBinaryObject(0);
    // The size must be the 50 given in s, not the 51 bytes stored: the padding byte is not data.
    ASSERT_EQ(blob->GetSize(), 50);
    EXPECT_EQ(std::vector<uint8_t>(blob->GetData(), blob->GetData() + 50), settings);
}

}  // namespace
