/*
 * Receives the SAX events of a parse and passes tags, warnings and errors on to the owning
 * CxmlParser, which decides what enters the tree. A start tag pushes the element the owner kept
 * and an end tag pops it, so the top of the stack is the parent of the next tag and the receiver
 * of text. Both tag events flush the gathered text before they touch the stack, because it belongs
 * to the element open until then.
 */
#include "CxrsParser.h"

#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include <limits>
#include <memory>

#include "CxmlElement.h"
#include "CxmlParser.h"
#include "CxmlTranscoder.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// Clamps, so that a huge line number does not wrap to a small, misleading one.
uint32_t NarrowLine(XMLFileLoc line)
{
    return line > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                        : static_cast<uint32_t>(line);
}

}  // namespace

CxrsParser::CxrsParser(CxmlParser& owner) : m_owner(owner)
{
}

CxrsParser::~CxrsParser() = default;

void CxrsParser::startElement(const XMLCh* const name, AttributeList& attributes)
{
    FlushText();
    // Refused elements count as levels too; with 1000 open, the 1001st is turned away.
    if (m_stack.size() >= static_cast<size_t>(CxmlParser::kMaxDepth)) {
        // Stops the parse here: deeper trees would only strain the recursive writer and destructors.
        ++m_errorCount;
        m_owner.FatalError(CurrentLine(), "Elements are nested too deeply.");
        // Leaves the library's parse for CxmlReadWithLibrary, which catches it and returns a
        // nonzero count.
        throw SAXException("Elements are nested too deeply.");
    }
    auto element = std::make_unique<CxmlElement>(CxmlTranscodeToString(name));
    for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
        element->AddAttribute(CxmlTranscodeToString(attributes.getName(i)), CxmlTranscodeToString(attributes.getValue(i)));
    CxmlElement* kept = m_owner.StartElement(element.get(), OpenElement());
    if (kept == element.get())
        element.release();  // now in the tree
    // Null is pushed as well, so that the matching end tag pops this level and not its parent's.
    m_stack.push_back(kept);
}

void CxrsParser::endElement(const XMLCh* const)
{
    FlushText();
    if (!m_stack.empty())
        m_stack.pop_back();
}

void CxrsParser::characters(const XMLCh* const text, const XMLSize_t length)
{
    // Text inside a refused element or outside the root is dropped here.
    if (OpenElement())
        m_text += CxmlTranscodeToLatin1(text, length);
}

void CxrsParser::setDocumentLocator(const Locator* const locator)
{
    m_locator = locator;
}

void CxrsParser::warning(const SAXParseException& exception)
{
    // Warnings leave the error count alone, so they do not make ParseFile fail.
    m_owner.Warning(NarrowLine(exception.getLineNumber()), CxmlStripMessageLocation(CxmlTranscodeToString(exception.getMessage())));
}

void CxrsParser::error(const SAXParseException& exception)
{
    ++m_errorCount;
    m_owner.Error(NarrowLine(exception.getLineNumber()), CxmlStripMessageLocation(CxmlTranscodeToString(exception.getMessage())));
}

void CxrsParser::fatalError(const SAXParseException& exception)
{
    ++m_errorCount;
    m_owner.FatalError(NarrowLine(exception.getLineNumber()), CxmlStripMessageLocation(CxmlTranscodeToString(exception.getMessage())));
}

InputSource* CxrsParser::resolveEntity(const XMLCh* const, const XMLCh* const)
{
    return nullptr;
}

void CxrsParser::FlushText()
{
    if (m_text.empty())
        return;
    if (CxmlElement* element = OpenElement())
        element->AddText(m_text);
    m_text.clear();
}

uint32_t CxrsParser::CurrentLine() const
{
    // Gives 0 while no locator has been set.
    return m_locator ? NarrowLine(m_locator->getLineNumber()) : 0;
}
