// A stream of values stored into or loaded from a CFile, little-endian: integers of 8, 16 and 32
// bits, IEEE floats and doubles bit for bit, CStrings behind their length prefix, and objects of
// serialisable classes (class name and schema the first time a class is met, a back reference to
// an object already stored). Failures of the file pass through as CFileException*; misuse, damaged
// data and the end of the data throw a CArchiveException*.
#pragma once

#include <map>
#include <vector>

#include "win/WinTypes.h"

class CFile;
class CObject;
class CString;
struct CRuntimeClass;

class CArchive {
public:
    enum Mode : UINT {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2,
    };

    // The archive uses the file and never closes it.
    CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_mode & load) != 0; }
    BOOL IsStoring() const { return (m_mode & load) == 0; }
    CFile* GetFile() const { return m_file; }

    // Bytes are passed to and from the file at once: there is nothing to flush.
    void Flush() {}
    void Close() { m_file = nullptr; }
    void Abort() { m_file = nullptr; }

    // The number of bytes read, fewer than asked at the end of the data.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    CArchive& operator<<(BYTE value);
    CArchive& operator<<(WORD value);
    CArchive& operator<<(int16_t value);
    CArchive& operator<<(char value);
    // int, LONG, UINT and DWORD are 32 bits wide.
    CArchive& operator<<(int32_t value);
    CArchive& operator<<(uint32_t value);
    CArchive& operator<<(float value);
    CArchive& operator<<(double value);
    // Throw a CArchiveException* (endOfFile) when the data ends before the value.
    CArchive& operator>>(BYTE& value);
    CArchive& operator>>(WORD& value);
    CArchive& operator>>(int16_t& value);
    CArchive& operator>>(char& value);
    CArchive& operator>>(int32_t& value);
    CArchive& operator>>(uint32_t& value);
    CArchive& operator>>(float& value);
    CArchive& operator>>(double& value);

    // Text as Windows programs store it: Windows-1252 bytes, or, when the text holds a character
    // that code page lacks, the UTF-16 form that such programs also read.
    void WriteString(const CString& text);
    void ReadString(CString& text);

    // Objects: null, a new object (with its class the first time), or a reference to one stored
    // before in this archive. ReadObject makes the object through its class's dynamic creation
    // and checks it is of `requested` (when given): badClass otherwise, badSchema for a schema the
    // class does not know.
    void WriteObject(const CObject* object);
    CObject* ReadObject(const CRuntimeClass* requested);
    void WriteClass(const CRuntimeClass* runtimeClass);
    CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, UINT* schema = nullptr);
    // The schema of the object being read (for a class with VERSIONABLE_SCHEMA), -1 once asked.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT schema) { m_schema = schema; }

    CArchive& operator<<(const CObject* object)
    {
        WriteObject(object);
        return *this;
    }
    CArchive& operator>>(CObject*& object)
    {
        object = ReadObject(nullptr);
        return *this;
    }

private:
    void CheckStoring() const;
    void CheckLoading() const;
    void ReadExactly(void* buffer, UINT count);
    CRuntimeClass* ClassOfTag(bool isNew, DWORD index, const CRuntimeClass* requested, UINT& schema);

    CFile* m_file;
    UINT m_mode;
    UINT m_schema = static_cast<UINT>(-1);
    // Classes and objects met so far, numbered from 1 in one sequence as they come.
    std::map<const void*, DWORD> m_stored;
    std::vector<const void*> m_loaded;  // index -> CRuntimeClass* or CObject*
    std::vector<bool> m_loadedIsClass;
};

CArchive& operator<<(CArchive& archive, const CString& text);
CArchive& operator>>(CArchive& archive, CString& text);
