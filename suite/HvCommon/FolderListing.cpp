// HvCommon_Listdir and HvCommon_FreeEntries over the Windows folder search.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "TextBuffer.h"
#include "win/WinError.h"
#include "win/WinFile.h"

static_assert(sizeof(HvCommonEntry) == 272 && offsetof(HvCommonEntry, flags) == 256,
              "callers address the entries by these offsets");

// Gathers the matches in a vector first, because the search does not tell their number in advance,
// then copies them into one malloc block that the caller gives back through HvCommon_FreeEntries.
// Returns the count, 0 with a null list when nothing matches, or -1.
int32_t HvCommon_Listdir(const char* folder, const char* pattern, int32_t kinds, HvCommonEntry** entries,
                         int32_t* count)
{
    if (entries)
        *entries = nullptr;
    if (count)
        *count = 0;
    if (!folder || !*folder || !entries || !count)
        return -1;
    const std::string_view base(folder);
    // C:\Data and *.txt become C:\Data\*.txt; back() relies on an empty folder having been refused
    // above.
    const std::string search = std::string(base) + (base.back() == '\\' || base.back() == '/' ? "" : "\\") +
                               (pattern && *pattern ? pattern : "*");

    std::vector<HvCommonEntry> found;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(search.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : -1;  // an empty match, or no folder
    do {
        const std::string_view name(data.cFileName);
        if (name == "." || name == "..")
            continue;
        const uint32_t kind =
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? HVCOMMON_ENTRY_FOLDER : HVCOMMON_ENTRY_FILE;
        // kinds is a bit mask, so 0 lists nothing.
        if (!(static_cast<uint32_t>(kinds) & kind))
            continue;
        // Zeroed because the whole structure is copied to the caller, including the bytes after
        // the name.
        HvCommonEntry entry{};
        hvcommon::CopyToBuffer(name, entry.name, sizeof entry.name);
        entry.flags = kind;
        found.push_back(entry);
    } while (FindNextFileA(find, &data));
    // Closed before the early return below, so that an empty result releases the search handle
    // too.
    FindClose(find);
    if (found.empty())
        return 0;

    auto* list = static_cast<HvCommonEntry*>(std::malloc(found.size() * sizeof(HvCommonEntry)));
    if (!list)
        return -1;
    std::memcpy(list, found.data(), found.size() * sizeof(HvCommonEntry));
    *entries = list;
    *count = static_cast<int32_t>(found.size());
    return *count;
}

// Clears the caller's pointer as well, so a second call frees null, which does nothing.
void HvCommon_FreeEntries(HvCommonEntry** entries)
{
    if (!entries)
        return;
    std::free(*entries);
    *entries = nullptr;
}
