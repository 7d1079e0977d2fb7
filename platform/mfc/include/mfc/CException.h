// Base of the class library's exceptions. They are thrown by pointer, as the library's callers
// expect: `catch (CFileException* e) { ...; e->Delete(); }`.
#pragma once

class CException {
public:
    virtual ~CException() = default;
    // Frees an exception that was thrown by pointer; the catcher calls it once it is done.
    void Delete() { delete this; }

protected:
    CException() = default;
};
