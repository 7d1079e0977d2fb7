/*
 * Picks the window that message boxes stand over, turns the engine's refusals into sentences, and
 * converts between text, doubles and singles. The message boxes take their owner from one
 * function, so they follow the editor while it is open and the host otherwise. Parsed text is
 * rounded through the range-checked conversion, which other code can call directly. The remaining
 * helpers measure distances, open the help and adjust paths.
 */
#include "tegulon/Util.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdlib>
#include <limits>

#include "fliesen/PlanRefusal.h"
#include "tegulon/FSpiegel.h"
#include "tegulon/Program.h"
#include "tegulon/ZudedorBinding.h"
#include "win/NumberText.h"
#include "win/WinHelp.h"
#include "win/WinInput.h"
#include "win/WinMessageBox.h"
#include "win/WinWindow.h"
#include "win/WinWindowTree.h"

namespace tegulon {

HWND MessageOwner()
{
    const FSpiegel* editor = Editor();
    const HWND editorWindow = editor ? editor->GetSafeHwnd() : nullptr;
    // A handle can outlast its window, so IsWindow is asked before a box gets it as owner.
    if (!editorWindow || !IsWindow(editorWindow)) {
        // The person acts in the host then (a wall picked, a building loaded): the box stands
        // over the host's window, which waits for it.
        const HWND host = Program().hHostMainWnd;
        return host && IsWindow(host) ? host : nullptr;
    }
    // A box over one of the editor's dialogs belongs to that dialog, which waits for it.
    for (HWND window = GetActiveWindow(); window; window = GetWindow(window, GW_OWNER))
        if (window == editorWindow)
            return GetActiveWindow();
    // No active window of this thread leads back to the editor through its owners, so the editor
    // itself is used.
    return editorWindow;
}

void ShowMessage(const std::string& text)
{
    MessageBoxA(MessageOwner(), text.c_str(), kMessageCaption, MB_OK | MB_SETFOREGROUND);
}

void ShowErrorMessage(const std::string& description) { MessageBoxA(MessageOwner(), description.c_str(), "Tegulon", MB_OK); }

int32_t ResMsgBox(int32_t id, int32_t style) { return Zudedor().ResIDMsgBox(MessageOwner(), id, style); }

std::string EngineRefusal()
{
    char buffer[kEngineBufferSize + 1] = {};
    const int32_t length = Zudedor().GetLastRefusal(buffer);
    // The length is clamped to the buffer, so a negative one gives an empty text and too large a
    // one cannot read past the end.
    return std::string(buffer, static_cast<size_t>(std::clamp(length, 0, kEngineBufferSize)));
}

std::string PlanRefusalReason(DWORD refusal)
{
    if (const std::string words = EngineRefusal(); !words.empty())
        return words + ".";
    switch (refusal) {
    case fliesen::kPlanFileUnreadable: return "le fichier est introuvable ou illisible.";
    case fliesen::kPlanFileNotAPlan: return "ce fichier n'est pas un calepinage.";
    case fliesen::kPlanFileSizeDiffers:
        return "la taille inscrite dans son en-tête diffère de celle du fichier (fichier tronqué ou endommagé).";
    case fliesen::kPlanFileDamaged: return "son contenu est endommagé.";
    case fliesen::kPlanTilesMissing:
        return "des dalles qu'il utilise manquent au catalogue ; leurs surfaces restent sans dalle.";
    case fliesen::kPlanBeyondLimits:
        return "une valeur dépasse ce qu'un calepinage peut contenir ; il ne pourrait plus être ouvert.";
    case fliesen::kPlanFileUnwritten: return "le fichier n'a pas pu être écrit.";
    case fliesen::kPlanNoElement: return "aucun élément n'est ouvert dans l'éditeur.";
    case fliesen::kPlanOtherElement: return "ce fichier est le calepinage d'un autre élément.";
    default: return "l'éditeur n'en connaît pas la raison.";
    }
}

bool TryParseSingle(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    const char* start = text.c_str();
    char* end = nullptr;
    const double number = std::strtod(start, &end);
    // Blanks around the number are allowed; anything else makes the text no number.
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // "12 " reads as 12, while "12a" stops at the letter and is refused; "inf", which strtod
    // accepts, fails the finite check. On refusal the caller's value stays untouched.
    if (end == start || !end || *end != '\0' || !std::isfinite(number))
        return false;
    value = NearestSingle(number);
    return true;
}

float NearestSingle(double value)
{
    // A double beyond the singles' range has no single to round to (converting it is undefined).
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // A NaN fails this comparison and passes through the cast below as a NaN.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return value > 0 ? kInfinity : -kInfinity;
    return static_cast<float>(value);
}

double SingleAsDecimal(float value)
{
    // Nine significant digits give a single back exactly; the shortest such text is the value.
    for (int digits = 1; digits <= 9; ++digits) {
        // For 0.3f one digit already reads back as the same single, so the result is the double
        // 0.3 and not the longer 0.3000000119 that a plain cast gives.
        const std::optional<double> decimal = win::ParseReal(win::FormatReal(static_cast<double>(value), digits));
        if (decimal && static_cast<float>(*decimal) == value)
            return *decimal;
    }
    // A NaN equals nothing, itself included, so it ends up here and is returned as it came.
    return static_cast<double>(value);
}

float ParseSingle(const std::string& text)
{
    float value = 0;
    return TryParseSingle(text, value) ? value : 0;
}

double PointSegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double abx = bx - ax, aby = by - ay;
    const double apx = px - ax, apy = py - ay;
    const double length = std::hypot(abx, aby);
    if (length <= 0)
        return std::hypot(apx, apy);
    // How far along AB, in the points' own unit, the foot of the perpendicular from P lies. With A
    // (0, 0), B (10, 0) and P (3, 4) it is 30 / 10 = 3, inside the segment; for P (13, 4) it is
    // 13, past B, so the distance to B counts: 5.
    const double t = (apx * abx + apy * aby) / length;
    if (t < 0)
        return std::hypot(apx, apy);
    if (t > length)
        return std::hypot(px - bx, py - by);
    // The cross product is the area of the parallelogram on AB and AP; divided by the base it
    // leaves the height. For P (3, 4) above, 40 / 10 = 4.
    return std::fabs(apx * aby - apy * abx) / length;
}

void ShowHelp(int32_t context)
{
    const FSpiegel* editor = Editor();
    WinHelpA(editor ? editor->GetSafeHwnd() : nullptr, Program().helpFile.c_str(), HELP_CONTEXT,
             static_cast<ULONG_PTR>(context));
}

void RememberImportDirectory()
{
    std::string& directory = Program().sImportDir;
    // The length is applied only when it lies within the text, so the resize can shorten the
    // directory but never pad it.
    const int32_t length = Zudedor().ExtractPathFromString(directory.c_str());
    if (length > 0 && static_cast<size_t>(length) <= directory.size())
        directory.resize(static_cast<size_t>(length));
}

std::string WithPlanExtension(const std::string& windowsPath)
{
    const size_t name = windowsPath.find_last_of("\\/");
    const size_t dot = windowsPath.rfind('.');
    // A dot counts only after the last separator: "C:\a.b\plan" gets the extension,
    // "C:\a.b\plan.x" does not. An empty path stays empty.
    if (windowsPath.empty() || (dot != std::string::npos && (name == std::string::npos || dot > name)))
        return windowsPath;
    return windowsPath + ".hfp";
}

int32_t CheckValueOf(int16_t flag) { return flag ? 1 : 0; }

}  // namespace tegulon
