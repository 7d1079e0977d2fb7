// Dialog templates built in memory, in the DLGTEMPLATE or DLGTEMPLATEEX layout, for the tests
// that create dialogs without a resource.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "win/WinMemory.h"
#include "win/WinText.h"
#include "win/WinTypes.h"

namespace testdialogs {

class DialogTemplateBuilder {
public:
    DialogTemplateBuilder(bool extended, DWORD style, DWORD exStyle, short x, short y, short cx, short cy,
                          const std::string& title)
        : m_extended(extended)
    {
        if (extended) {
            Word(1);
            Word(0xFFFF);
            Dword(0);  // help id
            Dword(exStyle);
            Dword(style);
        } else {
            Dword(style);
            Dword(exStyle);
        }
        m_countAt = m_bytes.size();
        Word(0);
        Word(static_cast<WORD>(x));
        Word(static_cast<WORD>(y));
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(0);  // no menu
        Word(0);  // the dialog class
        Text(title);
    }

    // Only for a style with DS_SETFONT, right after construction.
    DialogTemplateBuilder& Font(WORD points, const std::string& face)
    {
        Word(points);
        if (m_extended) {
            Word(0);  // weight
            m_bytes.push_back(0);  // italic
            m_bytes.push_back(1);  // character set
        }
        Text(face);
        return *this;
    }

    // An item whose class is an ordinal (0x80 Button ... 0x85 ComboBox) or, with ordinal 0, a name.
    DialogTemplateBuilder& Item(WORD classOrdinal, const std::string& className, const std::string& text, DWORD id,
                                DWORD style, short x, short y, short cx, short cy, DWORD exStyle = 0,
                                WORD textOrdinal = 0)
    {
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        if (m_extended) {
            Dword(0);
            Dword(exStyle);
            Dword(style);
        } else {
            Dword(style);
            Dword(exStyle);
        }
        Word(static_cast<WORD>(x));
        Word(static_cast<WORD>(y));
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        if (m_extended)
            Dword(id);
        else
            Word(static_cast<WORD>(id));
        if (classOrdinal) {
            Word(0xFFFF);
            Word(classOrdinal);
        } else {
            Text(className);
        }
        if (textOrdinal) {
            Word(0xFFFF);
            Word(textOrdinal);
        } else {
            Text(text);
        }
        Word(0);  // no creation data
        const WORD count = static_cast<WORD>(m_bytes[m_countAt] | (m_bytes[m_countAt + 1] << 8));
        SetCount(static_cast<WORD>(count + 1));
        return *this;
    }

    DialogTemplateBuilder& SetCount(WORD count)
    {
        m_bytes[m_countAt] = static_cast<BYTE>(count & 0xFF);
        m_bytes[m_countAt + 1] = static_cast<BYTE>(count >> 8);
        return *this;
    }

    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    void Word(WORD w)
    {
        m_bytes.push_back(static_cast<BYTE>(w & 0xFF));
        m_bytes.push_back(static_cast<BYTE>(w >> 8));
    }
    void Dword(DWORD d)
    {
        Word(static_cast<WORD>(d & 0xFFFF));
        Word(static_cast<WORD>(d >> 16));
    }
    void Text(const std::string& utf8)
    {
        for (char16_t c : win::Utf8ToUtf16(utf8))
            Word(static_cast<WORD>(c));
        Word(0);
    }

    bool m_extended;
    size_t m_countAt = 0;
    std::vector<BYTE> m_bytes;
};

// A template copied into a fixed global block of exactly its size, as a program builds one; the
// block goes with the object.
class TemplateInMemory {
public:
    explicit TemplateInMemory(const std::vector<BYTE>& bytes, size_t size)
        : m_block(GlobalAlloc(GMEM_FIXED, size ? size : 1))
    {
        std::memcpy(m_block, bytes.data(), size);
    }
    explicit TemplateInMemory(const std::vector<BYTE>& bytes) : TemplateInMemory(bytes, bytes.size()) {}
    ~TemplateInMemory() { GlobalFree(m_block); }
    TemplateInMemory(const TemplateInMemory&) = delete;
    TemplateInMemory& operator=(const TemplateInMemory&) = delete;

    template <class T>
    const T* As() const
    {
        return static_cast<const T*>(m_block);
    }

private:
    HGLOBAL m_block;
};

}  // namespace testdialogs
