/*
 * Checks the registry calls against hives kept as text files, one file for each root key that has
 * been written to. Every test starts with an IsolatedConfig, and the hive files are looked for in
 * its folder. Keys and values go in through CreateKey, SetText and SetDword and come back through
 * ReadValue and ReadText; StartAfresh between the two makes the result depend on the file and not
 * on what the process remembers. Where a second process is needed the test forks, and the child
 * leaves through _exit so that it never runs on into the parent's part of the test.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "IsolatedConfig.h"
#include "testsupport/WholeFile.h"
#include "win/AtomicFile.h"
#include "win/WinError.h"
#include "win/WinRegistry.h"

namespace {

using test_support::ReadWholeFile;

// The caller owns the returned handle and closes it with RegCloseKey. An existing key is opened,
// so this also serves to get a handle on one made earlier.
HKEY CreateKey(HKEY root, const char* path, REGSAM access = KEY_ALL_ACCESS)
{
    HKEY key = nullptr;
    // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used in
    // a function that returns a handle. After a failure the test therefore goes on with whatever
    // is in `key`.
    EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << path;
    return key;
}

// Stores the text with its terminating zero, as REG_SZ data is expected to have: "JET" takes 4
// bytes and an empty text takes 1. The status is returned unchecked, since some tests expect a
// refusal.
LONG SetText(HKEY key, const char* name, const std::string& text)
{
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

// Stores the four bytes as they lie in memory. On a little-endian machine 1 becomes 01 00 00 00,
// which is the form the tests compare with.
LONG SetDword(HKEY key, const char* name, DWORD value)
{
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Returns the raw bytes of a value, asking first for the size and then for the data. A missing
// value and a value without data both come back as an empty vector; a caller who has to tell them
// apart passes `type` as well.
std::vector<BYTE> ReadValue(HKEY key, const char* name, DWORD* type = nullptr)
{
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS)
        return {};
    std::vector<BYTE> data(size);
    // For a value of size 0 data.data() may be null, which makes this a second question for the
    // size; that succeeds too, so an empty value raises no failure.
    EXPECT_EQ(RegQueryValueExA(key, name, nullptr, type, data.data(), &size), ERROR_SUCCESS);
    return data;
}

// Reads up to the first zero byte, so it suits only values stored with a terminator, as SetText
// does. "<missing>" makes a failed comparison readable, and also appears for a value with no data
// at all.
std::string ReadText(HKEY key, const char* name)
{
    const std::vector<BYTE> data = ReadValue(key, name);
    return data.empty() ? std::string("<missing>") : std::string(reinterpret_cast<const char*>(data.data()));
}

// The bytes of a literal as written, without the zero the compiler adds.
template <size_t N>
std::vector<BYTE> Bytes(const char (&text)[N])
{
    // N counts the compiler's zero: for "abc" it is 4 and three bytes are returned. A case that
    // wants a terminator in the data writes \0 in the literal itself.
    return std::vector<BYTE>(text, text + N - 1);
}

// Drops every hive the process holds, so that the next call reads the files as a new process would.
void StartAfresh()
{
    // Copied into a string because the pointer from getenv may no longer hold once setenv changes
    // the variable. The variable must be set, as a string cannot be built from null, so call this
    // only while an IsolatedConfig is alive.
    const std::string folder = std::getenv("HALVO_CONFIG_DIR");
    setenv("HALVO_CONFIG_DIR", "/nonexistent-folder-of-the-registry-tests", 1);
    HKEY key = nullptr;
    // Changing the variable alone does nothing; a registry call has to be made while it names
    // another folder for the hives to be dropped. The outcome of the open is of no interest and is
    // not checked.
    RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key);
    setenv("HALVO_CONFIG_DIR", folder.c_str(), 1);
}

TEST(WinRegistry, DwordAndPrintedDoubleRoundTripThroughTheFile)
{
    IsolatedConfig config;
    // The path ends in a backslash here and is opened without one below; both must lead to the
    // same key. KEY_WRITE gives no right to read, so the values are read through a second handle.
    HKEY key = CreateKey(HKEY_LOCAL_MACHINE, "Software\\Tarvell\\Orbisnap\\1.0\\", KEY_WRITE);
    char focal[32];
    // %g keeps six significant digits, so 123456789 is printed as 1.23457e+08. The text has to
    // come back exactly so, without being taken for a number on the way.
    std::snprintf(focal, sizeof focal, "%g", 123456789.0);
    ASSERT_EQ(SetDword(key, "Render Height", 250), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "Default Focal", focal), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    StartAfresh();
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tarvell\\Orbisnap\\1.0", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD height = 0;
    DWORD size = sizeof height;
    DWORD type = REG_NONE;
    EXPECT_EQ(RegQueryValueExA(key, "Render Height", nullptr, &type, reinterpret_cast<BYTE*>(&height), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(height, 250u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(ReadText(key, "Default Focal"), "1.23457e+08");
    EXPECT_EQ(ReadValue(key, "Default Focal").size(), std::strlen("1.23457e+08") + 1) << "terminator stored";
    RegCloseKey(key);
    // Each hive has a file of its own, for the user's eyes only.
    namespace fs = std::filesystem;
    // Exactly mode 0600: the mask keeps the nine permission bits for owner, group and others, and
    // none but the owner's read and write may be set.
    EXPECT_EQ(fs::status(config.Folder().Posix("HKEY_LOCAL_MACHINE.hive")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // StartAfresh has opened a key below this root, but nothing was written there, and only
    // writing may bring a file into being.
    EXPECT_FALSE(std::filesystem::exists(config.Folder().Posix("HKEY_CURRENT_USER.hive")));
}

TEST(WinRegistry, TooSmallBufferGivesMoreDataAndTheSizeWithoutOverflow)
{
    IsolatedConfig config;
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Ternwick\\DBEdit");
    ASSERT_EQ(SetText(key, "Path", "C:\\Halvo\\Explorer"), ERROR_SUCCESS);
    // 17 characters and the zero, 18 bytes in all, far more than the 4 offered below.
    const DWORD needed = static_cast<DWORD>(std::strlen("C:\\Halvo\\Explorer") + 1);

    BYTE buffer[8];
    // The call is told of 4 bytes although the array has 8. The fill pattern then shows a write
    // into the offered half as well as one past it.
    std::memset(buffer, 0xCC, sizeof buffer);
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, nullptr, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, needed);
    for (BYTE b : buffer)
        EXPECT_EQ(b, 0xCC) << "nothing written past or into a buffer that is too small";

    size = 0;
    // A null buffer turns the call into a question for the size, which is a success and not
    // ERROR_MORE_DATA, even though the size passed in is 0.
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, needed) << "size asked without a buffer";
    // A buffer without a size is refused, since the call could not know how much may be written.
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST(WinRegistry, EnumerationListsKeysByNameAndValuesInOrderOfCreation)
{
    IsolatedConfig config;
    HKEY explorer = CreateKey(HKEY_CURRENT_USER, "Software\\Ternwick\\DBEdit\\DB\\Explorer");
    // Created out of order on purpose, so that a listing in order of creation would fail the
    // comparison.
    for (const char* name : {"DB 2", "default-db", "DB 1", "Zeta"})
        RegCloseKey(CreateKey(explorer, name));
    ASSERT_EQ(SetText(explorer, "Type", "JET"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(explorer, "Active", 1), ERROR_SUCCESS);
    // A null name means the key's default value, which is listed with an empty name.
    ASSERT_EQ(SetText(explorer, nullptr, "unnamed"), ERROR_SUCCESS);

    const auto listKeys = [&] {
        std::vector<std::string> names;
        char name[256];
        for (DWORD i = 0;; ++i) {
            // Set again in each round because the call uses it both ways: it takes the room
            // including the zero and gives back the length without it. Left alone, it would shrink
            // to the length of the last name.
            DWORD length = sizeof name;
            const LONG status = RegEnumKeyExA(explorer, i, name, &length, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_NO_MORE_ITEMS)
                break;
            EXPECT_EQ(status, ERROR_SUCCESS);
            EXPECT_EQ(length, std::strlen(name));
            names.push_back(name);
        }
        return names;
    };
    // Sorted without regard to case: "default-db" follows "DB 2" because e comes after b. A plain
    // byte comparison would put it last, behind "Zeta", since small letters come after capitals.
    const std::vector<std::string> expectedKeys = {"DB 1", "DB 2", "default-db", "Zeta"};
    EXPECT_EQ(listKeys(), expectedKeys);
    // `explorer` stays open across this, so the next listing also shows that a handle still finds
    // its key once the hive has been read again.
    StartAfresh();
    EXPECT_EQ(listKeys(), expectedKeys) << "same order after reading the file again";

    std::vector<std::string> valueNames;
    char name[64];
    DWORD type = 0;
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name;
        // Any failure ends the loop, not only the end of the list; an early one shows up below as
        // a list that is too short. The order expected is that of creation, unlike that of the
        // keys, and it has to survive the file.
        if (RegEnumValueA(explorer, i, name, &length, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        valueNames.push_back(name);
    }
    EXPECT_EQ(valueNames, (std::vector<std::string>{"Type", "Active", ""}));

    // A value whose data does not fit: its name still comes, with the size needed.
    BYTE small[2];
    // Both lengths are refilled, as the loop above has changed `length`. The data of "Type" is
    // "JET" with its zero, 4 bytes against the 2 on offer.
    DWORD length = sizeof name;
    DWORD size = sizeof small;
    EXPECT_EQ(RegEnumValueA(explorer, 0, name, &length, nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_STREQ(name, "Type");
    EXPECT_EQ(size, 4u);
    length = 4;  // "DB 1" needs 5 with its zero
    EXPECT_EQ(RegEnumKeyExA(explorer, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    // The longest names are counted without their zero and the longest data with it: "default-db"
    // gives 10 and "Active" 6, while "unnamed" gives 8, ahead of the 4 bytes of the other two
    // values.
    DWORD subKeys = 0, longestKey = 0, values = 0, longestName = 0, longestData = 0;
    EXPECT_EQ(RegQueryInfoKeyA(explorer, nullptr, nullptr, nullptr, &subKeys, &longestKey, nullptr, &values,
                               &longestName, &longestData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 4u);
    EXPECT_EQ(longestKey, std::strlen("default-db"));
    EXPECT_EQ(values, 3u);
    EXPECT_EQ(longestName, std::strlen("Active"));
    EXPECT_EQ(longestData, std::strlen("unnamed") + 1);
    RegCloseKey(explorer);
}

TEST(WinRegistry, MissingKeysAndValuesAreNotFoundAndLeaveNoFile)
{
    IsolatedConfig config;
    // Starts as something other than null, so that the check below proves the failed open has
    // reset it.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    BYTE data[4];
    DWORD size = sizeof data;
    // The predefined roots serve as handles directly, without being opened first.
    EXPECT_EQ(RegQueryValueExA(HKEY_CURRENT_USER, "Nothing", nullptr, nullptr, data, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueA(HKEY_CURRENT_USER, "Nothing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Nobody"), ERROR_FILE_NOT_FOUND);
    // Looking for things and failing to delete them must not create a hive file as a side effect.
    EXPECT_TRUE(std::filesystem::is_empty(config.Folder().PosixPath()));

    // A number that was never handed out as a handle has to be answered with an error and not
    // followed as a pointer.
    EXPECT_EQ(RegQueryValueExA(reinterpret_cast<HKEY>(12345), "x", nullptr, nullptr, data, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(12345)), ERROR_INVALID_HANDLE);
}

TEST(WinRegistry, NamesIgnoreCaseKeepTheirSpellingAndFollowWindowsRules)
{
    IsolatedConfig config;
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Ternwick\\Shell Extensions");
    ASSERT_EQ(SetDword(key, "ShowPreviews", 0), ERROR_SUCCESS);
    // Replaces the data of the value above but not its name: further down the value reads 1 and is
    // still listed as "ShowPreviews".
    ASSERT_EQ(SetDword(key, "SHOWPREVIEWS", 1), ERROR_SUCCESS) << "the same value, whatever its case";
    // The backslash separates keys in a path only; in a value name it is an ordinary character.
    ASSERT_EQ(SetText(key, "a\\b", "backslash in a value name"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "", "default"), ERROR_SUCCESS);
    RegCloseKey(key);

    HKEY again = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\ternwick\\SHELL EXTENSIONS", 0, nullptr, 0, KEY_READ,
                              nullptr, &again, &disposition),
              ERROR_SUCCESS);
    // The differently written path must find the existing key, not create a second one beside it.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(ReadValue(again, "showpreviews"), (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(ReadText(again, "A\\B"), "backslash in a value name");
    EXPECT_EQ(ReadText(again, nullptr), "default") << "null and empty name are the default value";
    char name[64];
    DWORD length = sizeof name;
    EXPECT_EQ(RegEnumValueA(again, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "ShowPreviews") << "first spelling kept";
    RegCloseKey(again);
    HKEY ternwick = CreateKey(HKEY_CURRENT_USER, "software\\TERNWICK");
    length = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(ternwick, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Shell Extensions");
    EXPECT_EQ(RegOpenKeyExA(ternwick, "a", 0, KEY_READ, &again), ERROR_FILE_NOT_FOUND)
        << "a value name with '\\' made no key";
    RegCloseKey(ternwick);

    struct Case {
        std::string path;
        LONG expected;
    };
    // Covers the limit of 255 characters for a key name from both sides, then the two kinds of
    // refusal: an empty part in the path, from a leading or doubled backslash, is a bad path,
    // while a name that is too long or holds a control character is a bad parameter. The last case
    // contains a real tab after "Tab".
    const Case cases[] = {
        {std::string(255, 'k'), ERROR_SUCCESS},
        {std::string(256, 'k'), ERROR_INVALID_PARAMETER},
        {"\\Software\\Lead", ERROR_BAD_PATHNAME},
        {"Software\\\\Empty", ERROR_BAD_PATHNAME},
        {"Software\\Tab\there", ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        HKEY made = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, c.path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made,
                                  nullptr),
                  c.expected)
            << c.path;
        // `made` is still null where the creation was refused, and the status of this call is
        // ignored for that reason.
        RegCloseKey(made);
    }
    // An empty path opens the root itself. Value names have a far higher limit than key names:
    // 16383 characters pass and 16384 do not.
    HKEY root = CreateKey(HKEY_CURRENT_USER, "");
    EXPECT_EQ(SetText(root, std::string(16383, 'v').c_str(), "longest name"), ERROR_SUCCESS);
    EXPECT_EQ(SetText(root, std::string(16384, 'v').c_str(), "too long"), ERROR_INVALID_PARAMETER);
    RegCloseKey(root);
}

TEST(WinRegistry, KeysWithSubkeysCannotBeDeletedAndDeletedKeysAreReported)
{
    IsolatedConfig config;
    HKEY parent = CreateKey(HKEY_CLASSES_ROOT, "CLSID\\{1C0B9378-6BC6-47E6-B2CF-004DA46649B3}");
    HKEY server = CreateKey(parent, "InprocServer32");
    ASSERT_EQ(SetText(server, nullptr, "Z:\\opt\\halvo\\HvWinDrawCtl.dll"), ERROR_SUCCESS);

    // A key with subkeys is refused, so deletion has to go from the bottom up: first the child,
    // found whatever its case, then the parent.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{1C0B9378-6BC6-47E6-B2CF-004DA46649B3}"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(parent, "inprocserver32"), ERROR_SUCCESS);
    // `server` was opened before its key went. The handle remains known but its key is gone, which
    // is a different answer from ERROR_INVALID_HANDLE.
    EXPECT_EQ(RegQueryValueExA(server, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyA(parent, ""), ERROR_SUCCESS) << "an empty path deletes the key itself";
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, ""), ERROR_ACCESS_DENIED) << "a hive's root stays";
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{1C0B9378-6BC6-47E6-B2CF-004DA46649B3}", 0, KEY_READ, &gone),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(server);
    RegCloseKey(parent);
}

TEST(WinRegistry, HandlesKeepTheAccessTheyWereOpenedWith)
{
    IsolatedConfig config;
    RegCloseKey(CreateKey(HKEY_LOCAL_MACHINE, "Software\\Tarvell"));
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tarvell", 0, KEY_READ, &reader), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(reader, "Sample Id", 3), ERROR_ACCESS_DENIED);
    HKEY child = nullptr;
    // Asking only KEY_READ for the new key does not help; what counts is that `reader` has no
    // right to create subkeys.
    EXPECT_EQ(RegCreateKeyExA(reader, "New", 0, nullptr, 0, KEY_READ, nullptr, &child, nullptr), ERROR_ACCESS_DENIED);
    RegCloseKey(reader);

    HKEY writer = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tarvell", 0, KEY_WRITE, &writer), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(writer, "Sample Id", 3), ERROR_SUCCESS);
    DWORD size = 4;
    DWORD value = 0;
    // KEY_WRITE does not include reading, so even the value this handle has just written is
    // refused to it.
    EXPECT_EQ(RegQueryValueExA(writer, "Sample Id", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_ACCESS_DENIED);
    RegCloseKey(writer);
}

TEST(WinRegistry, EveryTypeAndAwkwardTextSurvivesTheFile)
{
    IsolatedConfig config;
    // Brackets and quotes also mark headings and names in the hive file, so a name containing them
    // comes back whole only if it is escaped properly.
    HKEY key = CreateKey(HKEY_USERS, "Odd [names] \"quoted\"");
    struct Case {
        std::string name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // The data need not suit its type: text without a terminator or with a zero inside, and a
    // DWORD of two bytes, must come back byte for byte. Names with a line break, quotes or a tab
    // must not break up the lines of the file.
    const std::vector<Case> cases = {
        {"sz", REG_SZ, Bytes("line one\r\nline \"two\" \\ end\0")},
        {"expand", REG_EXPAND_SZ, Bytes("%TEMP%\\x\0")},
        {"no terminator", REG_SZ, Bytes("abc")},
        {"zero inside", REG_SZ, Bytes("a\0b\0")},
        {"multi", REG_MULTI_SZ, Bytes("one\0two\0\0")},
        {"binary", REG_BINARY, {0x00, 0xFF, 0x10}},
        {"empty binary", REG_BINARY, {}},
        {"short dword", REG_DWORD, {1, 2}},
        {"qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"name\nwith \"controls\"\t", REG_DWORD, {4, 3, 2, 1}},
        {"utf-8 \xC3\xA9t\xC3\xA9", REG_SZ, Bytes("\xE2\x82\xAC\0")},
    };
    for (const Case& c : cases)
        ASSERT_EQ(RegSetValueExA(key, c.name.c_str(), 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS)
            << c.name;
    RegCloseKey(key);

    StartAfresh();
    ASSERT_EQ(RegOpenKeyExA(HKEY_USERS, "odd [NAMES] \"quoted\"", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const Case& c : cases) {
        // Starts as REG_NONE so that the stored type has to be delivered. For "empty binary" this
        // is the telling check, since ReadValue returns an empty vector for a missing value as
        // well.
        DWORD type = REG_NONE;
        EXPECT_EQ(ReadValue(key, c.name.c_str(), &type), c.data) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
    RegCloseKey(key);
}

TEST(WinRegistry, MalformedHiveLinesAreSkippedAndTheRestKept)
{
    using namespace std::string_literals;
    IsolatedConfig config;
    // Written before the first registry call of the test, so that the hive is read from this text.
    // The second part needs its s suffix: without it the literal would end at the zero byte in the
    // heading.
    ASSERT_TRUE(win::WriteFileAtomically(config.Folder().Posix("HKEY_CURRENT_USER.hive"),
                                         "[Software\\A]\n"
                                         "\"x\"=dword:00000001\n"
                                         "this line means nothing\n"
                                         "\"y\"=dword:zz\n"
                                         "\"unterminated=\"text\n"
                                         "\"z\"=\"kept\"\r\n"
                                         "[Software\\\\Broken]\n"
                                         "\"w\"=dword:00000002\n"
                                         "[Software\\B]\n"
                                         "@=hex:01,02\n"
                                         "\"cut\"=hex:01,0"s
                                         // A name with a zero byte would be listed cut at the zero.
                                         + "\n[Software\\C\0t]\n\"v\"=dword:00000003\n"s));
    HKEY a = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\A", 0, KEY_READ, &a), ERROR_SUCCESS);
    EXPECT_EQ(ReadValue(a, "x"), (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(ReadText(a, "z"), "kept");
    DWORD values = 0;
    RegQueryInfoKeyA(a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    // Only "x" and "z" count. "w" stands below a heading that was refused, and must be dropped
    // with it and not be added to A, the last good key.
    EXPECT_EQ(values, 2u);
    HKEY b = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\B", 0, KEY_READ, &b), ERROR_SUCCESS);
    EXPECT_EQ(ReadValue(b, ""), (std::vector<BYTE>{1, 2}));
    EXPECT_EQ(ReadValue(b, "cut"), std::vector<BYTE>{}) << "a line cut short by a crash is dropped";
    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &software), ERROR_SUCCESS);
    DWORD subkeys = 0;
    RegQueryInfoKeyA(software, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr);
    // The key with the zero byte in its name is left out altogether, not listed under the
    // shortened name "C".
    EXPECT_EQ(subkeys, 2u) << "only A and B are well-formed";
    RegCloseKey(software);
    RegCloseKey(a);
    RegCloseKey(b);
}

TEST(WinRegistry, CrashedWriterNeverCorruptsTheHive)
{
    IsolatedConfig config;
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Ternwick\\DBEdit");
    ASSERT_EQ(SetText(key, "Path", "Z:\\opt\\halvo"), ERROR_SUCCESS);
    RegCloseKey(key);
    const std::string hive = config.Folder().Posix("HKEY_CURRENT_USER.hive");
    const std::string before = ReadWholeFile(hive);

    // A writer that died after writing half of its new hive into its temporary file.
    const pid_t writer = fork();
    if (writer == 0) {
        win::AtomicFileWriter file(hive);
        if (file.Open()) {
            std::fputs("[Software\\Ternwick\\DBEdit]\n\"Path\"=\"Z:\\\\o", file.Stream());
            // _exit does not flush stdio buffers, so without this the half-written text might
            // never reach the temporary file and the test would prove nothing.
            std::fflush(file.Stream());
        }
        _exit(0);  // no commit, no clean-up: as if killed
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    // The writer filled its temporary file only; the hive keeps its old bytes until a commit.
    EXPECT_EQ(ReadWholeFile(hive), before);

    StartAfresh();
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Ternwick\\DBEdit", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    EXPECT_EQ(ReadText(key, "Path"), "Z:\\opt\\halvo");
    EXPECT_EQ(SetDword(key, "Active", 1), ERROR_SUCCESS) << "the next write goes through";
    // Forces the next reads back to the file, which must now hold both the old value and the one
    // written after the crash.
    StartAfresh();
    EXPECT_EQ(ReadText(key, "Path"), "Z:\\opt\\halvo");
    EXPECT_EQ(ReadValue(key, "Active"), (std::vector<BYTE>{1, 0, 0, 0}));
    RegCloseKey(key);
}

TEST(WinRegistry, ARegistryKeptInMemoryStartsFromItsFilesAndWritesNothing)
{
    IsolatedConfig config;
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Ternwick\\Shell Extensions");
    ASSERT_EQ(SetDword(key, "ShowDesignMode", 0), ERROR_SUCCESS);
    RegCloseKey(key);
    const std::string hive = config.Folder().PosixPath() + "/HKEY_CURRENT_USER.hive";
    const std::string before = ReadWholeFile(hive);

    // In a process of its own: a registry kept in memory stays so for the process's life.
    const pid_t child = fork();
    if (child == 0) {
        // Called after the parent has saved the value 0, so the child has to find that value in
        // the file before it changes it to 1 in memory.
        win::KeepRegistryInMemory();
        HKEY settings = nullptr, classes = nullptr;
        // The && chain stops at the first failure, so no later call works with a key that was not
        // opened. The outcome travels in the exit status, because a failure recorded in the
        // child's copy of gtest would not reach the parent.
        bool ok = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Ternwick\\Shell Extensions", 0, KEY_ALL_ACCESS,
                                &settings) == ERROR_SUCCESS &&
                  ReadValue(settings, "ShowDesignMode") == std::vector<BYTE>{0, 0, 0, 0} &&
                  SetDword(settings, "ShowDesignMode", 1) == ERROR_SUCCESS &&
                  ReadValue(settings, "ShowDesignMode") == std::vector<BYTE>{1, 0, 0, 0};
        ok = ok && RegCreateKeyExA(HKEY_CLASSES_ROOT, ".hvo\\ShellEx", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &classes,
                                   nullptr) == ERROR_SUCCESS &&
             SetText(classes, nullptr, "x") == ERROR_SUCCESS && ReadText(classes, nullptr) == "x" &&
             RegDeleteKeyA(HKEY_CLASSES_ROOT, ".hvo\\ShellEx") == ERROR_SUCCESS;
        _exit(ok ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the process read and changed its registry";
    EXPECT_EQ(ReadWholeFile(hive), before);
    // The child did write to this root, which had no file before; that must not create one either.
    EXPECT_FALSE(std::filesystem::exists(config.Folder().PosixPath() + "/HKEY_CLASSES_ROOT.hive"));
}

// Both processes change the same hive file. If one wrote back only what it had read earlier, it
// would wipe out keys the other had added since, so all 80 keys have to be there at the end.
TEST(WinRegistry, TwoProcessesWritingDifferentKeysBothKeepTheirValues)
{
    IsolatedConfig config;
    constexpr int kWrites = 40;
    const auto writeKeys = [](int child) {
        bool ok = true;
        for (int i = 0; i < kWrites; ++i) {
            const std::string path = "Software\\Race\\Child" + std::to_string(child) + "\\Key" + std::to_string(i);
            HKEY key = nullptr;
            // After a failure `ok` keeps the remaining calls from being made, and the child
            // reports it through its exit status.
            ok = ok && RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                       nullptr) == ERROR_SUCCESS;
            ok = ok && SetDword(key, "Index", static_cast<DWORD>(i)) == ERROR_SUCCESS;
            RegCloseKey(key);
        }
        return ok;
    };
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = fork();
        // The child must end here; otherwise it would go on with the loop and fork children of its
        // own.
        if (children[child] == 0)
            _exit(writeKeys(child) ? 0 : 1);
    }
    // Both children have to be finished before the check below, or it could run ahead of their
    // last writes.
    for (pid_t child : children) {
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    StartAfresh();
    for (int child = 0; child < 2; ++child) {
        for (int i = 0; i < kWrites; ++i) {
            const std::string path = "Software\\Race\\Child" + std::to_string(child) + "\\Key" + std::to_string(i);
            HKEY key = nullptr;
            ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS) << path;
            // The index fits into the lowest byte, as it stays below 40: Key39 holds 39, 0, 0, 0.
            EXPECT_EQ(ReadValue(key, "Index"), (std::vector<BYTE>{static_cast<BYTE>(i), 0, 0, 0})) << path;
            RegCloseKey(key);
        }
    }
}

}  // namespace
