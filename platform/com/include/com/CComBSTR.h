// Owns one BSTR.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "com/Bstr.h"

// The text has a single owner: copying allocates a second BSTR, while moving and Detach leave null
// behind. The conversion to BSTR only lends the pointer, so the receiver must not free it.
class CComBSTR {
public:
    CComBSTR() = default;
    CComBSTR(LPCOLESTR text) : m_str(SysAllocString(text)) {}  // NOLINT: converts like the text it holds
    CComBSTR(UINT length, LPCOLESTR text) : m_str(SysAllocStringLen(text, length)) {}
    // From the layer's UTF-8.
    explicit CComBSTR(std::string_view utf8) : m_str(com::BstrFromUtf8(utf8)) {}
    explicit CComBSTR(const char* utf8) : m_str(utf8 ? com::BstrFromUtf8(utf8) : nullptr) {}
    CComBSTR(const CComBSTR& other) : m_str(other.Copy()) {}
    CComBSTR(CComBSTR&& other) noexcept : m_str(std::exchange(other.m_str, nullptr)) {}
    ~CComBSTR() { Empty(); }
    CComBSTR& operator=(const CComBSTR& other)
    {
        // std::addressof is required here, because this class's own operator& would free the text
        // of the object being compared. The copy is made before Attach frees the old text.
        if (this != std::addressof(other))
            Attach(other.Copy());
        return *this;
    }
    CComBSTR& operator=(CComBSTR&& other) noexcept
    {
        if (this != std::addressof(other))
            Attach(std::exchange(other.m_str, nullptr));
        return *this;
    }

    operator BSTR() const { return m_str; }
    // For functions that hand out a text: the old one is freed first.
    BSTR* operator&()
    {
        Empty();
        return &m_str;
    }

    UINT Length() const { return SysStringLen(m_str); }
    UINT ByteLength() const { return SysStringByteLen(m_str); }
    // Copies by byte count, so embedded zeros and an odd trailing byte survive. Null stays null.
    BSTR Copy() const { return m_str ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(m_str), ByteLength()) : nullptr; }
    void Empty()
    {
        SysFreeString(m_str);
        m_str = nullptr;
    }
    void Attach(BSTR text)
    {
        // Attaching the pointer already held must not free it, or m_str would be left dangling.
        if (text != m_str)
            SysFreeString(m_str);
        m_str = text;
    }
    BSTR Detach() { return std::exchange(m_str, nullptr); }
    std::string ToUtf8() const { return com::Utf8FromBstr(m_str); }
    bool operator==(const CComBSTR& other) const { return com::ViewOf(m_str) == com::ViewOf(other.m_str); }

    BSTR m_str = nullptr;
};
