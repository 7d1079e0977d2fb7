// Reads an XML file into a tree of elements.
//
// The start-tag hook decides which element stays in the tree for each start tag: the base keeps
// the generic element it is given; the project format's parser builds typed elements instead.
// The warning and error hooks only see what went wrong; the result of ParseFile is what counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CxmlTranscoder.h"

class CxmlDocument;
class CxmlElement;

class CxmlParser : public CxmlTranscoder {
public:
    CxmlParser();
    ~CxmlParser() override;
    CxmlParser(const CxmlParser&) = delete;
    CxmlParser& operator=(const CxmlParser&) = delete;

    // Parses the file (a path as the program holds it: UTF-8, Windows syntax) into the document.
    // True when the file was read whole without an error. On failure the elements read so far
    // stay in the document. Nothing is fetched beyond the file itself (no external DTD or entity),
    // entity expansion is bounded and elements may nest at most kMaxDepth deep.
    bool ParseFile(const std::string& path, CxmlDocument& document);

    // Called at every start tag with a generic element holding the tag and the attributes, and
    // the element that stays for the enclosing tag (null at the top, or when that one was
    // refused). Returns the element that stays for this tag, attached to the tree, or null to
    // drop the tag and everything inside it. The generic element is deleted unless returned.
    // Base: attach the element to the parent, or make it the root; refuse a second root.
    virtual CxmlElement* StartElement(CxmlElement* element, CxmlElement* parent);

    virtual void Warning(uint32_t line, const std::string& message);
    virtual void Error(uint32_t line, const std::string& message);
    virtual void FatalError(uint32_t line, const std::string& message);
    // A failure outside the XML text: file not readable, library exception.
    virtual void ReportError(const std::string& message);

    static constexpr int kMaxDepth = 1000;  // far beyond any project, far within the stack

protected:
    CxmlDocument* GetDocument() const { return m_document; }

private:
    CxmlDocument* m_document = nullptr;
};

// The library's messages may open with their location up to "Message:"; the hooks get what
// follows it, or the whole message when it has no such word.
std::string CxmlStripMessageLocation(std::string_view message);
