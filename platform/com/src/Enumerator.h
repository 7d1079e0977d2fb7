// The layer's enumerators (IEnumXxx): Next, Skip, Reset and Clone over a list of items taken at
// creation. Items that hold interfaces are referenced once per item held and per item handed out,
// through the Holding class's static Reference (null for plain values).
#pragma once

#include <algorithm>
#include <vector>

#include "com/ComObject.h"

namespace com::detail {

// Items without interfaces in them.
struct PlainItems {
    template <class Item>
    static IUnknown* Reference(const Item&)
    {
        return nullptr;
    }
};

template <class Interface, class Item, class Holding = PlainItems>
class Enumerator final : public ComObject<Interface> {
public:
    Enumerator(std::vector<Item> items, size_t position) : m_items(std::move(items)), m_position(position)
    {
        for (Item& item : m_items)
            Hold(item);
    }
    ~Enumerator() override
    {
        for (Item& item : m_items)
            if (IUnknown* held = Holding::Reference(item))
                held->Release();
    }

    HRESULT Next(ULONG count, Item* out, ULONG* fetched) override
    {
        if (fetched)
            *fetched = 0;
        if (!out || (count > 1 && !fetched))
            return E_POINTER;
        ULONG given = 0;
        for (; given < count && m_position < m_items.size(); ++given, ++m_position) {
            out[given] = m_items[m_position];
            Hold(out[given]);
        }
        if (fetched)
            *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        const size_t left = m_items.size() - m_position;
        m_position += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(Interface** copy) override
    {
        if (!copy)
            return E_POINTER;
        *copy = NewObject<Enumerator>(m_items, m_position);
        return *copy ? S_OK : E_OUTOFMEMORY;
    }

private:
    static void Hold(const Item& item)
    {
        if (IUnknown* held = Holding::Reference(item))
            held->AddRef();
    }

    std::vector<Item> m_items;
    size_t m_position;
};

}  // namespace com::detail
