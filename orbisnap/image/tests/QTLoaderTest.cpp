/*
 * Writes pictures, a text file and an empty file to a temporary folder, then offers them and a
 * missing name to QTLoader directly, to a list holding just that loader and, for some, to the
 * default list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "image/CtvImageLoaderList.h"
#include "core/CtvString.h"
#include "ImageTestSupport.h"
#include "image/QTLoader.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace image_test;

// The toolbox of this system imports nothing beyond the program's own codecs.
TEST(QTLoader, ClaimsNoFileSoUnclaimedFilesGiveNull)
{
    win::TemporaryFolder folder;
    MakePatternPicture(folder, "base.ppm", 8, 8);
    Convert("'" + folder.Posix("base.ppm") + "' '" + folder.Posix("picture.gif") + "'");
    Convert("'" + folder.Posix("base.ppm") + "' '" + folder.Posix("picture.png") + "'");
    WriteWholeFile(folder.Posix("notes.txt"), "plain words\n");
    WriteWholeFile(folder.Posix("empty"), "");

    std::vector<std::unique_ptr<CptvLoader>> alone;
    alone.push_back(std::make_unique<QTLoader>());
    // Taken before the vector is moved: the move hands on the pointer, not the object, so the
    // reference holds while the list keeps the loader.
    CptvLoader& loader = *alone.front();
    CtvImageLoaderList onlyImport(std::move(alone));
    CtvImageLoaderList everyFormat;
    const unsigned char header[CptvLoader::kHeaderBytes] = {};
    for (const char* name : {"picture.gif", "picture.png", "notes.txt", "empty", "missing.jpg"}) {
        EXPECT_FALSE(loader.Probe(nullptr, header, CtvString(folder.Windows(name)))) << name;
        EXPECT_EQ(loader.Load(nullptr), nullptr) << name;
        EXPECT_EQ(std::unique_ptr<CtvImage>(onlyImport.LoadImage(CtvString(folder.Windows(name)))), nullptr) << name;
    }
    // The PNG is left out here, so nothing is asserted about whether the default list loads it.
    for (const char* name : {"picture.gif", "notes.txt", "empty"})
        EXPECT_EQ(std::unique_ptr<CtvImage>(everyFormat.LoadImage(CtvString(folder.Windows(name)))), nullptr) << name;
}

}  // namespace
