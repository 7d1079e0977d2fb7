// Writes an XML document as ISO-8859-1 text, and the attribute encodings every element shares.
//
// Numbers never depend on the user's locale: integers in decimal, reals like printf "%g" with six
// significant digits and "." for the decimal point, flags as "1" and "0".
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>
#include <vector>

class CxmlDocument;
class CxmlElement;

class CxmlFormatter {
public:
    // With indent, each level of nesting starts its lines with one more TAB.
    CxmlFormatter(std::ostream& stream, bool indent);
    virtual ~CxmlFormatter();
    CxmlFormatter(const CxmlFormatter&) = delete;
    CxmlFormatter& operator=(const CxmlFormatter&) = delete;

    int GetDepth() const { return m_depth; }

    // The declaration, a DOCTYPE line when the document names a DTD, then the tree; flushes the
    // stream at the end. The stream's state is the caller's to check.
    void WriteDocument(const CxmlDocument& document);
    // One element and its subtree; nothing when the element says it holds only defaults.
    void WriteElement(const CxmlElement& element);

    // Each writes a blank, the name, "=" and the quoted value. A value's & < > and double quote
    // are written as references, TAB, LF and CR as character references (so the reader gets them
    // back rather than blanks), and the other control bytes, which XML cannot carry, as "?".
    void WriteAttribute(std::string_view name, std::string_view value);
    void WriteIntAttribute(std::string_view name, int32_t value);
    void WriteUIntAttribute(std::string_view name, uint32_t value);
    // A scale other than 0 first rounds to 1/scale, halves upward: 1000 keeps three decimals.
    void WriteRealAttribute(std::string_view name, double value, uint32_t scale);
    void WriteBoolAttribute(std::string_view name, bool value);
    // Values blank-separated as unsigned numbers; with compress, ascending runs of three or more
    // are written "first-last" (1 2 3 5 6 is "1-3 5 6").
    void WriteIndexList(std::string_view name, const std::vector<int32_t>& values, bool compress);

    // Character data byte for byte, up to a zero byte: for elements that write text of their own
    // making.
    void WriteText(std::string_view text);
    // Character data with & < > and CR as references and the control bytes XML cannot carry as
    // "?", so that it reads back as it is held.
    void WriteEscapedText(std::string_view text);

private:
    void WriteNumberAttribute(std::string_view name, std::string_view digits);
    void WriteIndentation();
    void WriteLineEnd();

    std::ostream& m_stream;
    const bool m_indent;
    int m_depth = 0;
};

// Writes the document with indentation; returns the stream.
std::ostream& CxmlWriteDocumentToStream(std::ostream& stream, const CxmlDocument& document);
