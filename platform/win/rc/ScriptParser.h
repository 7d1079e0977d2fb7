// What the statements of a resource script share: the token cursor, numeric expressions, names,
// file references, and the resources they add up to.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "ResourceRecords.h"
#include "ScriptTokenizer.h"

namespace rc {

struct SourceLines;

class ScriptParser {
public:
    // defines: the symbols the script defined; lines: where each line of the tokens came from (it
    // must outlive the parser); folder: what file references are relative to.
    ScriptParser(std::vector<ScriptToken> tokens, std::map<std::string, std::string> defines,
                 const SourceLines& lines, std::string folder);

    // The cursor. Past the last token Peek answers an End token and Next stays there.
    const ScriptToken& Peek(size_t ahead = 0) const;
    ScriptToken Next();
    void Back();  // the token Next gave last comes again
    // A keyword (in capitals; letter case aside in the script) or a punctuation character.
    bool IsKeyword(const ScriptToken& t, const char* word) const;
    bool PeekIs(const char* word) const { return IsKeyword(Peek(), word); }
    bool Accept(const char* punctOrKeyword);
    bool Expect(const char* punctOrKeyword);
    bool AcceptComma() { return Accept(","); }
    bool AtBlockStart();  // takes BEGIN or {
    bool AtBlockEnd();  // takes END or }
    bool SkipBlock();  // after a block's start, to its end, nested blocks included

    // Numbers, symbols, parentheses, unary - ~ ! and NOT, and the operators | + - & * / taken from
    // left to right; "| NOT x" clears x. A division by zero leaves the value as it was.
    bool Expression(int64_t& value);
    // A style: `defaults` with the terms or-ed in and the NOT terms taken out.
    bool StyleExpression(uint32_t defaults, uint32_t& style);
    // Expressions separated by commas, one for each value.
    bool NumberList(std::initializer_list<int64_t*> values);
    // A number or a symbol gives `id`; any other identifier or a text gives `name`, upper-case as
    // the resource calls fold the names they are asked for.
    bool NameOrId(std::string& name, uint16_t& id);
    bool IsDefined(const std::string& symbol) const { return m_defines.count(symbol) > 0; }

    // The bytes of a file named relative to the script's folder, '\' or '/' between names.
    bool ReadFileBytes(const std::string& relative, std::vector<uint8_t>& bytes);

    // Resources added from now on are in this language.
    void SetLanguage(uint16_t language) { m_language = language; }
    void Add(const std::string& typeName, uint16_t typeId, const std::string& name, uint16_t id,
             std::vector<uint8_t> data);
    std::vector<Resource>& Resources() { return m_resources; }
    const std::vector<std::string>& FilesRead() const { return m_filesRead; }

    // Folders a file reference is looked for in after the folder of the script it is written in.
    void SetSearchFolders(std::vector<std::string> folders) { m_searchFolders = std::move(folders); }

    // Keeps the first fault, placed at the token's line; answers false.
    bool Fail(const ScriptToken& at, const std::string& message);
    const std::string& Error() const { return m_error; }

private:
    bool Term(int64_t& value, bool& notTerm);

    std::vector<ScriptToken> m_tokens;
    size_t m_position = 0;
    std::map<std::string, std::string> m_defines;
    const SourceLines& m_lines;
    std::string m_folder;
    std::vector<std::string> m_searchFolders;
    uint16_t m_language = 0;
    std::vector<Resource> m_resources;
    std::vector<std::string> m_filesRead;
    std::string m_error;
};

// ASCII letters in capitals, as keywords compare.
std::string UpperCase(std::string text);

}  // namespace rc
