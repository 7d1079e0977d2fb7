// The preprocessor of resource scripts: comments, #include, #define, #undef and the conditions
// #if, #ifdef, #ifndef, #elif, #else and #endif.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace rc {

// Where each line of preprocessed text came from, for messages.
struct SourceLines {
    std::vector<std::string> files;
    std::vector<int> numbers;  // from 1, in their file

    // "file:number: message"; past the last line, "at the end of the script: message".
    std::string Locate(int line, const std::string& message) const;
};

// Every line read gives one line of output (an #include line gives the lines of its header
// instead), empty for directives, for lines a condition skips and for the lines of headers, which
// bring only their definitions (an included script, ".rc", brings its lines). Conditions know numbers, defined symbols and defined(X), each
// possibly negated by '!'; anything else counts as 0. Function-like macros, #pragma, #error and
// the like are no resource material and are passed over.
// Whether an included file is a script of its own (".rc"), whose statements count, or a header.
bool IsScriptFile(const std::string& path);

class ScriptPreprocessor {
public:
    // includeDirs: where #include looks after the folder of the including file.
    explicit ScriptPreprocessor(std::vector<std::string> includeDirs);

    // Appends the preprocessed script to `out`. `file` names the script in messages; `folder` is
    // where its #include looks first. False with Error() set at the first fault.
    bool Run(const std::string& text, const std::string& file, const std::string& folder, std::string& out);

    const std::map<std::string, std::string>& Defines() const { return m_defines; }
    const SourceLines& Lines() const { return m_lines; }
    const std::vector<std::string>& IncludedFiles() const { return m_included; }
    const std::string& Error() const { return m_error; }

private:
    bool Preprocess(const std::string& text, const std::string& file, const std::string& folder, int depth,
                    std::string& out);
    bool Fail(const std::string& message);

    std::vector<std::string> m_includeDirs;
    std::map<std::string, std::string> m_defines;
    SourceLines m_lines;
    std::vector<std::string> m_included;
    std::string m_error;
};

}  // namespace rc
