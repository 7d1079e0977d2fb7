#include "zudedor_host/HostScript.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>

#include "com/SafeArray.h"
#include "win/WinPath.h"
#include "zudedor_host/ZudedorHost.h"

namespace zudedor_host {

namespace {

using Call = std::function<int64_t(const ZudedorExports&, const std::vector<int32_t>&)>;

// The number of integers the export takes, and the call itself. The lambdas index their arguments
// unchecked: ParseScriptLine has compared the count by then.
struct Callable {
    size_t arguments;
    Call call;
};

// Exports that "call" reaches by name with integers alone. Answers are widened to int64_t to share
// one type, and an export that returns nothing answers 0. FPWindowClosed is listed so that the
// parser accepts it, but RunHostScript sends it to host.CloseForm() instead of calling the entry
// here.
const std::map<std::string, Callable>& IntegerExports()
{
    // Built at the first use and kept until the program ends, so references and iterators into it
    // stay valid; the other tables work the same way.
    static const std::map<std::string, Callable> exports{
        {"IncrFPRefCount", {1, [](const ZudedorExports& e, auto& a) { return e.IncrFPRefCount(a[0]); }}},
        {"CleanupDLL", {0, [](const ZudedorExports& e, auto&) { return e.CleanupDLL(); }}},
        {"ClearTexturCache", {0, [](const ZudedorExports& e, auto&) { return (e.ClearTexturCache(), int64_t{0}); }}},
        {"FPWindowClosed", {0, [](const ZudedorExports& e, auto&) { return e.FPWindowClosed(); }}},
        {"ShowDisconnectWnd", {0, [](const ZudedorExports& e, auto&) { return e.ShowDisconnectWnd(); }}},
        {"IsBereichSelected", {0, [](const ZudedorExports& e, auto&) { return e.IsBereichSelected(); }}},
        {"HasSelectedBereichTextur", {0, [](const ZudedorExports& e, auto&) { return e.HasSelectedBereichTextur(); }}},
        {"IsSelectedBereichMoveable",
         {0, [](const ZudedorExports& e, auto&) { return e.IsSelectedBereichMoveable(); }}},
        {"IsSelectedBereichRemoveable",
         {0, [](const ZudedorExports& e, auto&) { return e.IsSelectedBereichRemoveable(); }}},
        {"GetAnzBereiche", {0, [](const ZudedorExports& e, auto&) { return e.GetAnzBereiche(); }}},
        {"ChangeZOrderOfBereich", {1, [](const ZudedorExports& e, auto& a) { return e.ChangeZOrderOfBereich(a[0]); }}},
        {"RecalcZOrder", {0, [](const ZudedorExports& e, auto&) { return (e.RecalcZOrder(), int64_t{0}); }}},
        {"ReadLastSettings", {0, [](const ZudedorExports& e, auto&) { return e.ReadLastSettings(); }}},
        {"WriteLastSettings", {0, [](const ZudedorExports& e, auto&) { return (e.WriteLastSettings(), int64_t{0}); }}},
        {"IsDirty", {0, [](const ZudedorExports& e, auto&) { return e.IsDirty(); }}},
        {"FPInitialize", {1, [](const ZudedorExports& e, auto& a) { return e.FPInitialize(a[0]); }}},
        {"fwDeleteSelectedObjects", {0, [](const ZudedorExports& e, auto&) { return e.fwDeleteSelectedObjects(); }}},
        {"fwScroll", {3, [](const ZudedorExports& e, auto& a) { return e.fwScroll(a[0], a[1], a[2]); }}},
        {"fwSetConturMode", {1, [](const ZudedorExports& e, auto& a) { return (e.fwSetConturMode(a[0]), int64_t{0}); }}},
        {"fwSetMouseMode", {1, [](const ZudedorExports& e, auto& a) { return e.fwSetMouseMode(a[0]); }}},
        {"fwShowAll", {0, [](const ZudedorExports& e, auto&) { return e.fwShowAll(); }}},
        {"fwShowFliesenListe", {1, [](const ZudedorExports& e, auto& a) { return e.fwShowFliesenListe(a[0]); }}},
        {"GetAnzFliesenInList", {0, [](const ZudedorExports& e, auto&) { return e.GetAnzFliesenInList(); }}},
        {"GetAnzHilfslinien", {0, [](const ZudedorExports& e, auto&) { return e.GetAnzHilfslinien(); }}},
        {"DoesFliesenPlanExist", {0, [](const ZudedorExports& e, auto&) { return e.DoesFliesenPlanExist(); }}},
        {"GetAnzBereicheForElement",
         {2, [](const ZudedorExports& e, auto& a) { return e.GetAnzBereicheForElement(a[0], a[1]); }}},
        {"HasElementIDInFliesenplan",
         {1, [](const ZudedorExports& e, auto& a) { return e.HasElementIDInFliesenplan(a[0]); }}},
        {"UpdateFP", {1, [](const ZudedorExports& e, auto& a) { return e.UpdateFP(a[0]); }}},
        {"SplitLoHi", {1, [](const ZudedorExports& e, auto& a) {
             // The export needs somewhere to write both halves; the script shows only its return
             // value.
             int32_t low = 0, high = 0;
             return e.SplitLoHi(a[0], &low, &high);
         }}},
    };
    return exports;
}

using GestureCall = int32_t (*ZudedorExports::*)(int32_t, float, float);

// The gestures a host drives with plan points: "gesture <name> <phase> <x> <y>".
const std::map<std::string, GestureCall>& GestureExports()
{
    // The entries name fields of ZudedorExports, not functions. The function pointer is read from
    // host.Exports() when the command runs, so this table can be built before an engine is loaded.
    static const std::map<std::string, GestureCall> exports{
        {"line", &ZudedorExports::fwDrawSpecialHLine},
        {"move", &ZudedorExports::fwMoveSelectedItem},
        {"polygon", &ZudedorExports::fwDrawSelPolygon},
        {"rect", &ZudedorExports::fwDrawSelRect},
    };
    return exports;
}

using TextCall = int32_t (*ZudedorExports::*)(char*);

// Exports that fill a buffer of the caller's and return an integer. They are told no size, so the
// caller has to provide enough room; RunHostScript gives them 260 bytes.
const std::map<std::string, TextCall>& TextExports()
{
    static const std::map<std::string, TextCall> exports{
        {"GetDatabaseName", &ZudedorExports::GetDatabaseName},
        {"GetININame", &ZudedorExports::GetININame},
        {"GetHelpFile", &ZudedorExports::GetHelpFile},
        {"GetHalvoDirectory", &ZudedorExports::GetHalvoDirectory},
    };
    return exports;
}

// Commands with the range of words they take after their name.
const std::map<std::string, std::pair<size_t, size_t>>& Commands()
{
    // The least and the most words, with SIZE_MAX for no upper limit. This is only the first
    // sieve: "tile" with two words passes here and is refused further on. The minimums also matter
    // to later code, which reads words[0] and words[1] without looking at the size.
    static const std::map<std::string, std::pair<size_t, size_t>> commands{
        {"load", {0, 1}},  {"copy", {1, 1}},   {"ini", {1, SIZE_MAX}}, {"callbacks", {0, 0}},
        {"answer", {2, 2}}, {"start", {0, 1}}, {"halvo", {1, 2}},      {"call", {1, SIZE_MAX}},
        {"text", {1, 1}},  {"events", {0, 0}}, {"end", {0, 0}},
        {"window", {2, 2}}, {"track", {2, 2}}, {"gesture", {4, 4}}, {"select", {2, 2}},
        {"zoom", {2, 2}},  {"raster", {2, 2}}, {"pointer", {3, 3}},  {"hold", {2, 2}},
        {"png", {1, 1}},
        {"texturefile", {3, 3}},
        {"tile", {1, 4}},
        {"droptile", {2, 2}}, {"dragtile", {3, 3}},
        {"plan", {1, 3}}, {"surface", {9, 9}},
        {"exchange", {2, 3}},
        {"area", {8, SIZE_MAX}}, {"opening", {3, SIZE_MAX}}, {"import", {2, SIZE_MAX}},
    };
    return commands;
}

// A word as a 32-bit integer; false, with what is wrong with it in `error`: no number at all, or
// one beyond what the engine's 32-bit arguments hold.
bool ParseNumber(const std::string& word, int32_t& value, std::string& error)
{
    const char* end = word.data() + word.size();
    // from_chars skips no blanks and takes no leading '+', and it stops at the first character
    // that does not fit. Only stop == end means that the whole word was a number: "12x" stops at
    // the x and is refused.
    const auto [stop, result] = std::from_chars(word.data(), end, value);
    if (result == std::errc() && stop == end)
        return true;
    // An overlong number still has to be a number to the end: "3000000000" gets the message about
    // the range, "3000000000x" the one about no number.
    error = result == std::errc::result_out_of_range && stop == end
                ? "'" + word + "' lies beyond a 32-bit integer's range, " + std::to_string(INT32_MIN) + " to " +
                      std::to_string(INT32_MAX)
                : "'" + word + "' is not a number";
    return false;
}

// A word as a finite 32-bit float; false, with what is wrong with it in `error`.
bool ParseFloat(const std::string& word, float& value, std::string& error)
{
    const char* end = word.data() + word.size();
    const auto [stop, result] = std::from_chars(word.data(), end, value);
    // from_chars also reads "inf" and "nan"; isfinite turns them away, and they are reported as no
    // number.
    if (result == std::errc() && stop == end && std::isfinite(value))
        return true;
    if (result == std::errc::result_out_of_range && stop == end) {
        char bound[32];
        // from_chars reports too large and too small alike, so the word is read again as a double
        // to tell them apart: 1e39 is above FLT_MAX, about 3.4e38, and counts as large, while
        // 1e-50 is not and counts as too near 0. A word too large even for a double becomes
        // infinity and is rightly called large.
        const bool large = std::fabs(std::strtod(word.c_str(), nullptr)) > FLT_MAX;
        std::snprintf(bound, sizeof bound, "%g", static_cast<double>(large ? FLT_MAX : FLT_TRUE_MIN));
        error = large ? "'" + word + "' lies beyond a 32-bit float's range, -" + bound + " to " + bound
                      : "'" + word + "' is nearer 0 than a 32-bit float holds, " + bound + " at the least";
    } else {
        error = "'" + word + "' is not a number";
    }
    return false;
}

// For words that ParseScriptLine has accepted already, where the reason for a refusal has no
// reader.
bool ParseFloat(const std::string& word, float& value)
{
    std::string error;
    return ParseFloat(word, value, error);
}

// Which words of a command are integers ('i') and which plan coordinates or factors ('f').
const std::map<std::string, std::string>& NumberShapes()
{
    // One letter a word, '-' for a word that stays text. Each shape must be as long as the most
    // words its command allows in Commands, because the parser indexes it by word. With "-iff",
    // "gesture rect 0 1.5 2" gives numbers {0} and floats {1.5, 2}.
    static const std::map<std::string, std::string> shapes{
        {"window", "ii"}, {"track", "ii"}, {"gesture", "-iff"}, {"select", "ff"},
        {"zoom", "fi"},   {"raster", "fi"}, {"pointer", "-ff"},  {"hold", "-i"},
        {"texturefile", "iii"}, {"dragtile", "iff"}, {"surface", "iiiffffff"},
    };
    return shapes;
}

// The point arguments of the outline commands: from word `first` on, an even count of numbers.
bool ParsePoints(const ScriptLine& line, size_t first, std::vector<float>& values, std::string& error)
{
    // The subtraction is unsigned, so a line must have at least `first` words; the minimums in
    // Commands see to that. No points at all is an even count too, which lets "import" go without
    // any.
    if ((line.words.size() - first) % 2 != 0) {
        error = "'" + line.command + "' takes x y pairs";
        return false;
    }
    for (size_t i = first; i < line.words.size(); ++i) {
        float value = 0;
        if (!ParseFloat(line.words[i], value, error))
            return false;
        // Appended after what is there already: for "import" the vector holds the command's own
        // float first.
        values.push_back(value);
    }
    return true;
}

// A host point list over its own array; the array goes with it.
class PointListArray {
public:
    // Takes the coordinates as x y x y and copies them; `values` is not needed afterwards. Six
    // floats make three points.
    explicit PointListArray(const std::vector<float>& values)
    {
        const ULONG count = static_cast<ULONG>(values.size() / 2);
        // Eight bytes an element, the two floats of one point, counted from 0.
        m_array = com::CreateRecordVector(8, 0, count);
        // An empty vector may have a null data pointer, which memcpy must not be given even for 0
        // bytes.
        if (m_array && !values.empty())
            std::memcpy(m_array->pvData, values.data(), values.size() * sizeof(float));
        // The list only points to the array, so what List() returns is valid no longer than this
        // object.
        m_list = HostPointList{static_cast<int32_t>(count), static_cast<int32_t>(count), m_array};
    }
    ~PointListArray() { SafeArrayDestroy(m_array); }
    // A copy would share the array and destroy it a second time.
    PointListArray(const PointListArray&) = delete;
    PointListArray& operator=(const PointListArray&) = delete;
    // Null if the array could not be made; the engine then gets no list at all, not one with a
    // count and nothing behind it.
    const HostPointList* List() const { return m_array ? &m_list : nullptr; }

private:
    SAFEARRAY* m_array = nullptr;
    HostPointList m_list{0, 0, nullptr};
};

using OpeningCall = int32_t (*ZudedorExports::*)(const HostPointList*);

// The kinds of opening, all drawn from a point list alone. "window" here is the first word of an
// "opening" line and has nothing to do with the "window" command.
const std::map<std::string, OpeningCall>& OpeningExports()
{
    static const std::map<std::string, OpeningCall> exports{
        {"door", &ZudedorExports::fwAddTuer},
        {"hole", &ZudedorExports::fwAddBodenloch},
        {"wall", &ZudedorExports::fwAddWandloch},
        {"window", &ZudedorExports::fwAddFenster},
    };
    return exports;
}

// A tile record names its texture file at offset 16 (260 bytes). A host hands the engine complete
// paths, as its catalogue does: a name without a folder is taken to lie beside the record's file.
void PlaceTextureBesideRecord(std::string& record, const std::string& recordPath)
{
    constexpr size_t kTexturAt = 16, kTexturSize = 260;
    // Anything under 276 bytes has no complete name field and is passed on as it is.
    if (record.size() < kTexturAt + kTexturSize)
        return;
    // A name may fill all 260 bytes without a closing zero, so the length is bounded by the field
    // and not searched for beyond it.
    const std::string name(record.c_str() + kTexturAt, strnlen(record.c_str() + kTexturAt, kTexturSize));
    // A slash, a backslash or a drive's colon shows that the name already has a place; an empty
    // name has nothing to place.
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos)
        return;
    const std::filesystem::path beside = std::filesystem::absolute(recordPath).parent_path() / name;
    const std::string path = win::ToWindowsPath(beside.string());
    // The path needs a zero after it within the field, so 259 characters is the most that fits. A
    // longer one is not cut short: the record keeps its bare name.
    if (path.size() >= kTexturSize)
        return;
    // Exactly 260 bytes replace 260, so the fields after the name keep their offsets, and the
    // zeros wipe what was left of the old name.
    record.replace(kTexturAt, kTexturSize, path + std::string(kTexturSize - path.size(), '\0'));
}

// The tile list's sizes that are not records.
constexpr int32_t kClearTiles = -1;
// Both stand where a record's size in bytes would, together with a null record; being negative,
// they cannot be mistaken for a size.
constexpr int32_t kLoadTiles = -2;

}  // namespace

// False means that `error` says why, and `line` may then be half filled. A blank line or a remark
// is no error: it answers true with an empty command, which the caller has to skip.
bool ParseScriptLine(int number, const std::string& text, ScriptLine& line, std::string& error)
{
    line = ScriptLine{};
    line.number = number;
    std::istringstream words(text);
    std::string word;
    // Only a '#' that opens the line's first word makes a remark; further on it is part of an
    // ordinary word.
    if (!(words >> word) || word[0] == '#')
        return true;
    line.command = word;
    // Words end at blanks and there is no quoting, so a file name or description with a blank in
    // it cannot be given as one word.
    while (words >> word)
        line.words.push_back(word);
    const auto command = Commands().find(line.command);
    if (command == Commands().end()) {
        error = "unknown command '" + line.command + "'";
        return false;
    }
    if (line.words.size() < command->second.first || line.words.size() > command->second.second) {
        error = "wrong number of arguments for '" + line.command + "'";
        return false;
    }
    if (line.command == "call") {
        const auto callable = IntegerExports().find(line.words[0]);
        if (callable == IntegerExports().end()) {
            error = "unknown export '" + line.words[0] + "'";
            return false;
        }
        // words[0] is the export's name, so one less than the words is the number of arguments.
        if (line.words.size() - 1 != callable->second.arguments) {
            error = "'" + line.words[0] + "' takes " + std::to_string(callable->second.arguments) + " arguments";
            return false;
        }
    }
    if (line.command == "text" && !TextExports().count(line.words[0])) {
        error = "unknown export '" + line.words[0] + "'";
        return false;
    }
    // The second word asks for a folder handed over with a backslash at its end, so nothing but
    // that one character makes sense there.
    if (line.command == "halvo" && line.words.size() == 2 && line.words[1] != "\\") {
        error = "'halvo' takes a folder and an optional '\\'";
        return false;
    }
    if (line.command == "gesture" && !GestureExports().count(line.words[0])) {
        error = "unknown gesture '" + line.words[0] + "'";
        return false;
    }
    // Integers and floats go into separate vectors, each in the order of the line: "zoom 2.5 1"
    // gives floats {2.5} and numbers {1}. RunHostScript has to index them by kind, not by word.
    if (const auto shape = NumberShapes().find(line.command); shape != NumberShapes().end())
        for (size_t i = 0; i < line.words.size(); ++i) {
            int32_t integer = 0;
            float number = 0;
            const char kind = shape->second[i];
            if ((kind == 'i' && !ParseNumber(line.words[i], integer, error)) ||
                (kind == 'f' && !ParseFloat(line.words[i], number, error)))
                return false;
            if (kind == 'i')
                line.numbers.push_back(integer);
            else if (kind == 'f')
                line.floats.push_back(number);
        }
    if (line.command == "tile") {
        // Two forms share the command: the single word "clear" or "load", or a file with its id
        // and series and perhaps a description. Two words fit neither.
        const bool word = line.words.size() == 1 && (line.words[0] == "clear" || line.words[0] == "load");
        if (!word && line.words.size() < 3) {
            error = "'tile' takes a file, an id, a series and a description, or 'clear' or 'load'";
            return false;
        }
        // Words 1 and 2 are the id and the series; a fourth word is the description and stays
        // text. With a single word the loop does nothing.
        for (size_t i = 1; i < line.words.size() && i < 3; ++i) {
            int32_t value = 0;
            if (!ParseNumber(line.words[i], value, error))
                return false;
            line.numbers.push_back(value);
        }
    }
    if (line.command == "plan") {
        const std::string& action = line.words[0];
        const bool file = action == "save" || action == "load" || action == "write" || action == "open";
        // The words each action needs, its own name included. 0 marks an unknown action, so that
        // it ends in the same message as a wrong count.
        const size_t expected = file ? 2 : action == "count" ? 3 : action == "free" ? 1 : 0;
        if (expected == 0 || line.words.size() != expected) {
            error = "'plan' takes save, load, write or open with a file, count with an id and a key, or free";
            return false;
        }
        // Runs for "count" only, whose id and key become numbers[0] and numbers[1].
        for (size_t i = 1; action == "count" && i < 3; ++i) {
            int32_t value = 0;
            if (!ParseNumber(line.words[i], value, error))
                return false;
            line.numbers.push_back(value);
        }
    }
    // Checked here so that a bad word stops the line with a reason; the values are dropped, and
    // RunHostScript reads them from the words again.
    if (line.command == "droptile")
        for (const std::string& word : line.words) {
            float value = 0;
            if (!ParseFloat(word, value, error))
                return false;
        }
    if (line.command == "area" || line.command == "import") {
        for (size_t i = 0; i < 2; ++i) {
            int32_t value = 0;
            float number = 0;
            // "area" starts with two integers, "import" with an integer and a float. So the points
            // of an area begin at floats[0] and those of an import at floats[1].
            const bool isInteger = line.command == "area" || i == 0;
            if (isInteger ? !ParseNumber(line.words[i], value, error) : !ParseFloat(line.words[i], number, error))
                return false;
            if (isInteger)
                line.numbers.push_back(value);
            else
                line.floats.push_back(number);
        }
        if (!ParsePoints(line, 2, line.floats, error))
            return false;
    }
    if (line.command == "exchange") {
        const std::string& kind = line.words[0];
        int32_t id = 0, integer = 0;
        float number = 0;
        if (kind != "long" && kind != "num" && kind != "str") {
            error = "unknown value kind '" + kind + "'";
            return false;
        }
        if (!ParseNumber(line.words[1], id, error))
            return false;
        line.numbers.push_back(id);
        // With a third word the value is sent, without it only asked for; numbers then holds the
        // id alone and floats is empty, which RunHostScript takes as 0.
        if (line.words.size() == 3) {
            // For "str" this is false whatever the word is: a string can be asked for but not
            // given.
            const bool ok = kind == "long" ? ParseNumber(line.words[2], integer, error)
                                           : kind == "num" && ParseFloat(line.words[2], number, error);
            if (!ok) {
                // A number beyond its type is said as such; anything else is no value of the kind.
                if (kind == "str" || error.find("' is not a number") != std::string::npos)
                    error = "'" + line.words[2] + "' is not a " + kind + " value";
                return false;
            }
            // Both are stored whatever the kind, the one not used as 0, so a "long" value is
            // always numbers[1] and a "num" value floats[0].
            line.numbers.push_back(integer);
            line.floats.push_back(number);
        }
    }
    if (line.command == "opening") {
        if (!OpeningExports().count(line.words[0])) {
            error = "unknown opening '" + line.words[0] + "'";
            return false;
        }
        // The points start after the kind of opening. The three words Commands asks for at the
        // least make one point.
        if (!ParsePoints(line, 1, line.floats, error))
            return false;
    }
    // "call" has its export's name first, which is skipped; the words of "answer" are both
    // numbers.
    if (line.command == "call" || line.command == "answer")
        for (size_t i = line.command == "call" ? 1 : 0; i < line.words.size(); ++i) {
            int32_t value = 0;
            if (!ParseNumber(line.words[i], value, error))
                return false;
            line.numbers.push_back(value);
        }
    return true;
}

// Without folders, relative names are used as they stand, from the current folder.
int RunHostScript(std::istream& script, std::ostream& out, ZudedorHost& host)
{
    return RunHostScript(script, out, host, ScriptFolders{});
}

// Returns 0 if the script ran to its end, otherwise the number of the line that stopped it. An
// engine call that merely answers 0 usually does not stop the script: its answer is printed and
// the next line runs.
int RunHostScript(std::istream& script, std::ostream& out, ZudedorHost& host, const ScriptFolders& folders)
{
    // Puts a relative name under `folder`: "out" and "a.png" give "out/a.png". A name that starts
    // with '/' is left alone, as is any name when no folder is set.
    auto within = [](const std::string& folder, const std::string& name) {
        return folder.empty() || name.empty() || name[0] == '/' ? name : folder + "/" + name;
    };
    const void* loadedPlan = nullptr;  // the address the last "plan load" gave
    std::string text;
    // The text gathered by "ini" lines for "copy", so they have to come before it. It is not
    // emptied afterwards: a second "copy" gets the earlier lines too.
    std::string copyFolder, copyIni;
    bool loaded = false;
    // Counted from 1, blank lines and remarks included, so a returned line number can never be
    // taken for the 0 of success.
    for (int number = 1; std::getline(script, text); ++number) {
        ScriptLine line;
        std::string error;
        if (!ParseScriptLine(number, text, line, error)) {
            out << "line " << number << ": " << error << "\n";
            return number;
        }
        if (line.command.empty())
            continue;
        // What the engine traced while the line ran (a refusal's reason) follows it, indented.
        auto printTraces = [&out] {
            for (const std::string& trace : ZudedorHost::TakeTraces())
                out << "    " << trace << "\n";
        };
        // Prints the reason, then the traces that may explain it, and gives back the line's number
        // so that a branch can leave with "return fail(...)".
        auto fail = [&](const std::string& reason) {
            out << "line " << number << ": " << reason << "\n";
            printTraces();
            return number;
        };
        // These commands either bring the engine in, prepare for that, or touch only the host's
        // own record. All others go through the engine's exports, which are not there before a
        // load; a new command counts as one of them unless it is named here.
        const bool needsLibrary = line.command != "load" && line.command != "copy" && line.command != "ini" &&
                                  line.command != "answer" && line.command != "events";
        if (needsLibrary && !loaded)
            return fail("no engine loaded");
        std::ostringstream result;
        if (line.command == "load") {
            if (!host.Load(line.words.empty() ? "" : line.words[0]))
                return fail(host.Error());
            loaded = true;
            result << 1;
        } else if (line.command == "ini") {
            // The words are joined again with one blank each, so a run of blanks in the script
            // becomes a single one.
            for (size_t i = 0; i < line.words.size(); ++i)
                copyIni += (i ? " " : "") + line.words[i];
            copyIni += "\n";
            result << 1;
        } else if (line.command == "copy") {
            std::error_code made;
            const std::string folder = within(folders.output, line.words[0]);
            // The form with an error code does not throw; whether the folder can be used shows in
            // LoadCopy's answer.
            std::filesystem::create_directories(folder, made);
            if (!host.LoadCopy(folder, copyIni))
                return fail(host.Error());
            loaded = true;
            result << 1;
        } else if (line.command == "callbacks") {
            // Addresses differ from run to run, so only whether there was a value is printed.
            for (intptr_t value : host.RegisterCallbacks())
                result << (value ? "set " : "0 ");
        } else if (line.command == "answer") {
            // A later line with the same first number replaces the earlier answer.
            host.Record().answers[line.numbers[0]] = line.numbers[1];
            result << 1;
        } else if (line.command == "start") {
            // No word or "-" stands for the build's own folder, so a script need not name a path
            // that differs between machines.
            const std::string folder =
                line.words.empty() || line.words[0] == "-" ? HvRenderBuildFolder() : line.words[0];
            const std::vector<int64_t> started = host.Start(win::ToWindowsPath(folder));
            // Another host uses the engine: as the editor does, this one goes no further.
            if (started.front() >= 2)
                return fail("the engine refused to start: another host uses it (IncrFPRefCount answered " +
                            std::to_string(started.front()) + ")");
            for (int64_t value : started)
                result << value << " ";
        } else if (line.command == "halvo") {
            std::string folder = win::ToWindowsPath(line.words[0] == "-" ? HvRenderBuildFolder() : line.words[0]);
            // Added after the conversion, so the engine gets the folder with the closing backslash
            // the script asked for.
            if (line.words.size() == 2)
                folder += "\\";
            result << host.Exports().LoadHalvoLibraries(folder.c_str());
        } else if (line.command == "call" && line.words[0] == "FPWindowClosed") {
            // Has to stand before the general "call" branch, which would otherwise find the name
            // in IntegerExports and call the export directly.
            result << host.CloseForm();  // the editor calls it as its form closes
        } else if (line.command == "call") {
            // at() finds its entry because ParseScriptLine has looked the name up, and `numbers`
            // has as many values as the export takes. The tables used below rely on the same
            // check.
            result << IntegerExports().at(line.words[0]).call(host.Exports(), line.numbers);
        } else if (line.command == "text") {
            // Zeroed, so an export that writes nothing shows as "" and not as leftover bytes.
            char buffer[260] = {};
            const int32_t length = (host.Exports().*TextExports().at(line.words[0]))(buffer);
            result << length << " \"" << buffer << "\"";
        } else if (line.command == "events") {
            // Shows all events recorded so far and leaves them in place, so a second "events" line
            // repeats them.
            for (const HostRecord::Event& event : host.Record().events)
                result << event.code << "(" << event.a << "," << event.b << ") ";
        } else if (line.command == "tile") {
            if (line.words[0] == "clear" || line.words[0] == "load") {
                const int32_t size = line.words[0] == "clear" ? kClearTiles : kLoadTiles;
                result << host.Exports().fwAddFliesenMetaData(nullptr, size, 0, 0, nullptr);
            } else {
                const std::string path = within(folders.script, line.words[0]);
                std::ifstream file(path, std::ios::binary);
                std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
                // Reading through the buffer's iterators does not set the stream's error state, so
                // !file means that the file could not be opened. An empty file gets through and is
                // handed over with size 0.
                if (!file && bytes.empty())
                    return fail("cannot read '" + line.words[0] + "'");
                // Before the call, since the engine is given the record's bytes and not the folder
                // they came from.
                PlaceTextureBesideRecord(bytes, path);
                // Without a description the file's name as written in the script serves as one.
                const std::string description = line.words.size() > 3 ? line.words[3] : line.words[0];
                result << host.Exports().fwAddFliesenMetaData(bytes.data(), static_cast<int32_t>(bytes.size()),
                                                             line.numbers[0], line.numbers[1], description.c_str());
            }
        } else if (line.command == "droptile") {
            float x = 0, y = 0;
            // The results need no look: ParseScriptLine has read the same words successfully.
            ParseFloat(line.words[0], x);
            ParseFloat(line.words[1], y);
            result << host.Exports().SetTexturForBereich(x, y);
        } else if (line.command == "dragtile") {
            POINT point;
            // The script gives plan points and the host moves the pointer in window pixels;
            // without a tile window there is nothing to convert to, and the script stops.
            if (!host.PlanToWindow(line.floats[0], line.floats[1], point))
                return fail("no tile window");
            if (!host.DragTile(line.numbers[0], point))
                return fail("no row " + std::to_string(line.numbers[0]) + " in the tile list");
            result << 1;
        } else if (line.command == "end") {
            for (int64_t value : host.End())
                result << value << " ";
        } else if (line.command == "window") {
            result << host.OpenTileWindow(line.numbers[0], line.numbers[1]);
        } else if (line.command == "track") {
            result << host.SetMouseTrack(line.numbers[0], line.numbers[1]);
        } else if (line.command == "gesture") {
            result << (host.Exports().*GestureExports().at(line.words[0]))(line.numbers[0], line.floats[0],
                                                                           line.floats[1]);
        } else if (line.command == "select") {
            result << host.Exports().fwToggleObjektSelAtPoint(line.floats[0], line.floats[1]);
        } else if (line.command == "zoom") {
            // The float comes first in the call as in the line, though each is taken from its own
            // vector; "raster" does the same.
            result << host.Exports().fwSetZoom(line.floats[0], line.numbers[0]);
        } else if (line.command == "raster") {
            result << host.Exports().fwSetRaster(line.floats[0], line.numbers[0]);
        } else if (line.command == "pointer") {
            POINT point;
            if (!host.PlanToWindow(line.floats[0], line.floats[1], point))
                return fail("no tile window");
            // The number of positions before the action, so that only those it adds are printed
            // and not the ones from earlier lines.
            const size_t reported = host.Record().positions.size();
            if (!host.Pointer(line.words[0], point))
                return fail("unknown pointer action '" + line.words[0] + "'");
            for (size_t i = reported; i < host.Record().positions.size(); ++i) {
                const HostRecord::Position& p = host.Record().positions[i];
                result << p.kind << "(" << p.x << "," << p.y << ") ";
            }
        } else if (line.command == "hold") {
            // Any number but 0 counts as true.
            if (!ZudedorHost::Hold(line.words[0], line.numbers[0] != 0))
                return fail("unknown key '" + line.words[0] + "'");
            result << 1;
        } else if (line.command == "exchange") {
            const ZudedorExports& e = host.Exports();
            if (line.words[0] == "long") {
                int32_t value = line.numbers.size() > 1 ? line.numbers[1] : 0;
                // The engine may change the value through the pointer. It is printed as the call
                // left it, because the operands of << are evaluated from left to right since
                // C++17; the other calls that fill a variable count on this too.
                result << e.ExchangeLongValue(line.numbers[0], &value) << " " << value;
            } else if (line.words[0] == "num") {
                float value = line.floats.empty() ? 0 : line.floats[0];
                result << e.ExchangeNumValue(line.numbers[0], &value) << " " << value;
            } else {
                // Starts empty, as the parser lets no string value through, so what is printed
                // came from the engine.
                char buffer[260] = {};
                result << e.ExchangeStrValue(line.numbers[0], buffer) << " \"" << buffer << "\"";
            }
        } else if (line.command == "area") {
            // Nothing that follows means anything without the element: the script stops here.
            const PointListArray points(line.floats);
            if (host.Exports().fwSetWorkingArea(points.List(), line.numbers[0], line.numbers[1]) == 0)
                return fail("the engine refused the working area");
            result << 1;
        } else if (line.command == "opening") {
            const PointListArray points(line.floats);
            // `points` lives to the end of the branch, so its array outlasts the call that reads
            // it.
            result << (host.Exports().*OpeningExports().at(line.words[0]))(points.List());
        } else if (line.command == "import") {
            // Mode 1 hands the points over; the other modes take no list.
            const std::vector<float> values(line.floats.begin() + 1, line.floats.end());
            // The first float is an argument of its own, so the points start at the second:
            // "import 1 2.5 0 0 4 0 4 3" hands over 2.5 and the points (0,0), (4,0) and (4,3).
            const PointListArray points(values);
            result << host.Exports().fwImportPolygonFromFile(line.numbers[0] == 1 ? points.List() : nullptr,
                                                             line.floats[0], line.numbers[0]);
        } else if (line.command == "texturefile") {
            char buffer[260] = {};
            result << host.Exports().GetTexturFileForBereich(line.numbers[0], line.numbers[1], line.numbers[2], buffer)
                   << " \"" << buffer << "\"";
        } else if (line.command == "plan") {
            const ZudedorExports& e = host.Exports();
            const std::string& action = line.words[0];
            // Two words mean one of the four actions with a file; "count" has three and "free"
            // one, and neither uses the name.
            const std::string file =
                line.words.size() == 2 ? win::ToWindowsPath(within(folders.output, line.words[1])) : std::string();
            if (action == "save") {
                // The same export saves and loads: last argument 0 here, 1 for "load".
                result << e.TransferFliesenplanInFile(file.c_str(), 0);
            } else if (action == "load") {
                // The answer to a load is an address in an integer. It is kept for "count", but
                // the script shows just "loaded", since the address would differ between runs.
                loadedPlan = reinterpret_cast<const void*>(e.TransferFliesenplanInFile(file.c_str(), 1));
                result << (loadedPlan ? "loaded" : "0");
            } else if (action == "count") {
                result << e.GetAnzBereicheInPlan(loadedPlan, line.numbers[0], line.numbers[1]);
            } else if (action == "free") {
                e.FreeLastLoadedPlan();
                // Forgotten along with the plan, so that a later "count" passes null and not an
                // address that has been freed.
                loadedPlan = nullptr;
                result << 1;
            } else if (action == "write") {
                result << e.fwSaveFliesenplan(file.c_str());
            } else {
                result << e.fwOpenFliesenplan(file.c_str());
            }
        } else if (line.command == "surface") {
            // Five floats an element; the frame's two points in the first two.
            constexpr ULONG kElementSize = 20;
            SAFEARRAY* array = com::CreateRecordVector(kElementSize, 0, 2);
            auto* frame = static_cast<float*>(array->pvData);
            // Floats 0 to 2 go to the start of the first element and floats 3 to 5 to the start of
            // the second, which begins five floats on (20 bytes / 4). The last two floats of each
            // element are not written here.
            std::memcpy(frame, &line.floats[0], 3 * sizeof(float));
            std::memcpy(frame + 5, &line.floats[3], 3 * sizeof(float));
            // The holder only points to the array, which stays this branch's own and is destroyed
            // once both calls are done.
            HostSurfaceHolder holder{0, 0, 0, array};
            const ZudedorExports& e = host.Exports();
            // Three results in a row: the call's answer, the layer id it left in the holder, and
            // the number from the second export, which gets the first and third integers but not
            // the second.
            result << e.GetBereichForElement(line.numbers[0], line.numbers[1], line.numbers[2], &holder) << " "
                   << holder.layerId << " " << e.GetAnz3DFlaechenForElement(nullptr, line.numbers[0], line.numbers[2]);
            SafeArrayDestroy(array);
        } else if (line.command == "png") {
            if (!host.SavePicture(within(folders.output, line.words[0])))
                return fail("no picture written to " + line.words[0]);
            result << 1;
        }
        // Branches that print a list put a blank after each value; the last one goes here, so "set
        // 0 " is shown as "set 0".
        std::string shown = result.str();
        while (!shown.empty() && shown.back() == ' ')
            shown.pop_back();
        // The line is repeated as it was written, in the form "7: select 1 2 -> 1", so the output
        // can be read without the script beside it.
        out << number << ": " << text << " -> " << shown << "\n";
        printTraces();
    }
    return 0;
}

}  // namespace zudedor_host
