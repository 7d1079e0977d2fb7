// The two cell kinds of the lists: a text the look and feel paints, and a hidden integer key.
#pragma once

#include <type_traits>
#include <utility>

#include "core/CtvString.h"
#include "framework/ClfLookAndFeel.h"
#include "widgets/CtwSubItem.h"

// Holds one typed value and picks its behaviour at compile time: text is measured and painted by
// the look and feel, while an integer draws nothing and measures as an empty rectangle, yet still
// sorts. The kind is part of the type, so two cells compare by value only when both value type and
// kind agree.
template <class T, int Kind>
class CtwSubItemT : public CtwSubItem {
public:
    static_assert(std::is_same_v<T, CtvString> || std::is_same_v<T, int>, "a text or an integer cell");

    CtwSubItemT() : CtwSubItem(Kind) {}
    explicit CtwSubItemT(T value) : CtwSubItem(Kind), m_value(std::move(value)) {}

    const T& GetValue() const { return m_value; }
    void SetValue(T value) { m_value = std::move(value); }

    // A key cell is invisible and takes no room.
    void Paint(Ctv2DDraw* draw, ClfLookAndFeel* painter, int state, int rowHeight) override
    {
        if constexpr (std::is_same_v<T, CtvString>) {
            if (painter && draw)
                painter->DrawItemText(draw, m_value, state, rowHeight);
        }
    }
    CtvRect Measure(Ctv2DDraw* draw, ClfLookAndFeel* painter, int state, int rowHeight) override
    {
        CtvRect rect;
        if constexpr (std::is_same_v<T, CtvString>) {
            if (painter && draw)
                painter->MeasureItemText(rect, draw, m_value, state, rowHeight);
        }
        return rect;
    }
    bool Compare(const CtwSubItem* other, bool ascending) const override
    {
        const auto* same = dynamic_cast<const CtwSubItemT*>(other);
        if (!same)
            return true;
        // Both directions are strict, so equal cells give false either way, as a sort's ordering
        // requires. For 3 against 5 the result is true ascending and false descending.
        return ascending ? m_value < same->m_value : m_value > same->m_value;
    }

private:
    // Applies to a cell built without a value; the other constructor overrides it.
    T m_value = DefaultValue();

    static T DefaultValue()
    {
        if constexpr (std::is_same_v<T, int>)
            return -1;  // a key not set yet
        else
            return T();
    }
};

using CtwTextSubItem = CtwSubItemT<CtvString, 1>;
using CtwKeySubItem = CtwSubItemT<int, 9>;
