/*
 * Writes a real attribute unless it equals its default, and leaves rounding by scale to the
 * formatter.
 */
#include "CtvmlAttributeValues.h"

#include "CxmlFormatter.h"

void CtvmlWriteRealUnlessDefault(CxmlFormatter& formatter, std::string_view name, double value, double defaultValue,
                                 uint32_t scale)
{
    if (CtvmlDiffersFromDefault(value, defaultValue))
        formatter.WriteRealAttribute(name, value, scale);
}
