// Pixel formats: the named registry, the score of a descriptor and the scored choice.
#include <gtest/gtest.h>

#include <vector>

#include "scene/CtqPixelFormat.h"
#include "scene/CtqglDisplay.h"
#include "scene/tests/support/GlTestSupport.h"
#include "wgl/WglTesting.h"

namespace {

using wgl::testing::MakeDescriptor;
// Both flags are needed for a usable format. Two cases below leave out one of them each and expect
// a score of 0.
constexpr DWORD kPixelFormatGl = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
constexpr DWORD kGlDouble = kPixelFormatGl | PFD_DOUBLEBUFFER;

TEST(PixelFormatScore, RanksHardwareThenDoubleBufferingThenBits)
{
    struct Case {
        PIXELFORMATDESCRIPTOR format;
        int score;
    };
    // The usable cases add up as 1024 without the generic flag, 256 for double buffering, and the
    // colour and depth bits: 1024 + 256 + 16 + 16 = 1312, 256 + 32 + 32 = 320 and 1024 + 24 + 24 =
    // 1072. The other four are ruled out whatever else they offer.
    const Case cases[] = {
        {MakeDescriptor(kGlDouble, PFD_TYPE_RGBA, 16, 16), 1312},
        {MakeDescriptor(kGlDouble | PFD_GENERIC_FORMAT, PFD_TYPE_RGBA, 32, 32), 320},
        {MakeDescriptor(kPixelFormatGl, PFD_TYPE_RGBA, 24, 24), 1072},
        {MakeDescriptor(kGlDouble, PFD_TYPE_RGBA, 24, 8), 0},  // 8 depth bits
        {MakeDescriptor(kGlDouble, PFD_TYPE_COLORINDEX, 8, 16), 0},
        {MakeDescriptor(PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, PFD_TYPE_RGBA, 24, 24), 0},  // not on windows
        {MakeDescriptor(PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER, PFD_TYPE_RGBA, 24, 24), 0},  // no OpenGL
    };
    // The bit counts are bytes and would print as characters, hence the conversion to int in the
    // message.
    for (const Case& c : cases)
        EXPECT_EQ(CtqglDisplay::GetPixelFormatScore(c.format), c.score)
            << "flags " << c.format.dwFlags << " colour " << int(c.format.cColorBits) << " depth "
            << int(c.format.cDepthBits);
}

// The scored choice over formats the test gives the window system.
class PixelFormatChoice : public ::testing::Test {
protected:
    void SetUp() override { scenetest::UseSoftwareDriver(); }
    // The table is shared by the whole process. Without this, tests that run later would still see
    // the formats of the last case.
    void TearDown() override { wgl::testing::SetDescriptorTable(std::nullopt); }

    // Puts the table in place before the display asks for formats. The result counts from 1, so 2
    // means the second entry, and 0 means that no format was found.
    int Choose(const std::vector<PIXELFORMATDESCRIPTOR>& table)
    {
        wgl::testing::SetDescriptorTable(table);
        CtqglDisplay display;
        return display.ChoosePixelFormat(GetDC(m_window.Handle()));
    }

    // Declared before the window, so it is created first and destroyed last.
    win::testing::Driver m_driver;
    scenetest::GlWindow m_window{8, 8};
};

// The first two cases hold the same formats in both orders, so the winner is found by score and
// not by position. In the tie both score 1024 + 256 + 48 = 1328 and the later one is taken.
TEST_F(PixelFormatChoice, TheBestScoreWinsAndTiesGoToTheHighestIndex)
{
    struct Case {
        const char* what;
        std::vector<PIXELFORMATDESCRIPTOR> table;
        int chosen;
    };
    const Case cases[] = {
        {"accelerated 1312 against generic 320",
         {MakeDescriptor(kGlDouble | PFD_GENERIC_FORMAT, PFD_TYPE_RGBA, 32, 32),
          MakeDescriptor(kGlDouble, PFD_TYPE_RGBA, 16, 16)},
         2},
        {"the same the other way round",
         {MakeDescriptor(kGlDouble, PFD_TYPE_RGBA, 16, 16),
          MakeDescriptor(kGlDouble | PFD_GENERIC_FORMAT, PFD_TYPE_RGBA, 32, 32)},
         1},
        {"a tie",
         {MakeDescriptor(kGlDouble, PFD_TYPE_RGBA, 24, 24), MakeDescriptor(kGlDouble, PFD_TYPE_RGBA, 24, 24)},
         2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Choose(c.table), c.chosen) << c.what;
}

// Ties go to the highest index, so if formats scoring 0 took part, format 2 would win here. The
// expected 1 shows that a score of 0 never replaces the system's choice.
TEST_F(PixelFormatChoice, UnusableFormatsNeverBeatTheSystemsChoice)
{
    // The system's choice for double-buffered RGBA at 24/32 is format 1, which scores 0 itself
    // (8 depth bits); the colour-index format 2 scores 0 too.
    EXPECT_EQ(Choose({MakeDescriptor(kGlDouble, PFD_TYPE_RGBA, 24, 8),
                      MakeDescriptor(kGlDouble, PFD_TYPE_COLORINDEX, 8, 32)}),
              1);
    // Nothing the system would choose: no format at all.
    EXPECT_EQ(Choose({MakeDescriptor(kPixelFormatGl, PFD_TYPE_COLORINDEX, 8, 32)}), 0);
    // An empty table means a system without formats, unlike std::nullopt, which takes the test's
    // table away.
    EXPECT_EQ(Choose({}), 0);
}

// Registering a known name again returns true but must leave its entry alone. The index 3 and the
// marker are put in between the two calls and would be gone if the entry were made anew.
TEST(PixelFormatRegistry, ANameIsRegisteredOnceAndKeepsItsEntry)
{
    // One registry for the whole process, so the test removes its name again at the end.
    auto& registry = CtvglPort::PixelFormats();
    ASSERT_TRUE(CtvglPort::RegisterPixelFormat("views"));
    CtvglPort::PixelFormatEntry& entry = registry.at(CtvString("views"));
    entry.format = CtqPixelFormat(3);
    auto* marker = reinterpret_cast<CtqglContext*>(&entry);  // only compared, never used
    entry.contexts.insert(marker);

    EXPECT_TRUE(CtvglPort::RegisterPixelFormat("views"));
    EXPECT_EQ(registry.count(CtvString("views")), 1u);
    EXPECT_EQ(registry.at(CtvString("views")).format.index, 3);
    EXPECT_EQ(registry.at(CtvString("views")).contexts.count(marker), 1u);

    // An empty name and a null one are refused.
    EXPECT_FALSE(CtvglPort::RegisterPixelFormat(""));
    EXPECT_FALSE(CtvglPort::RegisterPixelFormat(nullptr));
    // Succeeds although the entry still lists a context. The second call finds no such name and
    // returns false.
    EXPECT_TRUE(CtvglPort::UnregisterPixelFormat("views"));
    EXPECT_FALSE(CtvglPort::UnregisterPixelFormat("views"));
    EXPECT_EQ(registry.count(CtvString("views")), 0u);
}

// A cleared format has to equal one that was never set, not merely be invalid, so that comparing
// formats does not report a difference between two empty ones.
TEST(PixelFormatValues, ValidityAndDifference)
{
    CtqPixelFormat none;
    EXPECT_FALSE(none.IsValid());
    CtqPixelFormat second(2);
    EXPECT_TRUE(second.IsValid());
    EXPECT_TRUE(second != none);
    second.Clear();
    EXPECT_FALSE(second.IsValid());
    EXPECT_FALSE(second != none);
    CtqPixelFormatDescriptor empty;
    EXPECT_FALSE(empty.IsPresent());
    EXPECT_TRUE(CtqPixelFormatDescriptor(MakeDescriptor(kPixelFormatGl, PFD_TYPE_RGBA, 24, 24)).IsPresent());
}

}  // namespace
