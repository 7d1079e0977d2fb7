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
#include "testsupport/WholeFile.h"
#include "win/ByteOrder.h"
#include "win/PngWriter.h"
#include "win/RecordingDC.h"
#include "win/Surface.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinMessageBox.h"
#include "win/WinShell.h"
#include "win/WinText.h"
#include "win/WinTime.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace {

using hvdlg_host::CallbackRecorder;
using hvdlg_host::DialogScript;
using hvdlg_host::HostEnvironment;
using hvdlg_host::HvDlgHost;
using hvdlg_host::MakeStoreyBlock;
using hvdlg_host::Table;
using Bytes = std::vector<uint8_t>;

// Resource numbers of the dialog and its controls, which the scripts click, fill and inspect. The
// map of texts in DialogRunsWithOkAndCancel repeats several of them as plain numbers, so a
// renumbered control has to be changed in both places.
constexpr int32_t kDialog = 135;
constexpr int32_t kModelList = 1289, kDateEdit = 1309, kCurrentDate = 1310, kTextEdit = 1465, kTextLabel = 1466;
constexpr int32_t kEditData = 1464, kDefaults = 1064, kEditButton = 2011, kNewButton = 2012, kTabs = 1387;
constexpr int32_t kShaded = 1290, kLabels = 1291;
// 2026-03-14 10:00 UTC: the day the tests' title blocks are made on.
constexpr int64_t kFixedDay = 1773482400LL * 1000000000LL;

using win::testing::OwnSettings;

// Replaces the file with exactly these bytes. Binary mode matters because the settings and macro
// texts bring their own \r\n and Windows-1252 bytes, which a text stream could alter on some
// platforms. The folder must exist already, since a failed open isn't reported here.
void WriteFile(const std::string& posixPath, const std::string& bytes)
{
    std::ofstream out(posixPath, std::ios::binary);
    out << bytes;
}

// Builds the fixed front of a stored block: a tag field of ten bytes padded with zeros, then each
// value as four bytes, low byte first. The tag may have at most ten characters; "SF-V01.02" has
// nine, so one zero follows it. With the eleven values the tests pass, the header is 10 + 11 * 4 =
// 54 bytes, and value i stands at offset 10 + 4 * i.
Bytes Header(const char* tag, std::initializer_list<int32_t> values)
{
    Bytes bytes(10, 0);
    std::memcpy(bytes.data(), tag, std::strlen(tag));
    for (const int32_t value : values) {
        // The buffer grows first and its address is taken afterwards, because growing may move the
        // bytes.
        bytes.resize(bytes.size() + 4);
        win::WriteLittleEndian32(bytes.data() + bytes.size() - 4, static_cast<uint32_t>(value));
    }
    return bytes;
}

// A stored block: kind and the settings, flag word, then the blocks as given (zeros included).
Bytes Stored(const char* tag, int32_t kind, uint32_t flags, const std::string& date, const std::string& text,
             const std::string& macro, int32_t shaded = 1)
{
    // This order fixes the offsets the tests read and patch: kind 10, shaded 14, labels 18, flags
    // 34, and the three lengths at 42, 46 and 50. The lengths are taken from the strings as given,
    // so a text that lacks its closing zero still has a matching length and is wrong in that one
    // respect.
    Bytes bytes = Header(tag, {kind, shaded, 1, 1, 1, 1, static_cast<int32_t>(flags), 0,
                               static_cast<int32_t>(date.size()), static_cast<int32_t>(text.size()),
                               static_cast<int32_t>(macro.size())});
    // The blocks follow the header without gaps, so the date starts at 54 and the text at 54 plus
    // the date's length. A date of eight characters and its zero puts the text at 63.
    for (const std::string* block : {&date, &text, &macro})
        bytes.insert(bytes.end(), block->begin(), block->end());
    return bytes;
}

std::string Hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t b : bytes) {
        // The high half of the byte comes first, so 0xE7 becomes "e7" and the result can be
        // compared with the bytes in the order they are stored.
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// What a drawing recorded, each call as "Name(arguments)".
std::vector<std::string> Described(const std::vector<win::DrawingRecord>& records)
{
    std::vector<std::string> lines;
    for (const win::DrawingRecord& record : records)
        lines.push_back(record.Describe());
    return lines;
}

// The whole line has to match, arguments included; a call name alone or a text with a stray
// character at its end isn't found.
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The texts drawn, in order.
std::vector<std::string> DrawnTexts(const std::vector<win::DrawingRecord>& records)
{
    std::vector<std::string> texts;
    for (const win::DrawingRecord& record : records)
        if (record.call == "DrawText")
            texts.push_back(record.text);
    return texts;
}

// The export's calls without the host context: "Op(arguments)" and, for texts and pictures, "|" and
// the text.
std::vector<std::string> ExportCalls(const CallbackRecorder& recorder)
{
    std::vector<std::string> lines;
    for (const hvdlg_host::CallbackCall& call : recorder.Calls()) {
        if (call.table != Table::TitleExport)
            continue;
        std::string line = call.operation + "(";
        // Argument 0 is the host context, whose address differs from run to run, so printing
        // starts at 1 and the comma at the second printed argument. A call with nothing but the
        // context becomes "Op()".
        for (size_t i = 1; i < call.arguments.size(); ++i)
            line += (i > 1 ? "," : "") + std::to_string(static_cast<int64_t>(call.arguments[i]));
        line += ")";
        if (!call.text.empty())
            line += "|" + call.text;
        lines.push_back(line);
    }
    return lines;
}

// A 2 x 2 bitmap file of 24 bits.
std::string SmallBitmap()
{
    // The bytes are put together one by one, so neither structure padding nor the machine's byte
    // order can change the file. The headers take 14 + 40 = 54 bytes, where the pixels start, and
    // with 16 bytes of pixels the file has 70.
    std::string bytes = "BM";
    auto put32 = [&](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(value >> (8 * i));
    };
    auto put16 = [&](uint16_t value) {
        bytes += static_cast<char>(value);
        bytes += static_cast<char>(value >> 8);
    };
    put32(14 + 40 + 16);
    put32(0);
    put32(14 + 40);
    put32(40);
    put32(2);
    put32(2);
    put16(1);
    put16(24);
    put32(0);
    put32(16);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    // Two pixels of three bytes make 6, and a bitmap row is padded to a multiple of four, hence 8
    // bytes a row and 16 in all. The length is passed explicitly because the string constructor
    // would otherwise stop at the first padding zero. Both rows are alike, so it makes no
    // difference which is stored first.
    for (int row = 0; row < 2; ++row)
        bytes += std::string("\x20\x40\xC0\x20\x40\xC0\0\0", 8);
    return bytes;
}

// The host's person and project records of a sample project.
struct PersonRecordsFor {
    // The pointers that get() hands to the exports lead into these objects, so an instance has to
    // outlive the calls it is passed to.
    hvdlg_host::PersonRecord client{{"Dupont", "", "12 rue des Lilas", "", "", "69000 Lyon", "", "", "Particulier"}};
    hvdlg_host::PersonRecord planner{{"Martin", "", "Architecte", "", "", "75000 Paris", "", "", "DPLG"}};
    hvdlg_host::ProjectRecord project{{"Maison Dupont", "", "", "Lot 4", "", "", "Permis", "", "", "Sans sous-sol"}};
};

class TitleBlock : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is set before anything is loaded or made, so a block that takes the current
        // date shows 03/14/26 on whatever day the tests run.
        win::SetCalendarTimeOverride(kFixedDay);
        // A fatal failure here skips the test body, but TearDown still runs; the list of blocks is
        // empty then, so it calls no export of a library that didn't load.
        ASSERT_TRUE(host.Load()) << host.Error();
        environment.SetUp(host.exports, 1, MakeStoreyBlock(0.12f, false));
        // The folder the tests put logos and macro files into. It is made here because WriteFile
        // doesn't create folders.
        logos = environment.ProgramFolder().PosixPath() + "/Standard/logos";
        std::filesystem::create_directories(logos);
    }
    void TearDown() override
    {
        // The blocks are destroyed before the library is unloaded, since the code that frees them
        // is in the library. The loop variable is a reference because the export takes the address
        // of the pointer.
        for (void*& block : blocks)
            x().VernichteSchriftfeld(&block);
        host.Unload();
        // The override outlives the fixture object, so it is taken back here; otherwise later
        // tests in the same process would still see the fixed day.
        win::SetCalendarTimeOverride(std::nullopt);
    }
    const hvdlg_host::TitleBlockExports& x() const { return host.exports.titleBlock; }

    // Makes a block from the current defaults, so a settings file that should count must be
    // written before the call. The fixture keeps the pointer and destroys the block in TearDown; a
    // test must not destroy it as well.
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
        // A refused buffer adds nothing to the list, so the tests can check for null without
        // leaving anything to clean up. An accepted block belongs to the fixture, as with Make.
        if (!x().EinlesenSchriftfeld(&block, bytes.data(), static_cast<int32_t>(bytes.size())))
            return nullptr;
        blocks.push_back(block);
        return block;
    }
    Bytes Store(void* block)
    {
        // The size is asked for first because the writing export accepts a buffer of exactly that
        // size and no other.
        int32_t height = 0, width = 0, size = 0;
        EXPECT_EQ(x().GroesseSchriftfeld(block, &height, &width, &size), 1);
        // The filler makes gaps visible: a byte the export failed to write would show up as "aa"
        // in the hex comparison.
        Bytes bytes(static_cast<size_t>(size), 0xAA);
        EXPECT_EQ(x().SpeichereSchriftfeld(block, bytes.data(), size), 1);
        return bytes;
    }
    // The export gives the height before the width; the pair is turned round to width first. A new
    // block therefore reads as (150, 89).
    std::pair<int32_t, int32_t> Size(void* block)
    {
        int32_t height = 0, width = 0, size = 0;
        x().GroesseSchriftfeld(block, &height, &width, &size);
        return {width, height};
    }
    // A title-block macro file in the logo folder.
    void WriteMacro(const std::string& file, const std::string& name, const std::string& elements)
    {
        // The section for elements comes last, so the given lines fall into it without a heading
        // of their own. Each must end in \r\n. The size is fixed at 120 x 40, which differs from
        // the size of every built-in kind, so a test can tell from the size alone that the macro
        // was loaded.
        WriteFile(logos + "/" + file, win::Utf8ToWindows1252("[Makro]\r\nName=" + name +
                                                             "\r\nBreite=120\r\nHoehe=40\r\n[Elemente]\r\n" + elements));
    }

    // A block of that kind read from a stored form with the kind-5 texts given.
    void* OfKind(int32_t kind, const std::string& number = "", const std::string& plan = "",
                 const std::string& project = "")
    {
        // Kind 5 needs exactly three texts, each with its own zero: "12", "P-3" and "Maison" give
        // 3 + 4 + 7 = 14 bytes. The other kinds get one empty text, a single zero, and the three
        // arguments are ignored for them.
        const std::string text =
            kind == 5 ? number + '\0' + plan + '\0' + project + '\0' : std::string(1, '\0');
        // No date is stored, which stands for the current date, and the flags are those of a new
        // block.
        void* block = Read(Stored("SF-V01.02", kind, 0xE7, "", text, ""));
        EXPECT_NE(block, nullptr) << kind;
        return block;
    }
    // Opens the dialog on the block, plays the script and closes it with the button named by
    // endWith. The export's return value arrives in the run's result and the flag in visible. An
    // empty prefix turns off the capturing of tabs, which suits runs that are only about
    // behaviour.
    hvdlg_host::ExportRun RunDialog(void* block, const DialogScript& script, int endWith, CallbackRecorder& recorder,
                                    int32_t& visible, const std::string& prefix)
    {
        hvdlg_host::RunOptions options;
        options.folder = test_support::OutputFolder().string();
        options.prefix = prefix;
        options.captureTabs = !prefix.empty();
        options.endWith = endWith;
        return hvdlg_host::RunExport(
            driver, link, [&] { return int64_t{x().DialogSchriftfeld(block, &visible, recorder.TitleEdit(), 0)}; },
            script, options);
    }
    std::vector<win::DrawingRecord> Draw(void* block, int32_t highlight = 0, int32_t dimmed = 0)
    {
        HDC dc = win::CreateRecordingDC(400, 400);
        EXPECT_EQ(x().ZeichneSchriftfeld(block, dc, highlight, dimmed), 1);
        // The records are held in a vector of their own before the context goes, so they remain
        // usable after DeleteDC.
        std::vector<win::DrawingRecord> records = win::GetDrawingRecords(dc);
        DeleteDC(dc);
        return records;
    }

    // Members are built from top to bottom and destroyed from bottom to top, so the settings are
    // in place before the driver, environment and host exist and go after them. Keep this order
    // when adding members.
    OwnSettings settings;
    win::testing::Driver driver;
    HostEnvironment environment;
    hvdlg_host::HostLink link;
    HvDlgHost host;
    std::string logos;
    std::vector<void*> blocks;
};

// A header of 54 bytes and the single zero of the empty free text make 55. The absent date and
// macro add nothing, not even a zero.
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
    // Offset 46 holds the length of the text block, the tenth value: 10 + 9 * 4. Three empty texts
    // are three zeros, so the whole is 54 + 3 = 57 bytes.
    EXPECT_EQ(win::ReadLittleEndian32(stored.data() + 46), 3u);
    EXPECT_EQ(stored.size(), 57u);

    // The flag bits 1-7 are the kind-5 switches only in the last version.
    for (const char* tag : {"SF-V01.00", "SF-V01.01", "SF-V01.02"}) {
        // The same flag word, with just the inner frames on, is stored under each tag. The two
        // older versions come back as 0xE7 because the switches, having no meaning there, take the
        // values of a new block.
        void* block = Read(Stored(tag, 0, 0x01, "", std::string(1, '\0'), ""));
        ASSERT_NE(block, nullptr) << tag;
        const uint32_t flags = win::ReadLittleEndian32(Store(block).data() + 34);
        EXPECT_EQ(flags, std::string(tag) == "SF-V01.02" ? 0x01u : 0xE7u) << tag;
    }

    // A fixed date and accented texts: Windows-1252 in the buffer, the same bytes when stored again.
    const std::string text = win::Utf8ToWindows1252("Étage : cuisine, salle à manger") + '\0';
    // In Windows-1252 each accented letter is one byte, so the text has 31 bytes and its zero,
    // where UTF-8 would need two more. With the nine bytes of the date the buffer is 54 + 9 + 32 =
    // 95 bytes long.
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
    // The size comes from Breite and Hoehe in the macro file, which shows that reading the block
    // also loaded the macro.
    EXPECT_EQ(Size(block), std::make_pair(120, 40));
    const Bytes stored = Store(block);
    EXPECT_EQ(win::ReadLittleEndian32(stored.data() + 50), 11u);  // M = the name's length + 1

    // The answer is queued ahead of the read, because the message box opens inside that call and
    // would otherwise find nobody to close it.
    driver.AnswerMessageBox(IDOK, "AVERTISSEMENT :\nLe champ de macro utilisé dans le projet ne peut pas être "
                                  "chargé.\nCelui-ci sera remplacé par un champ standard.");
    void* missing = Read(Stored("SF-V01.02", 6, 0x01, "", std::string(1, '\0'), std::string("absent.ini") + '\0'));
    ASSERT_NE(missing, nullptr);
    // The read succeeds in spite of the missing file, and the block takes the size of the standard
    // layout. The lost name isn't kept: the macro length is 0 when the block is stored again.
    EXPECT_EQ(Size(missing), std::make_pair(150, 89));
    EXPECT_EQ(win::ReadLittleEndian32(Store(missing).data() + 50), 0u);
    // Counted over the whole test, so it also shows that reading the block whose macro exists
    // brought up no message.
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
}

TEST_F(TitleBlock, BadBuffersAreRefusedAndChangeNothing)
{
    void* block = Make();
    const Bytes before = Store(block);
    const std::string empty(1, '\0');
    // The header accounts for 54 + 1 = 55 bytes and the buffer has 56. The size must match
    // exactly; a surplus is refused as well as a shortage.
    Bytes longer = Stored("SF-V01.02", 1, 0, "", empty, "");
    longer.push_back(0);
    // The buffer is just the header, 54 bytes, so a length check done in 32 bits would find the
    // sum correct and go on to read far past the end. The lengths must be added in a wider type or
    // checked one at a time.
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
    // Each buffer is tried twice, over an existing block and into a null pointer. A refusal has to
    // leave the caller's pointer as it was in both cases: no block replaced, none created.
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
    // The free text is the one block present, with length 1, and this is its zero. The lengths -5
    // and -1 add nothing to the size, so the buffer is 55 bytes rather than 49.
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
    // Written before Make, which reads the defaults. The literal is broken after \x01 because a
    // hex escape swallows the hex digits that follow it, and the d and e of "deux" are such
    // digits.
    WriteFile(environment.ProgramFolder().Posix("Halvo.ini"),
              win::Utf8ToWindows1252("[Cartouche]\r\nModèle=6\r\nMakroFile=bureau.ini\r\nDate actuelle=0\r\n"
                                     "Date fixe=01/02/03\r\nTexte=un\x02\x01" "deux\r\nOmbré=0\r\n"));
    void* block = Make();
    EXPECT_EQ(Size(block), std::make_pair(150, 89));
    const Bytes stored = Store(block);
    EXPECT_EQ(win::ReadLittleEndian32(stored.data() + 10), 0u);  // kind
    EXPECT_EQ(win::ReadLittleEndian32(stored.data() + 14), 0u);  // shaded
    // The date fills bytes 54 to 62, eight characters and a zero, so the text starts at 63. There
    // the bytes 2 and 1 of the settings have become \r and \n.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data() + 54)), "01/02/03");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data() + 63)), "un\r\ndeux");
}

// A settings path without a backslash is a file name in an empty folder (the profile functions
// look for it in the settings folder): its defaults are read and written all the same. The logos
// stay below the host program's folder when the host names another install folder.
TEST_F(TitleBlock, DefaultsFromASettingsNameAloneAndLogosBesideTheProgram)
{
    win::TemporaryFolder install;
    // The third argument is left empty, which gives the bare name "Halvo.ini" checked on the next
    // line. The install folder is a fresh one without logos, so a logo found later can't have come
    // from there.
    host.exports.setup.HalvoDlgSetStartOptions(0, install.WindowsPath().c_str(), "", nullptr);
    ASSERT_EQ(std::string(host.exports.setup.GetIniPath()), "Halvo.ini");
    WriteFile(settings.Folder().Posix("Halvo.ini"), "[Cartouche]\r\nMod\xE8le=2\r\n");
    void* block = Make();
    EXPECT_EQ(win::ReadLittleEndian32(Store(block).data() + 10), 2u) << "the kind of the defaults";

    // This block is read before the broken logo is written, because a block made while that file
    // is there raises a message. The logo is removed again for the same reason.
    void* standard = OfKind(0);
    WriteFile(logos + "/Logo.bmp", "not a picture");  // handed over as it is, never read here
    CallbackRecorder recorder;
    ASSERT_EQ(x().ExportiereSchriftfeld(standard, &recorder, recorder.TitleExport()), 1);
    const std::vector<std::string> calls = ExportCalls(recorder);
    EXPECT_TRUE(Has(calls, "Picture(0,104,3,144,83)|" + environment.ProgramFolder().Windows("Standard\\logos\\Logo.bmp")));
    std::filesystem::remove(logos + "/Logo.bmp");

    // "Par défaut" writes there too; a refused field writes nothing but tells the host all the same.
    int32_t visible = 1;
    // The steps are only queued here and run inside RunDialog. The first click on the defaults
    // writes the unticked shading. The second meets eleven characters, is refused with a message
    // and must not write. The date is then shortened so that a valid field is left when the dialog
    // closes.
    DialogScript script;
    script.WaitFor(kDialog)
        .Click(kShaded)
        .Click(kDefaults)
        .Do("eleven characters, past the limit a person could type",
            [&](HWND dialog) {
                SendDlgItemMessageA(dialog, kDateEdit, EM_LIMITTEXT, 20, 0);
                SetDlgItemTextA(dialog, kDateEdit, "01/02/20201");
            })
        .Click(kDefaults)
        .AnswerMessageBox(IDOK)  // the class library's text on the ten characters
        .Do("ten again", [&](HWND dialog) { SetDlgItemTextA(dialog, kDateEdit, "01/02/2020"); });
    // Both records are emptied first, so that what is counted below comes from this dialog run
    // alone.
    link.TakeLoadedIds();
    hvlink::ClearCallLog();
    const hvdlg_host::ExportRun run = RunDialog(block, script, IDCANCEL, recorder, visible, "");
    // The message is put together only when the check fails, so front() isn't called on an empty
    // list. The same pattern recurs in the tests below.
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    int standards = 0;
    for (const hvlink::Call& call : hvlink::GetCallLog())
        standards += call.function == "lmConDlgAsStandard";
    EXPECT_EQ(standards, 2);
    const std::string written = test_support::ReadWholeFile(settings.Folder().Posix("Halvo.ini"));
    EXPECT_NE(written.find("Ombr\xE9=0"), std::string::npos) << written;
    EXPECT_EQ(written.find("01/02/20201"), std::string::npos) << written;
}

TEST_F(TitleBlock, EachKindDrawsItsFramesLinesAndShadowWhereItsLayoutSays)
{
    // The expected lines are a selection. Each has to occur somewhere in the drawing, while
    // further calls and their order are left open.
    struct Case {
        int32_t kind;
        std::vector<std::string> expected;
    };
    // With a shadow the layout is three pixels larger than its body each way. Kind 0 has a body of
    // 147 x 86 and a size of 150 x 89; its bottom bar starts at x 3 and its right bar at y 3,
    // which gives the offset look. For kind 2 the height 176 means R = 173, hence the lines at 123
    // and 133.
    const Case cases[] = {
        {0, {"Rectangle(0,0,147,86)", "FrameRect(0,0,147,86)", "FillRect(3,86,150,89)", "FillRect(147,3,150,89)"}},
        // Kind 1: S 204, R 135; bottom row at 123 with l = 62, file-name row at 113, g = 22.
        {1, {"Rectangle(0,0,204,135)", "Rectangle(2,43,202,133)", "LineTo(2,123,201,123)", "LineTo(68,123,68,132)",
             "LineTo(134,123,134,132)", "LineTo(2,113,201,113)", "LineTo(2,66,201,66)", "LineTo(2,89,201,89)",
             "FillRect(3,135,207,138)", "FillRect(204,3,207,138)"}},
        // Kind 2: the bottom row moves up to R - 50 = 123 and the free text gets a line at R - 40.
        {2, {"Rectangle(2,43,202,171)", "LineTo(2,123,201,123)", "LineTo(2,133,201,133)", "LineTo(2,113,201,113)"}},
        {3, {"Rectangle(2,2,241,63)", "Rectangle(2,65,241,246)", "Rectangle(2,248,155,290)",
             "Rectangle(157,248,241,290)"}},
        {4, {"Rectangle(2,248,197,289)", "Rectangle(2,291,197,332)", "Rectangle(199,248,241,332)"}},
        // Kind 5: the body starts at 50, its right shadow at 53.
        {5, {"Rectangle(0,50,179,178)", "LineTo(1,111,178,111)", "LineTo(138,51,138,111)", "FillRect(3,178,182,181)",
             "FillRect(179,53,182,181)"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> drawn = Described(Draw(OfKind(c.kind)));
        for (const std::string& line : c.expected)
            EXPECT_TRUE(Has(drawn, line)) << "kind " << c.kind << " lacks " << line;
    }
}

TEST_F(TitleBlock, ColourLabelsAndTextRules)
{
    // Red when highlighted (dimmed too), grey when dimmed only, else black.
    struct Colour {
        int32_t highlight, dimmed;
        COLORREF pen;
    };
    for (const Colour c : {Colour{0, 0, RGB(0, 0, 0)}, Colour{1, 0, RGB(255, 0, 0)}, Colour{0, 1, RGB(187, 187, 187)},
                           Colour{1, 1, RGB(255, 0, 0)}}) {
        const std::vector<win::DrawingRecord> records = Draw(OfKind(1), c.highlight, c.dimmed);
        // A frame is judged by its pen and a text by its text colour; other calls are passed over.
        // The labels are on in blocks from OfKind, so there is text to judge.
        for (const win::DrawingRecord& record : records)
            if (record.call == "Rectangle" || record.call == "DrawText")
                EXPECT_EQ(record.call == "DrawText" ? record.textColor : record.penColor, c.pen) << record.Describe();
    }

    // Labels off: no text in kinds 0-4, only the band's items in kind 5.
    for (int32_t kind = 0; kind <= 5; ++kind) {
        Bytes bytes = Stored("SF-V01.02", kind, 0xFF, "", kind == 5 ? std::string(3, '\0') : std::string(1, '\0'), "");
        // Offset 18 is the third value, the labels, which Stored sets to 1. The flags are 0xFF so
        // that each kind-5 switch is on and the band has its full content.
        win::WriteLittleEndian32(bytes.data() + 18, 0);
        const std::vector<std::string> texts = DrawnTexts(Draw(Read(bytes)));
        if (kind < 5)
            EXPECT_TRUE(texts.empty()) << kind;
        else
            EXPECT_EQ(texts.size(), 5u) << "two labels, two dotted rows and the clause";
    }

    // The pair rule: a scale too wide for its cell beside "Échelle:" is drawn alone, centred.
    void* block = OfKind(1);
    const std::string scale = "1:50 (plan de masse et de situation)";
    // A null leaves an entry without data. The scale is the last argument, after client, planner,
    // project, file name and storey.
    x().SetzeAngabenSchriftfeld(block, nullptr, nullptr, nullptr, nullptr, nullptr, scale.c_str());
    bool centred = false, label = false;
    // Text and centring have to meet in the same record, as some other text may be centred too;
    // argument 4 holds the DT_ flags. The label must be missing from the whole drawing, since the
    // scale takes over the cell it would have shared.
    for (const win::DrawingRecord& record : Draw(block)) {
        centred |= record.call == "DrawText" && record.text == scale && (record.arguments[4] & DT_CENTER);
        label |= record.text == "Échelle:";
    }
    EXPECT_TRUE(centred);
    EXPECT_FALSE(label);

    // Kind 5 splits its project text at the line feed; a carriage return before it goes, nothing else.
    for (const std::string& project : {std::string("Maison\nLot 4"), std::string("Maison\r\nLot 4")}) {
        // Has compares whole texts, so a carriage return left at the end of "Maison" would fail
        // the check. Both ways of breaking the line must give the same two texts.
        const std::vector<std::string> texts = DrawnTexts(Draw(OfKind(5, "12", "P-3", project)));
        EXPECT_TRUE(Has(texts, "Maison")) << project;
        EXPECT_TRUE(Has(texts, "Lot 4")) << project;
        EXPECT_TRUE(Has(texts, "      ")) << "an empty title is six blanks";
    }
}

TEST_F(TitleBlock, ExportHandsTheSameBlockToTheHost)
{
    CallbackRecorder recorder;
    void* block = OfKind(0);
    // A missing host context or a missing table is refused before the first call, so the host
    // never receives half an export.
    EXPECT_EQ(x().ExportiereSchriftfeld(block, nullptr, recorder.TitleExport()), 0);
    EXPECT_EQ(x().ExportiereSchriftfeld(block, &recorder, nullptr), 0);
    EXPECT_TRUE(ExportCalls(recorder).empty());

    // The logo is handed over when its file exists, picture or not.
    WriteFile(logos + "/Logo.bmp", "not a picture");
    EXPECT_EQ(x().ExportiereSchriftfeld(block, &recorder, recorder.TitleExport()), 1);
    std::vector<std::string> calls = ExportCalls(recorder);
    // Later calls cover earlier ones, so the order counts: the two shadow bars in black, then the
    // body in white (16777215 is 0xFFFFFF), and last the body's outline. Swapping body and outline
    // would hide the outline.
    const std::vector<std::string> start{"SetColor(0)",       "Slot3(7)",           "Slot2(0)",
                                         "SetLineStyle(0)",   "Rectangle(3,86,150,89,1)", "Rectangle(147,3,150,89,1)",
                                         "SetColor(16777215)", "Rectangle(0,0,147,86,1)", "Slot2(0)",
                                         "Rectangle(0,0,147,86,0)"};
    // Stops the test before the fixed positions are used: ten opening calls, four texts at 10 to
    // 13 and the picture at 14 need at least fifteen entries.
    ASSERT_GE(calls.size(), start.size() + 5);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 10), start);
    // Four rows of 19 from y 5, records 3 below the cell top, 12 high.
    EXPECT_EQ(calls[10].rfind("Text(5,8,12,", 0), 0u) << calls[10];
    EXPECT_NE(calls[10].find("|Arial|Der Dateiname"), std::string::npos) << calls[10];
    // The fourth row starts at 5 + 3 * 19 = 62 and its text three lower, at 65. The first row
    // gives 5 + 3 = 8 in the same way.
    EXPECT_EQ(calls[13].rfind("Text(5,65,12,", 0), 0u) << calls[13];
    EXPECT_EQ(calls[14], "Picture(0,104,3,144,83)|" + environment.ProgramFolder().Windows("Standard\\logos\\Logo.bmp"));
    // Drawn only when the file holds a picture.
    EXPECT_FALSE(Has(Described(Draw(block)), "StretchDIBits"));
    std::filesystem::remove(logos + "/Logo.bmp");  // new blocks would complain of it

    // Kind 5: band first, then the shadow, the body; the dotted rows become dotted lines.
    recorder.Clear();
    Bytes bytes = Stored("SF-V01.02", 5, 0xFF, "", std::string(3, '\0'), "");
    ASSERT_EQ(x().ExportiereSchriftfeld(Read(bytes), &recorder, recorder.TitleExport()), 1);
    calls = ExportCalls(recorder);
    // Gives the position of the first call that starts with the prefix, or -1. It holds the list
    // by reference, so it searches whatever calls contains at that moment, and the positions can
    // be compared to check the order.
    const auto at = [&](const std::string& prefix) {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].rfind(prefix, 0) == 0)
                return static_cast<int>(i);
        return -1;
    };
    EXPECT_EQ(calls[at("Line(92,32,") - 1], "SetLineStyle(3)");
    // Exactly one call lies between the two dotted lines, and the right half of the row is sent
    // before the left. After the second line the solid style is set again, or the frames that
    // follow would be dotted too.
    EXPECT_EQ(at("Line(92,32,178,32)") + 2, at("Line(1,32,85,32)"));
    EXPECT_EQ(calls[at("Line(1,32,85,32)") + 1], "SetLineStyle(0)");
    EXPECT_LT(at("Line(1,32,"), at("Rectangle(3,178,182,181,1)"));
    EXPECT_EQ(at("Rectangle(179,53,182,181,1)") + 1, at("SetColor(16777215)"));
    EXPECT_NE(calls[at("Text(1,") ].find("Maître d'ouvrage:"), std::string::npos);

    // Kind 6: the four opening calls, then only what the macro emits.
    WriteMacro("bureau.ini", "Bureau", "Linie1=0,0,100,0\r\n");
    recorder.Clear();
    void* macro = Read(Stored("SF-V01.02", 6, 1, "", std::string(1, '\0'), std::string("bureau.ini") + '\0'));
    ASSERT_EQ(x().ExportiereSchriftfeld(macro, &recorder, recorder.TitleExport()), 1);
    calls = ExportCalls(recorder);
    ASSERT_GE(calls.size(), 5u);
    // The macro shares the first four calls with the standard export, which is why they are
    // compared with the beginning of the same list. White would be set for the body of a built-in
    // layout, so its absence shows that none was exported under the macro.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4), std::vector<std::string>(start.begin(), start.begin() + 4));
    EXPECT_TRUE(Has(calls, "Line(0,0,100,0)"));
    EXPECT_FALSE(Has(calls, "SetColor(16777215)"));
}

TEST_F(TitleBlock, PicturesOfEveryKind)
{
    // The logos are in place before the blocks are read. They are valid pictures this time, so
    // reading a block raises no message, and each of the kinds 0 to 5 finds its own file.
    WriteFile(logos + "/Logo.bmp", SmallBitmap());
    for (const char* name : {"Logo1.bmp", "Logo2.bmp", "Logo3a.bmp", "Logo3b.bmp", "Logo4a.bmp", "Logo4b.bmp", "Vaver.bmp"})
        WriteFile(logos + "/" + name, SmallBitmap());
    const PersonRecordsFor records;
    for (int32_t kind = 0; kind <= 5; ++kind) {
        void* block = OfKind(kind, "12", "P-3", "Maison Dupont\r\nLot 4");
        x().SetzeAngabenSchriftfeld(block, records.client.get(), records.planner.get(), records.project.get(), "maison.hvp",
                                    "Rez-de-chaussée", "1:50");
        const auto [width, height] = Size(block);
        // The surface is eight pixels larger each way and the block is drawn from (4, 4), which
        // leaves a margin of four all round. A line that strays just outside the layout shows up
        // in the saved picture instead of being cut off.
        auto surface = std::make_shared<win::Surface>(width + 8, height + 8);
        // White is painted first, so a pixel of the logo's colour found later can only come from
        // the drawing.
        for (int y = 0; y < surface->Height(); ++y)
            std::fill(surface->Row(y), surface->Row(y) + surface->Width(), 0xFFFFFFu);
        HDC dc = win::CreateSurfaceDC(surface, POINT{4, 4}, {RECT{0, 0, width + 8, height + 8}});
        EXPECT_EQ(x().ZeichneSchriftfeld(block, dc, 0, 0), 1);
        DeleteDC(dc);
        EXPECT_TRUE(win::SavePng(*surface, test_support::OutputPath("hvdlg-titleblock-kind" + std::to_string(kind) + ".png")));
        // The logo was drawn: the bitmap's blue shows somewhere.
        bool blue = false;
        // The file's bytes 20 40 C0, read low byte first, are the number 0xC04020. One such pixel
        // is enough, as the scaled picture may have any size. Inside the loop the name x is the
        // column and hides the fixture's x().
        for (int y = 0; y < surface->Height(); ++y)
            for (int x = 0; x < surface->Width(); ++x)
                blue |= surface->Row(y)[x] == 0xC04020u;
        EXPECT_TRUE(blue) << kind;
    }
}

TEST_F(TitleBlock, DialogRunsWithOkAndCancel)
{
    void* block = Make();
    int32_t visible = 1;
    CallbackRecorder recorder;
    // The texts as the resources hold them, each accented character with a glyph of its own.
    const std::map<int32_t, std::string> texts{
        {1589, "Modèle :"},          {1590, "Représentation"},      {1294, "Bordure extérieure"},
        {1290, "Ombré"},             {1292, "Bitmap(s)"},           {1291, "Désignations"},
        {1463, "Cadres intérieurs"}, {1293, "Lignes séparatrices"}, {1308, "Cartouche invisible"},
        {1592, "Date : "},           {1310, "Date actuelle"},       {1464, "Éditer données projet..."},
        {1466, "Texte :"},           {IDOK, "OK"},                  {IDCANCEL, "Annuler"},
        {1064, "Par défaut"},        {57670, "Aide"},               {2011, "&Édition..."},
        {2012, "&Nouveau..."}};
    // The box clicked last says "invisible" while the export's flag says visible, so ticking it
    // turns the 1 passed in into a 0.
    DialogScript script;
    script.WaitFor(kDialog)
        .Do("texts",
            [&](HWND dialog) {
                char caption[64] = "";
                GetWindowTextA(dialog, caption, sizeof caption);
                EXPECT_STREQ(caption, "Paramètres de cartouche");
                for (const std::string& fault : hvdlg_host::CheckTexts(driver, dialog, "135", texts))
                    ADD_FAILURE() << fault;
            })
        .Click(1308);
    // OK hands the visible flag back; Cancel gives 0 and leaves it.
    EXPECT_EQ(RunDialog(block, script, IDOK, recorder, visible, "hvdlg-titleblock").result, 1);
    EXPECT_EQ(visible, 0);
    const hvdlg_host::ExportRun cancelled =
        RunDialog(block, DialogScript().WaitFor(kDialog).Click(1308), IDCANCEL, recorder, visible, "");
    EXPECT_EQ(cancelled.result, 0);
    EXPECT_EQ(visible, 0);
    // Without a block the dialog doesn't open and the result is 0, the same as for Cancel.
    EXPECT_EQ(x().DialogSchriftfeld(nullptr, &visible, nullptr, 0), 0);
}

TEST_F(TitleBlock, ModelListOffersTheMacrosOfTheLogoFolder)
{
    // The files are named so that their order in the list is known: a, b-abime, b-casse, c take
    // the places 5 to 8 after the five built-in entries. A file whose name entry can't be read is
    // listed under its file name, and it is refused only when it is chosen.
    WriteMacro("a-bureau.ini", "Bureau", "Rechteck1=0,0,119,39,0\r\n");
    WriteFile(logos + "/b-abime.ini", win::Utf8ToWindows1252("[Makro]\r\nName=Abîmé\r\nBreite=abc\r\nHoehe=40\r\n"));
    WriteFile(logos + "/b-casse.ini", "[Autre]\r\nx=1\r\n");  // no macro
    WriteMacro("c-texte.ini", "Avec texte", "Text1=2,2,0,0,$FreiText $ProjDatum\r\n");
    std::filesystem::create_directory(logos + "/dossier.ini");  // a folder is no macro
    void* block = Make();
    int32_t visible = 1;
    CallbackRecorder recorder;
    // Looks the control up at each call, so the steps see its state at that moment, after the
    // selections made before them.
    auto enabled = [&](HWND dialog, int32_t id) { return driver.Inspect(driver.FindControl(dialog, id)).enabled; };
    // After a refused macro the list must return to entry 0 with the controls of the standard
    // layout: no free text, no macro to edit, shading available. For a loaded macro the date and
    // text fields follow the elements: "Bureau" uses neither $ProjDatum nor $FreiText and has both
    // off, "Avec texte" uses both and has them on.
    DialogScript script;
    script.WaitFor(kDialog)
        .Do("the list",
            [&](HWND dialog) {
                const win::testing::ControlState list = driver.Inspect(driver.FindControl(dialog, kModelList));
                EXPECT_EQ(list.items, (std::vector<std::string>{"Standard", "Modèle étendu (type 1)",
                                                                "Modèle étendu (type 2)", "Modèle étendu (type 3)",
                                                                "Modèle étendu (type 4)", "Bureau", "Abîmé",
                                                                "b-casse.ini", "Avec texte"}));
                EXPECT_EQ(list.selection, 0);
            })
        .Select(kModelList, "b-casse.ini")
        .AnswerMessageBox(IDOK, "AVERTISSEMENT :\nLe champ sélectionné ne peut pas être chargé.")
        .Do("a refused macro",
            [&](HWND dialog) {
                EXPECT_EQ(driver.Inspect(driver.FindControl(dialog, kModelList)).selection, 0);
                EXPECT_FALSE(enabled(dialog, kEditButton));
                EXPECT_FALSE(enabled(dialog, kTextEdit));
            })
        .Select(kModelList, "Abîmé")  // named, but its width is no number
        .AnswerMessageBox(IDOK, "AVERTISSEMENT :\nLe champ sélectionné ne peut pas être chargé.")
        .Do("a damaged macro",
            [&](HWND dialog) {
                EXPECT_EQ(driver.Inspect(driver.FindControl(dialog, kModelList)).selection, 0);
                EXPECT_FALSE(enabled(dialog, kEditButton));
                EXPECT_TRUE(enabled(dialog, kShaded)) << "the built-in layout's choices again";
            })
        .Select(kModelList, "Bureau")
        .Do("a macro without date or text",
            [&](HWND dialog) {
                EXPECT_FALSE(enabled(dialog, kDateEdit));
                EXPECT_FALSE(enabled(dialog, kTextEdit));
                EXPECT_FALSE(enabled(dialog, kShaded));
                EXPECT_TRUE(enabled(dialog, kEditButton));
            })
        .Select(kModelList, "Avec texte")
        .Do("a macro with both",
            [&](HWND dialog) {
                EXPECT_TRUE(enabled(dialog, kDateEdit));
                EXPECT_TRUE(enabled(dialog, kTextEdit));
            })
        .Select(kModelList, "Modèle étendu (type 2)")
        .Do("kind 2", [&](HWND dialog) {
            EXPECT_TRUE(enabled(dialog, kDateEdit));
            EXPECT_TRUE(enabled(dialog, kTextLabel));
            EXPECT_TRUE(enabled(dialog, kShaded));
        })
        .Select(kModelList, "Modèle étendu (type 3)")
        .Do("kind 3", [&](HWND dialog) { EXPECT_FALSE(enabled(dialog, kTextEdit)); })
        .Select(kModelList, "Avec texte");
    const hvdlg_host::ExportRun run = RunDialog(block, script, IDOK, recorder, visible, "hvdlg-titleblock-macro");
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(run.result, 1);
    const Bytes stored = Store(block);
    EXPECT_EQ(win::ReadLittleEndian32(stored.data() + 10), 6u);
    // The macro name is the last block, so it is read from the end: "c-texte.ini" has eleven
    // characters and its zero makes twelve.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data() + stored.size() - 12)), "c-texte.ini");

    // Cancel after picking another macro gives the block its own macro back.
    script = DialogScript();
    script.WaitFor(kDialog).Do("opens on its macro", [&](HWND dialog) {
        // Five built-in entries come first, so the fourth file stands at 5 + 3 = 8.
        EXPECT_EQ(driver.Inspect(driver.FindControl(dialog, kModelList)).selection, 8);
    });
    script.Select(kModelList, "Bureau");
    EXPECT_EQ(RunDialog(block, script, IDCANCEL, recorder, visible, "").result, 0);
    EXPECT_EQ(Hex(Store(block)), Hex(stored));
    // The stored bytes hold just the name of the macro, so they can't show whether its elements
    // were reloaded; the drawing can. "Avec texte" draws the date and no frame, while "Bureau"
    // consists of a rectangle, so a Rectangle call would betray the wrong macro.
    bool ownText = false, otherFrame = false;
    for (const win::DrawingRecord& record : Draw(block)) {
        ownText |= record.text.find("03/14/26") != std::string::npos;
        otherFrame |= record.call == "Rectangle";
    }
    EXPECT_TRUE(ownText) << "the block's own macro draws again";
    EXPECT_FALSE(otherFrame) << "the macro picked before Cancel is gone";
}

TEST_F(TitleBlock, DateTextDefaultsAndCancel)
{
    WriteFile(environment.ProgramFolder().Posix("Halvo.ini"), "[Cartouche]\r\n");
    // Kind 2 has a free text, so its field can be edited, and the block without a stored date
    // starts with the current date ticked.
    void* block = OfKind(2);
    const Bytes before = Store(block);
    int32_t visible = 1;
    CallbackRecorder recorder;
    auto checked = [&](HWND dialog) { return driver.Inspect(driver.FindControl(dialog, kCurrentDate)).check; };
    // Filled by the first step and read by later ones. The steps hold it by reference, so it has
    // to outlive the dialog run.
    std::string today;
    DialogScript script;
    // The date is judged when its field loses the focus, which is why each change is followed by a
    // move to the text field. Typing today's date keeps the box ticked and another date unticks
    // it. The defaults are written before the box is ticked again, so the file gets the fixed date
    // 01/02/20.
    script.WaitFor(kDialog)
        .Do("today", [&](HWND dialog) { today = driver.Inspect(driver.FindControl(dialog, kDateEdit)).text; })
        .Do("today typed by hand", [&](HWND dialog) { SetDlgItemTextA(dialog, kDateEdit, today.c_str()); })
        .Focus(kDateEdit)
        .Focus(kTextEdit)
        .Do("keeps the current date", [&](HWND dialog) { EXPECT_EQ(checked(dialog), BST_CHECKED); })
        .Type(kDateEdit, "01/02/20")
        .Focus(kTextEdit)
        .Do("another date", [&](HWND dialog) { EXPECT_EQ(checked(dialog), BST_UNCHECKED); })
        .Do("two lines", [&](HWND dialog) { SetDlgItemTextA(dialog, kTextEdit, "ligne 1\r\nligne 2"); })
        .Focus(kDateEdit)
        .Click(kDefaults)
        .Click(kCurrentDate)
        .Do("the current date again", [&](HWND dialog) {
            EXPECT_EQ(driver.Inspect(driver.FindControl(dialog, kDateEdit)).text, today);
        });
    // Cleared right before the run, so that the sequence compared below starts with the loading of
    // this dialog.
    link.TakeLoadedIds();
    hvlink::ClearCallLog();
    const hvdlg_host::ExportRun run = RunDialog(block, script, IDCANCEL, recorder, visible, "");
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(today, "03/14/26");

    // The defaults hold the line breaks as bytes 2 and 1; the host heard of them after they were written.
    std::ifstream ini(environment.ProgramFolder().Posix("Halvo.ini"), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("Texte=ligne 1\x02\x01ligne 2"), std::string::npos) << written;
    EXPECT_NE(written.find("Date fixe=01/02/20"), std::string::npos) << written;
    EXPECT_NE(written.find(win::Utf8ToWindows1252("Modèle=2")), std::string::npos) << written;
    // Other calls are filtered out and the order is kept. One click on the defaults gives one
    // notice, between loading and end, even though the dialog is cancelled afterwards.
    std::vector<std::string> order;
    for (const hvlink::Call& call : hvlink::GetCallLog())
        if (call.function.rfind("lmConLoad", 0) == 0 || call.function.rfind("lmConDlg", 0) == 0)
            order.push_back(call.function);
    EXPECT_EQ(order, (std::vector<std::string>{"lmConLoadDialog", "lmConDlgAsStandard", "lmConDlgEnd"}));

    // Cancel sets back the date and the text.
    EXPECT_EQ(Hex(Store(block)), Hex(before));
    // A new block takes the defaults, line breaks and all.
    const Bytes fresh = Store(Make());
    // The defaults written by the cancelled dialog stay: Cancel sets back the block and not the
    // settings file. So the new block starts as kind 2, with the date at 54 and the text at 63.
    EXPECT_EQ(win::ReadLittleEndian32(fresh.data() + 10), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(fresh.data() + 54)), "01/02/20");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(fresh.data() + 63)), "ligne 1\r\nligne 2");
}

TEST_F(TitleBlock, ProjectDataEditorAndHostPages)
{
    // The settings name an editor in the program folder, so a file of that name is made there and
    // marked executable before the dialog opens; the button for a new macro is then shown.
    const std::string editor = environment.ProgramFolder().Posix("Makroeditor");
    WriteFile(editor, "#!/bin/sh\n");
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    WriteFile(environment.ProgramFolder().Posix("Halvo.ini"), win::Utf8ToWindows1252("[Cartouche]\r\nÉditeur=Makroeditor\r\n"));
    void* block = OfKind(1);
    // The sheet size is what the editor gets as its last two arguments. The fraction of 297.004
    // must vanish there and give "297".
    x().SetzeBlattgroesseSchriftfeld(block, 297.004, 420.0);
    int32_t visible = 1;
    CallbackRecorder recorder;
    // The host's answer to the click on the project data. The test doesn't set these entries
    // through the export, so their appearance in the drawing later shows that they came from this
    // callback.
    recorder.Script().edit = 1;
    recorder.Script().project = "Maison Dupont";
    recorder.Script().client = "Dupont";
    // Set up before the dialog runs, so that the start of the editor is recorded and can be
    // checked afterwards.
    win::ShellRequestRecorder shell;
    RECT first{}, second{};
    DialogScript script;
    // The button for editing stays off because kind 1 is built in and has no macro file to open.
    // The first page from the host enlarges the dialog and brings up the tabs; its size is kept in
    // first, so that the second page can be shown to leave it unchanged.
    script.WaitFor(kDialog)
        .Do("editor buttons", [&](HWND dialog) {
            EXPECT_TRUE(driver.Inspect(driver.FindControl(dialog, kNewButton)).visible);
            EXPECT_FALSE(driver.Inspect(driver.FindControl(dialog, kEditButton)).enabled);
        })
        .Click(kNewButton)
        .Click(kEditData)
        .Do("first page", [&](HWND dialog) {
            RECT before;
            GetWindowRect(dialog, &before);
            EXPECT_EQ(link.Join(link.OpenDialog(kDialog), link.MakePage("Page hôte"), true), 1);
            GetWindowRect(dialog, &first);
            EXPECT_GT(first.right - first.left, before.right - before.left);
            EXPECT_GT(first.bottom - first.top, before.bottom - before.top);
            EXPECT_TRUE(driver.Inspect(driver.FindControl(dialog, kTabs)).visible);
            EXPECT_FALSE(driver.Inspect(driver.FindControl(dialog, kModelList)).visible) << "the host's page is shown";
        })
        .Do("second page", [&](HWND dialog) {
            EXPECT_EQ(link.Join(link.OpenDialog(kDialog), link.MakePage("Autre page"), false), 1);
            GetWindowRect(dialog, &second);
        });
    const hvdlg_host::ExportRun run = RunDialog(block, script, IDCANCEL, recorder, visible, "hvdlg-titleblock-pages");
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(first.right - first.left, second.right - second.left) << "enlarged once";
    EXPECT_EQ(first.bottom - first.top, second.bottom - second.top);

    // One request, from the button for a new macro; the click on the project data goes to the
    // host's table and starts no program. The second argument is empty because a new macro has no
    // file name yet.
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.requests[0].target, editor);
    EXPECT_EQ(shell.requests[0].arguments,
              (std::vector<std::string>{logos + "/", "", "297", "420"}));
    // Cancel keeps what the host's editor gave.
    const std::vector<std::string> texts = DrawnTexts(Draw(block));
    EXPECT_TRUE(Has(texts, "Maison Dupont"));
    EXPECT_TRUE(Has(texts, "Dupont"));
}

}  // namespace
