// The record that carries one value, command state or list between a user interface element and
// the kernel part that owns the data.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CtvData.h"
#include "CtvString.h"

// The asker fills in the id (SetData, which resets the record first); the kernel part sets the
// values it has, and each setter marks its kind in the value mask. A record that comes back still
// undefined has no value: the elements show it as unavailable. The command-state setters leave the
// undefined flag alone; every other value setter clears it.
//
// Getters return the stored field whatever the mask says. The list selection, the choice and the
// second integer value share one integer field with the integer value.
class CtvDataControl {
public:
    // Value mask bits.
    static constexpr uint32_t kIdPresent = 0x1;
    static constexpr uint32_t kIndexPresent = 0x2;
    static constexpr uint32_t kArgumentPresent = 0x4;
    static constexpr uint32_t kCommandState = 0x08;  // enabled and shown
    static constexpr uint32_t kReadOnlyFlag = 0x10;
    static constexpr uint32_t kFlagFour = 0x20;
    static constexpr uint32_t kFlagFive = 0x40;
    static constexpr uint32_t kString = 0x80;
    static constexpr uint32_t kInt = 0x100;
    static constexpr uint32_t kDouble = 0x200;
    static constexpr uint32_t kColor = 0x400;
    static constexpr uint32_t kByte = 0x800;
    static constexpr uint32_t kListSelection = 0x1000;
    static constexpr uint32_t kChoice = 0x2000;
    static constexpr uint32_t kRealLowerBound = 0x4000;
    static constexpr uint32_t kRealUpperBound = 0x6000;  // includes the lower bound's bit
    static constexpr uint32_t kRealRange = 0x8000;
    static constexpr uint32_t kIntLowerBound = 0x10000;
    static constexpr uint32_t kIntUpperBound = 0x18000;  // includes kIntLowerBound and kRealRange
    static constexpr uint32_t kIntRange = 0x20000;
    static constexpr uint32_t kItems = 0x40000;
    static constexpr uint32_t kIntValue2 = 0x100000;
    static constexpr uint32_t kValues = 0x200000;
    static constexpr uint32_t kExtraPresent = 0x800000;

    // Request flags the kernel reads: with either, it adds the value's integer range.
    static constexpr uint32_t kRequestStateBit5 = 0x20;
    static constexpr uint32_t kRequestStateBit6 = 0x40;

    using Items = std::map<int, std::unique_ptr<CtvData>>;

    // Copies copy every field; the copy holds copies of the items, so no item has two owners.
    CtvDataControl() = default;
    CtvDataControl(const CtvDataControl& other) = default;
    CtvDataControl& operator=(const CtvDataControl& other) = default;
    virtual ~CtvDataControl() = default;

    void Reset();  // every field to its default; the items are deleted
    // Reset, then the id and the argument; the index only when it is not negative, the extra value
    // only when it is not -1.
    void SetData(int id, int index, int argument, int extra);
    int GetData() const { return m_id; }
    int GetDataIndex() const { return m_index; }
    int GetDataBuffer() const { return m_argument; }
    int GetExtra() const { return m_extra; }
    uint32_t GetValueMask() const { return m_valueMask; }

    void SetStateFlags(uint32_t flags) { m_requestFlags = flags; }
    uint32_t GetStateFlags() const { return m_requestFlags; }
    bool HasStateBit5() const { return (m_requestFlags & kRequestStateBit5) != 0; }
    bool HasStateBit6() const { return (m_requestFlags & kRequestStateBit6) != 0; }
    bool HasStateBit5Or6() const { return HasStateBit5() || HasStateBit6(); }

    void SetUndefined(bool undefined) { m_undefined = undefined; }
    bool IsUndefined() const { return m_undefined; }

    // Command state: SetChecked sets the shown flag, which widgets apply as their visibility.
    void SetEnabled(bool enabled);
    void SetChecked(bool shown);
    bool IsEnabled() const { return m_enabled; }
    bool IsShown() const { return m_shown; }
    bool HasEnabled() const { return Has(kCommandState); }
    bool HasChecked() const { return Has(kCommandState); }

    // SetVisible sets the read-only flag: a value the user must not change.
    void SetVisible(bool readOnly);
    bool IsReadOnly() const { return m_readOnly; }
    bool HasVisible() const { return Has(kReadOnlyFlag); }

    void SetBool4(bool value);
    bool GetBool4() const { return m_flagFour; }
    void SetBool5(bool value);
    bool GetBool5() const { return m_flagFive; }

    void SetString(const CtvString& text);
    const CtvString& GetString() const { return m_text; }
    bool HasString() const { return Has(kString); }

    void SetInt(int value);
    int GetInt() const { return m_integer; }
    bool HasInt() const { return Has(kInt); }

    void SetDouble(double value);
    double GetDouble() const { return m_real; }
    bool HasDouble() const { return Has(kDouble); }

    // Three bytes, kept in the order given.
    void SetColor(const uint8_t* color);
    const uint8_t* GetColor() const { return m_color; }

    void SetByte(uint8_t value);
    uint8_t GetByte() const { return m_byte; }
    bool HasByte() const { return Has(kByte); }

    // Also marks the integer as a second integer value.
    void SetListSelection(int index);
    int GetListSelection() const { return m_integer; }
    bool HasListSelection() const { return Has(kListSelection); }

    void SetChoice(int choice);
    int GetChoice() const { return m_integer; }
    bool HasChoice() const { return Has(kChoice); }

    void SetIntValue2(int value);
    int GetIntValue2() const { return m_integer; }
    bool HasIntValue2() const { return Has(kIntValue2); }

    // Bounds of a real value, one or both.
    void SetPointsMin(double lower);
    void SetPointsMax(double upper);
    void SetPoints(double lower, double upper);
    bool GetPoints(double& lower, double& upper) const;  // always true

    // Bounds of an integer value, one or both.
    void SetRangeMin(int lower);
    void SetRangeMax(int upper);
    void SetRange(int lower, int upper);
    bool GetRange(int& lower, int& upper) const;  // always true
    bool HasRange() const { return Has(kRealRange) || Has(kIntRange); }

    // Items, by key. Storing under a key already used replaces (and deletes) the earlier item.
    void AddItem(int key, std::unique_ptr<CtvData> item);
    void AddItem(int key, const CtvString& text);
    void AddItem(int key, const std::string& text);
    void AddItem(int key, const char* text);  // null counts as empty
    void AddItem(int key, int value);  // its decimal text
    void ClearItems();  // deletes the items; an empty list is present
    Items::const_iterator BeginItems() const { return m_items.map.begin(); }
    Items::const_iterator EndItems() const { return m_items.map.end(); }
    bool AreItemsEmpty() const { return m_items.map.empty(); }
    const CtvData* GetItem(int key) const;  // null when absent
    CtvString GetItemText(int key) const;  // empty when absent or not a text item

    // A list of integers, such as the entries chosen in a list.
    void AddValue(int value);
    const std::vector<int>& GetValues() const { return m_values; }
    void ClearValues();
    bool HasKind21() const { return Has(kValues); }

private:
    // Owns its items; a copy holds copies of them.
    struct ItemTable {
        ItemTable() = default;
        ItemTable(const ItemTable& other)
        {
            for (const auto& [key, item] : other.map)
                map.emplace(key, item->Clone());
        }
        ItemTable& operator=(const ItemTable& other)
        {
            if (this != &other) {
                ItemTable copy(other);
                map.swap(copy.map);
            }
            return *this;
        }
        ItemTable(ItemTable&&) = default;
        ItemTable& operator=(ItemTable&&) = default;

        Items map;
    };

    bool Has(uint32_t bits) const { return (m_valueMask & bits) != 0; }
    void Mark(uint32_t bits);  // sets the bits and clears undefined

    uint32_t m_requestFlags = 0;  // the widget server's refresh flags
    uint32_t m_valueMask = 0;
    std::vector<int> m_values;
    ItemTable m_items;
    CtvString m_text;
    double m_real = 0;
    int m_integer = 0;
    uint8_t m_color[3] = {0, 0, 0};
    uint8_t m_byte = 0;
    bool m_enabled = true;
    bool m_shown = true;
    bool m_readOnly = false;
    bool m_flagFour = false;
    bool m_undefined = true;
    bool m_flagFive = false;
    double m_realLower = 0;
    double m_realUpper = 0;
    int m_intLower = 0;
    int m_intUpper = 0;
    int m_id = -1;
    int m_index = -1;  // an element of a list within the id
    int m_argument = -1;  // passed with the id, such as 0 for the undo list and 1 for the redo list
    int m_extra = -1;
};
