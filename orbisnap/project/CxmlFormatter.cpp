/*
 * Turns an element tree into XML text by a depth-first walk that writes to the caller's stream as
 * it goes. WriteDocument puts out the prolog and passes the root to WriteElement, which calls
 * itself for each child. WriteElement also hands the formatter to the element, so an element can
 * write its own attributes and text through the public Write functions. Attribute strings and
 * escaped text pass through WriteEscaped, while numbers are formatted in a stack buffer and skip
 * the escaping. The nesting depth is the one member that changes during the walk.
 */
#include "CxmlFormatter.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <string>

#include "CxmlAttribute.h"
#include "CxmlDocument.h"
#include "CxmlElement.h"

namespace {

// Room for any 32-bit integer or "%g" real with its sign and exponent.
constexpr int kNumberBufferSize = 32;
// These are significant digits, not decimals: 1234567.0 is written as 1.23457e+06.
constexpr int kRealDigits = 6;

// What a byte becomes in written XML, or null when it is written as it is. Attribute values also
// protect the double quote and the white space that the reader would turn into blanks.
const char* Escape(unsigned char byte, bool inAttribute)
{
    switch (byte) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    // CR is escaped in text as well, because an XML reader turns a bare CR, or a CR LF pair, into
    // a single LF.
    case '\r': return "&#13;";
    case '"': return inAttribute ? "&quot;" : nullptr;
    case '\t': return inAttribute ? "&#9;" : nullptr;
    case '\n': return inAttribute ? "&#10;" : nullptr;
    // The parameter is unsigned, so bytes from 0x80 up pass as they are; a signed char would make
    // them negative and turn them into "?".
    default: return byte < 0x20 ? "?" : nullptr;
    }
}

void WriteEscaped(std::ostream& stream, std::string_view text, bool inAttribute)
{
    // Start of the bytes not written yet, so that a stretch without special bytes goes out in one
    // write: "a<b" is written as "a", "&lt;" and "b".
    size_t runStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* escaped = Escape(static_cast<unsigned char>(text[i]), inAttribute);
        if (!escaped)
            continue;
        stream.write(text.data() + runStart, static_cast<std::streamsize>(i - runStart));
        stream << escaped;
        runStart = i + 1;
    }
    // The tail after the last escaped byte, or the whole text when nothing needed escaping.
    stream.write(text.data() + runStart, static_cast<std::streamsize>(text.size() - runStart));
}

// The view points into the caller's buffer and is valid only while that buffer lives unchanged.
// The longest 32-bit value, -2147483648, takes 11 of the 32 characters, so the conversion cannot
// run out of room.
template <class Number>
std::string_view FormatInteger(char (&buffer)[kNumberBufferSize], Number value)
{
    auto result = std::to_chars(buffer, buffer + kNumberBufferSize, value);
    return {buffer, static_cast<size_t>(result.ptr - buffer)};
}

void AppendUnsigned(std::string& text, uint32_t value)
{
    char buffer[kNumberBufferSize];
    text += FormatInteger(buffer, value);
}

}  // namespace

CxmlFormatter::CxmlFormatter(std::ostream& stream, bool indent) : m_stream(stream), m_indent(indent)
{
}

CxmlFormatter::~CxmlFormatter() = default;

void CxmlFormatter::WriteDocument(const CxmlDocument& document)
{
    m_stream << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"";
    const CxmlElement* root = document.GetRoot();
    // A DOCTYPE has to name the root's tag, so a document without a root gets the standalone
    // declaration even when it has a DTD name.
    if (root && !document.GetDtdName().empty()) {
        m_stream << "?>\n<!DOCTYPE " << root->GetTag() << " SYSTEM \"" << document.GetDtdName() << ".dtd\">";
    } else {
        m_stream << " standalone=\"yes\"?>";
    }
    WriteLineEnd();
    if (root)
        WriteElement(*root);
    m_stream.flush();
}

void CxmlFormatter::WriteElement(const CxmlElement& element)
{
    if (element.IsDefault())
        return;
    WriteIndentation();
    m_stream << '<' << element.GetTag();
    element.WriteAttributes(*this);
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute* attribute = element.GetAttribute(i);
        WriteAttribute(attribute->GetName(), attribute->GetValue());
    }
    const int childCount = element.GetChildCount();
    if (childCount == 0) {
        // Text and end tag stay on the start tag's line, since a line break or TAB between them
        // would become part of the text when read back.
        if (element.HasText()) {
            m_stream << '>';
            element.WriteText(*this);
            m_stream << "</" << element.GetTag() << '>';
        } else {
            m_stream << "/>";
        }
        WriteLineEnd();
        return;
    }
    m_stream << '>';
    WriteLineEnd();
    if (element.HasText()) {
        element.WriteText(*this);  // on a line of its own, not indented
        WriteLineEnd();
    }
    // The depth stays 0 without indentation, so WriteIndentation needs no test of its own. Each
    // increase is undone after the children, which puts the end tag level with its start tag.
    if (m_indent)
        ++m_depth;
    for (int i = 0; i < childCount; ++i)
        WriteElement(*element.GetChild(i));
    if (m_indent)
        --m_depth;
    WriteIndentation();
    m_stream << "</" << element.GetTag() << '>';
    WriteLineEnd();
}

void CxmlFormatter::WriteAttribute(std::string_view name, std::string_view value)
{
    m_stream << ' ' << name << "=\"";
    WriteEscaped(m_stream, value, true);
    m_stream << '"';
}

void CxmlFormatter::WriteIntAttribute(std::string_view name, int32_t value)
{
    char buffer[kNumberBufferSize];
    WriteNumberAttribute(name, FormatInteger(buffer, value));
}

void CxmlFormatter::WriteUIntAttribute(std::string_view name, uint32_t value)
{
    char buffer[kNumberBufferSize];
    WriteNumberAttribute(name, FormatInteger(buffer, value));
}

void CxmlFormatter::WriteRealAttribute(std::string_view name, double value, uint32_t scale)
{
    // With scale 1, -2.5 becomes floor(-2.0) = -2. The limit of six digits still applies after the
    // rounding: 12345.678 with scale 1000 is written as 12345.7.
    if (scale != 0)
        value = std::floor(value * scale + 0.5) / scale;
    char buffer[kNumberBufferSize];
    auto result = std::to_chars(buffer, buffer + kNumberBufferSize, value, std::chars_format::general, kRealDigits);
    WriteNumberAttribute(name, {buffer, static_cast<size_t>(result.ptr - buffer)});
}

void CxmlFormatter::WriteBoolAttribute(std::string_view name, bool value)
{
    WriteNumberAttribute(name, value ? "1" : "0");
}

void CxmlFormatter::WriteIndexList(std::string_view name, const std::vector<int32_t>& values, bool compress)
{
    std::string text;
    auto appendValue = [&text](uint32_t value) {
        if (!text.empty())
            text += ' ';
        AppendUnsigned(text, value);
    };
    // A negative value goes out in its unsigned form, -1 as 4294967295, because ToIndexList takes
    // a minus sign as a range mark; read modulo 2^32 it comes back as -1.
    if (!compress) {
        for (int32_t value : values)
            appendValue(static_cast<uint32_t>(value));
        WriteAttribute(name, text);
        return;
    }
    // A run never starts at 0: the reader takes "0-n" as 0 and n, so 0 is written on its own.
    bool runOpen = false;
    uint32_t runStart = 0;
    uint32_t runEnd = 0;
    auto closeRun = [&] {
        if (!runOpen)
            return;
        appendValue(runStart);
        if (runEnd > runStart) {
            // A run of two is written as two values, as "5-6" would be no shorter than "5 6". The
            // sum cannot wrap, since runStart is below runEnd here.
            text += runStart + 1 < runEnd ? '-' : ' ';
            AppendUnsigned(text, runEnd);
        }
        runOpen = false;
    };
    for (int32_t signedValue : values) {
        const uint32_t value = static_cast<uint32_t>(signedValue);
        // Without the UINT32_MAX test, runEnd + 1 would wrap to 0 and a 0 after 4294967295 would
        // extend the run. Repeated and descending values close the run and start another, so order
        // and duplicates survive: 3 3 2 is written as "3 3 2".
        if (runOpen && runEnd != UINT32_MAX && value == runEnd + 1) {
            runEnd = value;
            continue;
        }
        closeRun();
        if (value == 0) {
            appendValue(0);
            continue;
        }
        runOpen = true;
        runStart = runEnd = value;
    }
    // The loop closes a run only when it meets a value that does not extend it, so the last run is
    // still open here.
    closeRun();
    WriteAttribute(name, text);
}

void CxmlFormatter::WriteText(std::string_view text)
{
    // Without a zero byte, find gives npos and substr takes the whole text.
    m_stream << text.substr(0, text.find('\0'));
}

void CxmlFormatter::WriteEscapedText(std::string_view text)
{
    WriteEscaped(m_stream, text, false);
}

// The value is not escaped, so callers may pass only text free of markup characters and quotes,
// such as digits.
void CxmlFormatter::WriteNumberAttribute(std::string_view name, std::string_view digits)
{
    m_stream << ' ' << name << "=\"" << digits << '"';
}

void CxmlFormatter::WriteIndentation()
{
    for (int i = 0; i < m_depth; ++i)
        m_stream << '\t';
}

void CxmlFormatter::WriteLineEnd()
{
    // One flush per document, at its end, rather than one per line.
    m_stream << '\n';
}

std::ostream& CxmlWriteDocumentToStream(std::ostream& stream, const CxmlDocument& document)
{
    CxmlFormatter formatter(stream, true);
    formatter.WriteDocument(document);
    return stream;
}
