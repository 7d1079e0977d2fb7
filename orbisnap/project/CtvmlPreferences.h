// "PREFS": the program's preferences as typed value elements, one per preference, each named by
// its key. Each kind has a list in the order of the file (or of adding), so a reader can let the
// last entry of a key win; the children hold all kinds together in that order and are written so.
#pragma once

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlBinaryObject;
class CtvmlBooleanValue;
class CtvmlColorValue;
class CtvmlIntegerValue;
class CtvmlRealValue;
class CtvmlStringValue;

class CtvmlPreferences : public CxmlElement {
public:
    CtvmlPreferences();
    ~CtvmlPreferences() override;

    bool IsDefault() const override;                                // false: written also when it holds no value
    void WriteAttributes(CxmlFormatter& formatter) const override;  // none

    // Each adder makes a value with an empty name and lists it; each getter by index throws
    // std::out_of_range for an index not below the count.
    CtvmlIntegerValue* AddIntegerValue();
    int GetIntegerValueCount() const { return m_integerValues.GetCount(); }
    CtvmlIntegerValue* GetIntegerValue(int index) { return m_integerValues.Get(index); }
    const CtvmlIntegerValue* GetIntegerValue(int index) const { return m_integerValues.Get(index); }
    CtvmlBooleanValue* AddBooleanValue();
    int GetBooleanValueCount() const { return m_booleanValues.GetCount(); }
    CtvmlBooleanValue* GetBooleanValue(int index) { return m_booleanValues.Get(index); }
    const CtvmlBooleanValue* GetBooleanValue(int index) const { return m_booleanValues.Get(index); }
    CtvmlRealValue* AddRealValue();
    int GetRealValueCount() const { return m_realValues.GetCount(); }
    CtvmlRealValue* GetRealValue(int index) { return m_realValues.Get(index); }
    const CtvmlRealValue* GetRealValue(int index) const { return m_realValues.Get(index); }
    CtvmlStringValue* AddStringValue();
    int GetStringValueCount() const { return m_stringValues.GetCount(); }
    CtvmlStringValue* GetStringValue(int index) { return m_stringValues.Get(index); }
    const CtvmlStringValue* GetStringValue(int index) const { return m_stringValues.Get(index); }
    CtvmlColorValue* AddColorValue();
    int GetColorValueCount() const { return m_colorValues.GetCount(); }
    CtvmlColorValue* GetColorValue(int index) { return m_colorValues.Get(index); }
    const CtvmlColorValue* GetColorValue(int index) const { return m_colorValues.Get(index); }
    CtvmlBinaryObject* AddBinaryObject();
    int GetBinaryObjectCount() const { return m_binaryObjects.GetCount(); }
    CtvmlBinaryObject* GetBinaryObject(int index) { return m_binaryObjects.Get(index); }
    const CtvmlBinaryObject* GetBinaryObject(int index) const { return m_binaryObjects.Get(index); }

private:
    CtvmlChildList<CtvmlIntegerValue> m_integerValues;
    CtvmlChildList<CtvmlBooleanValue> m_booleanValues;
    CtvmlChildList<CtvmlRealValue> m_realValues;
    CtvmlChildList<CtvmlStringValue> m_stringValues;
    CtvmlChildList<CtvmlColorValue> m_colorValues;
    CtvmlChildList<CtvmlBinaryObject> m_binaryObjects;
};
