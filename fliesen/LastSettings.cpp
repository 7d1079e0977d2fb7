// The user's last editor settings in section "Letzte Einstellungen" of fp.ini. Numbers are written
// and read independently of the process locale, so a file written under one locale reads back
// under another.
#include <cctype>
#include <charconv>
#include <cstring>
#include <string>

#include "fliesen/CHilfslinie.h"
#include "fliesen/EngineState.h"
#include "fliesen/Zudedor.h"
#include "win/WinProfile.h"

using namespace fliesen;

namespace {

constexpr const char* kSection = "Letzte Einstellungen";
// 0xC0C0C0, that is 192 in each channel, so the order of red and blue makes no difference.
constexpr int32_t kDefaultColour = 12632256;  // light grey
constexpr float kDefaultJointWidth = 0.5f;    // cm
constexpr float kMaxJointWidth = 100;         // cm
constexpr int32_t kDefaultSnapDistance = 4;   // pixels
constexpr int32_t kDefaultSnapFlags = 65535;
constexpr int32_t kDefaultMaxPolyPoints = 1000;
constexpr unsigned kTextSize = 260;

// The profile call answers an unsigned number. The cast makes a value with the top bit set
// negative again, which the check for a snap distance below zero depends on.
int32_t ReadInt(const char* key, int32_t fallback, const std::string& ini)
{
    return static_cast<int32_t>(GetPrivateProfileIntA(kSection, key, fallback, ini.c_str()));
}

void SetBit(uint32_t& flags, uint32_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; }

// A "%f"-style number at the start of the text (leading blanks skipped); false when there is none.
bool ParseLeadingFloat(const char* text, float& value)
{
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus has to be stepped
    // over here.
    if (*text == '+')
        ++text;
    // Reads up to the first character that does not fit, whatever the locale: "0.5 cm" gives 0.5,
    // and "0,5" gives 0 because the comma ends the number. When there is no number, or one out of
    // range, `value` stays as the caller set it.
    const auto [end, error] = std::from_chars(text, text + std::strlen(text), value);
    return error == std::errc() && end != text;
}

void WriteInt(const char* key, int32_t value, const std::string& ini)
{
    char text[16];
    // std::to_chars writes no terminator, so one byte is held back for it. The longest int32_t
    // takes 11 characters, so the conversion cannot run out of room.
    const auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
    *end = '\0';
    WritePrivateProfileStringA(kSection, key, text, ini.c_str());
}

void WriteBit(const char* key, uint32_t flags, uint32_t bit, const std::string& ini)
{
    WritePrivateProfileStringA(kSection, key, (flags & bit) ? "1" : "0", ini.c_str());
}

}  // namespace

int32_t ReadLastSettings()
{
    EngineState& engine = Engine();
    const std::string& ini = engine.iniPath;
    engine.defaultJointColour = static_cast<COLORREF>(ReadInt("FugenFarbe", kDefaultColour, ini));
    char text[kTextSize] = {};
    GetPrivateProfileStringA(kSection, "FugenBreite", "0.5", text, kTextSize, ini.c_str());
    // Starts from the width in force, so text without a number leaves the setting alone instead of
    // zeroing it.
    float width = engine.defaultJointWidth;
    if (ParseLeadingFloat(text, width))
        engine.defaultJointWidth = width;
    // Written as a negated range test so that a NaN, which std::from_chars reads from "nan", fails
    // both comparisons and is replaced too. The test also covers a width that was kept from
    // before.
    if (!(engine.defaultJointWidth >= 0 && engine.defaultJointWidth <= kMaxJointWidth))
        engine.defaultJointWidth = kDefaultJointWidth;
    SetBit(engine.flags, kFlagGuideLines, ReadInt("Hilfslinien", 1, ini) != 0);
    SetBit(engine.flags, kFlagContour, ReadInt("Kontur", 0, ini) != 0);
    SetBit(engine.flags, kFlagTileList, ReadInt("Fliesenliste", 0, ini) != 0);
    SetBit(engine.flags, kFlagGrid, ReadInt("Raster", 0, ini) != 0);
    // Only the low 16 bits are kept, without a range check: 65537 would become mode 1.
    engine.workingMode = static_cast<uint16_t>(ReadInt("Arbeitsmodus", kModeSelect, ini));
    engine.guideLineColour = static_cast<COLORREF>(ReadInt("HilfslinienFarbe", kDefaultColour, ini));
    // A style outside the five line styles reads as the default, as other bad numbers do.
    const int32_t style = ReadInt("HilfslinienStil", 0, ini);
    // The comparison is made at full width, before the cast to a byte; cut first, 257 would pass
    // for style 1.
    engine.guideLineStyle = static_cast<uint8_t>(style == LineStyle(style) ? style : 0);
    engine.snapDistance = ReadInt("SnapDistance", kDefaultSnapDistance, ini);
    // An out-of-range distance goes back to the default and is not clamped to the nearer limit.
    if (engine.snapDistance < 0 || engine.snapDistance > kLargestSnapDistance)
        engine.snapDistance = kDefaultSnapDistance;
    engine.snapFlags = ReadInt("SnapFlags", kDefaultSnapFlags, ini);
    engine.maxPolyPoints = ReadInt("MaxPolyPoints", kDefaultMaxPolyPoints, ini);
    return engine.maxPolyPoints;
}

void WriteLastSettings()
{
    EngineState& engine = Engine();
    const std::string& ini = engine.iniPath;
    char width[64];
    // At six decimals even the largest float needs fewer than 50 characters, so 63 are enough. A
    // width of 0.5 is stored as "0.500000", which ParseLeadingFloat reads back.
    const auto [end, error] = std::to_chars(width, width + sizeof width - 1, engine.defaultJointWidth,
                                            std::chars_format::fixed, 6);  // as "%f" writes it
    *end = '\0';
    WritePrivateProfileStringA(kSection, "FugenBreite", error == std::errc() ? width : "0.500000", ini.c_str());
    // Colours are stored as signed numbers, so one with the top bit set appears negative in the
    // file; the cast in ReadLastSettings restores the same bits.
    WriteInt("FugenFarbe", static_cast<int32_t>(engine.defaultJointColour), ini);
    WriteBit("Aktive Fliese", engine.flags, kFlagActiveTile, ini);
    WriteBit("Hilfslinien", engine.flags, kFlagGuideLines, ini);
    WriteBit("Kontur", engine.flags, kFlagContour, ini);
    WriteBit("Fliesenliste", engine.flags, kFlagTileList, ini);
    WriteBit("Raster", engine.flags, kFlagGrid, ini);
    WriteInt("Arbeitsmodus", engine.workingMode, ini);
    WriteInt("HilfslinienFarbe", static_cast<int32_t>(engine.guideLineColour), ini);
    WriteInt("HilfslinienStil", engine.guideLineStyle, ini);
    WriteInt("SnapDistance", engine.snapDistance, ini);
    WriteInt("SnapFlags", engine.snapFlags, ini);
    engine.tileList.WriteSettings();  // "Hersteller" and "Serie"
}
