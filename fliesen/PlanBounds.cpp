#include "fliesen/PlanBounds.h"

#include <cstdio>

namespace fliesen {

std::string RefusalNumber(float value)
{
    char text[32];
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e9f)
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    else
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

namespace {

// " unit", or nothing for a quantity without one (a drawing's own units).
std::string Unit(const char* unit) { return *unit ? std::string(" ") + unit : std::string(); }

// The words of a refusal in one language.
struct RefusalWords {
    const char* notANumber;  // after the quantity
    const char* beyond;      // between the quantity and its bounds
    const char* to;          // between the bounds
    bool showsInfinity;      // "inf" after the quantity's name; else the name alone says it
};
constexpr RefusalWords kTraceWords{" is not a number", " lies beyond ", " to ", true};
constexpr RefusalWords kPersonWords{" n'est pas un nombre", " dépasse les limites de ", " à ", false};

std::string Bounds(float lowest, float highest, const char* unit, const RefusalWords& words)
{
    return RefusalNumber(lowest) + words.to + RefusalNumber(highest) + Unit(unit);
}

std::string Bounds(const char* unit, const RefusalWords& words)
{
    return Bounds(-kPlanLargestValue, kPlanLargestValue, unit, words);
}

std::string RangeRefusalIn(const std::string& name, float value, float lowest, float highest, const char* unit,
                           const RefusalWords& words)
{
    if (value >= lowest && value <= highest)
        return {};
    const bool named = words.showsInfinity || !std::isinf(value);
    const std::string quantity = named ? name + " " + RefusalNumber(value) + Unit(unit) : name;
    if (std::isnan(value))
        return quantity + words.notANumber;
    return quantity + words.beyond + Bounds(lowest, highest, unit, words);
}

// The first of `count` points that a plan cannot hold; `count` when there is none.
size_t FirstNonPlanPoint(const PointF* points, size_t count)
{
    size_t i = 0;
    while (i < count && IsPlanPoint(points[i]))
        ++i;
    return i;
}

// "name[ i] (x, y)[ unit]": the point as the refusal names it, its number only in a list of more.
std::string NamedPoint(const std::string& name, const PointF* points, size_t count, size_t i, const char* unit)
{
    return name + (count > 1 ? " " + std::to_string(i + 1) : std::string()) + " (" + RefusalNumber(points[i].x) +
           ", " + RefusalNumber(points[i].y) + ")" + Unit(unit);
}

// Why the first of the points that a plan cannot hold is refused, in one language: the point as
// NamedPoint gives it, then why; empty when every point is a plan point.
std::string PointsRefusal(const std::string& name, const PointF* points, size_t count, const char* unit,
                          const RefusalWords& words)
{
    const size_t i = FirstNonPlanPoint(points, count);
    if (i == count)
        return {};
    const bool nan = std::isnan(points[i].x) || std::isnan(points[i].y);
    return NamedPoint(name, points, count, i, unit) +
           (nan ? std::string(words.notANumber) : words.beyond + Bounds(unit, words));
}

}  // namespace

std::string RangeRefusal(const std::string& name, float value, float lowest, float highest, const char* unit)
{
    return RangeRefusalIn(name, value, lowest, highest, unit, kTraceWords);
}

std::string PlanValueRefusal(const std::string& name, float value, const char* unit)
{
    return RangeRefusal(name, value, -kPlanLargestValue, kPlanLargestValue, unit);
}

std::string PlanPointsRefusal(const std::string& name, const PointF* points, size_t count, const char* unit)
{
    return PointsRefusal(name, points, count, unit, kTraceWords);
}

std::string PlanPointsRefusalForPerson(const std::string& name, const PointF* points, size_t count, const char* unit)
{
    return PointsRefusal(name, points, count, unit, kPersonWords);
}

std::string RangeRefusalForPerson(const std::string& name, float value, float lowest, float highest, const char* unit)
{
    return RangeRefusalIn(name, value, lowest, highest, unit, kPersonWords);
}

std::string PlanValueRefusalForPerson(const std::string& name, float value, const char* unit)
{
    return RangeRefusalForPerson(name, value, -kPlanLargestValue, kPlanLargestValue, unit);
}

}  // namespace fliesen
