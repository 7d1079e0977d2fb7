// Announces that a kernel refused a value the user gave, with the reason in words.
#pragma once

#include "KernelNotifierFamilies.h"
#include "core/CtvNotifier.h"
#include "core/CtvString.h"

class CtvDataControl;

// A kernel builds it from the request it refuses, sets the text with the setter that names the
// limit (each formats its message of the catalogue with the value's label and bounds) and
// publishes it; the model keeps its value.
class CtvDataRejectedNotifier : public CtvNotifier {
public:
    CtvDataRejectedNotifier();
    // Index, data id and argument of the request.
    explicit CtvDataRejectedNotifier(const CtvDataControl& request);

    int GetDataIndex() const { return m_index; }
    int GetDataId() const { return m_dataId; }
    int GetArgument() const { return m_argument; }
    const CtvString& GetText() const { return m_text; }
    bool GetFlag() const { return m_flag; }  // false: no kernel sets it

    void SetMessage(const CtvString& text) { m_text = text; }
    void SetMustBeIntegerAtLeast(const CtvString& label, int bound);
    void SetMustBeGreaterThan(const CtvString& label, double bound);
    void SetCannotBeGreaterThan(const CtvString& label, int bound);
    void SetMustBeLessThan(const CtvString& label, double bound);
    void SetMustBeIntegerBetween(const CtvString& label, int low, int high);
    void SetMustBeBetween(const CtvString& label, double low, double high);
    void SetMustBeBoolean(const CtvString& label);
    void SetCannotBeLowerThanValue(const CtvString& label, const CtvString& otherLabel);
    void SetCannotBeGreaterThanValue(const CtvString& label, const CtvString& otherLabel);
    void SetReservedKeyword(const CtvString& label);

private:
    int m_index = 0;
    int m_dataId = 0;
    int m_argument = 0;
    CtvString m_text;
    bool m_flag = false;
};
