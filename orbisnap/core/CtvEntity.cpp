#include "CtvEntity.h"

#include <cstddef>

#include "CtvProperty.h"

namespace {

// std::bitset checks positions against its size but takes them unsigned: a negative bit would
// wrap around to a huge one, which it rejects as well.
size_t BitPosition(int n)
{
    return static_cast<size_t>(static_cast<unsigned>(n));
}

}  // namespace

CtvEntity::CtvEntity()
{
    m_flags.set();
}

CtvEntity::~CtvEntity()
{
    for (CtvProperty* property : m_properties)
        delete property;
}

void CtvEntity::Changed(int /*code*/) {}

CtvEntity* CtvEntity::Clone() const
{
    return nullptr;
}

void CtvEntity::RegisterProperty(int /*id*/, CtvProperty* property)
{
    m_registeredProperties.push_back(property);
}

CtvProperty* CtvEntity::FindRegisteredProperty(int id) const
{
    const long long index = static_cast<long long>(id) - kFirstPropertyId;
    if (index < 0 || index >= static_cast<long long>(m_registeredProperties.size()))
        return nullptr;
    return m_registeredProperties[static_cast<size_t>(index)];
}

void CtvEntity::AddProperty(CtvProperty* property, bool saved)
{
    if (!property)
        return;
    m_properties.push_back(property);  // first, so that a failure leaves the property with the caller
    property->SetSaved(saved);
}

CtvProperty* CtvEntity::GetProperty(int index) const
{
    if (index < 0 || index >= GetPropertyCount())
        return nullptr;
    return m_properties[static_cast<size_t>(index)];
}

bool CtvEntity::TestBit(int n) const
{
    return m_flags.test(BitPosition(n));
}

void CtvEntity::SetBit(int n, bool value)
{
    m_flags.set(BitPosition(n), value);
}
