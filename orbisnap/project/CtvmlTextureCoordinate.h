// "TC": one texture coordinate of a mesh, u and v always written, each rounded to four decimals.
#pragma once

#include <string_view>

#include "CxmlElement.h"

class CtvmlTextureCoordinate : public CxmlElement {
public:
    static constexpr std::string_view kAttributeU = "u";
    static constexpr std::string_view kAttributeV = "v";

    CtvmlTextureCoordinate();
    ~CtvmlTextureCoordinate() override;

    bool IsDefault() const override;  // false: always written
    void WriteAttributes(CxmlFormatter& formatter) const override;

    double GetU() const { return m_u; }
    void SetU(double u) { m_u = u; }
    double GetV() const { return m_v; }
    void SetV(double v) { m_v = v; }

private:
    double m_u = 0;
    double m_v = 0;
};
