// The bridge between the XML library's SAX events and a CxmlParser, for one parse.
//
// It turns the library's UTF-16 into ISO-8859-1, keeps the stack of open elements and counts
// errors. Character data is gathered until the next tag and handed over as one chunk, so the
// library's own splitting (at references, at buffer ends) does not change how the text folds.
#pragma once

#include <xercesc/sax/HandlerBase.hpp>

#include <string>
#include <vector>

class CxmlElement;
class CxmlParser;

class CxrsParser : public XERCES_CPP_NAMESPACE::HandlerBase {
public:
    explicit CxrsParser(CxmlParser& owner);
    ~CxrsParser() override;

    int GetErrorCount() const { return m_errorCount; }
    // Counts a failure that the library did not report through the handler.
    void CountError() { ++m_errorCount; }

    void startElement(const XMLCh* const name, XERCES_CPP_NAMESPACE::AttributeList& attributes) override;
    void endElement(const XMLCh* const name) override;
    void characters(const XMLCh* const text, const XMLSize_t length) override;
    void setDocumentLocator(const XERCES_CPP_NAMESPACE::Locator* const locator) override;

    void warning(const XERCES_CPP_NAMESPACE::SAXParseException& exception) override;
    void error(const XERCES_CPP_NAMESPACE::SAXParseException& exception) override;
    void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException& exception) override;

    // Resolves nothing: with the library's own resolution switched off, no entity outside the
    // file is ever opened.
    XERCES_CPP_NAMESPACE::InputSource* resolveEntity(const XMLCh* const publicId, const XMLCh* const systemId) override;

private:
    CxmlElement* OpenElement() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    void FlushText();
    uint32_t CurrentLine() const;

    CxmlParser& m_owner;
    std::vector<CxmlElement*> m_stack;  // innermost last; null for a refused element; not owned
    std::string m_text;  // character data since the last tag
    const XERCES_CPP_NAMESPACE::Locator* m_locator = nullptr;
    int m_errorCount = 0;
};
