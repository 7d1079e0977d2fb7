/*
 * Drives the compilation of a script from text to resource records. Compile reads the file and
 * CompileText takes the text as given; both end in Run, which preprocesses, tokenizes and parses
 * in that order and stops at the first stage that fails. Records and dependencies are appended to
 * the members, from which GenerateSource writes the table.
 */
#include "ResourceScript.h"

#include <utility>

#include "ResourceStatements.h"
#include "ResourceTableSource.h"
#include "ScriptFiles.h"
#include "ScriptParser.h"
#include "ScriptPreprocessor.h"
#include "ScriptTokenizer.h"

namespace rc {

bool ResourceScript::Fail(const std::string& message)
{
    // The first message is kept, so a later one cannot hide the original cause.
    if (m_error.empty())
        m_error = message;
    return false;
}

bool ResourceScript::Compile(const std::string& path, const std::vector<std::string>& includeDirs)
{
    std::string text;
    if (!ReadWholeFile(path, text))
        return Fail(path + ": cannot be read");
    m_dependencies.push_back(path);
    return Run(text, path, FolderOf(path), includeDirs);
}

bool ResourceScript::CompileText(const std::string& text, const std::string& folder,
                                 const std::vector<std::string>& includeDirs)
{
    return Run(text, "<script>", folder, includeDirs);
}

bool ResourceScript::Run(const std::string& text, const std::string& file, const std::string& folder,
                         const std::vector<std::string>& includeDirs)
{
    ScriptPreprocessor preprocessor(includeDirs);
    std::string preprocessed;
    const bool preprocessedWhole = preprocessor.Run(text, file, folder, preprocessed);
    const std::vector<std::string>& included = preprocessor.IncludedFiles();
    // Taken over before the result is looked at, so a failed run still lists its headers.
    m_dependencies.insert(m_dependencies.end(), included.begin(), included.end());
    if (!preprocessedWhole)
        return Fail(preprocessor.Error());

    std::vector<ScriptToken> tokens;
    int faultLine = 0;
    std::string fault;
    // The fault's line counts in the preprocessed text, so the preprocessor's line table has to
    // place it.
    if (!TokenizeScript(preprocessed, tokens, faultLine, fault))
        return Fail(preprocessor.Lines().Locate(faultLine, fault));

    ScriptParser parser(std::move(tokens), preprocessor.Defines(), preprocessor.Lines(), folder);
    parser.SetSearchFolders(includeDirs);
    const bool parsed = ParseStatements(parser);
    const std::vector<std::string>& read = parser.FilesRead();
    m_dependencies.insert(m_dependencies.end(), read.begin(), read.end());
    for (Resource& resource : parser.Resources())
        m_resources.push_back(std::move(resource));
    // Fail runs only when parsing failed, and its false becomes the result.
    return parsed || Fail(parser.Error());
}

std::string ResourceScript::GenerateSource() const { return ResourceTableSource(m_resources); }

}  // namespace rc
