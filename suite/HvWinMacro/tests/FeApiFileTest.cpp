/*
 * Checks reading and writing macros as plain files, compressed files and memory buffers. Buffer
 * turns a model back into its plain bytes, which serve as the measure of equality throughout: two
 * models count as the same when these bytes match. Compressed builds the packed form with zlib
 * alone, so the reader is tested against data its own writer did not make. The last test feeds
 * damaged variants to the readers and expects a refusal, a message and an untouched model.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "HvWinMacro/CFeApi.h"
#include "HvWinMacro/HvWinMacroTest.h"
#include "testsupport/WholeFile.h"
#include "win/TemporaryFolder.h"
#include "win/WinText.h"

namespace {

using hvwinmacro_test::kDoorMacro;
using hvwinmacro_test::kWindowMacro;
using hvwinmacro_test::WriteMacroFile;

// The library hands out the memory and FreeBuffer takes it back, setting the pointer to null. The
// bytes are copied by length before they are freed.
std::string Buffer(const CFeApi& model)
{
    int32_t length = 0;
    unsigned char* bytes = nullptr;
    if (!model.WriteToBuffer(&length, &bytes))
        return "(no buffer)";
    std::string text(reinterpret_cast<char*>(bytes), static_cast<size_t>(length));
    model.FreeBuffer(&bytes);
    EXPECT_EQ(bytes, nullptr);
    return text;
}

// A compressed macro made with zlib directly: magic, plain size, deflated plain text.
std::string Compressed(const std::string& plain, uint32_t sizeField)
{
    // compressBound gives the largest size the result can have. compress takes length as the room
    // available and sets it to the bytes used, hence the resize afterwards.
    uLongf length = compressBound(static_cast<uLong>(plain.size()));
    std::string deflated(length, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(deflated.data()), &length,
                       reinterpret_cast<const Bytef*>(plain.data()), static_cast<uLong>(plain.size())),
              Z_OK);
    deflated.resize(length);
    // The header is 8 bytes: the magic, then the size with its lowest byte first. A size of 300
    // (0x12C) is written as 2C 01 00 00. It comes from the caller so that a test can state a false
    // one.
    std::string file = "CFM1";
    for (int i = 0; i < 4; ++i)
        file += static_cast<char>(sizeField >> (8 * i) & 0xFF);
    return file + deflated;
}
// The form for intact files, with the true size in the header.
std::string Compressed(const std::string& plain) { return Compressed(plain, static_cast<uint32_t>(plain.size())); }

using test_support::WriteWholeFile;

TEST(FeApiFile, APlainMacroGoesThroughBufferAndFileUnchanged)
{
    win::TemporaryFolder folder;
    ASSERT_TRUE(WriteMacroFile(folder.Posix("a.afm"), kWindowMacro));
    CFeApi model;
    ASSERT_EQ(model.ReadFromFile(folder.Windows("a.afm").c_str()), 1);
    const std::string onDisk = test_support::ReadWholeFile(folder.Posix("a.afm"));
    EXPECT_EQ(Buffer(model), onDisk) << "the buffer holds the plain macro's bytes";

    // A named, non-const copy, because ReadFromBuffer takes a pointer to writable bytes.
    std::string bytes = Buffer(model);
    CFeApi copy;
    ASSERT_EQ(copy.ReadFromBuffer(static_cast<int32_t>(bytes.size()), reinterpret_cast<unsigned char*>(bytes.data())),
              1);
    ASSERT_EQ(copy.WriteToFile(folder.Windows("b.afm").c_str()), 1);
    EXPECT_EQ(test_support::ReadWholeFile(folder.Posix("b.afm")), onDisk);

    char text[256];
    copy.GetFensterBezeichnung(text);
    EXPECT_STREQ(text, "Fen\xC3\xAAtre 2 vantaux") << "Windows-1252 on disk, UTF-8 at the interface";
    EXPECT_NE(onDisk.find("Bezeichnung=Fen\xEAtre 2"), std::string::npos);
}

TEST(FeApiFile, ACompressedMacroReadsAsItsPlainTwinAndIsToldApart)
{
    win::TemporaryFolder folder;
    ASSERT_TRUE(WriteMacroFile(folder.Posix("w.afm"), kWindowMacro));
    const std::string plain = test_support::ReadWholeFile(folder.Posix("w.afm"));
    WriteWholeFile(folder.Posix("w.cfm"), Compressed(plain));
    WriteWholeFile(folder.Posix("empty.cfm"), "");

    CFeApi fromPlain, fromCompressed;
    ASSERT_EQ(fromPlain.ReadFromFile(folder.Windows("w.afm").c_str()), 1);
    ASSERT_EQ(fromCompressed.ReadFromCompressedFile(folder.Windows("w.cfm").c_str()), 1);
    // The compressed form is gone once read: both models write the same plain bytes.
    EXPECT_EQ(Buffer(fromCompressed), Buffer(fromPlain));

    ASSERT_EQ(fromPlain.WriteToCompressedFile(folder.Windows("again.cfm").c_str()), 1);
    CFeApi again;
    ASSERT_EQ(again.ReadFromCompressedFile(folder.Windows("again.cfm").c_str()), 1);
    // The plain bytes are compared, not the compressed ones, since two valid deflate streams for
    // the same text may differ.
    EXPECT_EQ(Buffer(again), plain);

    // Empty and missing files answer 0 just as a plain macro does, so 0 alone does not prove that
    // a file can be read.
    const std::pair<const char*, int> cases[] = {
        {"w.afm", 0}, {"w.cfm", 1}, {"again.cfm", 1}, {"empty.cfm", 0}, {"missing.cfm", 0}};
    for (const auto& [name, compressed] : cases)
        EXPECT_EQ(CFeApi::IsFileCompressed(folder.Windows(name).c_str()), compressed) << name;
}

TEST(FeApiFile, FileInfosGiveDesignationAndKindAndMacroPathServesBareNames)
{
    win::TemporaryFolder folder;
    ASSERT_TRUE(WriteMacroFile(folder.Posix("window.afm"), kWindowMacro));
    // Compressed packs bytes as they are, so the text must be turned into Windows-1252 first.
    WriteWholeFile(folder.Posix("door.cfm"), Compressed(win::Utf8ToWindows1252(kDoorMacro)));
    ASSERT_TRUE(WriteMacroFile(folder.Posix("broken.afm"), "[Rahmen]\r\nBreite=6\r\n"));
    // A first section that runs past what a quick look reads.
    std::string longHeader = kWindowMacro;
    // Offset 9 lies just behind the section line "[Makro]" and its line end (7+2 characters). The
    // 2000 lines of 42 bytes push the first key 84000 bytes further into the file.
    for (int i = 0; i < 2000; ++i)
        longHeader.insert(9, "; a comment line of forty characters....\r\n");
    ASSERT_TRUE(WriteMacroFile(folder.Posix("long.afm"), longHeader));
    WriteWholeFile(folder.Posix("long.cfm"), Compressed(win::Utf8ToWindows1252(longHeader)));

    struct Case {
        const char* name;
        int result;
        const char* info;
        int kind;
    };
    // Kind 0 is a window and 1 a door. The literal for the door is split after A9 because the
    // letter e is a hex digit and would otherwise join the escape.
    const Case cases[] = {
        {"window.afm", 1, "Fen\xC3\xAAtre 2 vantaux", 0},
        {"door.cfm", 1, "Porte d'entr\xC3\xA9" "e", 1},
        {"long.afm", 1, "Fen\xC3\xAAtre 2 vantaux", 0},
        {"long.cfm", 1, "Fen\xC3\xAAtre 2 vantaux", 0},
        {"broken.afm", 0, "", -1},
        {"missing.afm", 0, "", -1},
    };
    for (const Case& c : cases) {
        char info[256] = "";
        // A failed call leaves the -1 in place, so no kind is reported for a file that could not
        // be read.
        int kind = -1;
        EXPECT_EQ(CFeApi::GetFileInfos(folder.Windows(c.name).c_str(), info, &kind), c.result) << c.name;
        EXPECT_STREQ(info, c.info) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
    }

    CFeApi model;
    EXPECT_EQ(model.ReadFromFile("window.afm"), 0) << "no macro folder yet";
    // The folder is passed with its closing backslash. It is set through a static call and so is
    // not tied to this model, which is why it is set back at the end of the test.
    CFeApi::SetMakroPath((folder.WindowsPath() + "\\").c_str());
    EXPECT_EQ(model.ReadFromFile("window.afm"), 1);
    EXPECT_EQ(model.ReadFromCompressedFile("door.cfm"), 1);
    EXPECT_EQ(model.IsTuer(), 1);
    CFeApi::SetMakroPath("");
}

// Changes the first occurrence only. A text that is not found is reported, because the case would
// otherwise run with an undamaged macro.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(FeApiFile, BadFilesAreRefusedAndLeaveTheModelAsItWas)
{
    win::TemporaryFolder folder;
    const std::string window = kWindowMacro;
    const std::string plain = win::Utf8ToWindows1252(window);
    // An intact stream, from which the compressed cases below are derived.
    const std::string compressed = Compressed(plain);

    struct Case {
        const char* what;
        std::string bytes;
        bool isCompressed;
    };
    // Each case spoils one thing. "12O" ends in a letter, not a zero. Cutting 6 bytes removes the
    // stream's 4-byte checksum and 2 bytes before it; offset 20 lies 12 bytes into the stream,
    // behind the 8-byte header. 17u << 20 is 17 MiB, one above the limit, and the sizes one too
    // large and one too small show that the header must match the unpacked length exactly.
    const std::vector<Case> cases = {
        {"empty", "", false},
        {"a line that is no entry", Replaced(window, "Breite=120", "Breite 120"), false},
        {"no [Rahmen]", Replaced(window, "[Rahmen]\r\nBreite=6\r\nDicke=7\r\n", ""), false},
        {"no [Makro]", window.substr(window.find("[Rahmen]")), false},
        {"[Makro] after [Rahmen]", window.substr(window.find("[Rahmen]")) + window.substr(0, window.find("[Rahmen]")), false},
        {"a missing key", Replaced(window, "Hoehe=135\r\n", ""), false},
        {"an unknown key", Replaced(window, "Dicke=7", "Farbe=7"), false},
        {"an unknown section", window + "[Griff]\r\nFarbe=1\r\n", false},
        {"a number that is none", Replaced(window, "Breite=120", "Breite=12O"), false},
        {"a number that is not finite", Replaced(window, "Laenge=40", "Laenge=nan"), false},
        {"a fraction beyond 1", Replaced(window, "Position=0.5,0,1,1", "Position=0.5,0,1.5,1"), false},
        {"sashes 1 and 3", Replaced(window, "[Fluegel2]", "[Fluegel3]"), false},
        {"a section twice", window + "[Faschen]\r\nVorhanden=0\r\n", false},
        {"bars of a sash that is not there", Replaced(window, "Fluegel1=1,2", "Fluegel7=1,2"), false},
        {"an unknown hinge", Replaced(window, "Anschlag=links", "Anschlag=innen"), false},
        {"a truncated stream", compressed.substr(0, compressed.size() - 6), true},
        {"a corrupt stream", Replaced(compressed, compressed.substr(20, 8), "garbage!"), true},
        {"a size above 16 MiB", Compressed(plain, 17u << 20), true},
        {"a size above 1000 times the file", Compressed(plain, static_cast<uint32_t>(compressed.size() * 1001)), true},
        {"a size larger than the stream", Compressed(plain, static_cast<uint32_t>(plain.size() + 1)), true},
        {"a size smaller than the stream", Compressed(plain, static_cast<uint32_t>(plain.size() - 1)), true},
        {"bytes after the stream", compressed + "x", true},
        {"only the header", compressed.substr(0, 8), true},
        {"a bad magic", "CFM2" + compressed.substr(4), true},
    };

    // The model holds a door while the bad files are variants of the window, so anything taken
    // over from a refused file would show in its bytes.
    CFeApi model;
    ASSERT_TRUE(WriteMacroFile(folder.Posix("door.afm"), kDoorMacro));
    ASSERT_EQ(model.ReadFromFile(folder.Windows("door.afm").c_str()), 1);
    const std::string before = Buffer(model);
    for (const Case& c : cases) {
        const std::string path = folder.Windows(c.isCompressed ? "bad.cfm" : "bad.afm");
        // Plain cases are written above as UTF-8 and converted here. Compressed cases are already
        // finished bytes, which a conversion would change.
        WriteWholeFile(folder.Posix(c.isCompressed ? "bad.cfm" : "bad.afm"), c.isCompressed ? c.bytes : win::Utf8ToWindows1252(c.bytes));
        const int read = c.isCompressed ? model.ReadFromCompressedFile(path.c_str()) : model.ReadFromFile(path.c_str());
        EXPECT_EQ(read, 0) << c.what;
        // The failure says it is a read and what went wrong, as a failed computation would.
        char why[256] = "";
        model.GetErrorMsg(why);
        EXPECT_GT(model.GetErrorID(), 0) << c.what;
        // One message covers the plain faults and another the compressed ones; neither says which
        // rule was broken.
        EXPECT_EQ(std::string(why), c.isCompressed
                                        ? "la macro compress\xC3\xA9" "e est endommag\xC3\xA9" "e."
                                        : "ce n'est pas une macro de fen\xC3\xAAtre ou de porte.")
            << c.what;
        std::string bytes = c.bytes;
        // ReadFromBuffer is tried with the plain cases alone. The empty case passes length 0 with
        // a pointer that is not null.
        if (!c.isCompressed) {
            EXPECT_EQ(model.ReadFromBuffer(static_cast<int32_t>(bytes.size()),
                                           reinterpret_cast<unsigned char*>(bytes.data())),
                      0)
                << c.what;
        }
        EXPECT_EQ(Buffer(model), before) << c.what;
    }
    // A file that cannot be opened has its own message, distinct from that for bad content.
    EXPECT_EQ(model.ReadFromFile(folder.Windows("missing.afm").c_str()), 0);
    char why[256] = "";
    model.GetErrorMsg(why);
    EXPECT_STREQ(why, "le fichier ne peut pas \xC3\xAAtre lu.");
    // No buffer at all is refused like a bad one, and the door is still there.
    EXPECT_EQ(model.ReadFromBuffer(0, nullptr), 0);
    EXPECT_EQ(Buffer(model), before);
}

}  // namespace
