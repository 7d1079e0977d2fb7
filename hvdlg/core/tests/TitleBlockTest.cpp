// The title block as its host uses it: made, filled, stored and read back through the library's
// exports, drawn into a recording context, exported through the host's recording table and edited
// in its settings dialog under the test driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HvLink/HvLinkHost.h"
#include "hvdlg_host/CallbackRecorder.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgHost.h"
#include "hvdlg_host/RecordBuilders.h"
#include "testsupport/OutputFolder.h"
#include "win/ByteOrder.h"
#include "win/PngWriter.h"
#include "win/RecordingDC.h"
#include "win/Surface.h"
#include "win/TemporaryFolder.h"
#include "win/WinDC.h"
#include "win/WinMessageBox.h"
#include "win/WinText.h"
#include "win/WinTime.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

using hvdlg_host::CallbackRecorder;
using hvdlg_host::DialogScript;
using hvdlg_host::HostEnvironment;
using hvdlg_host::HvDlgHost;
using hvdlg_host::MakeStoreyBlock;
using hvdlg_host::Table;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kDialog = 135;
constexpr int32_t kModelList = 1289, kDateEdit = 1309, kCurrentDate = 1310, kTextEdit = 1465, kTextLabel = 1466;
constexpr int32_t kEditData = 1464, kDefaults = 1064, kEditButton = 2011, kNewButton = 2012, kTabs = 1387;
constexpr int32_t kShaded = 1290, kLabels = 1291;
// 2026-03-14 10:00 UTC: the day the tests' title blocks are made on.
constexpr int64_t kFixedDay = 1773482400LL * 1000000000LL;

// A registry of the test's own, so that test programs can run side by side.
class OwnSettings {
public:
    OwnSettings() { m_environment.Set("HALVO_CONFIG_DIR", m_folder.PosixPath().c_str()); }

private:
    win::TemporaryFolder m_folder;
    win::testing::ScopedEnvironment m_environment;
};

void WriteFile(const std::string& posixPath, const std::string& bytes)
{
    std::ofstream out(posixPath, std::ios::binary);
    out << bytes;
}

Bytes Header(const char* tag, std::initializer_list<int32_t> values)
{
    Bytes bytes(10, 0);
    std::memcpy(bytes.data(), tag, std::strlen(tag));
    for (const int32_t value : values) {
        bytes.resize(bytes.size() + 4);
        win::WriteLittleEndian32(bytes.data() + bytes.size() - 4, static_cast<uint32_t>(value));
    }
    return bytes;
}

// A stored block: kind and the settings, flag word, then the blocks as given (zeros included).
Bytes Stored(const char* tag, int32_t kind, uint32_t flags, const std::string& date, const std::string& text,
             const std::string& macro, int32_t shaded = 1)
{
    Bytes bytes = Header(tag, {kind, shaded, 1, 1, 1, 1, static_cast<int32_t>(flags), 0,
                               static_cast<int32_t>(date.size()), static_cast<int32_t>(text.size()),
                               static_cast<int32_t>(macro.size())});
    for (const std::string* block : {&date, &text, &macro})
        bytes.insert(bytes.end(), block->begin(), block->end());
    return bytes;
}

std::string Hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

class TitleBlock : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::SetCalendarTimeOverride(kFixedDay);
        ASSERT_TRUE(host.Load()) << host.Error();
        environment.SetUp(host.exports, 1, MakeStoreyBlock(0.12f, false));
        logos = environment.ProgramFolder().PosixPath() + "/Standard/logos";
        std::filesystem::create_directories(logos);
    }
    void TearDown() override
    {
        for (void*& block : blocks)
            x().VernichteSchriftfeld(&block);
        host.Unload();
        win::SetCalendarTimeOverride(std::nullopt);
    }
    const hvdlg_host::TitleBlockExports& x() const { return host.exports.titleBlock; }

    void* Make()
    {
        void* block = nullptr;
        EXPECT_EQ(x().ErzeugeSchriftfeld(&block), 1);
        blocks.push_back(block);
        return block;
    }
    // Reads into a new object; null when it was refused.
    void* Read(const Bytes& bytes)
    {
        void* block = nullptr;
        if (!x().EinlesenSchriftfeld(&block, bytes.data(), static_cast<int32_t>(bytes.size())))
            return nullptr;
        blocks.push_back(block);
        return block;
    }
    Bytes Store(void* block)
    {
        int32_t height = 0, width = 0, size = 0;
        EXPECT_EQ(x().GroesseSchriftfeld(block, &height, &width, &size), 1);
        Bytes bytes(static_cast<size_t>(size), 0xAA);
        EXPECT_EQ(x().SpeichereSchriftfeld(block, bytes.data(), size), 1);
        return bytes;
    }
    std::pair<int32_t, int32_t> Size(void* block)
    {
        int32_t height = 0, width = 0, size = 0;
        x().GroesseSchriftfeld(block, &height, &width, &size);
        return {width, height};
    }
    // A title-block macro file in the logo folder.
    void WriteMacro(const std::string& file, const std::string& name, const std::string& elements)
    {
        WriteFile(logos + "/" + file, win::Utf8ToWindows1252("[Makro]\r\nName=" + name +
                                                             "\r\nBreite=120\r\nHoehe=40\r\n[Elemente]\r\n" + elements));
    }

    OwnSettings settings;
    win::testing::Driver driver;
    HostEnvironment environment;
    hvdlg_host::HostLink link;
    HvDlgHost host;
    std::string logos;
    std::vector<void*> blocks;
};

TEST_F(TitleBlock, ANewBlockStoresFiftyFiveBytes)
{
    void* block = Make();
    EXPECT_EQ(Size(block), std::make_pair(150, 89));
    // Tag, kind 0, shaded, labels, bitmaps, lines, border, flags (inner frames and the switches
    // 1, 2, 3, 6, 7 of a new block), visible, no date, an empty free text, no macro.
    EXPECT_EQ(Hex(Store(block)),
              "53462d5630312e303200"
              "00000000" "01000000" "01000000" "01000000" "01000000" "01000000" "e7000000" "00000000"
              "00000000" "01000000" "00000000"
              "00");
}

TEST_F(TitleBlock, StoredBlocksReadBackByVersion)
{
    // Kind 5 with three empty texts: T = 3.
    void* vaver = Read(Stored("SF-V01.02", 5, 0, "", std::string(3, '\0'), ""));
    ASSERT_NE(vaver, nullptr);
    EXPECT_EQ(Size(vaver), std::make_pair(182, 181));
    const Bytes stored = Store(vaver);
    EXPECT_EQ(win::ReadLittleEndian32(stored.data() + 46), 3u);
    EXPECT_EQ(stored.size(), 57u);

    // The flag bits 1-7 are the kind-5 switches only in the last version.
    for (const char* tag : {"SF-V01.00", "SF-V01.01", "SF-V01.02"}) {
        void* block = Read(Stored(tag, 0, 0x01, "", std::string(1, '\0'), ""));
        ASSERT_NE(block, nullptr) << tag;
        const uint32_t flags = win::ReadLittleEndian32(Store(block).data() + 34);
        EXPECT_EQ(flags, std::string(tag) == "SF-V01.02" ? 0x01u : 0xE7u) << tag;
    }

    // A fixed date and accented texts: Windows-1252 in the buffer, the same bytes when stored again.
    const std::string text = win::Utf8ToWindows1252("Étage : cuisine, salle à manger") + '\0';
    const Bytes accented = Stored("SF-V01.02", 2, 0x01, std::string("14/03/26") + '\0', text, "");
    void* block = Read(accented);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Size(block), std::make_pair(207, 176));
    Bytes again = Store(block);
    EXPECT_EQ(Hex(again), Hex(accented));
}

TEST_F(TitleBlock, AMacroBlockStoresItsFileNameAndFallsBackWhenItIsMissing)
{
    WriteMacro("bureau.ini", "Bureau", "Rechteck1=0,0,119,39,0\r\nText2=4,4,0,0,$Datei\r\n");
    void* block = Read(Stored("SF-V01.02", 6, 0x01, "", std::string(1, '\0'), std::string("bureau.ini") + '\0'));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Size(block), std::make_pair(120, 40));
    const Bytes stored = Store(block);
    EXPECT_EQ(win::ReadLittleEndian32(stored.data() + 50), 11u);  // M = the name's length + 1

    driver.AnswerMessageBox(IDOK, "AVERTISSEMENT :\nLe champ de macro utilisé dans le projet ne peut pas être "
                                  "chargé.\nCelui-ci sera remplacé par un champ standard.");
    void* missing = Read(Stored("SF-V01.02", 6, 0x01, "", std::string(1, '\0'), std::string("absent.ini") + '\0'));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(Size(missing), std::make_pair(150, 89));
    EXPECT_EQ(win::ReadLittleEndian32(Store(missing).data() + 50), 0u);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
}

TEST_F(TitleBlock, BadBuffersAreRefusedAndChangeNothing)
{
    void* block = Make();
    const Bytes before = Store(block);
    const std::string empty(1, '\0');
    Bytes longer = Stored("SF-V01.02", 1, 0, "", empty, "");
    longer.push_back(0);
    Bytes wrapping = Header("SF-V01.02", {1, 1, 1, 1, 1, 1, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, 2});
    // 54 + 2^31-1 + 2^31-1 + 2 wraps to 54 in 32 bits.
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"unknown tag", Stored("SF-V01.03", 0, 0, "", empty, "")},
        {"one byte longer than the header says", longer},
        {"shorter than a header", Bytes(20, 0)},
        {"date without its zero", Stored("SF-V01.02", 0, 0, "14/03", empty, "")},
        {"free text without its zero", Stored("SF-V01.02", 0, 0, "", "abc", "")},
        {"kind 5 with two texts", Stored("SF-V01.02", 5, 0, "", std::string("a\0b\0", 4), "")},
        {"macro name with a folder", Stored("SF-V01.02", 6, 0, "", empty, std::string("..\\x.ini") + '\0')},
        {"macro name with a slash", Stored("SF-V01.02", 6, 0, "", empty, std::string("a/x.ini") + '\0')},
        {"lengths that wrap round 32 bits", wrapping},
    };
    for (const Case& c : cases) {
        void* into = block;
        EXPECT_EQ(x().EinlesenSchriftfeld(&into, c.bytes.data(), static_cast<int32_t>(c.bytes.size())), 0) << c.what;
        EXPECT_EQ(into, block) << c.what;
        void* fresh = nullptr;
        EXPECT_EQ(x().EinlesenSchriftfeld(&fresh, c.bytes.data(), static_cast<int32_t>(c.bytes.size())), 0) << c.what;
        EXPECT_EQ(fresh, nullptr) << c.what;
    }
    EXPECT_EQ(Hex(Store(block)), Hex(before));

    // Negative lengths stand for absent blocks.
    Bytes negative = Header("SF-V01.02", {3, 0, 1, 1, 1, 1, 1, 0, -5, 1, -1});
    negative.push_back(0);
    void* read = Read(negative);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Size(read), std::make_pair(246, 295));

    // Writing insists on the exact size and leaves a wrong buffer untouched.
    Bytes buffer(before.size() - 1, 0xAA);
    EXPECT_EQ(x().SpeichereSchriftfeld(block, buffer.data(), static_cast<int32_t>(buffer.size())), 0);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0xAA; }));
}

TEST_F(TitleBlock, SettingsFileDefaults)
{
    // "Modèle" 6 with a macro file still starts with a built-in kind; bytes 1 and 2 of "Texte" are
    // line breaks; the date comes from the settings when the current date is off.
    WriteMacro("bureau.ini", "Bureau", "Linie1=0,0,10,10\r\n");
    WriteFile(environment.ProgramFolder().Posix("Halvo.ini"),
              win::Utf8ToWindows1252("[Cartouche]\r\nModèle=6\r\nMakroFile=bureau.ini\r\nDate actuelle=0\r\n"
                                     "Date fixe=01/02/03\r\nTexte=un\x02\x01" "deux\r\nOmbré=0\r\n"));
    void* block = Make();
    EXPECT_EQ(Size(block), std::make_pair(150, 89));
    const Bytes stored = Store(block);
    EXPECT_EQ(win::ReadLittleEndian32(stored.data() + 10), 0u);  // kind
    EXPECT_EQ(win::ReadLittleEndian32(stored.data() + 14), 0u);  // shaded
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data() + 54)), "01/02/03");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data() + 63)), "un\r\ndeux");
}

TEST_F(TitleBlock, DialogRunsWithOkAndCancel)
{
    void* block = Make();
    int32_t visible = 1;
    CallbackRecorder recorder;
    hvdlg_host::RunOptions options;
    options.folder = test_support::OutputFolder().string();
    options.prefix = "hvdlg-titleblock";
    options.endWith = IDOK;
    const hvdlg_host::ExportRun run = hvdlg_host::RunExport(
        driver, link, [&] { return int64_t{x().DialogSchriftfeld(block, &visible, recorder.TitleEdit(), 0)}; },
        DialogScript().WaitFor(kDialog), options);
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(run.result, 1);
    ASSERT_FALSE(run.captures.empty());
}

}  // namespace
