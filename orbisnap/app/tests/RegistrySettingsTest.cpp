// The wizard's settings in the registry: their key, their types and their defaults when anything
// fails.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestApplication.h"
#include "app/RegistrySettings.h"
#include "core/CtvString.h"
#include "win/WinError.h"
#include "win/WinRegistry.h"

namespace app_test {
namespace {

class RegistrySettings : public ::testing::Test {
protected:
    TestApplication app;

    // Writes raw data under the key of version 1.0 as any other program could.
    static void Store(const char* name, DWORD type, const std::vector<BYTE>& data)
    {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tarvell\\Orbisnap\\1.0", 0, nullptr, 0, KEY_WRITE,
                                    nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExA(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
        ::RegCloseKey(key);
    }
    static std::vector<BYTE> Text(const std::string& text) { return std::vector<BYTE>(text.c_str(), text.c_str() + text.size() + 1); }

    // The raw data stored under the key of version 1.0, or nothing.
    static std::string Stored(const char* name)
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tarvell\\Orbisnap\\1.0", 0, KEY_READ, &key) != ERROR_SUCCESS)
            return "<no key>";
        char data[4096];
        DWORD size = sizeof data, type = 0;
        const LONG result = ::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
        ::RegCloseKey(key);
        return result == ERROR_SUCCESS ? std::string(data, size) : "<none>";
    }
};

TEST_F(RegistrySettings, ValuesRoundTripUnderTheKeyOfNameAndVersion)
{
    WriteRegistryDword(RegistryValue::kRenderHeight, 480);
    WriteRegistryString(RegistryValue::kOutputDirectory, CtvString("/home/ann/Panoramas/"));
    WriteRegistryBool(RegistryValue::kFlipPanorama, true);
    WriteRegistryDword(RegistryValue::kProjectType, -7);

    EXPECT_EQ(ReadRegistryDword(RegistryValue::kRenderHeight, 250), 480);
    EXPECT_EQ(ReadRegistryString(RegistryValue::kOutputDirectory, CtvString("C:\\")).ToStdString(), "/home/ann/Panoramas/");
    EXPECT_TRUE(ReadRegistryBool(RegistryValue::kFlipPanorama, false));
    EXPECT_EQ(ReadRegistryDword(RegistryValue::kProjectType, 0), -7);
    EXPECT_EQ(Stored(RegistryValue::kRenderHeight), std::string("\xE0\x01\0\0", 4));  // REG_DWORD, little-endian
    EXPECT_EQ(Stored(RegistryValue::kOutputDirectory), std::string("/home/ann/Panoramas/\0", 21));  // with its zero

    DeleteRegistryValue(RegistryValue::kRenderHeight);
    EXPECT_EQ(ReadRegistryDword(RegistryValue::kRenderHeight, 250), 250);

    // Another version starts from the defaults under a key of its own, and leaves 1.0's alone.
    app.SetVersion(1, 1, 5, 9);
    EXPECT_FALSE(ReadRegistryBool(RegistryValue::kFlipPanorama, false));
    WriteRegistryBool(RegistryValue::kFlipPanorama, false);
    app.SetVersion(1, 0);
    EXPECT_TRUE(ReadRegistryBool(RegistryValue::kFlipPanorama, false));
}

TEST_F(RegistrySettings, BooleansAreTrueOnlyForOne)
{
    struct Case {
        std::vector<BYTE> data;
        DWORD type;
        bool defaultValue, expected;
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, REG_DWORD, false, true},
        {{0, 0, 0, 0}, REG_DWORD, true, false},
        {{2, 0, 0, 0}, REG_DWORD, true, false},        // "Auto Crop" stored as 2
        {{1, 0, 0, 0, 9, 9}, REG_BINARY, false, true},  // the first four bytes, whatever the type
        {{1, 0}, REG_BINARY, true, true},               // too short: the default
        {{1, 0}, REG_BINARY, false, false},
    };
    for (const Case& c : cases) {
        Store(RegistryValue::kAutoCrop, c.type, c.data);
        EXPECT_EQ(ReadRegistryBool(RegistryValue::kAutoCrop, c.defaultValue), c.expected) << c.data.size() << " bytes";
    }
    Store(RegistryValue::kJpegQuality, REG_SZ, Text("750"));  // a text's four bytes, as they are
    EXPECT_EQ(ReadRegistryDword(RegistryValue::kJpegQuality, 50), 0x00303537);
    Store(RegistryValue::kJpegQuality, REG_SZ, Text("75"));  // three bytes: the default
    EXPECT_EQ(ReadRegistryDword(RegistryValue::kJpegQuality, 50), 50);
}

TEST_F(RegistrySettings, DoublesAreTextInTheCLocale)
{
    Store(RegistryValue::kDefaultFocal, REG_SZ, Text("35.5"));
    const double focal = ReadRegistryDouble(RegistryValue::kDefaultFocal, 40);
    EXPECT_EQ(focal, 35.5);
    WriteRegistryDouble(RegistryValue::kDefaultFocal, focal);
    EXPECT_EQ(Stored(RegistryValue::kDefaultFocal), std::string("35.5\0", 5));

    WriteRegistryDouble(RegistryValue::kDefaultFocal, 123456789);
    EXPECT_EQ(Stored(RegistryValue::kDefaultFocal), std::string("1.23457e+08\0", 12));
    EXPECT_EQ(ReadRegistryDouble(RegistryValue::kDefaultFocal, 40), 1.23457e+08);

    DeleteRegistryValue(RegistryValue::kDefaultFocal);
    EXPECT_EQ(ReadRegistryDouble(RegistryValue::kDefaultFocal, 40), 40.0);
    EXPECT_EQ(ReadRegistryDouble(RegistryValue::kDefaultFocal, 0.1), 0.1);
}

TEST_F(RegistrySettings, StringsLongerThanTheBufferReadAsTheDefault)
{
    Store(RegistryValue::kHelp, REG_SZ, Text(std::string(2047, 'h')));
    EXPECT_EQ(ReadRegistryString(RegistryValue::kHelp, CtvString("")).GetLength(), 2047);
    Store(RegistryValue::kHelp, REG_SZ, Text(std::string(2048, 'h')));
    EXPECT_EQ(ReadRegistryString(RegistryValue::kHelp, CtvString("none")).ToStdString(), "none");
    // Data without its terminating zero still reads as its text.
    Store(RegistryValue::kLanguage, REG_SZ, {'f', 'r'});
    EXPECT_EQ(ReadRegistryString(RegistryValue::kLanguage, CtvString("en")).ToStdString(), "fr");
}

TEST_F(RegistrySettings, AStoreThatCannotBeWrittenGivesDefaults)
{
    // The configuration folder's place is taken by a file: no hive can be made or read there.
    const std::string blocked = app.ConfigFolder().Posix("blocked");
    std::ofstream(blocked) << "not a folder";
    app.Environment().Set("HALVO_CONFIG_DIR", (blocked + "/config").c_str());

    HKEY key = nullptr;
    EXPECT_FALSE(OpenSettingsKey(key, true));
    WriteRegistryDword(RegistryValue::kRenderHeight, 480);
    WriteRegistryDouble(RegistryValue::kDefaultFocal, 35);
    EXPECT_EQ(ReadRegistryDword(RegistryValue::kRenderHeight, 250), 250);
    EXPECT_EQ(ReadRegistryDouble(RegistryValue::kDefaultFocal, 40), 40.0);
    EXPECT_EQ(ReadRegistryString(RegistryValue::kOutputDirectory, CtvString("C:\\")).ToStdString(), "C:\\");
}

}  // namespace
}  // namespace app_test
