// What the eight components of a transform share: three reals x, y and z with one default for
// all three (1 for a scaling, else 0). A component holding its default is left out of the file;
// otherwise only the values that differ from the default are written.
#pragma once

#include <string_view>

#include "CtvmlPointElement.h"

class CtvmlTransformComponent : public CtvmlPointElement {
public:
    ~CtvmlTransformComponent() override;

    // True when none of x, y, z differs from the default.
    bool IsDefault() const override;
    void WriteAttributes(CxmlFormatter& formatter) const override;

protected:
    CtvmlTransformComponent(std::string_view tag, double defaultValue);

private:
    const double m_default;
};
