/*
 * Writes values and keys below the current user's registry root through CRegistryAccess and checks
 * what its reading, listing and deleting calls report. Results are plain numbers: writes give 1,
 * ReadValue gives a size in bytes or -1, and EnumSubKeys gives the number of names that fitted.
 * The tests share one key path, and each creates what it needs by writing a value first. Absent
 * keys are tried as well, because the calls do not agree on how they report them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hvexpldb/CRegistryAccess.h"
#include "win/testing/OwnSettings.h"
#include "win/testing/RegistryDump.h"

namespace {

constexpr const char* kKey = "Software\\Ternwick\\RegistryTest";

class RegistryAccess : public ::testing::Test {
protected:
    CRegistryAccess m_registry;

private:
    win::testing::OwnSettings m_settings;
};

// Sizes include the terminator of a string, so "abc" reads back as 4 bytes and an empty string as
// 1.
TEST_F(RegistryAccess, ValuesReadBackWithTheirSizeAndType)
{
    ASSERT_EQ(m_registry.WriteString(HKEY_CURRENT_USER, kKey, "Text", "abc"), 1);
    ASSERT_EQ(m_registry.WriteString(HKEY_CURRENT_USER, kKey, "Empty", ""), 1);
    ASSERT_EQ(m_registry.WriteDword(HKEY_CURRENT_USER, kKey, "Number", 0x12345678), 1);
    const unsigned char bytes[16] = {1, 2, 3};
    ASSERT_EQ(m_registry.WriteBinary(HKEY_CURRENT_USER, kKey, "Bytes", bytes, sizeof bytes), 1);

    struct Case {
        const char* name;
        DWORD bufferSize;
        LONG size;
        DWORD type;
    };
    const Case cases[] = {
        {"Text", 16, 4, REG_SZ},
        {"Empty", 16, 1, REG_SZ},  // the terminator alone
        {"Number", 16, 4, REG_DWORD},
        {"Bytes", 16, 16, REG_BINARY},
        {"Bytes", 8, -1, REG_BINARY},  // too long for the buffer
        {"Missing", 16, -1, REG_NONE},
    };
    for (const Case& c : cases) {
        char buffer[16] = {};
        // Preset to a number that is none of the expected types, so a call that does not set the
        // type fails the check.
        DWORD type = 0xFFFF;
        EXPECT_EQ(m_registry.ReadValue(HKEY_CURRENT_USER, kKey, c.name, buffer, c.bufferSize, &type), c.size) << c.name;
        // On failure just the return value of -1 is checked, not the type or LastSize.
        if (c.size >= 0) {
            EXPECT_EQ(type, c.type) << c.name;
            EXPECT_EQ(m_registry.LastSize(), static_cast<DWORD>(c.size));
        }
    }
    char buffer[8];
    EXPECT_EQ(m_registry.ReadValue(HKEY_CURRENT_USER, "Software\\Nowhere", "Text", buffer, sizeof buffer), -1);
}

TEST_F(RegistryAccess, DeletingAValueOfAMissingKeySucceeds)
{
    // A missing key counts as success, but a missing value in an existing key gives 0. The write
    // below creates the key for that second case.
    EXPECT_EQ(m_registry.DeleteValue(HKEY_CURRENT_USER, "Software\\Nowhere", "Value"), 1);
    ASSERT_EQ(m_registry.WriteDword(HKEY_CURRENT_USER, kKey, "Number", 1), 1);
    EXPECT_EQ(m_registry.DeleteValue(HKEY_CURRENT_USER, kKey, "Missing"), 0);
    EXPECT_EQ(m_registry.DeleteValue(HKEY_CURRENT_USER, kKey, "Number"), 1);
    DWORD value = 0;
    EXPECT_EQ(m_registry.ReadValue(HKEY_CURRENT_USER, kKey, "Number", &value, sizeof value), -1);
}

TEST_F(RegistryAccess, DefaultValueIsTheUnnamedOneOnly)
{
    // Old text in the buffer shows that the call empties it when there is no default value.
    char buffer[64] = "stale";
    ASSERT_EQ(m_registry.WriteString(HKEY_CURRENT_USER, kKey, "Named", "not it"), 1);
    EXPECT_EQ(m_registry.ReadDefaultValue(HKEY_CURRENT_USER, kKey, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "") << "only named values: an empty buffer";
    // An empty value name addresses the key's default value.
    ASSERT_EQ(m_registry.WriteString(HKEY_CURRENT_USER, kKey, "", "Z:\\lib\\server.so"), 1);
    // The return value is the first character of the text, so 0 means that there is none.
    EXPECT_EQ(m_registry.ReadDefaultValue(HKEY_CURRENT_USER, kKey, buffer, sizeof buffer), 'Z');
    EXPECT_STREQ(buffer, "Z:\\lib\\server.so");
    EXPECT_EQ(m_registry.ReadDefaultValue(HKEY_CURRENT_USER, "Software\\Nowhere", buffer, sizeof buffer), 0);
}

TEST_F(RegistryAccess, SubkeyNamesEndWithAnEmptyName)
{
    char buffer[32];
    // Filled with a character other than zero, so the zeros checked below must come from the call.
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(m_registry.WriteDword(HKEY_CURRENT_USER, kKey, "Value", 1), 1);
    EXPECT_EQ(m_registry.EnumSubKeys(HKEY_CURRENT_USER, kKey, buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 0) << "two zero characters for a key without subkeys";

    for (const char* name : {"DB 1", "DB 2", "Default-DB"})
        ASSERT_EQ(m_registry.WriteDword(HKEY_CURRENT_USER, (std::string(kKey) + "\\" + name).c_str(), "Active", 1), 1);
    EXPECT_EQ(m_registry.EnumSubKeys(HKEY_CURRENT_USER, kKey, buffer, sizeof buffer), 3);
    // The names take 5, 5 and 11 characters with their zeros. With the closing zero that makes 22.
    EXPECT_EQ(std::string(buffer, 22), std::string("DB 1\0DB 2\0Default-DB\0\0", 22));
    // Room for the first two names and the closing zero only.
    std::memset(buffer, 'x', sizeof buffer);
    // Two names and the closing zero need 11 of the 12 characters. The third name would need 11
    // more, so it is left out whole and not counted.
    EXPECT_EQ(m_registry.EnumSubKeys(HKEY_CURRENT_USER, kKey, buffer, 12), 2);
    EXPECT_EQ(std::string(buffer, 11), std::string("DB 1\0DB 2\0\0", 11));
    EXPECT_EQ(m_registry.EnumSubKeys(HKEY_CURRENT_USER, kKey, buffer, 1), 0);
}

TEST_F(RegistryAccess, KeyTreeGoesWithItsSubkeysAndValues)
{
    // Taken before the first write, to be compared with the state after the last deletion.
    const std::string before = win::testing::DumpRegistry(HKEY_CURRENT_USER);
    const std::string tree = std::string(kKey) + "\\Tree";
    // Writing a value also creates the keys on the way to it, here Tree and A above B.
    ASSERT_EQ(m_registry.WriteString(HKEY_CURRENT_USER, (tree + "\\A\\B").c_str(), "Dir", "x"), 1);
    ASSERT_EQ(m_registry.WriteDword(HKEY_CURRENT_USER, (tree + "\\C").c_str(), "Active", 0), 1);
    ASSERT_EQ(m_registry.WriteDword(HKEY_CURRENT_USER, tree.c_str(), "Top", 0), 1);
    EXPECT_EQ(m_registry.DeleteKeyTree(HKEY_CURRENT_USER, tree.c_str()), 1);
    EXPECT_EQ(m_registry.OpenKey(HKEY_CURRENT_USER, tree.c_str()), nullptr);
    EXPECT_EQ(m_registry.DeleteKeyTree(HKEY_CURRENT_USER, tree.c_str()), 0) << "nothing left to delete";
    // Only the parent made on the way stays.
    HKEY parent = m_registry.OpenKey(HKEY_CURRENT_USER, kKey);
    ASSERT_NE(parent, nullptr);
    // The opened key belongs to the caller and is closed before its tree is deleted.
    RegCloseKey(parent);
    // This removes everything below Software, so it gives back the first dump only because nothing
    // was there when the test began.
    EXPECT_EQ(m_registry.DeleteKeyTree(HKEY_CURRENT_USER, "Software"), 1);
    EXPECT_EQ(win::testing::DumpRegistry(HKEY_CURRENT_USER), before);
}

}  // namespace
