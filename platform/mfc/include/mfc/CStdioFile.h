// Files read and written through the C library's buffered streams, line by line. In text mode
// (the default, or typeText) a line ends with "\r\n" in the file and "\n" in the program, as
// Windows writes text files; typeBinary leaves the bytes as they are.
#pragma once

#include <cstdio>

#include "mfc/CFile.h"

class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile() = default;
    // Throws a CFileException* when the file cannot be opened.
    CStdioFile(LPCSTR fileName, UINT openFlags);
    ~CStdioFile() override;

    BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    LONG Seek(LONG offset, UINT from) override;
    DWORD GetPosition() const override;
    DWORD GetLength() const override;
    void SetLength(DWORD length) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    // The next line without its line end; FALSE at the end of the file. The buffer form keeps the
    // "\n" (when it fits), as fgets does, and answers null at the end.
    BOOL ReadString(CString& line);
    LPSTR ReadString(LPSTR buffer, UINT maxLength);
    void WriteString(LPCSTR text);

    FILE* m_pStream = nullptr;

private:
    int ReadByte();
    bool m_text = true;
};
