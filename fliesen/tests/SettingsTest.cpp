/*
 * Checks how settings are read from an INI file, written back and passed through the numbered
 * exchange functions. A test gives Attach the INI text it needs or sets the engine's fields
 * itself, then looks at those fields, at the written file or at what the exchange functions hand
 * out. Environment variables, the locale and the recorded events belong to the whole process, so
 * the tests restore or clear them around their use.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "EngineFixture.h"
#include "fliesen/EngineState.h"
#include "fliesen/Zudedor.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"
#include "win/WinProfile.h"

namespace fliesen::testing {
namespace {

std::vector<int32_t> g_settingEvents;
// Registered as function pointer 2. Its answer is written to the file as Hersteller=77 and comes
// back as long value 23.
int32_t RecordSettingEvent(int32_t code, int32_t, int32_t)
{
    g_settingEvents.push_back(code);
    return 77;  // the host's manufacturer
}

class Settings : public EngineTest {
protected:
    std::string IniText()
    {
        std::ifstream file(folder.Posix("fp.ini"));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    // A null value unsets the variable, while an empty string leaves it set but empty. The name is
    // kept as a bare pointer and must outlive the object; the old value is copied because setenv
    // may change what getenv pointed to.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        // m_had tells a variable that was unset from one that was empty, which m_old alone cannot.
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

// The folder of temporary textures is the system's temporary folder (TMP, TEMP, TMPDIR, /tmp),
// never the root where an empty value would put it.
TEST_F(Settings, TemporaryFolderIsTheSystemsAndIsHandedOutWithoutItsBackslash)
{
    win::TemporaryFolder temp, tmpdir;
    const std::string tempWindows = win::ToWindowsPath(temp.PosixPath());
    const std::string tmpdirWindows = win::ToWindowsPath(tmpdir.PosixPath());
    struct Case {
        const char *tmp, *temp, *tmpdir;
        std::string expected;
    };
    // With nothing set /tmp is used, and TMPDIR is taken when it stands alone. In the last row the
    // empty TMP is passed over and TEMP wins over TMPDIR.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, win::ToWindowsPath("/tmp") + "\\"},
        {nullptr, nullptr, tmpdir.PosixPath().c_str(), tmpdirWindows + "\\"},
        {"", temp.PosixPath().c_str(), tmpdir.PosixPath().c_str(), tempWindows + "\\"},
    };
    for (const Case& c : cases) {
        ScopedEnv tmp("TMP", c.tmp);
        ScopedEnv temporary("TEMP", c.temp);
        ScopedEnv folderVariable("TMPDIR", c.tmpdir);
        Attach("[Settings]\nDatabase=C:\\Fliesen\\fliesen.mdb\n");
        EXPECT_EQ(Engine().settings.tmpTexturDir, c.expected) << (c.tmpdir ? c.tmpdir : "none set");
    }
    ScopedEnv tmp("TMP", temp.PosixPath().c_str());
    Attach("[Settings]\nDatabase=C:\\Fliesen\\fliesen.mdb\nTmpTexturDir=\n");
    EXPECT_EQ(Engine().settings.tmpTexturDir, tempWindows + "\\") << "an empty setting is not the root";
    char buffer[260] = {};
    // The folder is stored with a closing backslash but handed out without it, so the answer is
    // the length of tempWindows. Id 1 answers its text's length too.
    EXPECT_EQ(ExchangeStrValue(9, buffer), static_cast<int32_t>(tempWindows.size()));
    EXPECT_EQ(buffer, tempWindows);
    EXPECT_EQ(ExchangeStrValue(1, buffer), 22);
    EXPECT_STREQ(buffer, "C:\\Fliesen\\fliesen.mdb");
    for (int32_t id : {2, 8, 10})
        EXPECT_EQ(ExchangeStrValue(id, buffer), 1) << id;
    for (int32_t id : {0, 3, 11})
        EXPECT_EQ(ExchangeStrValue(id, buffer), 0) << id;
}

TEST_F(Settings, LastSettingsReadTheirDefaultsAndRangeChecks)
{
    // A value out of range falls back by itself and leaves its neighbours alone: beside the
    // refused style 256, the width 100 still counts. A width of 100 is taken but 150 and -1 are
    // not, a style of 4 but not 5. Reading 0.25 skips the leading blank and stops at the unit.
    struct Case {
        const char* ini;
        float width;
        int32_t snap;
        uint8_t style;
    } cases[] = {
        {"", 0.5f, 4, 0},
        {"FugenBreite=150\nSnapDistance=-3\nHilfslinienStil=-7\n", 0.5f, 4, 0},
        {"FugenBreite=-1\nHilfslinienStil=5\n", 0.5f, 4, 0},
        {"FugenBreite= 0.25mm\nSnapDistance=9\nHilfslinienStil=4\n", 0.25f, 9, 4},
        {"FugenBreite=100\nHilfslinienStil=256\n", 100, 4, 0},
        {"SnapDistance=100\n", 0.5f, 100, 0},
        {"SnapDistance=100000\n", 0.5f, 4, 0},  // beyond what the exchange takes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        Attach(std::string("[Letzte Einstellungen]\n") + c.ini);
        // The answer follows MaxPolyPoints: 1000 where the file lacks the key, 20 below where it
        // says 20.
        EXPECT_EQ(ReadLastSettings(), 1000);
        EXPECT_FLOAT_EQ(Engine().defaultJointWidth, c.width);
        EXPECT_EQ(Engine().snapDistance, c.snap);
        EXPECT_EQ(Engine().guideLineStyle, c.style);
        EXPECT_TRUE(Engine().flags & kFlagGuideLines) << "guide lines shown by default";
        EXPECT_EQ(Engine().workingMode, kModeSelect);
    }
    // An unreadable width keeps the one before.
    Attach("[Letzte Einstellungen]\nFugenBreite=0.75\nMaxPolyPoints=20\n");
    EXPECT_EQ(ReadLastSettings(), 20);
    EXPECT_EQ(Engine().maxPolyPoints, 20);
    // The file changes without a new Attach, so the engine still holds 0.75 when it meets a text
    // with no number; falling back to the default would give 0.5.
    WritePrivateProfileStringA("Letzte Einstellungen", "FugenBreite", "breit", Engine().iniPath.c_str());
    ReadLastSettings();
    EXPECT_FLOAT_EQ(Engine().defaultJointWidth, 0.75f);
}

TEST_F(Settings, WrittenSettingsReadBackUnderAnotherLocale)
{
    g_settingEvents.clear();
    SetFunctionPointer(reinterpret_cast<void*>(&RecordSettingEvent), 2);
    EngineState& engine = Engine();
    engine.defaultJointWidth = 0.75f;
    engine.defaultJointColour = 255;
    engine.flags = kFlagActiveTile | kFlagContour | kFlagTileList | kFlagGrid;  // guide lines off
    engine.workingMode = 123;
    engine.guideLineColour = 65280;
    engine.guideLineStyle = 2;
    engine.snapDistance = 7;
    engine.snapFlags = 5;
    // A decimal comma locale must not leak into the file.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "de_DE");
    WriteLastSettings();
    const std::string text = IniText();
    EXPECT_NE(text.find("FugenBreite=0.750000"), std::string::npos) << text;
    EXPECT_NE(text.find("Hersteller=77"), std::string::npos) << text;
    EXPECT_EQ(text.find("MaxPolyPoints"), std::string::npos) << text;

    // Each field compared below first gets a value other than the written one, so a setting that
    // is not read back cannot pass by chance. Guide lines go on because they were written as off.
    engine.defaultJointWidth = 3;
    engine.defaultJointColour = 0;
    engine.flags = kFlagGuideLines;
    engine.workingMode = 0;
    engine.guideLineColour = 0;
    engine.guideLineStyle = 0;
    engine.snapDistance = 0;
    engine.snapFlags = 0;
    ReadLastSettings();
    // Reading has already run under the German locale, if there is one. The old locale returns
    // before the checks, so an ASSERT that leaves the test early cannot carry the other one into
    // later tests.
    std::setlocale(LC_ALL, before.c_str());
    if (!german)
        std::cerr << "no German locale here: read back under the C locale only\n";
    EXPECT_FLOAT_EQ(engine.defaultJointWidth, 0.75f);
    EXPECT_EQ(engine.defaultJointColour, 255u);
    EXPECT_EQ(engine.flags & (kFlagContour | kFlagTileList | kFlagGrid | kFlagGuideLines),
              kFlagContour | kFlagTileList | kFlagGrid);
    EXPECT_EQ(engine.workingMode, 123);
    EXPECT_EQ(engine.guideLineColour, 65280u);
    EXPECT_EQ(engine.guideLineStyle, 2);
    EXPECT_EQ(engine.snapDistance, 7);
    EXPECT_EQ(engine.snapFlags, 5);
    int32_t manufacturer = 0;
    ASSERT_EQ(ExchangeLongValue(23, &manufacturer), 1);
    EXPECT_EQ(manufacturer, 77);
}

TEST_F(Settings, LongValuesByIdSetAndGetTheirState)
{
    struct Case {
        int32_t get, set, value;
    } cases[] = {
        {5, 6, 4210752},  // joint colour
        {11, 12, 1},      // active tile
        {13, 14, 1},      // contour
        {15, 16, 1},      // tile list
        {17, 18, 126},    // working mode
        {19, 20, 1},      // grid
        {34, 35, 1},      // kept for the host
        {39, 40, 255},    // guide-line colour
        {41, 42, 0},      // guide lines shown
        {45, 46, 10},     // snap distance
        {47, 48, 3},      // snap flags
    };
    for (const Case& c : cases) {
        // No row uses -5, so a get that answers 1 but writes nothing is noticed.
        int32_t value = c.value, read = -5;
        EXPECT_EQ(ExchangeLongValue(c.set, &value), 1) << c.set;
        EXPECT_EQ(ExchangeLongValue(c.get, &read), 1) << c.get;
        EXPECT_EQ(read, c.value) << c.get;
    }
    int32_t mode = 0x10000 | 124;
    ExchangeLongValue(18, &mode);
    EXPECT_EQ(Engine().workingMode, 124) << "low 16 bits";
    // The loop left a snap distance of 10 pixels, which the view holds in world units: a scale of
    // 20 would make it 0.5.
    EXPECT_FLOAT_EQ(Engine().view.snapDistance, 10 / Engine().transform.scaleX);

    int32_t absent = 0;
    EXPECT_EQ(ExchangeLongValue(24, &absent), 1);
    EXPECT_EQ(absent, -1) << "no Serie stored";
    // Ids 28, 29, 30 and 32 do answer in ExchangeNumValue: the two functions number their values
    // separately.
    for (int32_t id : {7, 8, 9, 10, 28, 29, 30, 31, 32, 33, 49, 0})
        EXPECT_EQ(ExchangeLongValue(id, &absent), 0) << id;

    // Suppressed events never reach the host.
    g_settingEvents.clear();
    SetFunctionPointer(reinterpret_cast<void*>(&RecordSettingEvent), 2);
    int32_t on = 1;
    // The callback is registered, so the answer 0 instead of 77 shows that value 44 holds the
    // event back.
    ExchangeLongValue(44, &on);
    EXPECT_EQ(SendEvent(kEventCancelAction), 0);
    EXPECT_TRUE(g_settingEvents.empty());
}

TEST_F(Settings, NumValuesCheckTheJointWidthAndNeedATexturedSelection)
{
    // Here 100 is refused and the default stays, whereas the INI file may give exactly 100.
    float width = 100;
    ExchangeNumValue(4, &width);
    float read = 0;
    ExchangeNumValue(3, &read);
    EXPECT_FLOAT_EQ(read, 0.5f) << "100 cm is refused";
    width = 99.5f;
    EXPECT_EQ(ExchangeNumValue(4, &width), 1);
    ExchangeNumValue(3, &read);
    EXPECT_FLOAT_EQ(read, 99.5f);

    // No selected area: gets give 0, sets do nothing, both answer 1.
    for (int32_t id : {28, 30, 32}) {
        float value = 9;
        EXPECT_EQ(ExchangeNumValue(id, &value), 1);
        EXPECT_EQ(value, 0) << id;
    }
    float origin = 3;
    EXPECT_EQ(ExchangeNumValue(29, &origin), 1);

    const PointF outline[4] = {{0, 0}, {4, 0}, {4, 2.5f}, {0, 2.5f}};
    ASSERT_TRUE(SetWorkingAreaOutline(outline, 4, 1, 1));
    float size = 0;
    ExchangeNumValue(49, &size);
    EXPECT_FLOAT_EQ(size, 4);
    ExchangeNumValue(50, &size);
    EXPECT_FLOAT_EQ(size, 2.5f);
    ExchangeNumValue(51, &size);
    EXPECT_FLOAT_EQ(size, 0) << "no imported polygons";
    EXPECT_EQ(ExchangeNumValue(5, &size), 0);
}

}  // namespace
}  // namespace fliesen::testing
