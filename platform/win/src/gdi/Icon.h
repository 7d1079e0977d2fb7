// Icons and cursors: a colour image over an AND mask, both bitmaps the icon owns. Private to the layer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "win/HandleTable.h"
#include "win/WinTypes.h"

namespace win::gdi {

class Icon : public KernelObject {
public:
    ~Icon() override;
    bool ClosesWithCloseHandle() const override { return false; }  // DestroyIcon and DestroyCursor end them

    bool isIcon = true;  // false for a cursor
    POINT hotSpot{0, 0};
    HBITMAP mask = nullptr;  // monochrome, 1 where the screen shows through; twice the height
                             // (AND over XOR) when there is no colour bitmap
    HBITMAP color = nullptr;  // 32 bits per pixel, XORed over what the mask kept
    int width = 0;
    int height = 0;
    bool shared = false;  // the system's own and those loaded as shared: DestroyIcon leaves them
};

// Sets ERROR_INVALID_CURSOR_HANDLE when `icon` names no icon or cursor.
std::shared_ptr<Icon> FindIcon(HICON icon);

// A picture as the icon files and resources hold it.
struct IconPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> colors;  // 0x00RRGGBB, rows top-down
    std::vector<uint8_t> transparent;  // 1 per pixel where the AND mask keeps the screen
};

// Null when the picture is empty or its bitmaps cannot be made.
HICON MakeIcon(const IconPicture& picture, bool isIcon, POINT hotSpot, bool shared);

}  // namespace win::gdi
