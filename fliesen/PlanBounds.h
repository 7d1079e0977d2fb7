// What a plan can hold. The plan reader refuses a value beyond these bounds; every entry point that
// takes a value into the model refuses it too, so that a plan the engine writes always opens again.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>

#include "fliesen/WorldTransform.h"

namespace fliesen {

// The largest magnitude a stored coordinate (metres), angle (degrees), joint width or cell size
// (cm) may have: a thousand kilometres is beyond any building, and the tile window still tells
// pixels apart there at the zoom it allows (TileView).
constexpr float kPlanLargestValue = 1e6f;
// The widest joint an area takes, in cm, as the settings and the area dialog allow.
constexpr float kLargestJointWidth = 100;
// Every list of a plan (elements, areas, guide lines, tile ids, pieces, points) has a u16 count.
constexpr size_t kPlanLargestCount = 0xFFFF;
// An outline's or piece's point count is a u16 in a plan; an outline keeps room for its closing
// point.
constexpr size_t kPlanLargestPointCount = kPlanLargestCount;

// A coordinate, origin or angle a plan holds: finite and within kPlanLargestValue.
inline bool IsPlanValue(float value) { return std::isfinite(value) && std::fabs(value) <= kPlanLargestValue; }
// A joint width or cell size a plan holds: a plan value not below zero.
inline bool IsPlanSize(float value) { return IsPlanValue(value) && value >= 0; }
inline bool IsPlanPoint(PointF p) { return IsPlanValue(p.x) && IsPlanValue(p.y); }
inline bool ArePlanPoints(const PointF* points, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!IsPlanPoint(points[i]))
            return false;
    return true;
}
// A joint width an area takes: from none up to kLargestJointWidth.
inline bool IsJointWidth(float value) { return value >= 0 && value <= kLargestJointWidth; }

// The words of a refusal that name a value beyond these bounds (the engine's trace gives them to
// the person who handed it over, with the quantity and its bounds).
// A number as a refusal shows it: whole numbers in full, others as printf's %g ("nan", "inf").
std::string RefusalNumber(float value);
// Why `value` lies outside `lowest` to `highest`: empty when it lies within; else, `name` saying
// what it is, e.g. "the joint width 120 cm lies beyond 0 to 100 cm" or "the angle nan degrees is
// not a number".
std::string RangeRefusal(const std::string& name, float value, float lowest, float highest, const char* unit);
// Why `value` is no plan value (RangeRefusal within kPlanLargestValue either way), e.g. "the
// texture width 2000000 cm lies beyond -1000000 to 1000000 cm".
std::string PlanValueRefusal(const std::string& name, float value, const char* unit);
// Why a point list holds a point a plan cannot: empty when it holds none; else the first such
// point, e.g. "point 2 (10000000, 0) m lies beyond -1000000 to 1000000 m" (the number only for a
// list of more than one).
std::string PlanPointsRefusal(const std::string& name, const PointF* points, size_t count, const char* unit);

// The same refusal in the person's words, French as the engine's messages, for the host to show:
// "le point 2 (10000000, 0) m dépasse les limites de -1000000 à 1000000 m" or "... n'est pas un
// nombre", `name` with its article (the unit may be empty).
std::string PlanPointsRefusalForPerson(const std::string& name, const PointF* points, size_t count, const char* unit);
// RangeRefusal and PlanValueRefusal in the person's words: "l'origine x 2000000 m dépasse les
// limites de -1000000 à 1000000 m", an infinite value unnamed ("l'origine x dépasse ...").
std::string RangeRefusalForPerson(const std::string& name, float value, float lowest, float highest, const char* unit);
std::string PlanValueRefusalForPerson(const std::string& name, float value, const char* unit);

}  // namespace fliesen
