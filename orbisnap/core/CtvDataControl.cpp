/*
 * Fills and reads a record that carries a request one way and its answer the other. SetData starts
 * a request by wiping the record; the value setters then store a field and pass its bit to Mark,
 * which also ends the undefined state. Bits add up over several setters, so one record can hold a
 * value together with its bounds and items. Reset clears them all, and ClearValues takes back its
 * own bit.
 */
#include "CtvDataControl.h"

#include <algorithm>
#include <iterator>

#include "CtvStringData.h"

// The request flags go back to 0 as well, so SetStateFlags must come after SetData, which calls
// this.
void CtvDataControl::Reset() { *this = CtvDataControl(); }

void CtvDataControl::SetData(int id, int index, int argument, int extra)
{
    Reset();
    m_id = id;
    m_argument = argument;
    // Sets the mask directly instead of through Mark, so the record stays undefined until a value
    // arrives. With index -1 and extra -1 the mask ends as 0x5; with index 2 it is 0x7.
    m_valueMask |= kIdPresent | kArgumentPresent;
    if (index >= 0) {
        m_index = index;
        m_valueMask |= kIndexPresent;
    }
    if (extra != -1) {
        m_extra = extra;
        m_valueMask |= kExtraPresent;
    }
}

void CtvDataControl::Mark(uint32_t bits)
{
    m_valueMask |= bits;
    m_undefined = false;
}

// Enabled and shown share one mask bit, so after this call HasChecked is true too, with shown
// still at its default of true unless it was set.
void CtvDataControl::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    m_valueMask |= kCommandState;
}

void CtvDataControl::SetChecked(bool shown)
{
    m_shown = shown;
    m_valueMask |= kCommandState;
}

void CtvDataControl::SetVisible(bool readOnly)
{
    m_readOnly = readOnly;
    Mark(kReadOnlyFlag);
}

void CtvDataControl::SetBool4(bool value)
{
    m_flagFour = value;
    Mark(kFlagFour);
}

void CtvDataControl::SetBool5(bool value)
{
    m_flagFive = value;
    Mark(kFlagFive);
}

void CtvDataControl::SetString(const CtvString& text)
{
    m_text = text;
    Mark(kString);
}

void CtvDataControl::SetInt(int value)
{
    m_integer = value;
    Mark(kInt);
}

void CtvDataControl::SetDouble(double value)
{
    m_real = value;
    Mark(kDouble);
}

// The pointer must lead to at least three readable bytes; they are copied, so the caller may reuse
// its buffer.
void CtvDataControl::SetColor(const uint8_t* color)
{
    std::copy(color, color + 3, m_color);
    Mark(kColor);
}

void CtvDataControl::SetByte(uint8_t value)
{
    m_byte = value;
    Mark(kByte);
}

// A later SetInt, SetChoice or SetIntValue2 overwrites the index but leaves the selection bit set,
// as they all write the same integer.
void CtvDataControl::SetListSelection(int index)
{
    m_integer = index;
    Mark(kListSelection | kIntValue2);
}

void CtvDataControl::SetChoice(int choice)
{
    m_integer = choice;
    Mark(kChoice);
}

void CtvDataControl::SetIntValue2(int value)
{
    m_integer = value;
    Mark(kIntValue2);
}

void CtvDataControl::SetPointsMin(double lower)
{
    m_realLower = lower;
    Mark(kRealLowerBound);
}

void CtvDataControl::SetPointsMax(double upper)
{
    m_realUpper = upper;
    Mark(kRealUpperBound);
}

void CtvDataControl::SetPoints(double lower, double upper)
{
    m_realLower = lower;
    m_realUpper = upper;
    Mark(kRealRange);
}

// Bounds that were never set come back as 0.
bool CtvDataControl::GetPoints(double& lower, double& upper) const
{
    lower = m_realLower;
    upper = m_realUpper;
    return true;
}

void CtvDataControl::SetRangeMin(int lower)
{
    m_intLower = lower;
    Mark(kIntLowerBound);
}

void CtvDataControl::SetRangeMax(int upper)
{
    m_intUpper = upper;
    Mark(kIntUpperBound);
}

void CtvDataControl::SetRange(int lower, int upper)
{
    m_intLower = lower;
    m_intUpper = upper;
    Mark(kIntRange);
}

bool CtvDataControl::GetRange(int& lower, int& upper) const
{
    lower = m_intLower;
    upper = m_intUpper;
    return true;
}

// The item must not be null: copying the record calls Clone on each item in the table.
void CtvDataControl::AddItem(int key, std::unique_ptr<CtvData> item)
{
    m_items.map[key] = std::move(item);
    Mark(kItems);
}

void CtvDataControl::AddItem(int key, const CtvString& text) { AddItem(key, std::make_unique<CtvStringData>(text)); }

void CtvDataControl::AddItem(int key, const std::string& text) { AddItem(key, std::make_unique<CtvStringData>(text)); }

void CtvDataControl::AddItem(int key, const char* text) { AddItem(key, std::make_unique<CtvStringData>(text)); }

void CtvDataControl::AddItem(int key, int value) { AddItem(key, std::make_unique<CtvStringData>(value)); }

void CtvDataControl::ClearItems()
{
    m_items.map.clear();
    Mark(kItems);
}

// Uses find because operator[] would add a null entry for an absent key. The record keeps
// ownership, so the pointer ends with the item when that is replaced, cleared or reset.
const CtvData* CtvDataControl::GetItem(int key) const
{
    auto found = m_items.map.find(key);
    return found == m_items.map.end() ? nullptr : found->second.get();
}

CtvString CtvDataControl::GetItemText(int key) const
{
    // The cast gives null both for an absent item and for one of another type, so both cases end
    // in the empty string.
    const auto* text = dynamic_cast<const CtvStringData*>(GetItem(key));
    return text ? text->GetString() : CtvString();
}

void CtvDataControl::AddValue(int value)
{
    m_values.push_back(value);
    Mark(kValues);
}

// Unlike ClearItems, this makes the list absent rather than present and empty, and it leaves the
// undefined flag as it was.
void CtvDataControl::ClearValues()
{
    m_values.clear();
    m_valueMask &= ~kValues;
}
