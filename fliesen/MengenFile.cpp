/*
 * Turns a plan into the text listing of its tiled areas and writes it to a file in the temporary
 * folder. MengenText builds the text in memory, with helpers that format numbers independently of
 * the locale. The WriteMengenFile without arguments gathers the plan first: it takes the element
 * being edited from the engine, merges it into the current plan if that can be read, and passes
 * the result to the overload that writes.
 */
#include "fliesen/MengenFile.h"

#include <charconv>
#include <cstdint>

#include "fliesen/CBereich.h"
#include "fliesen/EngineState.h"
#include "fliesen/PlanImage.h"
#include "fliesen/PlanStore.h"
#include "win/AtomicFile.h"
#include "win/WinFile.h"
#include "win/WinPath.h"

namespace fliesen {

namespace {

constexpr size_t kInitialRoom = 4096;

// "%.3f" in the C locale: the file is read by programs that expect a decimal point.
void AppendFixed3(std::string& text, float value)
{
    char digits[64];
    // The buffer holds even the largest float with three decimals, so only numbers are at stake in
    // the check below: 0.5 is appended as "0.500".
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                                            std::chars_format::fixed, 3);
    if (error == std::errc())
        text.append(digits, end);
}

void AppendInteger(std::string& text, int32_t value)
{
    char digits[16];
    // An int32_t needs at most 11 characters, so the conversion always fits and its error is not
    // looked at.
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, end);
}

void AppendPoint(std::string& text, PointF point)
{
    text += '(';
    AppendFixed3(text, point.x);
    text += ',';
    AppendFixed3(text, point.y);
    text += ')';
}

// The texture file of the area's first article: what follows the tab of its stored text, the
// whole text without a tab, nothing for an article the table lacks.
std::string_view TexturFileOf(const PlanArea& area, const PlanStrings& strings)
{
    if (area.tileIds.empty())
        return {};
    const auto entry = strings.find(area.tileIds.front());
    if (entry == strings.end())
        return {};
    // The answer is a view into the stored text and not a copy, so it is good only while the
    // string table stays unchanged. Only the first tab splits the text; later ones stay in the
    // name.
    const std::string_view text = entry->second;
    const size_t tab = text.find('\t');
    return tab == std::string_view::npos ? text : text.substr(tab + 1);
}

}  // namespace

std::string MengenText(const PlanContent& plan)
{
    std::string text;
    text.reserve(kInitialRoom);
    text += "[FLIESEN-MENGEN V1.0]\r\n";
    for (const PlanElement& element : plan.elements) {
        // Elements keep their plan order, but the areas within each are written from last to
        // first.
        for (auto area = element.areas.rbegin(); area != element.areas.rend(); ++area) {
            if (area->flags & kBereichFixed)
                continue;
            text += "[[POLY ";
            size_t count = area->outline.size();
            // A closed outline repeats its first point at the end, and that repeat is left out: A,
            // B, C, A is written as three points. A single point is kept.
            if (count > 1 && area->outline.back() == area->outline.front())
                --count;
            for (size_t i = 0; i < count; ++i)
                AppendPoint(text, area->outline[i]);
            text += "][ID ";
            // Written as a signed number, so an id with the top bit set appears negative.
            AppendInteger(text, static_cast<int32_t>(element.id));
            text += "][KG ";
            AppendInteger(text, static_cast<int32_t>(element.key));
            text += "][TX ";
            text += TexturFileOf(*area, plan.strings);
            text += "][FB ";
            AppendFixed3(text, area->jointWidth);
            text += "][U ";
            AppendPoint(text, PointF{area->originX, area->originY});
            text += "][W ";
            AppendFixed3(text, area->angle);
            text += "]]\r\n";
        }
    }
    return text;
}

bool WriteMengenFile(const PlanContent& plan)
{
    char folder[MAX_PATH] = {};
    const DWORD length = GetTempPathA(MAX_PATH, folder);
    // GetTempPathA answers 0 on failure and the size it needs when the buffer is too small, so
    // both cases are refused. The folder it gives ends in a backslash, so the file name is
    // appended directly.
    if (length == 0 || length >= MAX_PATH)
        return false;
    std::string path;
    if (!win::ToPosixPath(std::string(folder) + kMengenFileName, path))
        return false;
    return win::WriteFileAtomically(path, MengenText(plan));
}

bool WriteMengenFile()
{
    EngineState& engine = Engine();
    // Comes before the element is read, so that CurrentElementPlan works on areas whose z-order is
    // up to date. It runs even when the function then answers false for want of an outline.
    engine.areas.RecalcZOrder();
    if (!engine.workingArea.outline)
        return false;
    // The image UpdateFP would build, without replacing the current one.
    PlanContent element = CurrentElementPlan();
    if (element.elements.empty())
        return false;
    PlanContent current;
    // Without a readable current plan the edited element is written alone.
    if (!ReadCurrentPlan(current))
        return WriteMengenFile(element);
    // A reference into `element`, which therefore must not be moved into the merge as `current`
    // is.
    const PlanElement& edited = element.elements.front();
    return WriteMengenFile(MergePlans(std::move(current), element, edited.id, edited.key));
}

}  // namespace fliesen
