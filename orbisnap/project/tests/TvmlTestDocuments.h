// Documents of the project file format read from text and written back, for the tests of the
// element classes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "project/CtvmlDocument.h"
#include "project/CtvmlParser.h"
#include "XmlTestFiles.h"
#include "win/TemporaryFolder.h"

// The document read from the text; a parse error fails the test.
inline std::unique_ptr<CtvmlDocument> ReadTvml(const std::string& text)
{
    win::TemporaryFolder folder;
    auto document = std::make_unique<CtvmlDocument>();
    CtvmlParser parser;
    EXPECT_TRUE(ParseBytes(folder, text, parser, *document)) << text;
    return document;
}

// What the writer gives after the declaration, without the last line feed.
inline std::string WriteBody(const CxmlDocument& document, bool indent = false)
{
    std::string text = WriteToText(document, indent);
    EXPECT_EQ(text.compare(0, kStandaloneDeclaration.size(), kStandaloneDeclaration), 0) << text;
    text.erase(0, kStandaloneDeclaration.size());
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

inline std::string RoundTrip(const std::string& text)
{
    return WriteBody(*ReadTvml(text));
}

// An element text read and the text it is written back as; null when it comes back unchanged.
struct RoundTripCase {
    const char* read;
    const char* written;
};

template <size_t N>
void ExpectRoundTrips(const RoundTripCase (&cases)[N])
{
    for (const RoundTripCase& c : cases)
        EXPECT_EQ(RoundTrip(c.read), c.written ? c.written : c.read) << "read: " << c.read;
}

// Runs `call` and checks that it throws the out-of-range error of the element tree.
template <class Call>
void ExpectInvalidSubscript(Call call)
{
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid vector<T> subscript");
    }
}
