// What text is drawn with: a face name, a size in points and style flags; a plain value, made
// into a system font only when a drawing context selects it.
#pragma once

#include <cstdint>

#include "core/CtvString.h"

class CtvFont {
public:
    enum : uint16_t {
        kBold = 0x1,
        kItalic = 0x2,
        kUnderline = 0x4,
    };

    // The process-wide default face, 8 points, no flags.
    CtvFont();
    CtvFont(const CtvString& name, int size, uint16_t flags) : m_name(name), m_size(size), m_flags(flags) {}
    // A font of a kind: 2 and 3 "Small Fonts" at 7 points (3 bold); 0, 1 (bold) and 4 the
    // system's GUI font; any other kind the system font. Sizes are those of a 96-dpi display.
    explicit CtvFont(int kind);
    virtual ~CtvFont() = default;

    bool operator==(const CtvFont& other) const;
    bool operator!=(const CtvFont& other) const { return !(*this == other); }

    const CtvString& GetName() const { return m_name; }
    void SetName(const CtvString& name) { m_name = name; }
    int GetSize() const { return m_size; }  // points
    void SetSize(int size) { m_size = size; }
    uint16_t GetFlags() const { return m_flags; }
    void SetFlags(uint16_t flags) { m_flags = flags; }
    bool IsBold() const { return (m_flags & kBold) != 0; }
    void SetBold(bool on) { SetFlag(kBold, on); }
    bool IsItalic() const { return (m_flags & kItalic) != 0; }
    void SetItalic(bool on) { SetFlag(kItalic, on); }
    bool IsUnderline() const { return (m_flags & kUnderline) != 0; }
    void SetUnderline(bool on) { SetFlag(kUnderline, on); }

    // Empty at start; the application may set it while it starts.
    static const CtvString& GetDefaultFaceName();
    static void SetDefaultFaceName(const CtvString& name);

private:
    void SetFlag(uint16_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }

    CtvString m_name;
    int m_size = 8;
    uint16_t m_flags = 0;
};
