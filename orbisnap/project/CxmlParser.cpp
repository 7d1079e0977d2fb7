#include "CxmlParser.h"

#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

#include "CxmlDocument.h"
#include "CxmlElement.h"
#include "CxrsParser.h"
#include "win/WinFile.h"
#include "win/WinText.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// Far more entity expansions than a document of the program holds (it uses only the built-in
// character entities, which do not count), far fewer than a document built to exhaust memory.
constexpr XMLSize_t kEntityExpansionLimit = 1000;

// The library's platform, initialised once per process and released when the process ends.
void InitializeXmlPlatform()
{
    static std::once_flag once;
    std::call_once(once, [] {
        XMLPlatformUtils::Initialize();
        std::atexit([] { XMLPlatformUtils::Terminate(); });
    });
}

// Bytes of a file that the caller opened: the library reads the file only through it.
class StdioInputStream : public BinInputStream {
public:
    explicit StdioInputStream(FILE* file) : m_file(file) {}

    XMLFilePos curPos() const override { return m_position; }
    XMLSize_t readBytes(XMLByte* const buffer, const XMLSize_t maxToRead) override
    {
        const size_t count = std::fread(buffer, 1, maxToRead, m_file);
        m_position += count;
        return count;
    }
    const XMLCh* getContentType() const override { return nullptr; }

private:
    FILE* m_file;
    XMLFilePos m_position = 0;
};

class StdioInputSource : public InputSource {
public:
    StdioInputSource(FILE* file, const XMLCh* systemId) : InputSource(systemId), m_file(file) {}

    BinInputStream* makeStream() const override { return new StdioInputStream(m_file); }

private:
    FILE* m_file;
};

}  // namespace

CxmlParser::CxmlParser() = default;

CxmlParser::~CxmlParser() = default;

bool CxmlParser::ParseFile(const std::string& path, CxmlDocument& document)
{
    m_document = &document;
    ResetRangeAllowance();
    win::UniqueFile file(win::OpenStdioFile(path.c_str(), "rb"));
    if (!file) {
        ReportError("The file cannot be opened.");
        return false;
    }
    CxrsParser handler(*this);
    try {
        InitializeXmlPlatform();
        SecurityManager securityManager;
        securityManager.setEntityExpansionLimit(kEntityExpansionLimit);
        SAXParser parser;
        parser.setValidationScheme(SAXParser::Val_Never);
        parser.setDoNamespaces(false);
        parser.setDoSchema(false);
        parser.setLoadExternalDTD(false);
        parser.setDisableDefaultEntityResolution(true);
        parser.setSecurityManager(&securityManager);
        parser.setDocumentHandler(&handler);
        parser.setErrorHandler(&handler);
        parser.setEntityResolver(&handler);
        const std::u16string systemId = win::Utf8ToUtf16(path);
        StdioInputSource source(file.get(), systemId.c_str());
        parser.parse(source);
    } catch (const OutOfMemoryException&) {
        throw std::bad_alloc();
    } catch (const XMLException& exception) {
        ReportError(CxmlTranscodeToString(exception.getMessage()));
        handler.CountError();
    } catch (const SAXException& exception) {
        ReportError(CxmlTranscodeToString(exception.getMessage()));
        handler.CountError();
    }
    if (std::ferror(file.get())) {
        // A read error looks like the end of the file to the library.
        ReportError("The file cannot be read.");
        handler.CountError();
    }
    return handler.GetErrorCount() == 0;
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
