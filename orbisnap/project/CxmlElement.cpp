/*
 * Implements the generic tree node: it owns its attributes and children, and folds white space in
 * character data as it arrives. Derived classes override the writing hooks.
 */
#include "CxmlElement.h"

#include <utility>

#include "CxmlAttribute.h"
#include "CxmlFormatter.h"
#include "CxmlSubscript.h"

namespace {

// Past this many bytes of one chunk a separator becomes a line break, so long texts stay readable.
constexpr int kFoldColumn = 80;

// A carriage return is not included and is copied like any other byte.
bool IsFoldedWhiteSpace(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n';
}

}  // namespace

CxmlElement::CxmlElement(std::string tag) : m_tag(std::move(tag))
{
}

CxmlElement::~CxmlElement() = default;

bool CxmlElement::IsDefault() const
{
    return false;
}

void CxmlElement::WriteAttributes(CxmlFormatter&) const
{
}

bool CxmlElement::HasText() const
{
    return !m_text.empty();
}

void CxmlElement::WriteText(CxmlFormatter& formatter) const
{
    formatter.WriteEscapedText(m_text);
}

void CxmlElement::AddText(const std::string& chunk)
{
    std::string folded;
    folded.reserve(chunk.size());
    int column = 0;
    bool afterWhiteSpace = true;  // drops the white space that opens the chunk
    for (char byte : chunk) {
        if (!IsFoldedWhiteSpace(byte)) {
            folded += byte;
            afterWhiteSpace = false;
            ++column;
        } else if (!afterWhiteSpace) {
            afterWhiteSpace = true;
            // With 79 bytes on the line the separator is a blank and the count becomes 80; with 80
            // it is a line feed and the count restarts at 0. Words are not split, so a line can
            // grow longer.
            if (column < kFoldColumn) {
                folded += ' ';
                ++column;
            } else {
                folded += '\n';
                column = 0;
            }
        }
    }
    // White space that ends the chunk stays as one separator, so "a " followed by "b" gives "a b".
    AppendText(folded);
}

const CxmlAttribute* CxmlElement::GetAttribute(int index) const
{
    return m_attributes[CxmlCheckSubscript(index, m_attributes.size())].get();
}

const CxmlAttribute* CxmlElement::AddAttribute(std::string name, std::string value)
{
    m_attributes.push_back(std::make_unique<CxmlAttribute>(std::move(name), std::move(value)));
    // The vector holds pointers, so the returned record stays where it is when the vector grows.
    return m_attributes.back().get();
}

const CxmlAttribute* CxmlElement::AddAttributeCopy(const CxmlAttribute& attribute)
{
    return AddAttribute(attribute.GetName(), attribute.GetValue());
}

CxmlElement* CxmlElement::GetChild(int index) const
{
    return m_children[CxmlCheckSubscript(index, m_children.size())].get();
}

void CxmlElement::AddChild(CxmlElement* child)
{
    if (!child)
        return;
    m_children.emplace_back();  // may throw: the child is not taken yet
    m_children.back().reset(child);
}

CxmlElement* CxmlElement::AddNewChild(const std::string& tag)
{
    auto child = std::make_unique<CxmlElement>(tag);
    AddChild(child.get());
    // The local pointer owns the child until AddChild has returned, so a throw there frees it.
    // Releasing afterwards leaves the tree as the one owner.
    return child.release();
}
