// Files and written documents for the tests of the XML layer.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>

#include "project/CxmlDocument.h"
#include "project/CxmlFormatter.h"
#include "project/CxmlParser.h"
#include "testsupport/WholeFile.h"
#include "win/TemporaryFolder.h"

inline const std::string kStandaloneDeclaration =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n";

using test_support::ReadWholeFile;
using test_support::WriteWholeFile;

inline std::string WriteToText(const CxmlDocument& document, bool indent = false)
{
    std::ostringstream stream;
    CxmlFormatter(stream, indent).WriteDocument(document);
    return stream.str();
}

// An independent judge of well-formedness.
inline bool XmllintAccepts(const std::string& posixPath)
{
    const std::string command = "xmllint --noout --nonet '" + posixPath + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// Parses bytes written to a file of the folder; returns ParseFile's result.
inline bool ParseBytes(const win::TemporaryFolder& folder, const std::string& bytes, CxmlParser& parser,
                       CxmlDocument& document)
{
    WriteWholeFile(folder.Posix("in.xml"), bytes);
    return parser.ParseFile(folder.Windows("in.xml"), document);
}
