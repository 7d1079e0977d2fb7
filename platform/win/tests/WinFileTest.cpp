/*
 * Exercises the Win32 file calls on real files of a POSIX system. Where a test needs files, it
 * makes them in a temporary folder, often under their POSIX names, and reaches them through the
 * matching Windows names, so the path mapping is tested along the way. Failures are checked by
 * return value first and GetLastError straight after, before another call can replace the code.
 * The current folder, the environment and the program path belong to the whole process, so a test
 * that changes one puts it back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "win/HandleTable.h"
#include "win/TemporaryFolder.h"
#include "win/WinError.h"
#include "win/WinFile.h"
#include "win/WinPath.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

// The unnamed stream is destroyed at the end of the statement, so the file is flushed and closed
// before the next call looks at it. Empty content still creates a file of zero bytes.
void WinFileTouch(const std::string& posixPath, const std::string& content = "")
{
    std::ofstream(posixPath, std::ios::binary) << content;
}

TEST(WinFile, TempPathIsAWindowsFolderEndingWithBackslash)
{
    char buffer[MAX_PATH];
    const DWORD length = GetTempPathA(sizeof buffer, buffer);
    // A length of 0 would make the next index fall before the buffer, hence ASSERT rather than
    // EXPECT.
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, sizeof buffer);
    EXPECT_EQ(buffer[length - 1], '\\');
    EXPECT_EQ(buffer[1], ':');
    // On success the length leaves out the terminating null; when the buffer is too small the
    // result counts it, hence the + 1.
    EXPECT_EQ(GetTempPathA(1, buffer), length + 1);  // too small: the size needed
}

// TMP, then TEMP, then TMPDIR, then /tmp: a variable that is empty, relative, names the root or an
// unmapped drive is passed over, so the answer is never the root.
TEST(WinFile, TempPathTakesTheFirstVariableThatNamesAFolder)
{
    win::TemporaryFolder first, second;
    // The table below keeps bare pointers into these strings, so they have to be named variables
    // that outlive it.
    const std::string a = first.PosixPath(), b = second.PosixPath();
    const std::string aWindows = win::ToWindowsPath(a), aSlash = a + "/";
    struct Case {
        const char *tmp, *temp, *tmpdir;
        std::string expected;  // a POSIX folder
    };
    // In the row with "/" and "//" both values name the root, so the third variable decides. The
    // last two rows show that a Windows path and a trailing slash are accepted too, and that the
    // result still ends with one backslash.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "/tmp"},
        {nullptr, nullptr, b.c_str(), b},
        {nullptr, a.c_str(), b.c_str(), a},
        {b.c_str(), a.c_str(), nullptr, b},
        {"", "relative", nullptr, "/tmp"},
        {"/", "//", a.c_str(), a},
        {"Q:\\Temp", nullptr, nullptr, "/tmp"},
        {aWindows.c_str(), nullptr, nullptr, a},
        {aSlash.c_str(), nullptr, nullptr, a},
    };
    for (const Case& c : cases) {
        // A fresh scope for each row restores the variables at the end of the pass, so no row sees
        // the values of the one before.
        win::testing::ScopedEnvironment environment;
        environment.Set("TMP", c.tmp);
        environment.Set("TEMP", c.temp);
        environment.Set("TMPDIR", c.tmpdir);
        char buffer[MAX_PATH];
        const DWORD length = GetTempPathA(sizeof buffer, buffer);
        ASSERT_GT(length, 0u);
        EXPECT_EQ(std::string(buffer, length), win::ToWindowsPath(c.expected) + "\\")
            << (c.tmp ? c.tmp : "-") << " " << (c.temp ? c.temp : "-") << " " << (c.tmpdir ? c.tmpdir : "-");
    }
}

TEST(WinFile, TempFileNamesAreDistinctUnderConcurrentCalls)
{
    win::TemporaryFolder folder;
    const std::string windowsFolder = folder.WindowsPath();
    std::mutex mutex;
    std::set<std::string> names;
    std::vector<std::thread> threads;
    constexpr int kThreads = 8, kPerThread = 50;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) {
                char name[MAX_PATH];
                // The number 0 asks the call to pick a free number itself and to create the file,
                // which is what reserves the name against the other threads.
                const UINT number = GetTempFileNameA(windowsFolder.c_str(), "tvs_long_prefix", 0, name);
                // ASSERT returns from the lambda alone: a failure ends this thread, and the
                // missing names show again in the count below.
                ASSERT_NE(number, 0u);
                // The lock covers the insertion and not the call above, so the names really are
                // made concurrently.
                std::lock_guard lock(mutex);
                names.insert(name);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // The set drops duplicates, so one repeated name among the 8 * 50 = 400 leaves 399.
    EXPECT_EQ(names.size(), size_t{kThreads * kPerThread});
    for (const std::string& name : names) {
        EXPECT_EQ(name.substr(windowsFolder.size(), 4), "\\tvs") << "prefix cut to three characters";
        EXPECT_EQ(name.substr(name.size() - 4), ".TMP");
        EXPECT_NE(GetFileAttributesA(name.c_str()), INVALID_FILE_ATTRIBUTES) << "created: " << name;
    }
}

TEST(WinFile, TempFileNameWithAGivenNumberOnlyFormsTheName)
{
    win::TemporaryFolder folder;
    char name[MAX_PATH];
    // A number other than 0 is written in hexadecimal and handed back: "ab" and 0x1A2B give
    // ab1A2B.TMP. The short prefix is not padded, the folder's final backslash is not doubled, and
    // no file is created.
    EXPECT_EQ(GetTempFileNameA((folder.WindowsPath() + "\\").c_str(), "ab", 0x1A2B, name), 0x1A2Bu);
    EXPECT_EQ(std::string(name), folder.Windows("ab1A2B.TMP"));
    EXPECT_EQ(GetFileAttributesA(name), INVALID_FILE_ATTRIBUTES);
}

TEST(WinFile, FullPathNameResolvesDotsLexically)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    // In the first row "." is dropped and ".." takes "b" away, leaving Z:\a\c.jpg. Going up stops
    // at the drive's root, or at the share for a network path, and a final separator is kept.
    const Case cases[] = {
        {"Z:\\a\\.\\b\\..\\c.jpg", "Z:\\a\\c.jpg"},
        {"Z:\\..\\..\\x", "Z:\\x"},
        {"Z:/a//b/", "Z:\\a\\b\\"},
        {"\\\\server\\share\\a\\..\\b", "\\\\server\\share\\b"},
    };
    for (const Case& c : cases) {
        char buffer[MAX_PATH];
        LPSTR filePart = nullptr;
        const DWORD length = GetFullPathNameA(c.input, sizeof buffer, buffer, &filePart);
        EXPECT_EQ(std::string(buffer, length), c.expected) << c.input;
    }

    win::TemporaryFolder folder;
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(folder.PosixPath().c_str()), 0);
    char buffer[MAX_PATH];
    LPSTR filePart = nullptr;
    // "sub" was never created: the dots are resolved in the text, without asking the disk.
    const DWORD length = GetFullPathNameA("sub\\..\\pic.jpg", sizeof buffer, buffer, &filePart);
    // The current folder is restored before the checks, so a failing ASSERT cannot leave later
    // tests inside a folder that is about to go.
    EXPECT_EQ(chdir(saved), 0);
    EXPECT_EQ(std::string(buffer, length), folder.Windows("pic.jpg"));
    ASSERT_NE(filePart, nullptr);
    EXPECT_STREQ(filePart, "pic.jpg");
}

TEST(WinFile, ModuleFileNameIsTheProgram)
{
    char name[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, name, sizeof name);
    ASSERT_GT(length, 0u);
    EXPECT_NE(std::string(name).find("platform_win_tests"), std::string::npos);
    char small[8];
    // A name that does not fit returns the buffer's size, not the size needed, so the error code
    // tells it from a full success. The buffer then holds seven characters and the null checked
    // below.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small[7], 0);
}

TEST(WinFile, ProgramPathOverrideOnlyMovesTheProgram)
{
    win::TemporaryFolder folder;
    // No such file is made: the override is a name to report, not a file that has to exist.
    const std::string program = folder.Posix("Halvo.exe");
    win::SetProgramPathOverride(program);
    char name[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, name, sizeof name), 0u);
    EXPECT_EQ(std::string(name), folder.Windows("Halvo.exe"));
    // The override lasts until it is taken off; left in place, it would change what later tests
    // read as the program.
    win::SetProgramPathOverride(std::nullopt);
    ASSERT_GT(GetModuleFileNameA(nullptr, name, sizeof name), 0u);
    EXPECT_NE(std::string(name).find("platform_win_tests"), std::string::npos);
}

TEST(WinFile, AttributesFolderCreationAndDeletion)
{
    win::TemporaryFolder folder;
    const std::string sub = folder.Windows("sub");
    EXPECT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(sub.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileAttributesA(sub.c_str()), FILE_ATTRIBUTE_DIRECTORY);

    WinFileTouch(folder.Posix("file.txt"), "x");
    WinFileTouch(folder.Posix(".hidden"));
    // FILE_ATTRIBUTE_NORMAL means that no other attribute applies, so hidden or read-only replaces
    // it instead of being added. A leading dot makes a file hidden, and the lack of write
    // permission makes it read-only.
    EXPECT_EQ(GetFileAttributesA(folder.Windows("file.txt").c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesA(folder.Windows(".hidden").c_str()), FILE_ATTRIBUTE_HIDDEN);
    chmod(folder.Posix("file.txt").c_str(), 0444);
    EXPECT_EQ(GetFileAttributesA(folder.Windows("file.txt").c_str()), FILE_ATTRIBUTE_READONLY);

    EXPECT_FALSE(DeleteFileA(sub.c_str()));  // a folder is not a file
    // The file still has mode 0444 here: being read-only does not stop the deletion.
    EXPECT_TRUE(DeleteFileA(folder.Windows("file.txt").c_str()));
    EXPECT_EQ(GetFileAttributesA(folder.Windows("file.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(DeleteFileA(folder.Windows("file.txt").c_str()));
}

TEST(WinFile, UnmappablePathsFailWithoutTouchingAFile)
{
    EXPECT_EQ(GetFileAttributesA("\\\\server\\share\\x"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_BAD_NETPATH);
    // CREATE_ALWAYS with write access would make a file if the unmapped drive slipped through as
    // some POSIX name, so the refusal has to come before any opening.
    EXPECT_EQ(CreateFileA("Q:\\x", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DRIVE);
    EXPECT_EQ(win::OpenStdioFile("\\\\server\\share\\x", "rb"), nullptr);
}

TEST(WinFile, CreateFileReadWriteSeekAndDescriptor)
{
    win::TemporaryFolder folder;
    const std::string name = folder.Windows("data.bin");
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "0123456789", 10, &written, nullptr));
    EXPECT_EQ(written, 10u);
    EXPECT_EQ(GetFileSize(file, nullptr), 10u);
    // Four bytes back from the end of ten is position 6, and the new position is the return value.
    EXPECT_EQ(SetFilePointer(file, -4, nullptr, FILE_END), 6u);
    char buffer[16] = {};
    DWORD read = 0;
    // Sixteen bytes are asked for and four remain: a short read at the end of the file is a
    // success, and the count tells how much of the buffer is valid.
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "6789");

    // The descriptor is the same open file, for libraries that take one.
    const int fd = win::FileDescriptor(file);
    ASSERT_GE(fd, 0);
    // pread takes its own offset, so it reads from 0 although the read above left the file's
    // position at the end.
    EXPECT_EQ(pread(fd, buffer, 3, 0), 3);
    EXPECT_EQ(std::string(buffer, 3), "012");
    // The handle owns the descriptor: closing the handle ends both, so the descriptor must not be
    // used or closed afterwards.
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(win::FileDescriptor(file), -1);
    EXPECT_FALSE(CloseHandle(file));

    EXPECT_EQ(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // CREATE_ALWAYS sets this code although it succeeds, to say that an existing file was emptied.
    // The handle, not the error code, decides whether the call worked.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileSize(file, nullptr), 0u);
    CloseHandle(file);
    EXPECT_EQ(CreateFileA(folder.Windows("missing").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(WinFile, FindMatchesWildcardsWithoutRegardToCase)
{
    win::TemporaryFolder folder;
    for (const char* name : {"IMG_01.JPG", "img_02.jpg", "img_10.png", "notes.txt", "noext"})
        WinFileTouch(folder.Posix(name));
    struct Case {
        const char* pattern;
        std::vector<std::string> expected;
    };
    // The order counts, since the lists are compared as vectors: "noext" comes before "notes.txt"
    // although it was created later. "*.*" also takes names without a dot, and the entries "." and
    // "..".
    const Case cases[] = {
        {"img_0?.jpg", {"IMG_01.JPG", "img_02.jpg"}},
        {"*.png", {"img_10.png"}},
        {"*.*", {".", "..", "IMG_01.JPG", "img_02.jpg", "img_10.png", "noext", "notes.txt"}},
        {"no*", {"noext", "notes.txt"}},
        {"notes.txt", {"notes.txt"}},
    };
    for (const Case& c : cases) {
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA(folder.Windows(c.pattern).c_str(), &data);
        ASSERT_NE(find, INVALID_HANDLE_VALUE) << c.pattern;
        // FindFirstFileA already delivers the first match, so it is stored before the loop asks
        // for the next one.
        std::vector<std::string> found{data.cFileName};
        while (FindNextFileA(find, &data))
            found.push_back(data.cFileName);
        // Read before FindClose, which could replace the code that tells a finished search from a
        // failed one.
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(find));
        EXPECT_EQ(found, c.expected) << c.pattern;
    }
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindFirstFileA(folder.Windows("*.gif").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A folder that exists without a match and a folder that is missing give different codes.
    EXPECT_EQ(FindFirstFileA(folder.Windows("nowhere\\*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

}  // namespace

namespace {

TEST(WinFile, ReadOnlyMappingShowsTheWholeFileAndOutlivesItsHandles)
{
    win::TemporaryFolder folder;
    // The length is given because the content has a null in the middle; without it the string
    // would end after "abc".
    WinFileTouch(folder.PosixPath() + "/mapped.bin", std::string("abc\0def", 7));
    WinFileTouch(folder.PosixPath() + "/empty.bin");
    const std::string path = folder.Windows("mapped.bin");
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileMappingA(file, nullptr, 0x04 /* read-write */, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 1, 0), nullptr) << "offsets are refused";
    // A size of 0 maps everything up to the end of the file, here 7 bytes.
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    // Both handles are closed before the view is read, since the view alone must keep the content
    // reachable until it is unmapped.
    CloseHandle(mapping);
    CloseHandle(file);
    EXPECT_EQ(std::string(static_cast<const char*>(view), 7), std::string("abc\0def", 7));
    EXPECT_EQ(win::MappedViewSize(view), 7u);
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(view)) << "a view is unmapped once";
    EXPECT_EQ(win::MappedViewSize(view), 0u);

    const std::string empty = folder.Windows("empty.bin");
    file = CreateFileA(empty.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A file of zero bytes has nothing to map, so the failure already comes here and not at
    // MapViewOfFile.
    EXPECT_EQ(CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    CloseHandle(file);
}

TEST(WinFile, ShortPathIsTheLongPathOfAnExistingFile)
{
    win::TemporaryFolder folder;
    mkdir((folder.PosixPath() + "/My Plans").c_str(), 0777);
    const std::string path = folder.Windows("My Plans");
    char buffer[MAX_PATH];
    // No shortened alias is made up: the same path comes back, with its length not counting the
    // null. The file must exist, or the result is 0.
    EXPECT_EQ(GetShortPathNameA(path.c_str(), buffer, sizeof buffer), path.size());
    EXPECT_EQ(buffer, path);
    EXPECT_EQ(GetShortPathNameA(path.c_str(), buffer, 4), path.size() + 1) << "the size needed";
    EXPECT_EQ(GetShortPathNameA(folder.Windows("missing").c_str(), buffer, sizeof buffer), 0u);
}

}  // namespace
