// A dialog template read into its parts, field by field and within its bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "win/WinTypes.h"

namespace win::detail {

// A name in a template: absent, an ordinal, or a text.
struct TemplateName {
    bool present = false;
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::string text;  // UTF-8
};

struct DialogItemTemplate {
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;  // 16 bits in a DIALOG template, 32 in a DIALOGEX one
    std::string className;  // ordinals 0x80-0x85 are turned into their class names
    TemplateName text;
    // The creation data as Windows hands it to the control: the address of its size word, null
    // when there is none. It points into the template's bytes.
    const void* creationData = nullptr;
};

struct DialogTemplate {
    bool extended = false;
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    TemplateName menu;
    TemplateName windowClass;
    std::string title;
    bool hasFont = false;  // DS_SETFONT
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::string fontFace;
    std::vector<DialogItemTemplate> items;
};

// False, with the reason, for a template that is cut short or holds an unknown class ordinal.
// Reads the header and then exactly the items its count announces: nothing after the last byte of
// the last item (a template in memory may end there, with no padding), and nothing outside
// [data, data + size).
bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate& out, std::string& error);

}  // namespace win::detail
