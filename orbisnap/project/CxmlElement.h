// One element of an XML tree: tag, attributes, children and character data.
//
// Every element of the project file format derives from it: typed elements keep their known
// attributes in fields and write them in WriteAttributes, generic elements keep everything as
// attribute records. All strings are ISO-8859-1 bytes that this layer never looks inside.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CxmlAttribute;
class CxmlFormatter;

class CxmlElement {
public:
    explicit CxmlElement(std::string tag);
    virtual ~CxmlElement();
    CxmlElement(const CxmlElement&) = delete;
    CxmlElement& operator=(const CxmlElement&) = delete;

    // True when the element holds only default values: the writer then leaves it out with its
    // whole subtree.
    virtual bool IsDefault() const;
    // Writes the attributes that a derived class keeps in fields. The base has none.
    virtual void WriteAttributes(CxmlFormatter& formatter) const;
    virtual bool HasText() const;
    // Writes the character data, escaped so that it reads back as it is held.
    virtual void WriteText(CxmlFormatter& formatter) const;
    // Takes one chunk of character data from the reader: runs of blanks, TABs and line feeds
    // become one separator (a line feed once 80 or more bytes of the chunk stand before it, else
    // a blank); white space at the start of the chunk is dropped.
    virtual void AddText(const std::string& chunk);

    const std::string& GetTag() const { return m_tag; }
    void SetTag(const std::string& tag) { m_tag = tag; }

    int GetAttributeCount() const { return static_cast<int>(m_attributes.size()); }
    const CxmlAttribute* GetAttribute(int index) const;  // throws std::out_of_range
    const CxmlAttribute* AddAttribute(std::string name, std::string value);
    const CxmlAttribute* AddAttributeCopy(const CxmlAttribute& attribute);

    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CxmlElement* GetChild(int index) const;  // throws std::out_of_range
    // Takes ownership of the child; a null child is ignored. When it throws (no memory) the
    // caller still owns the child.
    void AddChild(CxmlElement* child);
    CxmlElement* AddNewChild(const std::string& tag);

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    void AppendText(const std::string& text) { m_text += text; }

private:
    std::string m_tag;
    std::vector<std::unique_ptr<CxmlAttribute>> m_attributes;
    std::vector<std::unique_ptr<CxmlElement>> m_children;
    std::string m_text;
};
