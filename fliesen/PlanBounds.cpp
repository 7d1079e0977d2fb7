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

std::string Bounds(const char* unit)
{
    return RefusalNumber(-kPlanLargestValue) + " to " + RefusalNumber(kPlanLargestValue) + " " + unit;
}

}  // namespace

std::string PlanValueRefusal(const std::string& name, float value, const char* unit)
{
    if (IsPlanValue(value))
        return {};
    const std::string quantity = name + " " + RefusalNumber(value) + " " + unit;
    if (std::isnan(value))
        return quantity + " is not a number";
    return quantity + " lies beyond " + Bounds(unit);
}

std::string PlanPointsRefusal(const std::string& name, const PointF* points, size_t count, const char* unit)
{
    for (size_t i = 0; i < count; ++i) {
        const PointF p = points[i];
        if (IsPlanPoint(p))
            continue;
        const std::string quantity = name + (count > 1 ? " " + std::to_string(i + 1) : std::string()) + " (" +
                                     RefusalNumber(p.x) + ", " + RefusalNumber(p.y) + ") " + unit;
        if (std::isnan(p.x) || std::isnan(p.y))
            return quantity + " is not a number";
        return quantity + " lies beyond " + Bounds(unit);
    }
    return {};
}

}  // namespace fliesen
