// The process's stock objects, made on first use and never deleted.
#pragma once

#include <memory>

#include "GdiObject.h"

namespace win::gdi {

// The 1 x 1 monochrome bitmap that a fresh memory context holds.
constexpr int kDefaultBitmap = 21;

// Null for an index without a stock object.
std::shared_ptr<GdiObject> StockObject(int index);

template <class T>
std::shared_ptr<T> Stock(int index)
{
    return std::dynamic_pointer_cast<T>(StockObject(index));
}

}  // namespace win::gdi
