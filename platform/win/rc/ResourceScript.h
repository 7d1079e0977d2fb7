// A resource script (.rc) compiled into the records of a module's resource table.
//
// The subset understood: #include, #define, #undef, #if/#ifdef/#ifndef/#elif/#else/#endif;
// STRINGTABLE; DIALOG and DIALOGEX with the standard control statements (LTEXT, RTEXT, CTEXT,
// PUSHBUTTON, DEFPUSHBUTTON, CHECKBOX, AUTOCHECKBOX, STATE3, AUTO3STATE, RADIOBUTTON,
// AUTORADIOBUTTON, GROUPBOX, EDITTEXT, COMBOBOX, LISTBOX, SCROLLBAR, ICON, CONTROL); MENU;
// ACCELERATORS; BITMAP, ICON, CURSOR, RCDATA and named types as file references (RCDATA also
// inline); VERSIONINFO. Records have the Windows formats; texts are UTF-8 in the script and
// UTF-16 in the records.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rc {

struct Resource {
    std::string typeName;  // empty: typeId
    uint16_t typeId = 0;
    std::string name;  // empty: id; kept upper-case
    uint16_t id = 0;
    uint16_t language = 0;
    std::vector<uint8_t> data;
};

class ResourceScript {
public:
    // Compiles the script at `path`; false with Error() set on the first fault.
    bool Compile(const std::string& path, const std::vector<std::string>& includeDirs);
    // Compiles script text; file references are relative to `folder`.
    bool CompileText(const std::string& text, const std::string& folder, const std::vector<std::string>& includeDirs);

    const std::vector<Resource>& Resources() const { return m_resources; }
    const std::string& Error() const { return m_error; }
    // Every file the script read (itself, included headers, referenced files).
    const std::vector<std::string>& Dependencies() const { return m_dependencies; }
    // The C++ source of the module's resource table.
    std::string GenerateSource() const;

private:
    struct Token {
        enum Kind { End, Identifier, Number, String, Punct } kind = End;
        std::string text;
        int64_t number = 0;
        bool isLong = false;  // an L suffix: 32 bits in inline data
        int line = 0;
    };

    bool Preprocess(const std::string& text, const std::string& file, const std::string& folder, int depth,
                    std::string& out);
    bool Tokenize(const std::string& text);
    bool Parse();
    bool Fail(const std::string& message);
    bool Fail(const Token& at, const std::string& message);

    const Token& Peek(size_t ahead = 0) const;
    Token Next();
    bool IsKeyword(const Token& t, const char* word) const;
    bool Accept(const char* punctOrKeyword);
    bool Expect(const char* punctOrKeyword);
    bool AcceptComma() { return Accept(","); }
    bool Expression(int64_t& value);
    bool Term(int64_t& value, bool& negatedNot);
    bool StyleExpression(uint32_t defaults, uint32_t& style);
    bool NameOrId(std::string& name, uint16_t& id);
    bool ReadFileBytes(const std::string& relative, std::vector<uint8_t>& bytes);
    bool AtBlockStart();
    bool AtBlockEnd();
    bool SkipBlock();

    bool StringTable();
    bool Dialog(const std::string& name, uint16_t id, bool extended);
    bool Menu(const std::string& name, uint16_t id);
    bool MenuLevel(std::vector<uint8_t>& out);
    bool Accelerators(const std::string& name, uint16_t id);
    bool IconOrCursor(const std::string& name, uint16_t id, bool cursor);
    bool FileResource(const std::string& name, uint16_t id, const std::string& typeName, uint16_t typeId);
    bool VersionInfo(const std::string& name, uint16_t id);
    void Add(const std::string& typeName, uint16_t typeId, const std::string& name, uint16_t id,
             std::vector<uint8_t> data);

    std::map<std::string, std::string> m_defines;
    std::vector<std::string> m_includeDirs;
    std::string m_folder;
    std::vector<Token> m_tokens;
    size_t m_position = 0;
    std::vector<std::string> m_lineFiles;  // the file of each preprocessed line
    std::vector<int> m_lineNumbers;
    std::vector<Resource> m_resources;
    std::map<uint16_t, std::vector<std::pair<int, std::u16string>>> m_strings;  // block -> (index, text)
    uint16_t m_nextIconId = 1;
    uint16_t m_nextCursorId = 1;
    uint16_t m_language = 0;
    std::string m_error;
    std::vector<std::string> m_dependencies;
};

}  // namespace rc
