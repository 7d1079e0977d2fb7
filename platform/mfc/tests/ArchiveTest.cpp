/*
 * Checks the archive, file, time and lock classes by what can be seen from outside: bytes written,
 * values read back and the cause carried by a thrown exception. The archive tests store through a
 * CArchive in an inner block, so that its end flushes the buffer into a CMemFile, then rewind that
 * file and load from it or compare its raw bytes. The disk tests work in a temporary folder and
 * read results back with standard streams. The time test replaces the clock and the zone for its
 * duration, and the lock test uses second threads, since an owner can always take its own mutex
 * again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>

#include "mfc/CArchive.h"
#include "mfc/CArchiveException.h"
#include "mfc/CCriticalSection.h"
#include "mfc/CFileException.h"
#include "mfc/CMemFile.h"
#include "mfc/CMutex.h"
#include "mfc/CSingleLock.h"
#include "mfc/CStdioFile.h"
#include "mfc/CTime.h"
#include "win/TemporaryFolder.h"
#include "win/WinFile.h"
#include "win/WinTime.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

// Runs the action and reduces a thrown CArchiveException to its cause; -1 means that nothing was
// thrown. Other exceptions pass through and fail the test.
template <class Action>
int ArchiveFailure(Action action)
{
    try {
        action();
    } catch (CArchiveException* e) {
        // The cause is copied first because Delete frees the exception object.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// A node of a small graph, stored as the class library stores objects.
class CNode : public CObject {
    DECLARE_SERIAL(CNode)
public:
    CString name;
    CNode* next = nullptr;  // not owned
    // The format carries no field names, so loading must read exactly what storing wrote, in the
    // same order: the name, then the pointer.
    void Serialize(CArchive& archive) override
    {
        if (archive.IsStoring()) {
            archive << name;
            // Storing a pointer stores the object behind it too, through its own Serialize, unless
            // this archive has already written it; then only its index goes out. A null pointer
            // ends the chain.
            archive << static_cast<CObject*>(next);
        } else {
            archive >> name;
            archive >> next;
        }
    }
};
// The schema number 3 is written with the class name; the expected header bytes and the bad-schema
// case below depend on it.
IMPLEMENT_SERIAL(CNode, CObject, 3)

std::vector<BYTE> Contents(CMemFile& file)
{
    // Reads the whole file from its start and leaves the position at the end, so a caller that
    // wants to load afterwards must seek back first.
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

TEST(CArchiveValues, EveryTypeComesBackAsStored)
{
    // 300 characters are too many for a one-byte length and 70000 too many for a 16-bit one, so
    // the two texts take the longer prefixes.
    const std::string longText(300, 'x');
    const std::string veryLong(70000, 'y');
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        // The braces name each type to pick the operator of that width. -70000 does not fit 16
        // bits, and 4000000000 would come back negative if it were read as signed.
        archive << BYTE{0xAB} << WORD{0xBEEF} << int16_t{-2} << 'c' << int32_t{-70000} << uint32_t{4000000000u}
                << 3.25f << std::numeric_limits<double>::denorm_min() << -0.0 << 0.1;
        archive << CString("") << CString("court") << CString(longText.c_str()) << CString(veryLong.c_str())
                << CString("Aperçu €") << CString("中文");
    }
    file.SeekToBegin();
    CArchive archive(&file, CArchive::load);
    BYTE b = 0;
    WORD w = 0;
    int16_t s = 0;
    char c = 0;
    int32_t l = 0;
    uint32_t d = 0;
    float f = 0;
    double tiny = 0, negativeZero = 0, tenth = 0;
    archive >> b >> w >> s >> c >> l >> d >> f >> tiny >> negativeZero >> tenth;
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(w, 0xBEEF);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(c, 'c');
    EXPECT_EQ(l, -70000);
    EXPECT_EQ(d, 4000000000u);
    EXPECT_EQ(f, 3.25f);
    // Compared as bytes because -0.0 == 0.0 holds, so an ordinary comparison would miss a lost
    // sign.
    const double expected[] = {std::numeric_limits<double>::denorm_min(), -0.0, 0.1};
    const double actual[] = {tiny, negativeZero, tenth};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(&expected[i], &actual[i], sizeof(double)), 0) << "double " << i << " bit for bit";
    for (const char* text : {"", "court", longText.c_str(), veryLong.c_str(), "Aperçu €", "中文"}) {
        CString read;
        archive >> read;
        EXPECT_EQ(std::string(read), text);
    }
    // Everything stored has been read by now, so one more byte must hit the end; leftover bytes
    // would make this return -1.
    EXPECT_EQ(ArchiveFailure([&] { archive >> b; }), CArchiveException::endOfFile);
}

TEST(CArchiveValues, TextsHaveTheClassLibrarysLengthPrefix)
{
    struct Case {
        std::string text;
        std::vector<BYTE> head;  // the bytes before the text
    };
    // The lengths sit on the borders of the prefix forms. 254 is the last to fit one byte. 255
    // takes the marker FF and then a 16-bit 0x00FF, low byte first. 0xFFFE is taken in 16 bits by
    // the mark of the UTF-16 form, so that length follows FF FF FF as 32 bits. In the last case
    // the 2 counts UTF-16 units, not bytes.
    const Case cases[] = {
        {"abc", {3}},
        {std::string(254, 'a'), {254}},
        {std::string(255, 'a'), {0xFF, 0xFF, 0x00}},
        {std::string(0xFFFE, 'a'), {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {"é", {1}},  // Windows-1252: one byte
        {"ÿ中", {0xFF, 0xFE, 0xFF, 2}},  // a character 1252 lacks: the UTF-16 form
    };
    for (const Case& c : cases) {
        CMemFile file;
        {
            CArchive archive(&file, CArchive::store);
            archive << CString(c.text.c_str());
        }
        const std::vector<BYTE> bytes = Contents(file);
        // Must stop the test here: the next check builds a range of head.size() bytes, which would
        // run past the end of a shorter file.
        ASSERT_GE(bytes.size(), c.head.size());
        EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(c.head.size())), c.head)
            << c.text.size() << " bytes";
    }
}

TEST(CArchiveObjects, SerialClassesComeBackWithTheirReferences)
{
    CNode first, second;
    first.name = "first";
    second.name = "second";
    first.next = &second;
    second.next = &first;  // a cycle: each object is written once
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        // One insertion of the first node also writes the second, reached through next; the null
        // after it must keep its own place in the stream.
        archive << static_cast<CObject*>(&first) << static_cast<CObject*>(nullptr);
    }
    file.SeekToBegin();
    CArchive archive(&file, CArchive::load);
    CNode* loaded = nullptr;
    archive >> loaded;
    // Starts as a non-null value so that the null seen below can only have come from the archive.
    CObject* none = reinterpret_cast<CObject*>(1);
    archive >> none;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(none, nullptr);
    EXPECT_STREQ(loaded->name, "first");
    ASSERT_NE(loaded->next, nullptr);
    EXPECT_STREQ(loaded->next->name, "second");
    // The cycle must close on the very same object, not on a second copy of it.
    EXPECT_EQ(loaded->next->next, loaded);
    // Loading created both nodes and the caller owns them. The second goes first, because it is
    // reached through the first one's next.
    delete loaded->next;
    delete loaded;

    // The class's name and schema head its first object.
    const std::vector<BYTE> bytes = Contents(file);
    // FF FF announces a class not yet seen, 3 0 is the schema, 5 0 the length of the name, each
    // low byte first, and then come the five letters.
    const BYTE head[] = {0xFF, 0xFF, 3, 0, 5, 0, 'C', 'N', 'o', 'd', 'e'};
    EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof head), 0);
}

TEST(CArchiveObjects, DamagedOrCutObjectDataIsRefused)
{
    CNode node;
    node.name = "n";
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        archive << static_cast<CObject*>(&node);
    }
    const std::vector<BYTE> whole = Contents(file);
    // Tries every proper prefix, from the empty file to one byte short, so the cut falls inside
    // the tag, the schema, the class name and the object's own data in turn.
    for (size_t size = 0; size < whole.size(); ++size) {
        CMemFile cut;
        cut.Write(whole.data(), static_cast<UINT>(size));
        cut.SeekToBegin();
        CArchive archive(&cut, CArchive::load);
        CObject* object = nullptr;
        EXPECT_EQ(ArchiveFailure([&] { archive >> object; }), CArchiveException::endOfFile) << size << " bytes";
    }
    struct Case {
        size_t at;
        BYTE value;
        int cause;
    };
    // The offsets follow the header: the tag at 0, the schema at 2, the name's length at 4 and its
    // first letter at 6, so the second case asks for a class XNode.
    const Case cases[] = {{2, 4, CArchiveException::badSchema},  // schema 4 where the class has 3
                          {6, 'X', CArchiveException::badClass},  // an unknown class name
                          {0, 0x05, CArchiveException::badIndex}};  // a reference to nothing read
    for (const Case& c : cases) {
        std::vector<BYTE> bytes = whole;
        bytes[c.at] = c.value;
        // The tag is two bytes wide. Clearing the second makes it 0x0005, a plain index to object
        // 5, where changing the first alone would leave 0xFF05, whose high bit marks a class.
        if (c.at == 0)
            bytes[1] = 0;
        CMemFile damaged;
        damaged.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        damaged.SeekToBegin();
        CArchive archive(&damaged, CArchive::load);
        CObject* object = nullptr;
        EXPECT_EQ(ArchiveFailure([&] { archive >> object; }), c.cause) << "byte " << c.at;
    }
}

// Reads the file without the classes under test and without translating line ends; a file that
// cannot be opened gives an empty string.
std::string FileBytes(const std::string& posixPath)
{
    std::ifstream in(posixPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Files, SeekLengthsRemoveAndRename)
{
    win::TemporaryFolder folder;
    const std::string name = folder.Windows("data.bin");
    {
        CFile file(name.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        file.Write("0123456789", 10);
        EXPECT_EQ(file.GetLength(), 10u);
        // Three back from the end of ten bytes is offset 7, where the digit 7 stands; reading it
        // moves the position to 8.
        EXPECT_EQ(file.Seek(-3, CFile::end), 7);
        char c = 0;
        file.Read(&c, 1);
        EXPECT_EQ(c, '7');
        EXPECT_EQ(file.GetPosition(), 8u);
        file.SetLength(4);
        EXPECT_EQ(file.GetLength(), 4u);
        EXPECT_EQ(file.SeekToEnd(), 4u);
        // Stays false both when nothing is thrown and when the cause is a different one.
        bool threw = false;
        try {
            file.Seek(-10, CFile::begin);
        } catch (CFileException* e) {
            threw = e->m_cause == CFileException::badSeek;
            e->Delete();
        }
        EXPECT_TRUE(threw);
        file.Flush();
        EXPECT_STREQ(file.GetFileName(), "data.bin");
    }
    const std::string renamed = folder.Windows("renamed.bin");
    // The block above has closed the file by now, so the rename does not meet an open handle. The
    // content is the four bytes SetLength kept.
    CFile::Rename(name.c_str(), renamed.c_str());
    EXPECT_EQ(FileBytes(folder.Posix("renamed.bin")), "0123");
    CFile::Remove(renamed.c_str());
    int cause = -1;
    try {
        CFile::Remove(renamed.c_str());
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::fileNotFound);
}

TEST(Files, StdioTextModeWritesAndReadsWindowsLines)
{
    win::TemporaryFolder folder;
    const std::string name = folder.Windows("lines.txt");
    {
        CStdioFile file(name.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.WriteString("first\nsecond\n");
        file.WriteString("no end");
    }
    EXPECT_EQ(FileBytes(folder.Posix("lines.txt")), "first\r\nsecond\r\nno end");
    CStdioFile file(name.c_str(), CFile::modeRead);
    CString line;
    std::vector<std::string> lines;
    // The last line has no line end but still counts as read; only a call that finds no characters
    // at all ends the loop. This form of ReadString drops the line end.
    while (file.ReadString(line))
        lines.push_back(std::string(line));
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "no end"}));
    // Binary mode leaves the carriage return in place, and the buffer form of ReadString keeps the
    // newline, so both show up here.
    CStdioFile binary(name.c_str(), CFile::modeRead | CFile::typeBinary);
    char buffer[16];
    EXPECT_STREQ(binary.ReadString(buffer, sizeof buffer), "first\r\n");
}

TEST(Files, MemoryFilesGrowAndGiveTheirBlockAway)
{
    // Grows in steps of 4 bytes, so the first write of 6 already needs more than one step.
    CMemFile file(4);
    file.Write("abcdef", 6);
    file.Seek(8, CFile::begin);
    file.Write("z", 1);  // the gap reads as zeros
    EXPECT_EQ(file.GetLength(), 9u);
    const std::vector<BYTE> bytes = Contents(file);
    EXPECT_EQ(bytes[7], 0);
    // Detach passes the block to the caller, who must free it, and leaves the file empty.
    BYTE* block = file.Detach();
    EXPECT_EQ(std::memcmp(block, "abcdef", 6), 0);
    std::free(block);
    EXPECT_EQ(file.GetLength(), 0u);

    BYTE fixed[4] = {1, 2, 3, 4};
    // Works on the caller's array, with its 4 bytes as the content from the start and no room to
    // grow, so a write at the end must fail.
    CMemFile over(fixed, sizeof fixed);
    EXPECT_EQ(over.GetLength(), 4u);
    over.SeekToEnd();
    int cause = -1;
    try {
        over.Write("x", 1);
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::diskFull) << "a fixed block does not grow";
}

TEST(Time, CurrentTimeFollowsTheCalendarAndFormatsInTheCLocale)
{
    win::testing::ScopedEnvironment zone;
    // With the zone set to UTC the local calendar fields below are the same on every machine;
    // tzset makes the C library take up the change.
    zone.Set("TZ", "UTC");
    tzset();
    // 2004-02-29 13:45:30.9 UTC: whole seconds.
    win::SetCalendarTimeOverride(int64_t{1078062330} * 1000000000 + 900000000);
    const CTime now = CTime::GetCurrentTime();
    // The 0.9 second is cut off, not rounded up to 1078062331.
    EXPECT_EQ(now.GetTime(), 1078062330);
    EXPECT_EQ(now.GetYear(), 2004);
    EXPECT_EQ(now.GetMonth(), 2);
    EXPECT_EQ(now.GetDay(), 29);
    EXPECT_EQ(now.GetHour(), 13);
    EXPECT_EQ(now.GetDayOfWeek(), 1);  // a Sunday
    EXPECT_STREQ(now.Format("%A %d %B %Y %H:%M:%S"), "Sunday 29 February 2004 13:45:30");
    win::SetCalendarTimeOverride(int64_t{1078062330 + 86400} * 1000000000);
    EXPECT_EQ((CTime::GetCurrentTime() - now).GetDays(), 1);
    // The clock and the zone outlast this test unless they are put back. The checks above are all
    // EXPECT, which carry on after a failure, so these lines are still reached.
    win::SetCalendarTimeOverride(std::nullopt);
    EXPECT_EQ(CTime(2004, 2, 29, 13, 45, 30).GetTime(), 1078062330);
    zone.Set("TZ", nullptr);
    tzset();
}

TEST(Locks, MutexesAreRecursiveAndWaitForTheirOwner)
{
    CMutex mutex;
    {
        CSingleLock first(&mutex, TRUE);
        CSingleLock again(&mutex, TRUE);  // the owner takes it again
        EXPECT_TRUE(first.IsLocked() && again.IsLocked());
        BOOL other = TRUE;
        // Needs another thread, since this one would simply take the mutex again. It gives up
        // after 20 ms, and join makes sure the result is written before it is checked.
        std::thread([&] { other = CSingleLock(&mutex).Lock(20); }).join();
        EXPECT_FALSE(other) << "another thread waits, here until its time runs out";
    }
    BOOL free = FALSE;
    // Both locks of the block above were released on leaving it. A timeout of 0 asks without
    // waiting, so a mutex released only once would show as FALSE.
    std::thread([&] {
        CSingleLock lock(&mutex);
        free = lock.Lock(0);
    }).join();
    EXPECT_TRUE(free);
    EXPECT_FALSE(mutex.Unlock()) << "a thread that does not hold it cannot release it";

    CMutex named(FALSE, "suite-test"), sameName(FALSE, "suite-test");
    ASSERT_TRUE(named.Lock());
    BOOL taken = TRUE;
    std::thread([&] { taken = sameName.Lock(0); }).join();
    EXPECT_FALSE(taken) << "one name, one mutex";
    named.Unlock();

    CCriticalSection section;
    CSingleLock outer(&section, TRUE);
    // Taken by the thread that already holds the section; if that were not allowed, the test would
    // hang here rather than fail.
    CSingleLock inner(&section, TRUE);
    EXPECT_TRUE(inner.IsLocked());
}

}  // namespace
