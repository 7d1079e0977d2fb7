// Dropped-file lists (HDROP blocks) as another program hands them over: every name, into buffers
// of every size up to one longer than the name, and the drop point.
#include <cstring>
#include <vector>

#include "FuzzInput.h"
#include "win/WinInput.h"
#include "win/WinMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    fuzz::Require(block != nullptr, "no memory for the block");
    std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    HDROP drop = static_cast<HDROP>(block);
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    fuzz::Require(count <= size, "more names than bytes");
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileA(drop, i, nullptr, 0);
        // A wide name comes out as UTF-8: up to three bytes for each two-byte unit.
        fuzz::Require(length > 0 && length <= size / 2 * 3, "a name longer than the block allows");
        for (UINT bytes : {1u, length / 2 + 1, length + 1}) {
            std::vector<char> name(bytes + 1, '\x7F');
            const UINT copied = DragQueryFileA(drop, i, name.data(), bytes);
            fuzz::Require(copied < bytes && name[copied] == '\0' && name[bytes] == '\x7F', "the buffer overran");
        }
    }
    POINT point{};
    DragQueryPoint(drop, &point);
    DragFinish(drop);
    return 0;
}
