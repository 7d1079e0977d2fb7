// "RSYS": a coordinate frame built from locators: its id, name and origin locator, with its axes
// and the distance that fixes its scale as children. Locators are named by the "i" of their L
// elements.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlReferenceAxis;
class CtvmlReferenceDistance;

class CtvmlReferenceSystem : public CxmlElement {
public:
    static constexpr std::string_view kAttributeId = "i";
    static constexpr std::string_view kAttributeName = "n";
    static constexpr std::string_view kAttributeOriginLocator = "l0";

    CtvmlReferenceSystem();
    ~CtvmlReferenceSystem() override;

    bool IsDefault() const override;  // false: a reference system is always written
    // Each attribute when it differs from its default.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetOriginLocator() const { return m_originLocator; }
    void SetOriginLocator(int locator) { m_originLocator = locator; }

    // The reference distance is the first one added; later ones are children only.
    CtvmlReferenceDistance* AddReferenceDistance();
    CtvmlReferenceDistance* GetReferenceDistance() { return m_referenceDistance.Get(); }
    const CtvmlReferenceDistance* GetReferenceDistance() const { return m_referenceDistance.Get(); }

    CtvmlReferenceAxis* AddReferenceAxis();
    int GetReferenceAxisCount() const { return m_axes.GetCount(); }
    // Throws std::out_of_range for an index not below the count.
    CtvmlReferenceAxis* GetReferenceAxis(int index) { return m_axes.Get(index); }
    const CtvmlReferenceAxis* GetReferenceAxis(int index) const { return m_axes.Get(index); }

private:
    int32_t m_id = 0;
    std::string m_name;
    int32_t m_originLocator = 0;
    CtvmlFirstChild<CtvmlReferenceDistance> m_referenceDistance;
    CtvmlChildList<CtvmlReferenceAxis> m_axes;
};
