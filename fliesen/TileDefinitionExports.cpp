// The exports of the tile definition dialog.
#include <cstring>

#include "fliesen/TileDefinitionDialog.h"
#include "fliesen/Zudedor.h"

using namespace fliesen;

int32_t StartFliesenDefDlg(HWND owner, int32_t flag)
{
    TileDefinitionDialog& dialog = TileDefinition();
    if (flag == 0) {
        dialog.RememberOwner(owner);
        return 0;
    }
    return dialog.Run(owner);
}

int32_t GetLastDlgFliesenDaten(void* buffer, int32_t size)
{
    constexpr auto kSize = static_cast<int32_t>(kTileRecordSize);
    if (size == 0)
        return kSize;
    if (size < kSize || !buffer)
        return 0;  // nothing copied into a buffer too small for the record
    std::memcpy(buffer, TileDefinition().LastRecord().data(), kTileRecordSize);
    return kSize;
}
