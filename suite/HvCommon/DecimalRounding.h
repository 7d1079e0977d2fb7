// Rounding to a power of ten the way a person rounds the number they see.
#pragma once

namespace hvcommon {

// value rounded half away from zero to a multiple of 10^exponent, decided on the value's decimal
// form with 15 significant digits, so that 2.675 (stored as 2.67499999...) rounds to 2.68. A zero
// result is +0. Non-finite values, and results that would overflow, come back unchanged.
double RoundAtPowerOfTen(double value, int exponent);

}  // namespace hvcommon
