/*
 * Checks the GUID functions of COM: text forms in both directions, the refusal of malformed texts
 * and the making of new ids. CLSIDFromString and IIDFromString run side by side on the same texts,
 * since they accept the same forms but refuse with different codes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "com/Guid.h"
#include "win/WinText.h"

namespace {

constexpr GUID kSample{0x4C5F1640, 0x3FF2, 0x4416, {0x8C, 0x08, 0x42, 0x46, 0x67, 0x4D, 0x10, 0x6E}};

TEST(Guid, TextRoundTripsInUpperCaseAndParsesAnyCase)
{
    // The text has 32 digits, 4 hyphens and 2 braces, 38 characters in all; the terminating zero
    // makes 39, and the returned count includes it.
    OLECHAR text[39];
    ASSERT_EQ(StringFromGUID2(kSample, text, 39), 39);
    EXPECT_EQ(win::Utf16ToUtf8(text), "{4C5F1640-3FF2-4416-8C08-4246674D106E}");
    EXPECT_EQ(StringFromGUID2(kSample, text, 38), 0) << "no room for the terminating zero";

    for (const char16_t* form : {u"{4C5F1640-3FF2-4416-8C08-4246674D106E}", u"{4c5f1640-3ff2-4416-8c08-4246674d106e}"}) {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromString(form, &clsid), S_OK);
        EXPECT_TRUE(IsEqualCLSID(clsid, kSample));
        IID iid{};
        EXPECT_EQ(IIDFromString(form, &iid), S_OK);
        EXPECT_EQ(iid, kSample);
    }
}

TEST(Guid, MalformedTextsAreRefused)
{
    const char16_t* bad[] = {
        u"",
        u"4C5F1640-3FF2-4416-8C08-4246674D106E",  // no braces
        u"{4C5F1640-3FF2-4416-8C08-4246674D106}",  // a digit short
        u"{4C5F1640-3FF2-4416-8C08-4246674D106E0}",  // a digit long
        u"{4C5F1640-3FF2-4416-8C084-246674D106E}",  // hyphen out of place
        u"{4C5F1640-3FF2-4416-8C08-4246674D106G}",  // not hexadecimal
        u"{4C5F1640 3FF2-4416-8C08-4246674D106E}",
        u"{4C5F1640-3FF2-4416-8C08-4246674D10\u00E9E}",
        u"Some.ProgId",
    };
    for (const char16_t* text : bad) {
        // Starts as the sample and not as zeroes, so a function that clears its output on failure
        // would be noticed.
        CLSID clsid = kSample;
        EXPECT_EQ(CLSIDFromString(text, &clsid), CO_E_CLASSSTRING) << win::Utf16ToUtf8(text);
        EXPECT_EQ(clsid, kSample) << "left as it was";
        IID iid{};
        EXPECT_EQ(IIDFromString(text, &iid), E_INVALIDARG) << win::Utf16ToUtf8(text);
    }
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromString(nullptr, &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(u"{4C5F1640-3FF2-4416-8C08-4246674D106E}", nullptr), E_POINTER);
}

TEST(Guid, CreatedGuidsAreDistinctVersionFourIds)
{
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        GUID guid{};
        ASSERT_EQ(CoCreateGuid(&guid), S_OK);
        // The version is the top four bits of Data3; in the sample, 0x4416 >> 12 is 4.
        ASSERT_EQ(guid.Data3 >> 12, 4) << "version";
        // The variant is the top two bits of this byte, binary 10; in the sample, 0x8C >> 6 is 2.
        ASSERT_EQ(guid.Data4[0] >> 6, 2) << "variant";
        ASSERT_TRUE(seen.insert(com::GuidToString(guid)).second) << "repeated " << com::GuidToString(guid);
    }
    EXPECT_EQ(CoCreateGuid(nullptr), E_POINTER);
}

}  // namespace
