// One value as the database file holds it, before a column's type is given to it.
#pragma once

#include <cstdint>
#include <string>

namespace dao {

struct SqlValue {
    enum class Kind : uint8_t { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    int64_t integer = 0;
    double real = 0;
    std::string bytes;  // UTF-8 text, or the bytes of a blob
};

}  // namespace dao
