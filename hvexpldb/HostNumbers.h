// The host program's number functions, which the catalogue looks up by name in the running
// program: reading a number field (a formula is allowed) and writing one in the host's form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The value of a text, or none when the host has no reader or the text is no number.
std::optional<double> HostStringToDouble(const std::string& text);
// The host's text of a value with its two precision codes; empty when the host has no writer.
std::string HostDoubleToString(double value, int32_t significantDigits, int32_t fewestDecimals);
