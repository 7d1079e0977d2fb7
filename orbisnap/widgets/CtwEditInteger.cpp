/*
 * Keeps an int value as the text of an edit field. LoadValueText formats the control's int into
 * the committed text and StoreValueText parses that text back, while SetNumericValue replaces the
 * text without touching the control's data. FormatInt and ParseInt are the two conversions they
 * share.
 */
#include "CtwEditInteger.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/CtvDataControl.h"

CtvString CtwEditInteger::FormatInt(int value)
{
    CtvString text;
    return CtvString::Format(text, "%d", value);
}

int CtwEditInteger::ParseInt(const CtvString& text)
{
    const std::string bytes = text.ToStdString();
    size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || (bytes[i] >= '\t' && bytes[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-'))
        negative = bytes[i++] == '-';
    // Accumulated as a magnitude that stops growing once past the int range, so that no digit
    // count can overflow.
    constexpr int64_t kLimit = int64_t{INT_MAX} + 1;
    int64_t magnitude = 0;
    for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i)
        if (magnitude <= kLimit)
            magnitude = magnitude * 10 + (bytes[i] - '0');
    // The negative side reaches one further: "-2147483648" gives a magnitude equal to kLimit and
    // returns INT_MIN, while the same digits without the sign give INT_MAX.
    if (negative)
        return magnitude >= kLimit ? INT_MIN : static_cast<int>(-magnitude);
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

void CtwEditInteger::SetNumericValue(double value)
{
    ClampToRange(value);
    int whole = 0;
    // NaN would fail both comparisons below and reach the cast, which is undefined for it, so it
    // is caught first.
    if (std::isnan(value))
        whole = 0;
    else if (value >= static_cast<double>(INT_MAX))
        whole = INT_MAX;
    else if (value <= static_cast<double>(INT_MIN))
        whole = INT_MIN;
    else
        whole = static_cast<int>(value);  // toward zero
    SetText(FormatInt(whole));
}

// A control without an int loads as empty text, which StoreValueText would write back as 0.
void CtwEditInteger::LoadValueText()
{
    const CtvDataControl& data = GetValueData();
    if (data.HasInt())
        CommittedText() = FormatInt(data.GetInt());
    else
        CommittedText().Empty();
}

void CtwEditInteger::StoreValueText() { GetValueData().SetInt(ParseInt(GetCommittedText())); }
