// Lengths written in feet and inches with fractions of an inch, as builders write them.
//
// The precision code gives the unit of the values and the step of the fraction; the format code
// that goes with it says the same unit again (4 feet, 5 inches), and other pairs are refused:
//
//   precision code   format code   values in   step    written
//   0                4             feet        1"      5'-3"
//   2                4             feet        1/4"    5'-3 1/4"
//   18               4             feet        1/16"   5'-3 5/16"
//   5                5             inches      1/32"   63 1/32"
#pragma once

#include <string>
#include <string_view>

namespace hvcommon {

class FeetInchNotation {
public:
    enum class Status { Ok, BadText, BadCode, OutOfRange };

    // Takes F'-I N/D", F' I", F' (feet alone), I" (inches alone), I N/D (the '"' optional) and
    // plain numbers, which are in the code's unit; a sign in front applies to the whole; blanks
    // may stand between the parts; numbers but the fraction's may have decimals with '.' or ','.
    static Status Parse(std::string_view text, int precisionCode, double& value);
    // The value rounded to the step, half away from zero, in the written form of the table.
    static Status Format(double value, int formatCode, int precisionCode, std::string& text);
};

}  // namespace hvcommon
