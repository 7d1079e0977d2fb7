// The framework-neutral side of a document.
#pragma once

class CtvApplication;
class CtvString;

// The framework's document class gives both operations their meaning.
class CtvDocument {
public:
    virtual ~CtvDocument() = default;

    virtual void SetText(const CtvString& /*text*/) {}  // the framework's document ignores it
    virtual CtvApplication* GetApplication() = 0;  // the application the document belongs to
};
