/*
 * Builds an attribute by moving both strings into its fields.
 */
#include "CxmlAttribute.h"

#include <utility>

CxmlAttribute::CxmlAttribute(std::string name, std::string value) : m_name(std::move(name)), m_value(std::move(value))
{
}
