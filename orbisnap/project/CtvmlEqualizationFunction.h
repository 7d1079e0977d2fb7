// "EQLZ": the exposure equalisation of a shot: its gain and one pair function for each other shot
// its exposure was compared with.
#pragma once

#include <string_view>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlPairEqualizationFunc;

class CtvmlEqualizationFunction : public CxmlElement {
public:
    static constexpr std::string_view kAttributeGain = "b";

    CtvmlEqualizationFunction();
    ~CtvmlEqualizationFunction() override;

    bool IsDefault() const override;  // false: written, if need be without attributes
    // "b" when the gain is not 0.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    double GetGain() const { return m_gain; }
    void SetGain(double gain) { m_gain = gain; }

    CtvmlPairEqualizationFunc* AddPairEqualizationFunc();
    int GetPairEqualizationFuncCount() const { return m_pairFunctions.GetCount(); }
    // Throws std::out_of_range for an index not below the count.
    CtvmlPairEqualizationFunc* GetPairEqualizationFunc(int index) { return m_pairFunctions.Get(index); }
    const CtvmlPairEqualizationFunc* GetPairEqualizationFunc(int index) const { return m_pairFunctions.Get(index); }

private:
    double m_gain = 0;
    CtvmlChildList<CtvmlPairEqualizationFunc> m_pairFunctions;
};
