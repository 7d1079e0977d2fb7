/*
 * Flattens a script and the files it includes into one text, and gathers the symbols they define.
 * Each file goes through Preprocess, which strips comments, walks the lines with a stack of open
 * conditions and calls itself for an include it finds. Definitions, output and line table are
 * shared by all levels, so a header's symbols are known to the lines after its #include. Symbols
 * are not replaced in the output; the table holds their last definition as text. Each newline
 * written has its entry in m_lines, which lets Locate map an output line back to its file.
 */
#include "ScriptPreprocessor.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "ScriptFiles.h"

namespace rc {

namespace {

// The \r counts as blank because getline splits at \n and would leave it at the end of each line
// of a CRLF file. A string of blanks alone gives an empty one.
std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Comments go; the count of lines stays.
std::string StripComments(const std::string& text)
{
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            out.push_back(c);
            if (c == '"' && !(i + 1 < text.size() && text[i + 1] == '"'))
                inString = false;
            else if (c == '"')
                out.push_back(text[++i]);
            else if (c == '\\' && i + 1 < text.size())
                out.push_back(text[++i]);
            else if (c == '\n')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            out.push_back(c);
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            out.push_back('\n');
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            // Newlines inside the comment are still written, or later lines would be reported with
            // too small a number.
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/')) {
                if (text[i] == '\n')
                    out.push_back('\n');
                ++i;
            }
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::string SourceLines::Locate(int line, const std::string& message) const
{
    // Lines count from 0 here, as indexes into the two lists, while the numbers in messages count
    // from 1. A negative line turns into a huge index and so also reads as the end.
    const size_t at = static_cast<size_t>(line);
    if (at < files.size())
        return files[at] + ":" + std::to_string(numbers[at]) + ": " + message;
    return "at the end of the script: " + message;
}

bool IsScriptFile(const std::string& path)
{
    if (path.size() < 3)
        return false;
    // Exactly three characters are compared, so app.rc2 ends in "rc2" and counts as a header.
    const std::string end = path.substr(path.size() - 3);
    return end == ".rc" || end == ".RC" || end == ".Rc" || end == ".rC";
}

ScriptPreprocessor::ScriptPreprocessor(std::vector<std::string> includeDirs) : m_includeDirs(std::move(includeDirs)) {}

// Definitions, line table and first error stay from one call to the next. Output lines fit the
// table only if `out` starts empty and receives nothing but what this object writes.
bool ScriptPreprocessor::Run(const std::string& text, const std::string& file, const std::string& folder,
                             std::string& out)
{
    return Preprocess(text, file, folder, 0, out);
}

bool ScriptPreprocessor::Fail(const std::string& message)
{
    if (m_error.empty())
        m_error = message;
    return false;
}

bool ScriptPreprocessor::Preprocess(const std::string& text, const std::string& file, const std::string& folder,
                                    int depth, std::string& out)
{
    // The main script is depth 0, so 16 levels of includes are read. The limit also ends a file
    // that includes itself without a guard.
    if (depth > 16)
        return Fail(file + ": includes nest too deep");
    std::istringstream lines(StripComments(text));
    std::string line;
    int number = 0;
    // One entry per open #if: whether its lines are taken, and whether a branch was taken yet.
    struct Branch {
        bool active;
        bool taken;
        // Without it, an #else inside a skipped block would switch its lines on.
        bool parentActive;
    };
    std::vector<Branch> branches;
    auto active = [&] { return branches.empty() || branches.back().active; };
    auto evaluate = [&](std::string expr) -> bool {
        // defined(X), !defined X, numbers and defined symbols; anything else counts as 0.
        expr = Trim(expr);
        bool negate = false;
        while (!expr.empty() && expr[0] == '!') {
            negate = !negate;
            expr = Trim(expr.substr(1));
        }
        bool value = false;
        if (expr.rfind("defined", 0) == 0) {
            std::string name = Trim(expr.substr(7));
            name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == '(' || c == ')'; }), name.end());
            value = m_defines.count(Trim(name)) > 0;
        } else {
            auto it = m_defines.find(expr);
            // A symbol is replaced once: with A defined as B and B as 1, `#if A` reads the text B
            // and is false. Base 0 takes 0x10 as 16 and 010 as 8; a symbol without a value counts
            // as 0.
            const std::string v = it == m_defines.end() ? expr : it->second;
            value = std::strtoll(v.c_str(), nullptr, 0) != 0;
        }
        return value != negate;
    };
    while (std::getline(lines, line)) {
        ++number;
        const std::string trimmed = Trim(line);
        if (!trimmed.empty() && trimmed[0] == '#') {
            std::string directive = Trim(trimmed.substr(1));
            const size_t space = directive.find_first_of(" \t");
            const std::string word = directive.substr(0, space);
            const std::string rest = space == std::string::npos ? std::string() : Trim(directive.substr(space));
            if (word == "ifdef" || word == "ifndef" || word == "if") {
                // Conditions are followed in skipped blocks too, or the #endif of an inner block
                // would close the outer one.
                const bool parent = active();
                bool value = word == "if" ? evaluate(rest) : (m_defines.count(rest) > 0) == (word == "ifdef");
                branches.push_back(Branch{parent && value, value, parent});
            } else if (word == "elif") {
                if (branches.empty())
                    return Fail(file + ":" + std::to_string(number) + ": #elif without #if");
                // After `#if 0`, a first `#elif 1` is active and sets taken; a second `#elif 1`
                // and the #else then find taken set and stay off.
                Branch& b = branches.back();
                const bool value = !b.taken && evaluate(rest);
                b.active = b.parentActive && value;
                b.taken = b.taken || value;
            } else if (word == "else") {
                if (branches.empty())
                    return Fail(file + ":" + std::to_string(number) + ": #else without #if");
                Branch& b = branches.back();
                b.active = b.parentActive && !b.taken;
                b.taken = true;
            } else if (word == "endif") {
                if (branches.empty())
                    return Fail(file + ":" + std::to_string(number) + ": #endif without #if");
                branches.pop_back();
            } else if (!active()) {
                // skipped
            } else if (word == "define") {
                // A parenthesis directly after the name marks a macro with arguments: `ID(x) x` is
                // passed over, while `ID (5)` stores "(5)".
                const size_t nameEnd = rest.find_first_of(" \t(");
                const std::string name = rest.substr(0, nameEnd);
                if (nameEnd != std::string::npos && rest[nameEnd] == '(') {
                    // function-like macros are not resource material
                } else {
                    m_defines[name] = nameEnd == std::string::npos ? std::string() : Trim(rest.substr(nameEnd));
                }
            } else if (word == "undef") {
                m_defines.erase(rest);
            } else if (word == "include") {
                const bool angled = !rest.empty() && rest[0] == '<';
                // Drops one character on each side, quotes or angle brackets. The including file's
                // folder is searched first for both forms.
                const std::string name = rest.size() >= 2 ? rest.substr(1, rest.size() - 2) : std::string();
                std::vector<std::string> folders{folder};
                folders.insert(folders.end(), m_includeDirs.begin(), m_includeDirs.end());
                std::string found, content;
                for (const std::string& f : folders)
                    if (ReadWholeFile(f + "/" + name, content)) {
                        found = f + "/" + name;
                        break;
                    }
                if (found.empty()) {
                    // A header passed over writes no line to the output and none to the table, so
                    // the two stay in step.
                    if (angled || name == "winres.h" || name == "afxres.h" || name == "windows.h")
                        continue;  // the platform's own headers: their symbols are built in
                    return Fail(file + ":" + std::to_string(number) + ": cannot find the included file \"" + name + "\"");
                }
                m_included.push_back(found);
                // Open conditions are not handed on, so each file must close its own #if. With
                // FolderOf(found) a header's own includes are looked for beside it first.
                if (!Preprocess(content, found, FolderOf(found), depth + 1, out))
                    return false;
                // A header contributes definitions only.
                continue;
            }
            // pragma, error and the like: nothing to do for resources
            out += "\n";
            m_lines.files.push_back(file);
            m_lines.numbers.push_back(number);
            continue;
        }
        // Headers bring only their definitions; an included script (.rc) brings its statements too,
        // so that a module's script can gather one script per folder.
        const bool isHeader = depth > 0 && !IsScriptFile(file);
        // The kind of the file itself decides, not that of the file including it, so a .rc file
        // reached through a header still brings its lines. The main script counts whatever its
        // name.
        out += (active() && !isHeader) ? line : std::string();
        out += "\n";
        m_lines.files.push_back(file);
        m_lines.numbers.push_back(number);
    }
    if (!branches.empty())
        return Fail(file + ": #if without #endif");
    return true;
}

}  // namespace rc
