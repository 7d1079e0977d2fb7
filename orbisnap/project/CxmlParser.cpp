#include "CxmlParser.h"

#include <cstdio>

#include "CxmlDocument.h"
#include "CxmlElement.h"
#include "CxmlLibraryReader.h"
#include "win/WinFile.h"

CxmlParser::CxmlParser() = default;

CxmlParser::~CxmlParser() = default;

bool CxmlParser::ParseFile(const std::string& path, CxmlDocument& document)
{
    m_document = &document;
    ResetRangeAllowance();
    // A program linked without the XML library's reader (the command-line stitcher, which opens
    // no project) says so instead of reading.
    if (!CxmlReadWithLibrary) {
        ReportError("This program reads no XML files.");
        return false;
    }
    win::UniqueFile file(win::OpenStdioFile(path.c_str(), "rb"));
    if (!file) {
        ReportError("The file cannot be opened.");
        return false;
    }
    int errors = CxmlReadWithLibrary(file.get(), path, *this);
    if (std::ferror(file.get())) {
        // A read error looks like the end of the file to the library.
        ReportError("The file cannot be read.");
        ++errors;
    }
    return errors == 0;
}

CxmlElement* CxmlParser::StartElement(CxmlElement* element, CxmlElement* parent)
{
    if (parent) {
        parent->AddChild(element);
        return element;
    }
    if (!m_document || !m_document->SetRoot(element))
        return nullptr;
    return element;
}

void CxmlParser::Warning(uint32_t, const std::string&)
{
}

void CxmlParser::Error(uint32_t, const std::string&)
{
}

void CxmlParser::FatalError(uint32_t, const std::string&)
{
}

void CxmlParser::ReportError(const std::string&)
{
}

std::string CxmlStripMessageLocation(std::string_view message)
{
    constexpr std::string_view kMarker = "Message:";
    const size_t found = message.find(kMarker);
    if (found != std::string_view::npos)
        message.remove_prefix(found + kMarker.size());
    return std::string(message);
}
