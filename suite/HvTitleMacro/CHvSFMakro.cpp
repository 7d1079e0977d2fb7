/*
 * Turns each call on a macro object into work on an entry of a process-wide table, found through
 * the object's integer handle. ReadFromFile and SetInfos create that entry on first use, so they
 * can run in either order and fill the same macro; the calls that need a layout fail until a file
 * has been read. Each call holds a shared_ptr to the macro while it works. Parsing, drawing and
 * exporting are done by free functions, whose outcome becomes the 1 or 0 returned here.
 */
#include "HvTitleMacro/HvTitleMacro.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "TitleMacroPainter.h"
#include "TitleMacroTable.h"
#include "win/WinDC.h"
#include "win/WinShell.h"
#include "win/WinWindowGeometry.h"

namespace {

// One argument of a Windows command line, quoted so that the program's start-up code splits it
// back exactly: backslashes double only where a quote follows them.
std::string QuotedArgument(const std::string& argument)
{
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
        } else if (c == '"') {
            // The run's n backslashes are already in the output, so n + 1 more make 2n + 1: n
            // pairs that read back as n, and one that escapes the quote. With one backslash before
            // the quote, three are written.
            quoted.append(backslashes + 1, '\\');
            backslashes = 0;
        } else {
            backslashes = 0;
        }
        quoted += c;
    }
    quoted.append(backslashes, '\\');
    return quoted + "\"";
}

// The shortest text that reads back as the same number, whatever the locale.
std::string NumberArgument(double value)
{
    char buffer[32];
    // The shortest form of a double needs at most 24 characters, so the buffer cannot run out. No
    // terminator is written, hence the length taken from ptr.
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, written.ptr);
}

// Replaces zero, negative, infinite and NaN values one by one, so a bad line spacing does not
// discard a good default height. The default height is a divisor in the line distance and must not
// be zero.
TitleMacroTextMetrics SaneMetrics(double defaultHeight, double lineSpacing)
{
    auto usable = [](double value) { return std::isfinite(value) && value > 0; };
    return TitleMacroTextMetrics{usable(defaultHeight) ? defaultHeight : kTitleMacroDefaultTextHeight,
                                 usable(lineSpacing) ? lineSpacing : kTitleMacroLineSpacing};
}

// The macro a handle names, null for none.
std::shared_ptr<TitleMacro> Find(int32_t handle)
{
    return handle == 0 ? nullptr : TitleMacroTable::Instance().Find(handle);
}

// A handle that named a macro once, which has since been released through a copy.
bool IsReleased(int32_t handle) { return handle != 0 && !TitleMacroTable::Instance().Find(handle); }

// The macro of a loaded file, null when none is loaded.
std::shared_ptr<TitleMacro> FindLoaded(int32_t handle)
{
    std::shared_ptr<TitleMacro> macro = Find(handle);
    // Being in the table is not enough: SetInfos may have created the entry before any file was
    // read.
    return macro && macro->loaded ? macro : nullptr;
}

}  // namespace

CHvSFMakro::~CHvSFMakro()
{
    if (m_handle != 0)
        TitleMacroTable::Instance().Release(m_handle);
}

int32_t CHvSFMakro::GetNameFromFile(const char* path, std::string& name) const
{
    // The handle is checked only for having been released; the loaded macro is neither used nor
    // changed.
    if (!path || IsReleased(m_handle))
        return 0;
    return ReadTitleMacroName(path, name) ? 1 : 0;
}

int32_t CHvSFMakro::ReadFromFile(const char* path)
{
    if (!path || IsReleased(m_handle))
        return 0;
    // The file is parsed into a local layout first, so a refused file neither alters the macro nor
    // creates a table entry.
    TitleMacroLayout layout;
    std::string error;
    if (!ReadTitleMacroFile(path, layout, error))
        return 0;
    // An existing entry is reused, which keeps texts from an earlier SetInfos and lets copies with
    // the same handle see the new layout.
    std::shared_ptr<TitleMacro> macro = Find(m_handle);
    if (!macro) {
        macro = std::make_shared<TitleMacro>();
        m_handle = TitleMacroTable::Instance().Add(macro);
    }
    macro->layout = std::move(layout);
    macro->loaded = true;
    return 1;
}

int32_t CHvSFMakro::IsParamDefined(const char* name) const
{
    const std::shared_ptr<TitleMacro> macro = FindLoaded(m_handle);
    if (!macro || !name)
        return 0;
    for (const TitleMacroElement& element : macro->layout.elements)
        if (element.kind == TitleMacroElement::Kind::Text && UsesPlaceholder(element.content, name))
            return 1;
    return 0;
}

int32_t CHvSFMakro::SetInfos(const RB_Personendaten_TYP* client, const RB_Personendaten_TYP* planner,
                             const RB_Projektdaten_TYP* project, const SFM_ADDITIONAL_PARAMS* additional)
{
    // A released handle fails here instead of getting a new entry, which would detach this object
    // from its copies unnoticed.
    if (IsReleased(m_handle))
        return 0;
    std::shared_ptr<TitleMacro> macro = Find(m_handle);
    if (!macro) {
        macro = std::make_shared<TitleMacro>();
        m_handle = TitleMacroTable::Instance().Add(macro);
    }
    macro->infos.Set(client, planner, project, additional);
    return 1;
}

int32_t CHvSFMakro::CallExternalEditor(const char* editorPath, const char* folder, const char* fileName,
                                       double firstDimension, double secondDimension) const
{
    if (!editorPath || !*editorPath || IsReleased(m_handle))
        return 0;
    // A null folder or name is passed as an empty quoted argument, so the later ones keep their
    // positions. The numbers contain no blanks and need no quotes: "C:\M" "a b.ini" 200 80.
    const std::string parameters = QuotedArgument(folder ? folder : "") + " " + QuotedArgument(fileName ? fileName : "") +
                                   " " + NumberArgument(firstDimension) + " " + NumberArgument(secondDimension);
    const HINSTANCE started = ShellExecuteA(nullptr, "open", editorPath, parameters.c_str(), nullptr, SW_SHOWNORMAL);
    // ShellExecute reports success by a value above 32; smaller ones are error codes, not handles.
    return reinterpret_cast<INT_PTR>(started) > 32 ? 1 : 0;
}

int32_t CHvSFMakro::GetSize(int32_t& width, int32_t& height) const
{
    const std::shared_ptr<TitleMacro> macro = FindLoaded(m_handle);
    width = macro ? macro->layout.width : 0;
    height = macro ? macro->layout.height : 0;
    return macro ? 1 : 0;
}

int32_t CHvSFMakro::Draw(HDC dc, int32_t highlight, int32_t dimmed, int32_t, double defaultTextHeight,
                         double lineSpacing) const
{
    const std::shared_ptr<TitleMacro> macro = FindLoaded(m_handle);
    if (!macro || !dc)
        return 0;
    // Highlighting wins when both flags are set.
    const COLORREF color = highlight ? RGB(255, 0, 0) : dimmed ? RGB(187, 187, 187) : RGB(0, 0, 0);
    return DrawTitleMacro(dc, *macro, color, SaneMetrics(defaultTextHeight, lineSpacing)) ? 1 : 0;
}

int32_t CHvSFMakro::Export(HDC measuringDc, void* hostContext, const tSFExportCallBacks* table) const
{
    const std::shared_ptr<TitleMacro> macro = FindLoaded(m_handle);
    if (!macro || !hostContext || !table)
        return 0;
    // Only a context created here is deleted below; the caller's stays the caller's.
    const HDC ownDc = measuringDc ? nullptr : CreateCompatibleDC(nullptr);
    const bool exported = ExportTitleMacro(measuringDc ? measuringDc : ownDc, *macro, hostContext, *table,
                                           SaneMetrics(kTitleMacroDefaultTextHeight, kTitleMacroLineSpacing));
    if (ownDc)
        DeleteDC(ownDc);
    return exported ? 1 : 0;
}
