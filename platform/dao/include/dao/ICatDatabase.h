// One catalogue database of the engine (classes of kinds 0, 1 and 2). Engine tables beside the
// catalogue's: tblDBInfo (DBID, Name, Picture, Attribute: one row, the database's id, display name,
// picture as a bitmap file and attribute) and tblExtHier (Pos, ClassID: the extension hierarchies,
// served by the modules of those class ids through ICatHierarchy).
#pragma once

#include "com/Unknown.h"
#include "win/WinTypes.h"

struct ICatHierarchy;
struct ICatObjectReader;
struct ICatRecordset;
struct IVQDBFilter;

// The window procedure of an engine property page: called with the page's user value, the page
// window, the message and its parameters; it sets *handled when its result is the page's answer.
using CatPageProc = LRESULT (*)(LPARAM value, HWND page, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled);

// One property page of a database item (a record of pointers, so of named fields).
struct CatPropertyPageRecord {
    LONG index;  // in: which page
    WORD templateId;  // a dialog template of `instance`
    HINSTANCE instance;
    CatPageProc procedure;
    LPARAM userValue;
    char title[256];
};

struct ICatDatabase : IUnknown {
    static constexpr IID kIid{0xA12898FD, 0x69FA, 0x45D7, {0xB0, 0x07, 0x2E, 0x28, 0xBB, 0xAD, 0xEB, 0x3A}};

    // type: the type text (must name this class's kind family: kinds 0 and 1 take "OLE", "JET" or
    // empty, kind 2 "ORA"); flags: kCatOpenReadOnly. A missing or damaged file fails.
    virtual HRESULT Open(const char* type, const char* path, const char* user, const char* password, LONG flags) = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT GetInfo(char* name, LONG nameSize, LONG* id) = 0;
    virtual HRESULT GetId(LONG* id) = 0;
    virtual HRESULT GetAttribute(LONG* attribute) = 0;
    // Tells the database that settings changed (reads tblDBInfo again).
    virtual HRESULT Notify(LONG reason) = 0;
    // Runs a query, or reads a whole table when `sql` is a bare table name. mode: 0 updatable, 1 probe,
    // 3 snapshot. S_OK with a recordset holding rows; S_FALSE with an empty recordset; a failure
    // (kCatSqlFailed, with the engine's message in GetErrorText) and a null recordset.
    virtual HRESULT Execute(const char* sql, ICatRecordset** recordset, LONG mode) = 0;
    // Runs a statement that changes the database (INSERT, UPDATE, DELETE, CREATE ...).
    virtual HRESULT ExecuteCommand(const char* sql) = 0;
    virtual HRESULT GetErrorText(char* text, LONG size) = 0;

    virtual HRESULT GetHierarchy(ICatHierarchy** hierarchy) = 0;
    virtual HRESULT GetExtHierarchyCount(LONG* count) = 0;
    virtual HRESULT GetExtHierarchy(LONG index, ICatHierarchy** hierarchy) = 0;
    virtual HRESULT GetExtClassId(LONG index, CLSID* clsid) = 0;
    virtual HRESULT GetObjectReader(LONG objectType, ICatObjectReader** reader) = 0;
    virtual HRESULT GetFilterCount(LONG* count) = 0;
    virtual HRESULT GetFilter(LONG index, IVQDBFilter** filter) = 0;

    virtual HRESULT GetName(char* name, LONG size) = 0;
    // The picture as a bitmap file's bytes: size in: capacity (null picture asks for the size);
    // S_FALSE and 0 without a picture.
    virtual HRESULT GetPicture(void* picture, LONG* size) = 0;
    // Fills the record of page `record->index`; S_FALSE past the last page.
    virtual HRESULT GetPropertyPage(CatPropertyPageRecord* record) = 0;
    // Ends the access: drops cached statements and hierarchies; the database stays open.
    virtual HRESULT EndAccess() = 0;

protected:
    ~ICatDatabase() = default;
};
