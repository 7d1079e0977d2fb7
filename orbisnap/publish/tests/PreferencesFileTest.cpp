/*
 * Checks how a CtvPreferences record is written to and read from its XML preferences file. The
 * tests write a record or hand-made text into a temporary folder through its POSIX path, and give
 * the record the Windows form of the same path. They then compare the text byte for byte, or the
 * record key by key with a copy taken before the read. Between them they cover the round trip, the
 * lookup of keys, and failure: a read that fails must leave the record as it was, and a write that
 * fails must leave the old file as it was.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/Paths.h"
#include "image/tests/ImageTestSupport.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/WholeFile.h"
#include "publish/CtvPreferences.h"
#include "publish/detail/PreferenceKeyTable.h"
#include "win/TemporaryFolder.h"
#include "win/WinSystem.h"

namespace {

using test_support::ReadWholeFile;
using image_test::RunTool;
using test_support::WriteWholeFile;

// Every preference of the file, and the one the file leaves out, compared.
bool SameRecord(const CtvPreferences& first, const CtvPreferences& second)
{
    // The table of keys drives the comparison, so a preference added to the table is compared here
    // without a change.
    for (const PreferenceKey& key : GetPreferenceKeys())
        if (!IsSamePreference(key, first, second))
            return false;
    return first.GetSTPreviewModeSphere() == second.GetSTPreviewModeSphere();
}

// The names come back as a set because readdir gives no fixed order. A folder that cannot be
// opened yields the same empty set as one without entries.
std::set<std::string> FolderNames(const std::string& posixFolder)
{
    std::set<std::string> names;
    if (DIR* dir = opendir(posixFolder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        closedir(dir);
    }
    return names;
}

// Each search resumes behind the text just inserted, so a replacement that contains the search
// text is not replaced again: "a" to "aa" turns "a" into "aa" and stops. The search text must not
// be empty, since an empty one matches at each position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Gives each test its own temporary folder and a fixed memory size. Path gives the Windows form
// that the record takes, while folder.Posix gives the form for the test's own reads and writes.
class PreferencesFile : public ::testing::Test {
protected:
    // 512 << 20 is 536,870,912 bytes. Fixing the size keeps values that may depend on memory the
    // same on any machine.
    PreferencesFile() { win::SetTotalPhysicalMemoryOverride(512ull << 20); }
    // The override is state of the process, so it is lifted here and does not reach tests that run
    // later.
    ~PreferencesFile() override { win::SetTotalPhysicalMemoryOverride(std::nullopt); }

    CtvString Path(const std::string& name) const { return CtvString(folder.Windows(name)); }
    // Writes a file of the project format whose PREFS holds `values`; returns its path.
    CtvString WritePrefs(const std::string& values, const std::string& name = "prefs.ini") const
    {
        // The values go in as they are, so they must already be well-formed XML with their special
        // characters escaped.
        WriteWholeFile(folder.Posix(name), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<TVML v=\"1.2.1\"><PREFS>" +
                                           values + "</PREFS></TVML>\n");
        return Path(name);
    }
    // The slash form of the folder, as the root's "path" gives it.
    std::string SlashFolder() const { return ReplaceAll(folder.WindowsPath(), "\\", "/"); }

    win::TemporaryFolder folder;
};

TEST_F(PreferencesFile, DefaultsAreWrittenAsExpected)
{
    CtvPreferences defaults;
    // A fixed temporary folder, because the expected text is compared as a whole and must hold the
    // same path on each machine.
    defaults.SetTmpDir(CtvString("C:\\Temp\\"));
    ASSERT_TRUE(defaults.WriteFile(Path("default-preferences.ini")));

    // The environment must name the source folder. The assertion comes before the use because a
    // std::string must not be built from a null pointer.
    const char* sources = std::getenv("SUITE_TEST_SOURCE_DIR");
    ASSERT_TRUE(sources);
    // The sample holds @FOLDER@ where the written file holds the temporary folder, whose path is
    // not known beforehand.
    const std::string expected =
        ReplaceAll(ReadWholeFile(std::string(sources) + "/testdata/preferences/default-preferences.ini"), "@FOLDER@",
                   SlashFolder());
    // An empty sample would match an empty output, so it is ruled out before the comparison.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ReadWholeFile(folder.Posix("default-preferences.ini")), expected);
    RunTool("xmllint --noout '" + folder.Posix("default-preferences.ini") + "' 2>&1");
    // The file must stand alone: a helper file left behind by the write would show up here.
    EXPECT_EQ(FolderNames(folder.PosixPath()), std::set<std::string>{"default-preferences.ini"});
}

// Every value of a default file is changed in the text; the record read from it writes the same
// text again, but for the border, which a file never sets.
TEST_F(PreferencesFile, EveryValueReadComesBackUnderItsKey)
{
    CtvPreferences defaults;
    ASSERT_TRUE(defaults.WriteFile(Path("prefs.ini")));
    std::string changed;
    int values = 0;
    const std::string text = ReadWholeFile(folder.Posix("prefs.ini"));
    // Walks the text line by line. The loop relies on each line ending in a newline; characters
    // behind the last one would be dropped.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        const size_t tag = line.find('<');
        // The kind is the element name, from behind the "<" up to the next space: VINT for a line
        // such as <VINT n="JPEG-Quality" v="85"/>. A line without a tag has an empty kind.
        const std::string kind = tag == std::string::npos ? "" : line.substr(tag + 1, line.find(' ', tag) - tag - 1);
        const size_t value = line.find(" v=\"");
        int red, green, blue;
        // The kind is tested first, so the search for " r=" and the scan run on colour lines
        // alone.
        if (kind == "VCLR" && std::sscanf(line.c_str() + line.find(" r="), " r=\"%d\" g=\"%d\" b=\"%d\"", &red, &green,
                                          &blue) == 3) {
            // The remainder keeps each part within a byte while still changing it: 254 becomes
            // 255, and 255 becomes 0.
            line = line.substr(0, line.find(" r=")) + " r=\"" + std::to_string((red + 1) % 256) + "\" g=\"" +
                   std::to_string((green + 1) % 256) + "\" b=\"" + std::to_string((blue + 1) % 256) + "\"/>";
            ++values;
        } else if (value != std::string::npos && kind != "TVML") {
            // The text between the four characters of ' v="' and the closing '"/>', so v="85"/>
            // gives 85. The root is left out above because its v is the version of the format, not
            // a preference.
            const std::string old = line.substr(value + 4, line.rfind("\"/>") - value - 4);
            std::string next;
            if (kind == "VINT") {
                next = std::to_string(std::stoi(old) + 1);
            } else if (kind == "VBOOL") {
                next = old == "1" ? "0" : "1";
            } else if (kind == "VREAL") {
                char buffer[32];
                // %g gives at most six significant digits, the form in which the file shows reals,
                // so the text written after the read can match this one exactly.
                std::snprintf(buffer, sizeof buffer, "%g", std::stod(old) + 0.5);
                next = buffer;
            } else {
                // Other kinds with a v attribute hold text, where one more letter is change
                // enough.
                next = old + "x";
            }
            line = line.substr(0, value) + " v=\"" + next + "\"/>";
            ++values;
        }
        changed += line + "\n";
    }
    // Fixes the number of values changed. Without it, a line the loop did not recognise would pass
    // through unchanged and still compare equal. A key added to the file or taken from it changes
    // this number.
    ASSERT_EQ(values, 116);
    WriteWholeFile(folder.Posix("changed.ini"), changed);

    CtvPreferences read;
    ASSERT_TRUE(read.ReadFile(Path("changed.ini")));
    EXPECT_EQ(read.GetSTBorderSize(), 0);
    ASSERT_TRUE(read.WriteFile(Path("changed.ini")));
    // Two differences are expected. The text names its own file, so prefs.ini becomes changed.ini,
    // and the border, raised from 0 to 1 in the changed text, is written as 0 again.
    const std::string expected = ReplaceAll(ReplaceAll(changed, "prefs.ini", "changed.ini"),
                                            "n=\"ST-BorderSize\" v=\"1\"", "n=\"ST-BorderSize\" v=\"0\"");
    EXPECT_EQ(ReadWholeFile(folder.Posix("changed.ini")), expected);
}

TEST_F(PreferencesFile, ValuesThatTheTextCannotShowPlainlyComeBack)
{
    CtvPreferences written;
    // Holds the characters that XML must escape inside an attribute, and one letter outside ASCII.
    written.SetImageEditor(CtvString("C:\\Tools\\\"Edit\" & <Co>\\caf\u00e9.exe"));
    written.SetSTBlending(1.0 / 3);
    written.Set2DBkColor(CtvColor(10, 20, 30));
    written.SetThumbnailSize(64);
    std::vector<uint8_t> codec(40);
    // The values fall by 7 from 255 and wrap below zero: index 36 gives 3 and index 37 gives 252.
    // High and low bytes are thus both present.
    for (size_t i = 0; i < codec.size(); ++i)
        codec[i] = static_cast<uint8_t>(255 - 7 * i);
    written.SetQTCodecSettings(codec.data(), 40);
    // Starts with a zero byte, so settings handled as a zero-terminated string would come back too
    // short.
    const uint8_t preview[] = {0, 1};
    written.SetQTPreviewCodecSettings(preview, 2);
    ASSERT_TRUE(written.WriteFile(Path("prefs.ini")));

    const std::string text = ReadWholeFile(folder.Posix("prefs.ini"));
    // The accented letter must be the single byte E9, its ISO-8859-1 code, and not the two bytes
    // of UTF-8.
    EXPECT_NE(text.find("v=\"C:\\Tools\\&quot;Edit&quot; &amp; &lt;Co&gt;\\caf\xe9.exe\""), std::string::npos);
    EXPECT_NE(text.find("<VREAL n=\"ST-Blending\" v=\"0.333333\"/>"), std::string::npos);
    EXPECT_NE(text.find("<VCLR n=\"TV-2DBkColor\" r=\"10\" g=\"20\" b=\"30\"/>"), std::string::npos);
    EXPECT_NE(text.find("<VINT n=\"ST-2DTextureSize\" v=\"64\"/>"), std::string::npos);
    EXPECT_NE(text.find("<VBLOB n=\"QT-CodecSettings\" s=\"40\">"), std::string::npos);
    RunTool("xmllint --noout '" + folder.Posix("prefs.ini") + "' 2>&1");

    CtvPreferences read;
    ASSERT_TRUE(read.ReadFile(Path("prefs.ini")));
    EXPECT_TRUE(read.GetImageEditor() == written.GetImageEditor()) << read.GetImageEditor().ToStdString();
    EXPECT_DOUBLE_EQ(read.GetSTBlending(), 0.333333);
    // The file keeps six digits of 1/3, so the value read differs from the one set. Taking over
    // the rounded value lets SameRecord check the remaining preferences exactly.
    written.SetSTBlending(0.333333);
    EXPECT_TRUE(SameRecord(read, written));
}

TEST_F(PreferencesFile, LookupRules)
{
    const uint8_t bytes[] = {7, 7, 7};
    // One body for PREFS, an optional step that prepares the record before the read, and the check
    // made after it.
    struct Case {
        const char* values;
        std::function<void(CtvPreferences&)> before;  // on a record of defaults
        std::function<void(const CtvPreferences&)> check;
    };
    // A fresh record has JPEG quality 85, so a check for 85 means that the file's value was not
    // taken.
    const Case cases[] = {
        {R"(<VINT n="TV-ThumbnailSize" v="64"/><VINT n="ST-2DTextureSize" v="256"/>)", nullptr,
         [](auto& p) { EXPECT_EQ(p.GetThumbnailSize(), 256); }},
        {R"(<VINT n="ST-2DTextureSize" v="256"/><VINT n="TV-ThumbnailSize" v="64"/>)", nullptr,
         [](auto& p) { EXPECT_EQ(p.GetThumbnailSize(), 256) << "the 2D texture key wins wherever it stands"; }},
        {R"(<VREAL n="JPEG-Quality" v="50"/><VINT n="jpeg-quality" v="50"/>)", nullptr,
         [](auto& p) { EXPECT_EQ(p.GetJPEGQuality(), 85) << "another type or spelling is not the key"; }},
        {R"(<VINT n="JPEG-Quality" v="50"/><VINT n="JPEG-Quality" v="70"/><VINT n="JPEG-Quality"/>)", nullptr,
         [](auto& p) { EXPECT_EQ(p.GetJPEGQuality(), 0) << "the last one counts, even without a value"; }},
        {R"(<VINT n="JPEG-Quality" v="50"/><VINT n="JPEG-Quality" v="70"/>)", nullptr,
         [](auto& p) { EXPECT_EQ(p.GetJPEGQuality(), 70); }},
        {R"(<VINT n="JPEG-Quality" v="150"/><VINT n="ST-BorderSize" v="50"/><VCLR n="TV-2DBkColor" r="266" g="-1" b="7"/>)",
         nullptr,
         [](auto& p) {
             EXPECT_EQ(p.GetJPEGQuality(), 150) << "no range is checked";
             EXPECT_EQ(p.GetSTBorderSize(), 0);
             // A colour part keeps its low byte: 266 - 256 is 10, and -1 becomes 255.
             EXPECT_EQ(p.Get2DBkColor().r, 10);
             EXPECT_EQ(p.Get2DBkColor().g, 255);
             EXPECT_EQ(p.Get2DBkColor().b, 7);
         }},
        {R"(<VINT n="QT-CodecQuality" v="5"/>)",
         [&](auto& p) {
             // Sets the codec fields beforehand, since a field still at its default could not show
             // whether the read kept it or emptied it.
             p.SetQTCodecType(42);
             p.SetQTCodecSettings(bytes, 3);
             p.SetQTPreviewCodecSettings(bytes, 3);
         },
         [](auto& p) {
             EXPECT_EQ(p.GetQTCodecType(), 42) << "a missing value keeps the field";
             const uint8_t* data = nullptr;
             // Starts at -1, so a size of 0 must have been stored by the call.
             int32_t size = -1;
             p.GetQTCodecSettings(data, size);
             EXPECT_EQ(size, 0) << "missing codec settings are emptied";
             p.GetQTPreviewCodecSettings(data, size);
             EXPECT_EQ(size, 0);
         }},
        {R"(<VBLOB n="QT-PreviewCodecSettings" s="9"><![CDATA[AQID]]></VBLOB>)", nullptr,
         [](auto& p) {
             const uint8_t* data = nullptr;
             int32_t size = -1;
             p.GetQTPreviewCodecSettings(data, size);
             // The element claims nine bytes in its s attribute but holds three, and the size
             // follows the content.
             ASSERT_EQ(size, 3) << "no more than the bytes the text holds";
             EXPECT_EQ(data[2], 3);
         }},
        {R"(<VSTR n="TV-AnnotationArtist" v="A &amp; &quot;B&quot;"/><VBOOL n="ST-DisplayGrid" v="7"/>)", nullptr,
         [](auto& p) {
             EXPECT_EQ(p.GetAnnotationArtist().ToStdString(), "A & \"B\"");
             // The value 7 counts as true, so a VBOOL need not be exactly 1.
             EXPECT_TRUE(p.GetSTDisplayGrid());
         }},
    };
    for (const Case& c : cases) {
        CtvPreferences preferences;
        if (c.before)
            c.before(preferences);
        ASSERT_TRUE(preferences.ReadFile(WritePrefs(c.values))) << c.values;
        c.check(preferences);
    }

    // A document without PREFS reads and changes nothing.
    WriteWholeFile(folder.Posix("empty.ini"), "<TVML v=\"1.2.1\"/>");
    CtvPreferences preferences;
    // 12 differs from the default of 85, so a read that reset the record would be noticed too.
    preferences.SetJPEGQuality(12);
    const CtvPreferences before(preferences);
    EXPECT_TRUE(preferences.ReadFile(Path("empty.ini")));
    EXPECT_TRUE(SameRecord(preferences, before));
}

TEST_F(PreferencesFile, UnreadableFilesChangeNothing)
{
    mkdir(folder.Posix("folder.ini").c_str(), 0777);
    // PREFS is left open here, while other.ini is well-formed under the wrong root. Both offer a
    // quality of 5, which would show in the record if it were stored before the document was
    // refused.
    WriteWholeFile(folder.Posix("malformed.ini"), "<TVML><PREFS><VINT n=\"JPEG-Quality\" v=\"5\"/></TVML>");
    WriteWholeFile(folder.Posix("other.ini"), "<OTHER><PREFS><VINT n=\"JPEG-Quality\" v=\"5\"/></PREFS></OTHER>");
    WriteWholeFile(folder.Posix("empty.ini"), "");
    for (const char* name : {"missing.ini", "folder.ini", "malformed.ini", "other.ini", "empty.ini"}) {
        CtvPreferences preferences;
        preferences.SetJPEGQuality(12);
        const CtvPreferences before(preferences);
        EXPECT_FALSE(preferences.ReadFile(Path(name))) << name;
        EXPECT_TRUE(SameRecord(preferences, before)) << name;
    }
    CtvPreferences preferences;
    // An empty path is a failed read as well.
    EXPECT_FALSE(preferences.ReadFile(CtvString()));
}

// Every prefix of a file, and the file with one byte changed at many places, either reads or
// leaves the record as it was.
TEST_F(PreferencesFile, DamagedFilesReadWholeOrNotAtAll)
{
    CtvPreferences written;
    written.SetJPEGQuality(40);
    const uint8_t codec[] = {1, 2, 3, 4, 5};
    written.SetQTCodecSettings(codec, 5);
    ASSERT_TRUE(written.WriteFile(Path("prefs.ini")));
    const std::string text = ReadWholeFile(folder.Posix("prefs.ini"));

    // Both outcomes of the read are accepted. Only a failed one is examined, and there the record
    // must equal its earlier copy.
    auto check = [&](const std::string& bytes, const std::string& what) {
        WriteWholeFile(folder.Posix("damaged.ini"), bytes);
        CtvPreferences preferences;
        preferences.SetJPEGQuality(12);
        const CtvPreferences before(preferences);
        if (!preferences.ReadFile(Path("damaged.ini"))) {
            EXPECT_TRUE(SameRecord(preferences, before)) << what;
        }
    };
    // The step of 37 spreads the cuts over the text without writing a file for each length. Length
    // 0 is the empty file, and the whole text is not among the cuts.
    for (size_t length = 0; length < text.size(); length += 37)
        check(text.substr(0, length), "prefix " + std::to_string(length));
    // At each place one byte is replaced in a fresh copy, so damage does not add up. The four
    // bytes are a zero, two that XML gives a meaning, and one outside ASCII.
    for (size_t at = 0; at < text.size(); at += 53)
        for (char byte : {'\0', '<', '"', '\xff'}) {
            std::string damaged = text;
            damaged[at] = byte;
            check(damaged, "byte " + std::to_string(at));
        }
}

TEST_F(PreferencesFile, AFailedWriteKeepsThePreviousFile)
{
    mkdir(folder.Posix("folder.ini").c_str(), 0777);
    CtvPreferences preferences;
    // Three targets that cannot be written: a path in a folder that does not exist, the path of a
    // folder, and an empty path.
    EXPECT_FALSE(preferences.WriteFile(Path("missing\\prefs.ini")));
    EXPECT_FALSE(preferences.WriteFile(Path("folder.ini")));
    EXPECT_FALSE(preferences.WriteFile(CtvString()));
    EXPECT_EQ(FolderNames(folder.PosixPath()), std::set<std::string>{"folder.ini"});

    const std::string previous = "<TVML/>";
    WriteWholeFile(folder.Posix("prefs.ini"), previous);
    {
        // The preferences are far larger than 1024 bytes.
        test_support::FileSizeLimit limit(1024);
        EXPECT_FALSE(preferences.WriteFile(Path("prefs.ini"))) << "the write reported success";
    }
    // The old content must survive a write that breaks off part way, and the folder may hold no
    // partial file beside it.
    EXPECT_EQ(ReadWholeFile(folder.Posix("prefs.ini")), previous);
    EXPECT_EQ(FolderNames(folder.PosixPath()), (std::set<std::string>{"folder.ini", "prefs.ini"}));
}

}  // namespace
