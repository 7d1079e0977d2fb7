// The loaded title-block macros, by handle. Private to the library.
//
// A handle is not given out again before the 32-bit count of handles wraps around, so a handle
// whose macro was released finds nothing rather than another macro. The table is safe to use from several threads; one macro is not.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "TitleMacroInfos.h"
#include "TitleMacroLayout.h"

struct TitleMacro {
    bool loaded = false;  // a macro file was read into layout
    TitleMacroLayout layout;
    TitleMacroInfos infos;
};

class TitleMacroTable {
public:
    // The process's table. It is never destroyed, so that objects destroyed late at exit can still
    // release their macros.
    static TitleMacroTable& Instance();

    int32_t Add(std::shared_ptr<TitleMacro> macro);  // the new handle, never 0
    std::shared_ptr<TitleMacro> Find(int32_t handle) const;  // null when released or never given
    void Release(int32_t handle);  // harmless for a handle already released

private:
    mutable std::mutex m_mutex;
    std::unordered_map<int32_t, std::shared_ptr<TitleMacro>> m_macros;
    int32_t m_lastHandle = 0;
};
