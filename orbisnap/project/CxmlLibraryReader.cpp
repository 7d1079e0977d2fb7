#include "CxmlLibraryReader.h"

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

#include "CxmlParser.h"
#include "CxmlTranscoder.h"
#include "CxrsParser.h"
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

int CxmlReadWithLibrary(FILE* file, const std::string& path, CxmlParser& parser)
{
    CxrsParser handler(parser);
    try {
        InitializeXmlPlatform();
        SecurityManager securityManager;
        securityManager.setEntityExpansionLimit(kEntityExpansionLimit);
        SAXParser reader;
        reader.setValidationScheme(SAXParser::Val_Never);
        reader.setDoNamespaces(false);
        reader.setDoSchema(false);
        reader.setLoadExternalDTD(false);
        reader.setDisableDefaultEntityResolution(true);
        reader.setSecurityManager(&securityManager);
        reader.setDocumentHandler(&handler);
        reader.setErrorHandler(&handler);
        reader.setEntityResolver(&handler);
        const std::u16string systemId = win::Utf8ToUtf16(path);
        StdioInputSource source(file, systemId.c_str());
        reader.parse(source);
    } catch (const OutOfMemoryException&) {
        throw std::bad_alloc();
    } catch (const XMLException& exception) {
        parser.ReportError(CxmlTranscodeToString(exception.getMessage()));
        handler.CountError();
    } catch (const SAXException& exception) {
        parser.ReportError(CxmlTranscodeToString(exception.getMessage()));
        handler.CountError();
    }
    return handler.GetErrorCount();
}
