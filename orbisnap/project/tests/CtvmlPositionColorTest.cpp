/*
 * Reads positions and colours from markup, compares the text written back, and then checks the
 * channel values of a parsed colour.
 */
#include <gtest/gtest.h>

#include "project/CtvmlColor.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlPosition.h"
#include "project/CtvmlShot.h"
#include "TvmlTestDocuments.h"

namespace {

TEST(CtvmlPositionColor, ReadAndWriteBackTheirAttributes)
{
    // Coordinates and channels are written even at 0, and text that is not a number reads as 0.
    // 300 is 256 + 44, so r comes back as 44, while -1 becomes 255 and 12.9 loses its fraction.
    const RoundTripCase cases[] = {
        {"<P/>", "<P x=\"0\" y=\"0\" z=\"0\"/>"},
        {"<P z=\"-2.5\" x=\"1e-3\" y=\"abc\" w=\"1\"/>", "<P x=\"0.001\" y=\"0\" z=\"-2.5\" w=\"1\"/>"},
        {"<C/>", "<C r=\"0\" g=\"0\" b=\"0\"/>"},
        {"<C r=\"255\" g=\"128\" b=\"0\"/>", nullptr},
        // A channel keeps the low 8 bits of the number read.
        {"<C r=\"300\" g=\"-1\" b=\"256\" a=\"9\"/>", "<C r=\"44\" g=\"255\" b=\"0\" a=\"9\"/>"},
        {"<C r=\"12.9\" g=\"x\"/>", "<C r=\"12\" g=\"0\" b=\"0\"/>"},
        // Under a shot a colour is a plain child, written back in place.
        {"<SHOT><IPLN/><C r=\"1\" g=\"2\" b=\"3\"/><P/></SHOT>",
         "<SHOT w=\"0\" h=\"0\">\n<IPLN/>\n<C r=\"1\" g=\"2\" b=\"3\"/>\n<P x=\"0\" y=\"0\" z=\"0\"/>\n</SHOT>"},
    };
    ExpectRoundTrips(cases);

    auto document = ReadTvml("<C r=\"300\" g=\"7\" b=\"-1\"/>");
    const auto* color = dynamic_cast<const CtvmlColor*>(document->GetRoot());
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->GetRed(), 44);
    EXPECT_EQ(color->GetGreen(), 7);
    EXPECT_EQ(color->GetBlue(), 255);
}

}  // namespace
