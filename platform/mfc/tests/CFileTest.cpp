/*
 * Exercises the file and archive wrappers on real files in a temporary folder: bytes go out
 * through one object, then are compared with a plain read of the whole file and read back through
 * a second object. The folder spells the same file two ways, `Windows` for the class library and
 * `Posix` for the helpers outside it. Failures arrive as exceptions thrown by pointer, so each
 * catch calls `Delete` on what it caught.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "mfc/CArchive.h"
#include "mfc/CArchiveException.h"
#include "mfc/CFile.h"
#include "mfc/CFileException.h"
#include "testsupport/WholeFile.h"
#include "win/TemporaryFolder.h"

namespace {

using test_support::ReadWholeFile;

// Runs `action` and returns the cause of the CArchiveException* it throws, -1 when it throws none.
template <class Action>
int FileArchiveFailure(Action action)
{
    try {
        action();
    } catch (CArchiveException* e) {
        // The cause is copied first, because `Delete` may free the exception.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

TEST(CFile, WritesAndReadsBackBytes)
{
    win::TemporaryFolder folder;
    const std::string name = folder.Windows("data.bin");
    {
        CFile file(name.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        file.Write("abcdef", 6);
        // Closed before the whole-file read, so that everything written is on disk by then.
        file.Close();
    }
    EXPECT_EQ(ReadWholeFile(folder.Posix("data.bin")), "abcdef");
    CFile file;
    ASSERT_TRUE(file.Open(name.c_str(), CFile::modeRead));
    // Zeroed and longer than the six bytes read, so the text is terminated when it becomes a
    // string.
    char buffer[10] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(file.Read(buffer + 4, 6), 2u);  // the end of the file
    EXPECT_EQ(std::string(buffer), "abcdef");
}

TEST(CFile, OpeningAMissingFileReportsItsCause)
{
    win::TemporaryFolder folder;
    const std::string name = folder.Windows("missing.bin");
    CFileException error;
    CFile file;
    EXPECT_FALSE(file.Open(name.c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);

    // Starts at a value that is not `fileNotFound`, so a constructor that throws nothing fails the
    // check.
    int cause = -1;
    try {
        CFile thrown(name.c_str(), CFile::modeRead);
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::fileNotFound);
}

TEST(CFile, WritingToAFileOpenedForReadingThrows)
{
    win::TemporaryFolder folder;
    // An empty file made beforehand lets the opening for reading succeed, which leaves the write
    // as the step that fails.
    std::FILE* out = std::fopen(folder.Posix("r.bin").c_str(), "wb");
    std::fclose(out);
    CFile file(folder.Windows("r.bin").c_str(), CFile::modeRead);
    bool threw = false;
    try {
        file.Write("x", 1);
    } catch (CFileException* e) {
        threw = true;
        e->Delete();
    }
    EXPECT_TRUE(threw);
}

TEST(CArchive, StoresIntegersLittleEndianAndLoadsThemBack)
{
    win::TemporaryFolder folder;
    const std::string name = folder.Windows("archive.bin");
    {
        CFile file(name.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive archive(&file, CArchive::store);
        EXPECT_TRUE(archive.IsStoring());
        archive << int32_t{-2} << uint32_t{0x01020304};
        archive.Write("xy", 2);
        archive.Close();
    }
    // The length is given as 4 + 4 + 2 = 10 bytes. -2 is 0xFFFFFFFE, stored lowest byte first as
    // FE FF FF FF.
    EXPECT_EQ(ReadWholeFile(folder.Posix("archive.bin")), std::string("\xFE\xFF\xFF\xFF\x04\x03\x02\x01xy", 10));

    CFile file(name.c_str(), CFile::modeRead);
    CArchive archive(&file, CArchive::load);
    EXPECT_TRUE(archive.IsLoading());
    int32_t first = 0;
    uint32_t second = 0;
    archive >> first >> second;
    EXPECT_EQ(first, -2);
    EXPECT_EQ(second, 0x01020304u);
    char bytes[4] = {};
    // Two bytes are left after the integers, so a raw read of four comes back short without
    // throwing, while the integer extraction below throws at the same end.
    EXPECT_EQ(archive.Read(bytes, 4), 2u);
    EXPECT_EQ(FileArchiveFailure([&] { archive >> first; }), CArchiveException::endOfFile);
    EXPECT_EQ(FileArchiveFailure([&] { archive << first; }), CArchiveException::readOnly);
}

TEST(CArchive, LoadingFromAStoringArchiveThrows)
{
    win::TemporaryFolder folder;
    CFile file(folder.Windows("s.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    CArchive archive(&file, CArchive::store);
    int32_t value = 0;
    EXPECT_EQ(FileArchiveFailure([&] { archive >> value; }), CArchiveException::writeOnly);
}

}  // namespace
