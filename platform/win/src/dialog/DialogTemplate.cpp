/*
 * Turns the bytes of a DIALOG or DIALOGEX resource into a DialogTemplate with UTF-8 texts.
 * ParseDialogTemplate walks the bytes from front to back through a TemplateReader, which holds the
 * position and a failure flag that stays set. The header settles which of the two layouts applies,
 * and with it the order and width of later fields; then the announced items are read, checked and
 * appended one by one. Texts are copied, but an item's creation data stays a pointer into the
 * input, so the bytes must outlive its use.
 */
#include "DialogTemplate.h"

#include "win/ByteOrder.h"
#include "win/WinText.h"

namespace win::detail {

namespace {

constexpr WORD kExtendedSignature = 0xFFFF;
constexpr DWORD kSetFont = 0x40;  // DS_SETFONT

// Reads the little-endian fields of a template; the first read past the end fails every read
// after it, so a caller checks once at the end of a record.
class TemplateReader {
public:
    TemplateReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_ok; }
    size_t Position() const { return m_position; }
    size_t Left() const { return m_ok ? m_size - m_position : 0; }
    const BYTE* Here() const { return m_data + m_position; }

    bool Skip(size_t bytes)
    {
        // The position never passes the size, so this subtraction cannot wrap, while adding a
        // large `bytes` to the position could. A failed skip leaves the position where it was.
        if (!m_ok || bytes > m_size - m_position)
            return m_ok = false;
        m_position += bytes;
        return true;
    }
    WORD Word()
    {
        // The place is noted before Skip moves on. After a failure the result is 0, which looks
        // like a real zero, so values count only while Ok() holds.
        const size_t at = m_position;
        return Skip(2) ? win::ReadLittleEndian16(m_data + at) : 0;
    }
    DWORD Dword()
    {
        const size_t at = m_position;
        return Skip(4) ? win::ReadLittleEndian32(m_data + at) : 0;
    }
    BYTE Byte()
    {
        const size_t at = m_position;
        return Skip(1) ? m_data[at] : 0;
    }
    // Items start on 4-byte boundaries, counted from the start of the template.
    void AlignToDword() { Skip((4 - m_position % 4) % 4); }

    // Reads up to and including the zero word. A text that runs off the end stops at the failure
    // and leaves Ok() false.
    std::string Text()
    {
        std::u16string text;
        for (;;) {
            const WORD c = Word();
            if (!m_ok || c == 0)
                break;
            text.push_back(static_cast<char16_t>(c));
        }
        return win::Utf16ToUtf8(text);
    }
    TemplateName Name()
    {
        TemplateName name;
        const WORD first = Word();
        if (!m_ok || first == 0)
            return name;
        name.present = true;
        if (first == 0xFFFF) {
            name.isOrdinal = true;
            name.ordinal = Word();
            return name;
        }
        // The word just read was the first character of a text, so the reader steps back and lets
        // Text() read it again.
        m_position -= 2;
        name.text = Text();
        return name;
    }

private:
    const BYTE* m_data;
    size_t m_size;
    size_t m_position = 0;
    bool m_ok = true;
};

const char* ClassOfOrdinal(WORD ordinal)
{
    switch (ordinal) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x84: return "ScrollBar";
    case 0x85: return "ComboBox";
    default: return nullptr;
    }
}

}  // namespace

bool ParseDialogTemplate(const void* bytes, size_t size, DialogTemplate& out, std::string& error)
{
    // Starts from an empty result, so nothing of an earlier parse remains. On failure `out` may
    // hold the parts read so far.
    out = DialogTemplate{};
    if (!bytes) {
        error = "no template";
        return false;
    }
    TemplateReader in(static_cast<const BYTE*>(bytes), size);
    const WORD version = in.Word();
    const WORD signature = in.Word();
    WORD count = 0;
    out.extended = in.Ok() && version == 1 && signature == kExtendedSignature;
    if (out.extended) {
        out.helpId = in.Dword();
        out.exStyle = in.Dword();
        out.style = in.Dword();
    } else {
        // A DIALOG header has no version or signature: those four bytes are the style, low word
        // first. Words 0x0080 and 0x80C8 make 0x80C80080.
        out.style = static_cast<DWORD>(version) | (static_cast<DWORD>(signature) << 16);
        out.exStyle = in.Dword();
    }
    count = in.Word();
    // Through short, so that 0xFFFF is read as -1 and not 65535.
    out.x = static_cast<short>(in.Word());
    out.y = static_cast<short>(in.Word());
    out.cx = static_cast<short>(in.Word());
    out.cy = static_cast<short>(in.Word());
    out.menu = in.Name();
    out.windowClass = in.Name();
    out.title = in.Text();
    if (out.style & kSetFont) {
        out.hasFont = true;
        out.pointSize = in.Word();
        if (out.extended) {
            out.weight = in.Word();
            out.italic = in.Byte();
            out.charset = in.Byte();
        }
        out.fontFace = in.Text();
    }
    if (!in.Ok()) {
        error = "the dialog header is cut short";
        return false;
    }
    for (WORD i = 0; i < count; ++i) {
        // Aligned before an item and not after it: at position 30, two bytes are skipped.
        in.AlignToDword();
        DialogItemTemplate item;
        if (out.extended) {
            item.helpId = in.Dword();
            item.exStyle = in.Dword();
            item.style = in.Dword();
        } else {
            item.style = in.Dword();
            item.exStyle = in.Dword();
        }
        item.x = static_cast<short>(in.Word());
        item.y = static_cast<short>(in.Word());
        item.cx = static_cast<short>(in.Word());
        item.cy = static_cast<short>(in.Word());
        item.id = out.extended ? in.Dword() : in.Word();
        const TemplateName windowClass = in.Name();
        item.text = in.Name();
        // Taken before the size word is read, because the control is handed the address of that
        // word.
        const BYTE* creation = in.Here();
        const WORD extra = in.Word();
        if (!in.Ok()) {
            error = "item " + std::to_string(i + 1) + " of " + std::to_string(count) + " is cut short";
            return false;
        }
        // The size word of a DIALOG item counts itself; that of a DIALOGEX item counts what follows.
        if (extra != 0) {
            item.creationData = creation;
            // With a size word of 6, a DIALOG item has 4 more bytes and a DIALOGEX item 6. A
            // DIALOG size of 1 is less than the word itself and counts as nothing following.
            const size_t following = out.extended ? extra : (extra >= 2 ? extra - 2u : 0u);
            if (!in.Skip(following)) {
                error = "the creation data of item " + std::to_string(i + 1) + " is cut short";
                return false;
            }
        }
        if (!windowClass.present) {
            error = "item " + std::to_string(i + 1) + " names no window class";
            return false;
        }
        if (windowClass.isOrdinal) {
            const char* name = ClassOfOrdinal(windowClass.ordinal);
            if (!name) {
                error = "item " + std::to_string(i + 1) + " names the unknown class ordinal " +
                        std::to_string(windowClass.ordinal);
                return false;
            }
            item.className = name;
        } else {
            item.className = windowClass.text;
        }
        out.items.push_back(std::move(item));
    }
    return true;
}

}  // namespace win::detail
