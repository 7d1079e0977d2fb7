// What the four icon handlers share: the class's fixed icon, the icon made last from the file's
// own picture, and the answers of IExtractIconA.
#pragma once

#include <memory>
#include <string>

#include "com/Guid.h"
#include "win/WinTypes.h"

namespace hvshlext {

struct IconClass;

class IconExtractor {
public:
    // `handler` is the class id of the handler, which decides the fixed icon, the reader and the
    // overlay.
    explicit IconExtractor(const CLSID& handler);
    // Destroys the fixed icon and the icon made last: the shell gets copies of them.
    ~IconExtractor();
    IconExtractor(const IconExtractor&) = delete;
    IconExtractor& operator=(const IconExtractor&) = delete;

    // IExtractIconA::GetIconLocation for a handler bound to `boundPath`.
    HRESULT GetIconLocation(const std::string& boundPath, UINT flags, LPSTR iconFile, UINT length, int* index,
                            UINT* outFlags) const;
    // IExtractIconA::Extract: `iconSize` holds the large size in its low word.
    HRESULT Extract(const std::string& boundPath, HICON* large, HICON* small, UINT iconSize);

private:
    const IconClass* m_class;
    HICON m_fixed = nullptr;
    HICON m_madeLast = nullptr;
};

}  // namespace hvshlext
