#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "TvmlTestDocuments.h"

namespace {

// Tags of the shot-side elements, their usual parents and one no class knows.
const char* const kTags[] = {"TVML", "CINF", "SHOT", "IPLN", "MPLN", "IFRM", "M",  "TKP", "TKA", "RECT",
                             "CTR",  "V",    "EQLZ", "EQPR", "LUT",  "CFRM", "XF", "T",   "R",   "S",
                             "RP",   "RPC",  "RA",   "SP",   "SPC",  "P",    "C",  "X"};
const char* const kNames[] = {"i",    "n",   "x",  "y",    "z",  "k",  "t",   "f",   "c",   "b",  "e",  "s",
                              "im",   "g",   "w",  "h",    "r",  "o",  "ml",  "dx",  "dy",  "l",  "v",  "tf",
                              "row",  "col", "cf", "fovx", "rd", "hd", "pr",  "ppx", "ppy", "sw", "sh", "fbs",
                              "fovs", "re",  "tt", "tm",   "cs", "rl", "img", "vup", "ci",  "X",  "q"};
// Values whose written form reads back as itself, keywords of every table, and text that is no
// number at all.
const char* const kValues[] = {"0",     "1",    "-1",  "2.5",   "-0",  "1e3", "nan", "inf",   "4294967295", "7",
                               "15",    "300",  "abc", "12abc", "",    "k",   "c",   "v",     "i",          "n",
                               "r90cw", "cube", "sph", "e",     "o",   "a",   "g",   "b",     "fw",         "bd",
                               "na",    "u",    "p2d", "p3d",   "P2D", "l",   "x y", "&amp;", "&lt;q&gt;"};

class RandomDocuments {
public:
    explicit RandomDocuments(unsigned seed) : m_random(seed) {}

    std::string Element(int depth)
    {
        const std::string tag = Pick(kTags);
        std::string text = "<" + tag;
        std::vector<std::string> used;
        for (int count = Below(5); count > 0; --count) {
            const std::string name = Pick(kNames);
            if (std::find(used.begin(), used.end(), name) != used.end())
                continue;
            used.push_back(name);
            text += " " + name + "=\"" + Pick(kValues) + "\"";
        }
        text += ">";
        if (tag == "LUT")
            text += LookupTableText();
        if (depth > 0) {
            for (int count = Below(4); count > 0; --count)
                text += Element(depth - 1);
        }
        return text + "</" + tag + ">";
    }

private:
    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }

    template <size_t N>
    const char* Pick(const char* const (&choices)[N])
    {
        return choices[Below(static_cast<int>(N))];
    }

    std::string LookupTableText()
    {
        static const char kCharacters[] = "0123456789 \n-,.;";
        std::string text;
        for (int count = Below(40); count > 0; --count)
            text += kCharacters[Below(static_cast<int>(sizeof kCharacters) - 1)];
        return text;
    }

    std::mt19937 m_random;
};

// Whatever nesting and values a file holds, reading never fails, and the written form settles:
// reader and writer agree on every attribute and child they keep. (One pass may still drop what
// the first one wrote: a value rounded to 0, or an element whose children all held defaults and
// that is read back without children.)
TEST(CtvmlRandomDocuments, WrittenFormReadsBackUnchanged)
{
    RandomDocuments documents(20240522);
    for (int i = 0; i < 200; ++i) {
        const std::string text = documents.Element(4);
        const std::string first = WriteToText(*ReadTvml(text));
        if (first == kStandaloneDeclaration)
            continue;  // the root held only defaults
        const std::string settled = WriteToText(*ReadTvml(first));
        EXPECT_EQ(WriteToText(*ReadTvml(settled)), settled) << text;
    }
}

}  // namespace
