// An XML document in memory: the root element, owned, and an optional DTD name.
#pragma once

#include <memory>
#include <string>

class CxmlElement;

class CxmlDocument {
public:
    CxmlDocument();
    explicit CxmlDocument(std::string dtdName);
    virtual ~CxmlDocument();
    CxmlDocument(const CxmlDocument&) = delete;
    CxmlDocument& operator=(const CxmlDocument&) = delete;

    // When not empty the writer names the file <DTD name>.dtd in a DOCTYPE line.
    const std::string& GetDtdName() const { return m_dtdName; }
    void SetDtdName(const std::string& dtdName) { m_dtdName = dtdName; }

    CxmlElement* GetRoot() const { return m_root.get(); }
    // A document has one root for good: false, with the element left to the caller, when one is
    // set already.
    bool SetRoot(CxmlElement* root);
    // A generic root with that tag, or null when the document has a root.
    CxmlElement* CreateRoot(const std::string& tag);

private:
    std::string m_dtdName;
    std::unique_ptr<CxmlElement> m_root;
};
