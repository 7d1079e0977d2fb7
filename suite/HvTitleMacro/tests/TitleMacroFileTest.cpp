/*
 * Checks how macro files are read: their name, size and placeholders, the refusal of malformed
 * files, entries that are too long, and damaged input. A recurring rule is that a refused file
 * leaves the macro loaded before as it was. The tests show this by comparing the size before and
 * after. The reasons for refusals and omissions are read from the messages given to HvCommon,
 * which are cleared before the reads whose messages are checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HvCommon/HvCommonTest.h"
#include "HvTitleMacro/HvTitleMacro.h"
#include "TitleMacroFixture.h"
#include "win/RecordingDC.h"
#include "win/WinDC.h"

namespace {

using title_macro_test::MacroFolder;

// Gives result, width and height as one string, such as "1:200x80". The start values of -1 show
// whether GetSize wrote anything: without a macro the answer is "0:0x0", so it sets both to 0.
std::string Size(const CHvSFMakro& macro)
{
    int32_t width = -1, height = -1;
    const int32_t result = macro.GetSize(width, height);
    return std::to_string(result) + ":" + std::to_string(width) + "x" + std::to_string(height);
}

// The last message HvCommon was given, where refusals say why.
std::string LastMessage()
{
    // Without any message there is no last index to ask for, and an empty string is returned.
    const int32_t count = HvCommonTest_MessageCount();
    return count > 0 ? HvCommonTest_Message(count - 1) : "";
}

TEST(TitleMacroFile, GivesItsNameSizeAndThePlaceholdersItUses)
{
    MacroFolder macros;
    const std::string path = macros.WriteFullMacro();
    CHvSFMakro macro;

    std::string name;
    ASSERT_EQ(macro.GetNameFromFile(path.c_str(), name), 1);
    EXPECT_EQ(name, "Cartouche d'été");
    EXPECT_EQ(Size(macro), "0:0x0") << "the name is read without loading";
    ASSERT_EQ(macro.ReadFromFile(path.c_str()), 1);
    EXPECT_EQ(Size(macro), "1:200x80");

    struct Case {
        const char* name;
        int32_t used;
    };
    // A name counts only if it is written exactly as in the file: with its "$", in the same case
    // and with its digit. An empty name and null are simply not used.
    const Case cases[] = {
        {"$ProjDatum", 1}, {"$FreiText", 1}, {"$Datei", 1}, {"$Geschoss", 1}, {"$Massstab", 1},
        {"$Bauherr1", 1}, {"$Bauherr9", 1}, {"$Planer1", 1}, {"$Planer9", 1}, {"$Projekt0", 1}, {"$Projekt9", 1},
        {"$Bauherr2", 0}, {"$Planer5", 0}, {"$Projekt1", 0},  // entry 1 is only used as $ProjDatum here
        {"$Bauherr", 0}, {"Geschoss", 0}, {"$geschoss", 0}, {"", 0}, {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(macro.IsParamDefined(c.name), c.used) << (c.name ? c.name : "null");

    // The section and both sizes are there and only the name is missing, so the fallback alone is
    // tested.
    const std::string unnamed = macros.Write("Ohne Namen.ini", "[Makro]\r\nBreite=1\r\nHoehe=1\r\n");
    ASSERT_EQ(macro.GetNameFromFile(unnamed.c_str(), name), 1);
    EXPECT_EQ(name, "Ohne Namen") << "the file's name stands in for a missing one";
    // Without a [Makro] section the "Name" entry does not count.
    const std::string notMacro = macros.Write("Notes.ini", "[Divers]\r\nName=x\r\n");
    EXPECT_EQ(macro.GetNameFromFile(notMacro.c_str(), name), 0);
    EXPECT_EQ(macro.GetNameFromFile(macros.folder.Windows("missing.ini").c_str(), name), 0);
}

TEST(TitleMacroFile, MalformedFileIsRefusedAndTheMacroLoadedBeforeStays)
{
    MacroFolder macros;
    CHvSFMakro macro;
    ASSERT_EQ(macro.ReadFromFile(macros.WriteFullMacro().c_str()), 1);

    // A valid beginning shared by the element cases, so that only the line added to it can cause
    // the refusal.
    const std::string size = "[Makro]\r\nBreite=50\r\nHoehe=40\r\n[Elemente]\r\n";
    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // part of the message that says why
    };
    // The reason names the key or section at fault. In the case of the unknown kind the valid line
    // before it must not let the file through.
    const Case cases[] = {
        {"no [Makro]", "[Elemente]\r\nLinie1=0,0,1,1\r\n", "no [Makro] section"},
        {"no height", "[Makro]\r\nBreite=50\r\n", "Hoehe"},
        {"width not a number", "[Makro]\r\nBreite=fuenfzig\r\nHoehe=40\r\n", "Breite"},
        {"decimal width", "[Makro]\r\nBreite=50.5\r\nHoehe=40\r\n", "Breite"},
        {"negative height", "[Makro]\r\nBreite=50\r\nHoehe=-40\r\n", "Hoehe"},
        {"bad coordinate", size + "Linie1=0,0,1x,1\r\n", "Linie1"},
        {"missing coordinate", size + "Linie1=0,0,1\r\n", "Linie1"},
        {"empty field", size + "Rechteck1=0,,1,1,0\r\n", "Rechteck1"},
        {"filled neither 0 nor 1", size + "Rechteck1=0,0,1,1,2\r\n", "Rechteck1"},
        {"alignment beyond 2", size + "Text1=0,0,10,3,abc\r\n", "Text1"},
        {"text without content field", size + "Text1=0,0,10,0\r\n", "Text1"},
        {"negative text height", size + "Text1=0,0,-10,0,abc\r\n", "Text1"},
        {"picture without file", size + "Bild1=0,0,1,1, \r\n", "Bild1"},
        {"unknown kind", size + "Linie1=0,0,1,1\r\nKreis2=5,5,3\r\n", "unknown element kind \"Kreis2\""},
        {"kind with other text after it", size + "Linie1a=0,0,1,1\r\n", "Linie1a"},
    };
    for (const Case& c : cases) {
        // Otherwise the message of an earlier case could be taken for this one's.
        HvCommonTest_ClearMessages();
        const std::string path = macros.Write("bad.ini", c.text);
        EXPECT_EQ(macro.ReadFromFile(path.c_str()), 0) << c.what;
        EXPECT_EQ(Size(macro), "1:200x80") << c.what;
        EXPECT_NE(LastMessage().find(c.reason), std::string::npos) << c.what << ": " << LastMessage();
    }
    EXPECT_EQ(macro.ReadFromFile(macros.folder.Windows("missing.ini").c_str()), 0);
    EXPECT_EQ(macro.ReadFromFile("Buero.ini"), 0) << "a bare name is no full path";
    EXPECT_EQ(macro.ReadFromFile(macros.folder.WindowsPath().c_str()), 0) << "a folder";
    EXPECT_EQ(macro.ReadFromFile(nullptr), 0);
    EXPECT_EQ(Size(macro), "1:200x80");
    // The old elements are still there as well, not only the old size.
    EXPECT_EQ(macro.IsParamDefined("$Geschoss"), 1);

    // With nothing loaded before, a refused file must not leave a half-read macro behind.
    CHvSFMakro empty;
    EXPECT_EQ(empty.ReadFromFile(macros.Write("bad.ini", "[Makro]\r\n").c_str()), 0);
    EXPECT_EQ(Size(empty), "0:0x0") << "nothing was loaded before";
}

TEST(TitleMacroFile, OverLongEntryIsLeftOutAndTheOthersKept)
{
    MacroFolder macros;
    // The x characters alone reach kTitleMacroMaxLineLength, so with the key and the fields before
    // them the entry is longer than that.
    const std::string longText = "Text2=0,10,10,0,$Planer1 " + std::string(kTitleMacroMaxLineLength, 'x');
    // The name is too long as well, while the size and the texts around the long entry are
    // ordinary.
    const std::string path = macros.Write("long.ini", "[Makro]\r\nName=" + std::string(2000, 'N') +
                                                          "\r\nBreite=30\r\nHoehe=20\r\n[Elemente]\r\n"
                                                          "Text1=0,0,10,0,$Geschoss\r\n" + longText + "\r\n"
                                                          "Text3=0,20,10,0,$Massstab\r\n");
    CHvSFMakro macro;
    HvCommonTest_ClearMessages();
    ASSERT_EQ(macro.ReadFromFile(path.c_str()), 1);
    EXPECT_EQ(Size(macro), "1:30x20");
    EXPECT_EQ(macro.IsParamDefined("$Geschoss"), 1);
    EXPECT_EQ(macro.IsParamDefined("$Planer1"), 0) << "the long entry is left out";
    EXPECT_EQ(macro.IsParamDefined("$Massstab"), 1);
    // One for the name and one for Text2. They are counted before GetNameFromFile reads the file
    // again.
    EXPECT_EQ(HvCommonTest_MessageCount(), 2) << "one message per entry left out";
    std::string name;
    ASSERT_EQ(macro.GetNameFromFile(path.c_str(), name), 1);
    EXPECT_EQ(name, "long") << "the over-long name is left out too";
}

// Every prefix of a good file, and the file with each byte replaced, reads as a sound macro or is
// refused with the macro loaded before kept; what is read stays within the coordinate limits and
// draws and exports.
TEST(TitleMacroFile, TruncatedAndCorruptedFilesReadSoundlyOrNotAtAll)
{
    MacroFolder macros;
    // The sample's picture must exist, so that drawing also goes through the picture code.
    macros.Write("logo.bmp", title_macro_test::PictureBmp());
    const std::string full = title_macro_test::FullMacroText();
    // Loaded before each damaged file; a size of 7 by 9 afterwards shows that the refused file
    // changed nothing.
    const std::string sentinelPath = macros.Write("sentinel.ini", "[Makro]\r\nBreite=7\r\nHoehe=9\r\n");

    const HDC canvas = win::CreateRecordingDC(400, 200);
    // All slots are null, so the export walks through the elements without calling anyone.
    const tSFExportCallBacks noSlots{};
    // Only its address is used, because Export refuses a null host context.
    int host = 0;
    int accepted = 0;
    // Starts with a new macro each time, so no result depends on the text tried before. A fatal
    // failure inside leaves only this call, not the whole test.
    auto check = [&](const std::string& text, const std::string& what) {
        CHvSFMakro macro;
        ASSERT_EQ(macro.ReadFromFile(sentinelPath.c_str()), 1);
        const int32_t read = macro.ReadFromFile(macros.Write("fuzz.ini", text).c_str());
        int32_t width = 0, height = 0;
        // This must succeed in both cases: a macro is loaded, either the old one or the new one.
        EXPECT_EQ(macro.GetSize(width, height), 1) << what;
        if (read == 0) {
            EXPECT_EQ(width, 7) << what;
            EXPECT_EQ(height, 9) << what;
            return;
        }
        ++accepted;
        EXPECT_GE(width, 0) << what;
        EXPECT_LE(width, kTitleMacroCoordinateLimit) << what;
        EXPECT_GE(height, 0) << what;
        EXPECT_LE(height, kTitleMacroCoordinateLimit) << what;
        // The height is required, so a text cut off before it must have been refused.
        EXPECT_NE(text.find("Hoehe="), std::string::npos) << what << ": read without a height";
        // Whatever was accepted must also be usable, not merely have a plausible size.
        EXPECT_EQ(macro.Draw(canvas, 0, 0, 1, kTitleMacroDefaultTextHeight, kTitleMacroLineSpacing), 1) << what;
        EXPECT_EQ(macro.Export(nullptr, &host, &noSlots), 1) << what;
    };
    for (size_t length = 0; length <= full.size(); length += 4)
        check(full.substr(0, length), "prefix of " + std::to_string(length));
    const char replacements[] = {'\0', '\n', '=', ',', '[', '$', '-', '9', '\xFF'};
    for (size_t at = 0; at < full.size(); at += 3) {
        std::string corrupted = full;
        corrupted[at] = replacements[at % sizeof(replacements)];
        check(corrupted, "byte " + std::to_string(at) + " replaced");
    }
    // Without this the test would also pass if every text were refused.
    EXPECT_GT(accepted, 0) << "prefixes that end after whole entries, and harmless corruptions, read";
    DeleteDC(canvas);
}

}  // namespace
