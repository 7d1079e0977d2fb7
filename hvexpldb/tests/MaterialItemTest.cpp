/*
 * Checks how a material is read, saved, named and dragged when its parameters sit in an .ini file
 * beside the .mat. The fixture gives each test its own temporary folder, and Make writes the .ini
 * there and returns the .mat path, which need not exist as a file. Tests build a CMatExplItem from
 * that path and then look at its MaterialRecord, at the .ini through the profile functions, or at
 * the bytes a substitute drag host received. The record's flags word recurs: a tag in the upper 16
 * bits, check-box bits in the lowest ten, and a refraction code between them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMatExplItem.h"
#include "hvexpldb/MaterialRecord.h"
#include "mfc/AfxModuleState.h"
#include "win/AtomicFile.h"
#include "win/TemporaryFolder.h"
#include "win/WinProfile.h"

namespace materialitem {
namespace {

std::string Value(const std::string& section, const char* key, const std::string& file)
{
    char text[256];
    GetPrivateProfileStringA(section.c_str(), key, "<none>", text, sizeof text, file.c_str());
    return text;
}

// Filled by TakeMaterial. The host callback gets no context pointer, so the bytes have to reach
// the test through a global.
uint8_t g_offered[MaterialRecord::kSize];
int32_t TakeMaterial(const void* material)
{
    // The bytes are copied during the call, so the test does not depend on how long the caller's
    // record lives.
    std::memcpy(g_offered, material, MaterialRecord::kSize);
    return 1;
}

class MaterialItem : public ::testing::Test {
protected:
    // A material "name.mat" with its parameter file; the picture's bytes do not matter here.
    std::string Make(const std::string& name, const std::string& ini)
    {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and will not compile
        // in a function that returns a string.
        EXPECT_TRUE(win::WriteFileAtomically(m_folder.Posix(name + ".ini"), ini));
        return m_folder.Windows(name + ".mat");
    }
    // Switches to this module's MFC state for the whole life of the fixture. Being declared first,
    // it is also destroyed last.
    AFX_MAINTAIN_STATE2 m_state{AfxGetStaticModuleState()};
    win::TemporaryFolder m_folder;
};

TEST_F(MaterialItem, ParameterFilesReadWithTheirDefaultsAndStops)
{
    // Name in [Material] gives the section that holds the values. The empty RGBDiffus yields to
    // RGBDiffus255, whose 255,0,0 becomes 1,0,0.
    const MaterialRecord red =
        CMatExplItem(Make("rouge", "[Material]\nName=Rouge\n[Rouge]\nkdiffus=0.7\nkambient=0.2x\nRGBDiffus=\n"
                                   "RGBDiffus255=255,0,0\nOe=0.1\nBits=83\n"))
            .GetMaterial();
    EXPECT_FLOAT_EQ(red.diffuse[0], 1);
    EXPECT_FLOAT_EQ(red.diffuse[1], 0);
    EXPECT_FLOAT_EQ(red.diffuse[2], 0);
    EXPECT_FLOAT_EQ(red.kdiffus, 0.7f);
    EXPECT_FLOAT_EQ(red.kambient, 0.2f) << "trailing characters are ignored";
    EXPECT_FLOAT_EQ(red.kspiegel, 0.4f) << "a missing key takes its default";
    EXPECT_FLOAT_EQ(red.specular[0], 0.5f);
    EXPECT_FLOAT_EQ(red.oe, 0.1f);
    EXPECT_EQ(red.k1, 0) << "only exponents above 0.1 derive k1 to k3";
    EXPECT_EQ(red.flags, 83u);

    // Exponent 16 gives k1 = -1/64 and k3 = 64, and k2 = 64 - 64/65, about 63.015.
    CMatExplItem shiny(Make("brillant", "[Material]\nName=Brillant\n[Brillant]\nOe=16\nRGBSpiegel=1,1\n"));
    EXPECT_FLOAT_EQ(shiny.GetMaterial().k1, -1.0f / 64);
    EXPECT_FLOAT_EQ(shiny.GetMaterial().k3, 64);
    EXPECT_FLOAT_EQ(shiny.GetMaterial().k2, 64 - 1 / (1 + 1.0f / 64));
    // Compare the first record: without any RGBSpiegel key the specular colour defaults to 0.5,
    // while the malformed "1,1" leaves it at 0.
    EXPECT_FLOAT_EQ(shiny.GetMaterial().specular[0], 0) << "a colour without two commas stays as it was";
    EXPECT_EQ(shiny.GetDisplayName(), "Brillant");

    struct Case {
        const char* ini;
        const char* why;
    };
    // An empty kdiffus or kambient means there is no material at all, unlike a missing key, which
    // takes its default. Each round overwrites the same vide.ini and reads it with a new item.
    const Case none[] = {
        {"", "no Name"},
        {"[Material]\nName=Vide\n[Vide]\nkdiffus=\n", "an empty kdiffus"},
        {"[Material]\nName=Vide\n[Vide]\nkambient=\n", "an empty kambient"},
        {"\x01\xff garbage [[[\n=\n", "garbage"},
    };
    for (const Case& c : none) {
        CMatExplItem item(Make("vide", c.ini));
        EXPECT_FALSE(item.HasMaterial()) << c.why;
    }
    EXPECT_FALSE(CMatExplItem(m_folder.Windows("sans.mat")).HasMaterial()) << "no parameter file";
}

TEST_F(MaterialItem, IniPathsOfFilesAndDatabaseIds)
{
    // An empty parameter file is enough here, since the lookup depends on the file being there and
    // not on its content.
    Make("bois", "");
    struct Case {
        std::string path;
        int result, database;
        std::string after;
    };
    // The path is rewritten to the .ini only on success. A database id such as "*1,42,7" also
    // returns 0 but sets the database flag, which tells it from a plain miss.
    const Case cases[] = {
        {"a.ma", 0, 0, "a.ma"},
        {"*1,42,7", 0, 1, "*1,42,7"},
        {m_folder.Windows("bois.mat"), 1, 0, m_folder.Windows("bois.ini")},
        {m_folder.Windows("absent.mat"), 0, 0, m_folder.Windows("absent.mat")},
    };
    for (const Case& c : cases) {
        // The call changes its argument, so it works on a copy. The flag starts at 0 in every
        // round, so a value from the case before cannot show through.
        std::string path = c.path;
        int database = 0;
        EXPECT_EQ(CMatExplItem::MaterialIniPath(path, &database), c.result) << c.path;
        EXPECT_EQ(database, c.database) << c.path;
        EXPECT_EQ(path, c.after);
    }
}

TEST_F(MaterialItem, SavingWritesTheParametersButNeverTheTestTextureBit)
{
    const std::string path = Make("cuivre", "[Material]\nName=Ancien\n[Ancien]\nkdiffus=0.3\nBits=1\n");
    CMatExplItem item(path);
    item.SetMaterialName("Cuivre");
    // The test-texture bit is set on purpose: the Bits value expected below has the tag and the
    // double-sided bit but not this one.
    item.Material().flags = kMaterialTestTexture | kMaterialDoubleSided | (MaterialRecord::kTag << 16);
    item.Material().diffuse[0] = 0.25f;
    item.SetTestTexture("C:\\Textures\\Holz.bmp");
    const std::string ini = item.IniPath();
    ASSERT_EQ(item.SaveMaterial(ini), 1);
    EXPECT_EQ(Value("Material", "Name", ini), "Cuivre");
    EXPECT_EQ(Value("Ancien", "kdiffus", ini), "<none>") << "the old section goes with the rename";
    EXPECT_EQ(Value("Cuivre", "Bits", ini), std::to_string((MaterialRecord::kTag << 16) | kMaterialDoubleSided));
    // Only red was changed. Green and blue are written with 0.4, the default they took because the
    // file had no RGBDiffus.
    EXPECT_EQ(Value("Cuivre", "RGBDiffus", ini), "0.25,0.4,0.4");
    EXPECT_EQ(Value("Cuivre", "Testtextur", ini), "C:\\Textures\\Holz.bmp");
    EXPECT_EQ(Value("Cuivre", "k1", ini), "<none>") << "derived values are not stored";

    const MaterialRecord again = CMatExplItem(path).GetMaterial();
    EXPECT_FLOAT_EQ(again.diffuse[0], 0.25f);
    // 0.3 was read from the old section [Ancien], so the rename carries values over instead of
    // falling back to defaults.
    EXPECT_FLOAT_EQ(again.kdiffus, 0.3f);
    EXPECT_EQ(item.SaveMaterial(""), 0);
}

TEST_F(MaterialItem, RecordsAreSixtyFourBytesFieldByField)
{
    MaterialRecord record;
    record.diffuse[1] = 0.5f;
    record.textureIndex = 1;
    record.flags = 0xAFFE0011;
    uint8_t bytes[MaterialRecord::kSize];
    record.Write(bytes);
    // 0.5f is 0x3F000000. With the low byte first, its top byte lands at offset 7, the last byte
    // of the second float.
    EXPECT_EQ(bytes[4 + 3], 0x3F) << "diffuse green, little-endian 0.5f";
    EXPECT_EQ(bytes[56], 1);
    EXPECT_EQ(bytes[60], 0x11);
    EXPECT_EQ(bytes[63], 0xAF);
    MaterialRecord read;
    // A wrong length must fail before anything is stored, which is why the record is still zero
    // afterwards.
    EXPECT_FALSE(read.Read(bytes, 63)) << "a record of the wrong length";
    EXPECT_FALSE(read.Read(bytes, 65));
    EXPECT_TRUE(read.IsZero());
    ASSERT_TRUE(read.Read(bytes, 64));
    EXPECT_EQ(read.flags, record.flags);
    EXPECT_EQ(read.diffuse[1], 0.5f);
}

TEST_F(MaterialItem, RefractionCodesAndTheOlderFlagsWord)
{
    struct Case {
        double index;
        uint32_t code;
        double readBack;
    };
    // The code is the index times ten, less one: 1.2 gives 11, and 11 reads back as 12/10. It is
    // held between 0 and 63, so 0.005 reads back as 0.1 and 9.0 as 6.4.
    const Case cases[] = {{1.2, 11, 1.2}, {6.4, 63, 6.4}, {0.1, 0, 0.1}, {0.005, 0, 0.1}, {9.0, 63, 6.4}};
    for (const Case& c : cases) {
        EXPECT_EQ(RefractionCode(c.index), c.code) << c.index;
        MaterialRecord record;
        record.flags = kMaterialMask;
        record.SetRefractionIndex(c.index);
        EXPECT_TRUE(record.IsTagged());
        EXPECT_EQ(record.flags & 0x3FFu, kMaterialMask) << "the check boxes stay";
        EXPECT_DOUBLE_EQ(record.RefractionIndex(), c.readBack) << c.index;
    }
    MaterialRecord old;
    old.specular[0] = 0.8f;
    old.kspiegel = 0.5f;
    EXPECT_DOUBLE_EQ(old.RefractionIndex(), 1.2) << "an untagged word";
    EXPECT_TRUE(old.IdealReflection()) << "0.8 x 0.5 exceeds 0.3";
    // 0.8 x 0.3 is 0.24, which is below the 0.3 limit.
    old.kspiegel = 0.3f;
    EXPECT_FALSE(old.IdealReflection());
}

TEST_F(MaterialItem, SaveAsNewTakesTheFirstNumberFreeOfBothFiles)
{
    // The number is appended directly to the folder, so the folder must end in a backslash.
    const std::string folder = m_folder.WindowsPath() + "\\";
    EXPECT_EQ(CMatExplItem::NewMaterialPath(folder), folder + "Neu0000.mat");
    Make("Neu0000", "");
    EXPECT_EQ(CMatExplItem::NewMaterialPath(folder), folder + "Neu0001.mat") << "an .ini alone takes the number";
    ASSERT_TRUE(win::WriteFileAtomically(m_folder.Posix("Neu0001.mat"), "BM"));
    EXPECT_EQ(CMatExplItem::NewMaterialPath(folder), folder + "Neu0002.mat") << "a .mat alone too";
}

TEST_F(MaterialItem, ADragOffersTheTaggedRecordWithoutTheTestTextureBit)
{
    CatalogHostCallbacks host{};
    host.materialDragStart = TakeMaterial;
    ExploreApp().SetHostCallbacks(&host);
    // 17 fits in the low half of the word, so the file carries no tag. The drag has to add the tag
    // as well as drop the test-texture bit.
    CMatExplItem item(Make("verre", "[Material]\nName=Verre\n[Verre]\nBits=17\n"));
    EXPECT_EQ(item.BeginDrag(nullptr, 0), 0);
    MaterialRecord offered;
    ASSERT_TRUE(offered.Read(g_offered, sizeof g_offered));
    EXPECT_EQ(offered.flags, (MaterialRecord::kTag << 16) | kMaterialDoubleSided);
    CMatExplItem none(m_folder.Windows("rien.mat"));
    EXPECT_EQ(none.BeginDrag(nullptr, 0), 1) << "no material, no drag";
    // The application object outlives this test while host does not, so the callbacks are
    // withdrawn at the end.
    ExploreApp().SetHostCallbacks(nullptr);
}

}  // namespace
}  // namespace materialitem
