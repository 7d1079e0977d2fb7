// The class library's string: UTF-8 text (the layer's "ANSI" side). Lengths and positions count
// bytes; upper- and lower-case forms follow the characters, not only ASCII.
#pragma once

#include <cstdarg>
#include <string>

#include "win/WinResource.h"  // LoadString
#include "win/WinTypes.h"

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    // A null text is empty; MAKEINTRESOURCE(id) loads string `id` of the current resource module.
    CString(LPCSTR text);
    CString(LPCSTR text, int length);
    CString(char c, int repeat = 1);
    ~CString() = default;

    CString& operator=(const CString& other) = default;
    CString& operator=(CString&& other) noexcept = default;
    CString& operator=(LPCSTR text);
    CString& operator=(char c);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    char GetAt(int index) const { return m_text.at(static_cast<size_t>(index)); }
    char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char c) { m_text.at(static_cast<size_t>(index)) = c; }
    operator LPCSTR() const { return m_text.c_str(); }

    CString& operator+=(const CString& text);
    CString& operator+=(LPCSTR text);
    CString& operator+=(char c);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    // Byte order (strcmp), and the same without regard to case.
    int Compare(LPCSTR text) const;
    int CompareNoCase(LPCSTR text) const;
    int Collate(LPCSTR text) const { return Compare(text); }

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(LPCSTR characters) const;
    CString SpanExcluding(LPCSTR characters) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();  // by characters
    int Replace(char oldChar, char newChar);
    int Replace(LPCSTR oldText, LPCSTR newText);
    int Remove(char c);
    int Insert(int index, char c);
    int Insert(int index, LPCSTR text);
    int Delete(int index, int count = 1);
    void TrimLeft();  // blanks: spaces, tabs and line ends
    void TrimLeft(char c);
    void TrimLeft(LPCSTR characters);
    void TrimRight();
    void TrimRight(char c);
    void TrimRight(LPCSTR characters);

    // -1 when not found.
    int Find(char c) const { return Find(c, 0); }
    int Find(char c, int start) const;
    int Find(LPCSTR text) const { return Find(text, 0); }
    int Find(LPCSTR text, int start) const;
    int ReverseFind(char c) const;
    int FindOneOf(LPCSTR characters) const;

    // printf formats, in the "C" locale. The compiler checks the arguments against the format: a
    // CString argument is passed as (LPCSTR) text.
    void Format(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
    // The format is string `formatId` of the current resource module.
    void Format(UINT formatId, ...);
    void FormatV(LPCSTR format, va_list arguments);

    // Room for `minLength` bytes (and the terminating zero) to write into; ReleaseBuffer ends the
    // text at `newLength`, or at its first zero byte.
    LPSTR GetBuffer(int minLength);
    LPSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void FreeExtra() { m_text.shrink_to_fit(); }
    LPSTR LockBuffer() { return m_text.data(); }
    void UnlockBuffer() {}

    // Loads string `id` of the current resource module; FALSE (and an empty string) when missing.
    BOOL LoadString(UINT id);

private:
    std::string m_text;
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCSTR b);
bool operator==(LPCSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCSTR b);
bool operator!=(LPCSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCSTR b);
bool operator<(LPCSTR a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, LPCSTR b);
bool operator>(LPCSTR a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, LPCSTR b);
bool operator<=(LPCSTR a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, LPCSTR b);
bool operator>=(LPCSTR a, const CString& b);

// String `id` of the current resource module with "%1" (and "%2") replaced.
void AfxFormatString1(CString& result, UINT id, LPCSTR text1);
void AfxFormatString2(CString& result, UINT id, LPCSTR text1, LPCSTR text2);
// The same on a format in hand: "%1" to "%9" take the texts in order.
void AfxFormatStrings(CString& result, LPCSTR format, LPCSTR const* texts, int count);
