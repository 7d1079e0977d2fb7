// How a callback object calls an entry of the host's table: the entry's own result, or the answer
// of a host that takes no part (`ohneHost`) when there is no table or the host left the entry
// empty. Used only inside this folder.
#pragma once

#include <cstdint>

namespace hvdlg {

constexpr int32_t kKeinHost = -1;  // what an operation answers when no host takes part
constexpr int32_t kDarfSchliessen = 1;  // CanClose without a host: the dialog may close

template <class Table, class Entry, class... Args>
int32_t RufeTabelle(const Table* table, Entry Table::*entry, int32_t ohneHost, Args... args)
{
    if (!table || !(table->*entry))
        return ohneHost;
    return (table->*entry)(args...);
}

}  // namespace hvdlg
