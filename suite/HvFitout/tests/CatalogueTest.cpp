/*
 * Tests the calls that read and write a window and door catalogue: pictures, defaults, extra
 * objects and texture lists. Each test gets a fresh temporary folder that stands in as the
 * program's folder through a path override, filled with generated bitmaps, a door model and
 * Katalog.ini, so expected bytes are read from the files the calls themselves use. Indexes passed
 * to the calls count from 0, while the ini sections count from 001. Building the fixture needs a
 * POSIX shell and ImageMagick's convert command.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HvFitout/HvFitoutTest.h"
#include "win/TemporaryFolder.h"
#include "win/WinFile.h"

namespace {

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A catalogue beside a program of the test's own, with pictures that ImageMagick makes.
class HvFitoutCatalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::SetProgramPathOverride(m_folder.Posix("Halvo.exe"));
        ASSERT_EQ(std::system(("mkdir -p '" + Katalog("") + "'").c_str()), 0);
        for (const char* picture : {"F100.bmp", "F120.bmp", "DF78.bmp", "door.bmp"}) {
            const std::string colour = std::strchr(picture, '1') ? "xc:red" : "xc:navy";
            // At three bytes a pixel, a row of 9 takes 27 bytes and is padded to 28, so the
            // pictures contain padding bytes as well.
            const std::string command =
                "convert -size 9x7 " + colour + " -type TrueColor BMP3:'" + Katalog(picture) + "' 2>/dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
        // A door model that carries its picture 100 bytes in, with model data after it.
        std::string model(100, 'M');
        const std::vector<uint8_t> door = FileBytes(Katalog("door.bmp"));
        model.append(door.begin(), door.end());
        model.append(50, 'E');
        WriteText(Katalog("T90.mod"), model);
        WriteText(Katalog("F100.ini"), "");
        // The tests lean on these entries: F002 is the extra one and names no picture, T001 points
        // at byte 100 where the bitmap begins, and T002 points one byte past it in the same model.
        WriteText(Katalog("Katalog.ini"),
                  "[Fenster]\nAnzahl=3\n"
                  "[F001]\nModell=F100.mod\nBild=F100.bmp\nStandard=F100.ini\n"
                  "[F002]\nModell=Volet.mod\nExtra=1\n"
                  "[F003]\nModell=F120.mod\nBild=F120.bmp\n"
                  "[Dachfenster]\nAnzahl=1\n[D001]\nModell=DF78.mod\nBild=DF78.bmp\nStandard=DF78.ini\n"
                  "[Tueren]\nAnzahl=2\n[T001]\nModell=T90.mod\nBildOffset=100\n"
                  "[T002]\nModell=T90.mod\nBildOffset=101\n"
                  "[Texturen2]\nAnzahl=2\nTextur1=Chene\nTextur2=Pin\n");
    }
    void TearDown() override
    {
        FensterFreeAll();
        // The override has to go before m_folder is destroyed with the fixture, or later code
        // would look in a folder that no longer exists.
        win::SetProgramPathOverride(std::nullopt);
    }
    std::string Katalog(const std::string& name) const { return m_folder.Posix("Katalog/" + name); }

    win::TemporaryFolder m_folder;
};

TEST_F(HvFitoutCatalogue, PicturesComeBackByteEqualToTheirFiles)
{
    struct Case {
        bool roof;
        int32_t index;
        const char* file;  // null: no picture
    };
    const Case cases[] = {
        {false, 0, "F100.bmp"}, {false, 2, "F120.bmp"}, {true, 0, "DF78.bmp"},
        {false, 1, nullptr},  // an extra entry has none
        {false, 3, nullptr}, {false, -1, nullptr}, {true, 1, nullptr},
    };
    for (const Case& c : cases) {
        // A non-null start value shows that a failed call writes null itself and does not leave
        // the variable alone.
        void* image = reinterpret_cast<void*>(1);
        const int32_t result =
            c.roof ? DachFensterFestHoleBitmapData(c.index, &image) : FensterFestHoleBitmapData(c.index, &image);
        EXPECT_EQ(result, c.file ? 1 : 0) << c.index;
        if (!c.file) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        const std::vector<uint8_t> expected = FileBytes(Katalog(c.file));
        // The file must exceed its 14 + 40 bytes of headers. An unreadable file would give an
        // empty vector, and comparing zero bytes would pass.
        ASSERT_GT(expected.size(), 54u);
        EXPECT_EQ(std::memcmp(image, expected.data(), expected.size()), 0) << c.file;
    }
    EXPECT_EQ(FensterFestIsIndexExtra(1), 1);
    EXPECT_EQ(FensterFestIsIndexExtra(0), 0);
    EXPECT_EQ(FensterFestIsIndexExtra(7), 0);
}

TEST_F(HvFitoutCatalogue, APictureThatIsNoBitmapIsRefused)
{
    const std::vector<uint8_t> bytes = FileBytes(Katalog("F100.bmp"));
    WriteText(Katalog("F100.bmp"), std::string(bytes.begin(), bytes.begin() + 40));  // cut short
    // These are 56 characters, more than the 54 bytes of headers, so length alone does not rule
    // the file out; it lacks the BM signature at its start.
    WriteText(Katalog("F120.bmp"), "GIF89a and more bytes than a bitmap header needs, surely");
    void* image = nullptr;
    EXPECT_EQ(FensterFestHoleBitmapData(0, &image), 0);
    EXPECT_EQ(FensterFestHoleBitmapData(2, &image), 0);
    EXPECT_EQ(image, nullptr);
}

TEST_F(HvFitoutCatalogue, DoorPictureIsFoundInsideItsModel)
{
    const char* file = nullptr;
    int32_t offset = -1;
    ASSERT_EQ(TuerFestHoleBitmapData(0, &file, &offset), 1);
    EXPECT_EQ(offset, 100);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::string(file), m_folder.Windows("Katalog\\T90.mod"));
    const std::vector<uint8_t> model = FileBytes(Katalog("T90.mod"));
    const std::vector<uint8_t> picture = FileBytes(Katalog("door.bmp"));
    // The three-iterator form needs the model to hold at least a picture's length after the
    // offset, which it does, with 50 bytes to spare.
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), model.begin() + offset));
    EXPECT_EQ(TuerFestHoleBitmapData(1, &file, &offset), 0);  // one byte off: no bitmap there
    // Index 2 lies past the two doors that Anzahl gives.
    EXPECT_EQ(TuerFestHoleBitmapData(2, &file, &offset), 0);
}

TEST_F(HvFitoutCatalogue, DefaultsAreWrittenAndReadBack)
{
    FENSTERALLG* window = HvFitoutTest_TakeFromCatalogue(0, 0);
    ASSERT_NE(window, nullptr);
    int32_t handle = 0;
    ASSERT_EQ(FensterHoleDBHandle(window, &handle), 1);
    // The first entry, index 0, has handle 1. That leaves 0 for a window without an entry, as the
    // parametric one below shows.
    EXPECT_EQ(handle, 1);
    window->pFest->fBreite = 1.25f;
    window->pFest->fHoehe = 1.5f;
    window->pFest->bInvertiert = 1;
    // The null name is still written, as a Textur2 key, so positions in the list keep their
    // numbers.
    const char* textures[] = {"Chene", nullptr};
    ASSERT_EQ(FensterFestDBSchreibeDefaults(window, textures, 2), 1);
    // This is a second window from the same entry, so the values must have come through the stored
    // defaults and not from the first object.
    FENSTERALLG* again = HvFitoutTest_TakeFromCatalogue(0, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(again->pFest->fBreite, 1.25f);
    EXPECT_FLOAT_EQ(again->pFest->fHoehe, 1.5f);
    EXPECT_EQ(again->pFest->bInvertiert, 1);
    const std::vector<uint8_t> defaults = FileBytes(Katalog("F100.ini"));
    const std::string text(defaults.begin(), defaults.end());
    EXPECT_NE(text.find("Textur1=Chene"), std::string::npos);
    EXPECT_NE(text.find("Textur2="), std::string::npos);

    FENSTERALLG* roof = HvFitoutTest_TakeFromCatalogue(1, 0);
    ASSERT_NE(roof, nullptr);
    roof->pDachfenster->fBreite = 0.66f;
    EXPECT_EQ(FensterFestDBSchreibeDefaults(roof, nullptr, 0), 0);  // the roof call is another one
    ASSERT_EQ(DachFensterFestDBSchreibeDefaults(roof, nullptr, 0), 1);
    FENSTERALLG* roofAgain = HvFitoutTest_TakeFromCatalogue(1, 0);
    EXPECT_FLOAT_EQ(roofAgain->pDachfenster->fBreite, 0.66f);

    FENSTERALLG* parametric = HvFitoutTest_MakeWindow(0);
    EXPECT_EQ(FensterHoleDBHandle(parametric, &handle), 0);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(FensterFestDBSchreibeDefaults(parametric, nullptr, 0), 0);
    // FensterLoesche clears the loop's own copy w; the five variables keep stale addresses and are
    // not usable afterwards.
    for (FENSTERALLG* w : {window, again, roof, roofAgain, parametric})
        FensterLoesche(&w);
}

TEST_F(HvFitoutCatalogue, ExtraObjectsFollowTheWindowsSize)
{
    FENSTERALLG* window = HvFitoutTest_MakeCatalogueWindow("F.mod", 2);
    window->pFest->fBreite = 1.4f;
    window->pFest->fHoehe = 0.8f;
    ASSERT_EQ(FensterFestObjUpdateSize(window), 1);
    // Width goes to SizeX and height to SizeZ, unscaled, for both objects.
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(window->pFest->pZusatzObjekte[i].SizeX, 1.4f);
        EXPECT_FLOAT_EQ(window->pFest->pZusatzObjekte[i].SizeZ, 0.8f);
    }
    FensterLoesche(&window);
}

TEST_F(HvFitoutCatalogue, TextureListsAndConstructibleKinds)
{
    char** names = nullptr;
    int32_t count = 0;
    // The 2 selects the section Texturen2; kind 0 below has no such section and gives a count of
    // 0.
    ASSERT_EQ(FensterKonstHoleTextures(2, &names, &count), 1);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], "Chene");
    EXPECT_STREQ(names[1], "Pin");
    FensterKonstFreeTextures();
    EXPECT_EQ(FensterKonstHoleTextures(0, &names, &count), 0);
    EXPECT_EQ(count, 0);

    EXPECT_EQ(FensterGetAnzahlKonstFenster(), 5);
    HvFitoutTest_SetConstructibleCount(3);
    EXPECT_EQ(FensterGetAnzahlKonstFenster(), 3);
    HvFitoutTest_SetConstructibleCount(-1);
    EXPECT_EQ(FensterSetKonstruierbareTypen(3, -1), 1);
}

TEST_F(HvFitoutCatalogue, AMissingCatalogueGivesEmptyAnswers)
{
    win::TemporaryFolder empty;
    // This replaces the fixture's override, so the entries that SetUp wrote, such as F001, D001
    // and T001, are out of reach and index 0 finds nothing.
    win::SetProgramPathOverride(empty.Posix("Halvo.exe"));
    void* image = nullptr;
    const char* file = nullptr;
    int32_t offset = 0;
    char** names = nullptr;
    int32_t count = 0;
    EXPECT_EQ(FensterFestHoleBitmapData(0, &image), 0);
    EXPECT_EQ(DachFensterFestHoleBitmapData(0, &image), 0);
    EXPECT_EQ(TuerFestHoleBitmapData(0, &file, &offset), 0);
    EXPECT_EQ(FensterFestIsIndexExtra(0), 0);
    EXPECT_EQ(FensterKonstHoleTextures(0, &names, &count), 0);
    EXPECT_EQ(HvFitoutTest_TakeFromCatalogue(0, 0), nullptr);
    win::SetProgramPathOverride(std::nullopt);
}

}  // namespace
