/*
 * Checks that asking for an importer of a picture file fails with a null instance, that the import
 * calls fail on that instance too, and that new handles hold zeros. The outputs start as non-null
 * junk, so a failing call has to clear them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "quicktime/GraphicsImport.h"
#include "quicktime/Memory.h"
#include "quicktime/MovieToolbox.h"

namespace {

TEST(GraphicsImport, NoFileGetsAnImporterAndNoImporterAnswers)
{
    ASSERT_EQ(InitializeQTML(3), noErr);
    ASSERT_EQ(EnterMovies(), noErr);
    FSSpec file{0, 0, {}};
    const char path[] = "/tmp/picture.png";
    // The name is a Pascal string: a length byte, then the characters. sizeof counts the closing
    // zero as well, so 17 - 1 gives 16.
    file.name[0] = static_cast<unsigned char>(sizeof path - 1);
    std::memcpy(file.name + 1, path, sizeof path - 1);
    ComponentInstance importer = reinterpret_cast<ComponentInstance>(&file);  // must come back null
    EXPECT_NE(GetGraphicsImporterForFile(&file, &importer), noErr);
    EXPECT_EQ(importer, nullptr);
    EXPECT_EQ(GetGraphicsImporterForFile(nullptr, &importer), paramErr);

    ImageDescriptionHandle description = reinterpret_cast<ImageDescriptionHandle>(&file);
    EXPECT_NE(GraphicsImportGetImageDescription(importer, &description), noErr);
    EXPECT_EQ(description, nullptr);
    EXPECT_NE(GraphicsImportSetGWorld(importer, nullptr, nullptr), noErr);
    EXPECT_NE(GraphicsImportDraw(importer), noErr);
    EXPECT_NE(CloseComponent(importer), noErr);
    ExitMovies();
    TerminateQTML();
}

TEST(Memory, HandlesHoldZeroedBlocks)
{
    Handle handle = NewHandle(16);
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(*handle, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ((*handle)[i], 0);
    DisposeHandle(handle);
    // Size 0 still gives a handle that must be disposed of; a negative size gives null.
    Handle empty = NewHandle(0);
    EXPECT_NE(empty, nullptr);
    DisposeHandle(empty);
    EXPECT_EQ(NewHandle(-1), nullptr);
    DisposeHandle(nullptr);
}

}  // namespace
