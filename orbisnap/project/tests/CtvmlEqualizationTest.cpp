/*
 * Checks the exposure elements of an image plane, EQLZ, EQPR and LUT: their defaults, rounding,
 * layout and lookup. Most cases parse text, write it back and compare the result character by
 * character; others build elements directly to control how text arrives or how deep a table lies.
 * Table values are bytes read from runs of digits, so separators and wrapping past 255 recur
 * throughout.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "project/CtvmlDocument.h"
#include "project/CtvmlEqualizationFunction.h"
#include "project/CtvmlImagePlane.h"
#include "project/CtvmlLookupTable.h"
#include "project/CtvmlPairEqualizationFunc.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlShot.h"
#include "TvmlTestDocuments.h"

namespace {

// Copies the bytes into ints, so that two tables or a table and a literal list can be compared
// whole and a failure prints numbers.
std::vector<int> ValuesOf(const CtvmlLookupTable& table)
{
    std::vector<int> values;
    for (int i = 0; i < table.GetValueCount(); ++i)
        values.push_back(table.GetValue(i));
    return values;
}

TEST(CtvmlEqualizationElements, ReadAndWriteBackTheirAttributes)
{
    // A null expectation means the text comes back unchanged, an empty one that nothing is
    // written. A gain of 0 is dropped while the unknown q stays. A bare EQPR writes all its
    // attributes, with the length defaulting to -1, the negative value that SaveExposureTables
    // skips. Rounding shows in ml, where 1.006 becomes 1.01, and in dy, where -1e-9 becomes 0.
    const RoundTripCase cases[] = {
        {"<EQLZ/>", nullptr},
        {"<EQLZ b=\"0\" q=\"1\"/>", "<EQLZ q=\"1\"/>"},
        {"<EQLZ b=\"1.25\"/>", nullptr},
        {"<EQPR/>", "<EQPR i=\"0\" ml=\"-1\" w=\"0\" h=\"0\" x=\"0\" y=\"0\" dx=\"0\" dy=\"0\"/>"},
        {"<EQPR i=\"16777217\" ml=\"1.006\" w=\"640\" h=\"480\" x=\"12345.678\" y=\"0.004\" dx=\"0.123456789\" "
         "dy=\"-1e-9\"/>",
         "<EQPR i=\"16777217\" ml=\"1.01\" w=\"640\" h=\"480\" x=\"12345.7\" y=\"0\" dx=\"0.123457\" dy=\"0\"/>"},
        {"<EQPR i=\"-1\" w=\"x\" k=\"\"/>",
         "<EQPR i=\"4294967295\" ml=\"-1\" w=\"0\" h=\"0\" x=\"0\" y=\"0\" dx=\"0\" dy=\"0\" k=\"\"/>"},
        // A luminance table without values vanishes; any other channel keeps it.
        {"<LUT/>", ""},
        {"<LUT c=\"l\" q=\"1\"><X/></LUT>", ""},
        {"<LUT c=\"r\"/>", nullptr},
        {"<LUT c=\"G\"/>", ""},
        {"<LUT c=\"b\">1 2</LUT>", "<LUT c=\"b\">\n  1   2 \n</LUT>"},
    };
    ExpectRoundTrips(cases);
}

TEST(CtvmlLookupTable, ValuesAreWrittenInRowsOfSixteen)
{
    // Each value is padded to three characters and followed by a space, the last one in a row
    // included.
    EXPECT_EQ(RoundTrip("<LUT>0 7 255</LUT>"), "<LUT>\n  0   7 255 \n</LUT>");
    // Anything but a digit separates values, so "-5" gives 5 and "1.5" gives 1 and 5. Values keep
    // their low byte: 300 - 256 = 44.
    EXPECT_EQ(RoundTrip("<LUT>300 -5 1,2;3 1.5</LUT>"), "<LUT>\n 44   5   1   2   3   1   5 \n</LUT>");

    // Seventeen values are one more than a row holds, so 240 must stand alone in the second row.
    // The input has one value per line, which shows that its line breaks do not carry over.
    std::string values;
    for (int i = 0; i < 17; ++i)
        values += std::to_string(i * 15) + "\n";
    EXPECT_EQ(RoundTrip("<LUT>" + values + "</LUT>"),
              "<LUT>\n"
              "  0  15  30  45  60  75  90 105 120 135 150 165 180 195 210 225 \n"
              "240 \n"
              "</LUT>");
}

// Nesting the table under SHOT, IPLN, EQLZ and EQPR puts it at depth 5. Its rows start with the
// same five tabs as its tags, not one more, and the padding of each value comes after them.
TEST(CtvmlLookupTable, IndentedRowsAndEndTagStartAtTheTablesDepth)
{
    CtvmlDocument document;
    CtvmlProject* project = document.CreateProject();
    CtvmlLookupTable* table =
        project->AddShot()->AddImagePlane()->AddEqualizationFunction()->AddPairEqualizationFunc()->AddLookupTable();
    for (int i = 0; i < 20; ++i)
        table->AddValue(static_cast<uint8_t>(i));
    const std::string tabs(5, '\t');
    EXPECT_EQ(WriteBody(document, true),
              "<TVML v=\"1.2.1\" app=\"Tarvell\">\n"
              "\t<SHOT w=\"0\" h=\"0\">\n"
              "\t\t<IPLN>\n"
              "\t\t\t<EQLZ>\n"
              "\t\t\t\t<EQPR i=\"0\" ml=\"-1\" w=\"0\" h=\"0\" x=\"0\" y=\"0\" dx=\"0\" dy=\"0\">\n" +
                  tabs + "<LUT>\n" + tabs + "  0   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15 \n" +
                  tabs + " 16  17  18  19 \n" + tabs + "</LUT>\n" +
                  "\t\t\t\t</EQPR>\n"
                  "\t\t\t</EQLZ>\n"
                  "\t\t</IPLN>\n"
                  "\t</SHOT>\n"
                  "</TVML>");
    // Read back, the indentation only separates values.
    auto reread = ReadTvml(WriteToText(document, true));
    // The pointer leads into the reread document, which has to stay alive until the values have
    // been compared.
    const CtvmlLookupTable* read = reread->GetProject()
                                       ->GetShot(0)
                                       ->GetImagePlane()
                                       ->GetEqualizationFunction()
                                       ->GetPairEqualizationFunc(0)
                                       ->GetLookupTable(0);
    EXPECT_EQ(ValuesOf(*read), ValuesOf(*table));
}

TEST(CtvmlLookupTable, DigitRunSplitBetweenPiecesOfTextIsOneValue)
{
    struct Case {
        std::vector<std::string> pieces;
        std::vector<int> values;
    };
    // An empty piece does not end a run, so "2", "", "5", "6" is 256 and wraps to 0. "1", "0",
    // "0", "0x2" makes 1000, stored as 232, until the x ends it and 2 starts a new value. A lone
    // "-" adds no value.
    const Case cases[] = {
        {{"25", "5 7"}, {255, 7}},
        {{"25 ", "5 7"}, {25, 5, 7}},
        {{"2", "", "5", "6"}, {256 % 256}},
        {{"1", "0", "0", "0x2"}, {1000 % 256, 2}},
        {{"-", "3"}, {3}},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh table, because an unfinished run of digits carries over to the
        // next call of AddText.
        CtvmlLookupTable table;
        for (const std::string& piece : c.pieces)
            table.AddText(piece);
        EXPECT_EQ(ValuesOf(table), c.values) << c.pieces.front();
    }

    // Markup between two pieces ends the run.
    CtvmlLookupTable table;
    table.AddText("12");
    table.AddChild(new CxmlElement("X"));
    table.AddText("34");
    // Had the run gone on across the child, the table would hold a single value, 1234 reduced to
    // 210.
    EXPECT_EQ(ValuesOf(table), (std::vector<int>{12, 34}));
    ExpectInvalidSubscript([&] { table.GetValue(2); });
}

// Two pairs carry the shot id 16777218: the function lists both in document order, while the
// lookup by id finds the later one. The third pair lies outside the EQLZ, so the function's count
// stays 2.
TEST(CtvmlEqualizationElements, ListTheirChildrenAndRegisterPairsByShotId)
{
    const std::string text =
        "<TVML v=\"1.2.1\" app=\"Tarvell\">\n"
        "<SHOT i=\"1\" w=\"0\" h=\"0\">\n"
        "<IPLN>\n"
        "<EQLZ b=\"0.5\">\n"
        "<EQPR i=\"16777218\" ml=\"10\" w=\"4\" h=\"3\" x=\"1\" y=\"2\" dx=\"1\" dy=\"0\">\n"
        "<LUT>\n  0   1 \n"
        "</LUT>\n"
        "<LUT c=\"r\"/>\n"
        "</EQPR>\n"
        "<EQPR i=\"16777218\" ml=\"-1\" w=\"0\" h=\"0\" x=\"0\" y=\"0\" dx=\"0\" dy=\"0\"/>\n"
        "</EQLZ>\n"
        "<EQPR i=\"7\" ml=\"-1\" w=\"0\" h=\"0\" x=\"0\" y=\"0\" dx=\"0\" dy=\"0\"/>\n"
        "</IPLN>\n"
        "</SHOT>\n"
        "</TVML>";
    auto document = ReadTvml(text);
    // The source text already has the writer's layout and full attribute lists, so reading and
    // writing must reproduce it exactly, including the empty red table.
    EXPECT_EQ(WriteBody(*document), text);
    const CtvmlImagePlane* plane = document->GetProject()->GetShot(0)->GetImagePlane();
    const CtvmlEqualizationFunction* function = plane->GetEqualizationFunction();
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->GetGain(), 0.5);
    ASSERT_EQ(function->GetPairEqualizationFuncCount(), 2);
    const CtvmlPairEqualizationFunc* pair = function->GetPairEqualizationFunc(0);
    EXPECT_EQ(pair->GetShotId(), 16777218u);
    EXPECT_EQ(pair->GetLength(), 10);
    EXPECT_EQ(pair->GetWidth(), 4u);
    EXPECT_EQ(pair->GetHeight(), 3u);
    EXPECT_EQ(pair->GetDx(), 1);
    ASSERT_EQ(pair->GetLookupTableCount(), 2);
    EXPECT_EQ(ValuesOf(*pair->GetLookupTable(0)), (std::vector<int>{0, 1}));
    EXPECT_EQ(pair->GetLookupTable(1)->GetChannel(), CtvmlLookupTable::kChannelRed);
    // The pair function inside the image plane stays a plain child, registered all the same.
    EXPECT_EQ(document->FindPairEqualizationFunc(16777218), function->GetPairEqualizationFunc(1));
    EXPECT_EQ(document->FindPairEqualizationFunc(7), plane->GetChild(1));

    // Both lists hold two entries, so index 2 is the first invalid one for each.
    ExpectInvalidSubscript([&] { function->GetPairEqualizationFunc(2); });
    ExpectInvalidSubscript([&] { pair->GetLookupTable(2); });
}

}  // namespace
