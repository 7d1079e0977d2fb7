// "HZ": the horizon of a mosaic: its rotation as an R child (three angles in degrees) and its
// horizon flag.
#pragma once

#include <string_view>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlRotation;

class CtvmlHorizon : public CxmlElement {
public:
    static constexpr std::string_view kAttributeEf = "ef";

    CtvmlHorizon();
    ~CtvmlHorizon() override;

    // True when the flag is set and the kept rotation is missing or holds its defaults: the
    // horizon is then left out with all it carries, further rotations and unknown attributes and
    // children included.
    bool IsDefault() const override;
    // "ef" when the flag is not set.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    bool GetEf() const { return m_ef; }
    void SetEf(bool ef) { m_ef = ef; }

    // The rotation is the first one added; later ones are children only.
    CtvmlRotation* AddRotation();
    CtvmlRotation* GetRotation() { return m_rotation.Get(); }
    const CtvmlRotation* GetRotation() const { return m_rotation.Get(); }

private:
    bool m_ef = true;
    CtvmlFirstChild<CtvmlRotation> m_rotation;
};
