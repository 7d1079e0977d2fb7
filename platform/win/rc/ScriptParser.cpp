/*
 * Turns a flat list of script tokens into numbers, names, file bytes and finished resources, by
 * recursive descent over a single cursor. Term and Expression call each other for nested
 * arithmetic, and the list, style and name readers are built on them. These readers answer false
 * through Fail, which keeps only the first message, so callers can simply pass false upward. A
 * symbol is looked up in the script's own definitions before the built-in table. What Add collects
 * carries the language set at that moment.
 */
#include "ScriptParser.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "ScriptFiles.h"
#include "ScriptPreprocessor.h"
#include "win/WinText.h"

namespace rc {

namespace {

// Symbols a script may use without including a header: the window, dialog and control styles,
// the standard ids and the version-information constants.
const std::map<std::string, int64_t>& BuiltInSymbols()
{
    // The values are 64 bits wide, so WS_POPUP is the positive 2147483648 and not a negative
    // number; the cut to 32 bits comes in StyleExpression. Some names share a bit, as WS_GROUP and
    // WS_MINIMIZEBOX share 0x20000, and some are combinations, as DS_SHELLFONT is DS_SETFONT 0x40
    // with DS_FIXEDSYS 0x8.
    static const std::map<std::string, int64_t> symbols = {
        {"WS_OVERLAPPED", 0x00000000}, {"WS_POPUP", 0x80000000}, {"WS_CHILD", 0x40000000},
        {"WS_MINIMIZE", 0x20000000}, {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000},
        {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
        {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000}, {"WS_DLGFRAME", 0x00400000},
        {"WS_VSCROLL", 0x00200000}, {"WS_HSCROLL", 0x00100000}, {"WS_SYSMENU", 0x00080000},
        {"WS_THICKFRAME", 0x00040000}, {"WS_GROUP", 0x00020000}, {"WS_TABSTOP", 0x00010000},
        {"WS_MINIMIZEBOX", 0x00020000}, {"WS_MAXIMIZEBOX", 0x00010000}, {"WS_SIZEBOX", 0x00040000},
        {"WS_OVERLAPPEDWINDOW", 0x00CF0000}, {"WS_POPUPWINDOW", 0x80880000}, {"WS_CHILDWINDOW", 0x40000000},
        {"WS_EX_DLGMODALFRAME", 0x1}, {"WS_EX_NOPARENTNOTIFY", 0x4}, {"WS_EX_TOPMOST", 0x8},
        {"WS_EX_ACCEPTFILES", 0x10}, {"WS_EX_TRANSPARENT", 0x20}, {"WS_EX_TOOLWINDOW", 0x80},
        {"WS_EX_WINDOWEDGE", 0x100}, {"WS_EX_CLIENTEDGE", 0x200}, {"WS_EX_CONTEXTHELP", 0x400},
        {"WS_EX_RIGHT", 0x1000}, {"WS_EX_CONTROLPARENT", 0x10000}, {"WS_EX_STATICEDGE", 0x20000},
        {"WS_EX_APPWINDOW", 0x40000},
        {"DS_ABSALIGN", 0x1}, {"DS_SYSMODAL", 0x2}, {"DS_3DLOOK", 0x4}, {"DS_FIXEDSYS", 0x8},
        {"DS_NOFAILCREATE", 0x10}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40}, {"DS_MODALFRAME", 0x80},
        {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200}, {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800},
        {"DS_CENTERMOUSE", 0x1000}, {"DS_CONTEXTHELP", 0x2000}, {"DS_SHELLFONT", 0x48},
        {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2}, {"BS_AUTOCHECKBOX", 0x3},
        {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5}, {"BS_AUTO3STATE", 0x6}, {"BS_GROUPBOX", 0x7},
        {"BS_USERBUTTON", 0x8}, {"BS_AUTORADIOBUTTON", 0x9}, {"BS_PUSHBOX", 0xA}, {"BS_OWNERDRAW", 0xB},
        {"BS_LEFTTEXT", 0x20}, {"BS_TEXT", 0x0}, {"BS_ICON", 0x40}, {"BS_BITMAP", 0x80}, {"BS_LEFT", 0x100},
        {"BS_RIGHT", 0x200}, {"BS_CENTER", 0x300}, {"BS_TOP", 0x400}, {"BS_BOTTOM", 0x800}, {"BS_VCENTER", 0xC00},
        {"BS_PUSHLIKE", 0x1000}, {"BS_MULTILINE", 0x2000}, {"BS_NOTIFY", 0x4000}, {"BS_FLAT", 0x8000},
        {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_ICON", 0x3}, {"SS_BLACKRECT", 0x4},
        {"SS_GRAYRECT", 0x5}, {"SS_WHITERECT", 0x6}, {"SS_BLACKFRAME", 0x7}, {"SS_GRAYFRAME", 0x8},
        {"SS_WHITEFRAME", 0x9}, {"SS_SIMPLE", 0xB}, {"SS_LEFTNOWORDWRAP", 0xC}, {"SS_OWNERDRAW", 0xD},
        {"SS_BITMAP", 0xE}, {"SS_ETCHEDHORZ", 0x10}, {"SS_ETCHEDVERT", 0x11}, {"SS_ETCHEDFRAME", 0x12},
        {"SS_NOPREFIX", 0x80}, {"SS_NOTIFY", 0x100}, {"SS_CENTERIMAGE", 0x200}, {"SS_RIGHTJUST", 0x400},
        {"SS_SUNKEN", 0x1000}, {"SS_ENDELLIPSIS", 0x4000}, {"SS_PATHELLIPSIS", 0x8000},
        {"ES_LEFT", 0x0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4}, {"ES_UPPERCASE", 0x8},
        {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40}, {"ES_AUTOHSCROLL", 0x80},
        {"ES_NOHIDESEL", 0x100}, {"ES_OEMCONVERT", 0x400}, {"ES_READONLY", 0x800}, {"ES_WANTRETURN", 0x1000},
        {"ES_NUMBER", 0x2000},
        {"CBS_SIMPLE", 0x1}, {"CBS_DROPDOWN", 0x2}, {"CBS_DROPDOWNLIST", 0x3}, {"CBS_OWNERDRAWFIXED", 0x10},
        {"CBS_OWNERDRAWVARIABLE", 0x20}, {"CBS_AUTOHSCROLL", 0x40}, {"CBS_OEMCONVERT", 0x80}, {"CBS_SORT", 0x100},
        {"CBS_HASSTRINGS", 0x200}, {"CBS_NOINTEGRALHEIGHT", 0x400}, {"CBS_DISABLENOSCROLL", 0x800},
        {"LBS_NOTIFY", 0x1}, {"LBS_SORT", 0x2}, {"LBS_NOREDRAW", 0x4}, {"LBS_MULTIPLESEL", 0x8},
        {"LBS_OWNERDRAWFIXED", 0x10}, {"LBS_OWNERDRAWVARIABLE", 0x20}, {"LBS_HASSTRINGS", 0x40},
        {"LBS_USETABSTOPS", 0x80}, {"LBS_NOINTEGRALHEIGHT", 0x100}, {"LBS_MULTICOLUMN", 0x200},
        {"LBS_WANTKEYBOARDINPUT", 0x400}, {"LBS_EXTENDEDSEL", 0x800}, {"LBS_DISABLENOSCROLL", 0x1000},
        {"LBS_NODATA", 0x2000}, {"LBS_NOSEL", 0x4000}, {"LBS_STANDARD", 0xA00003},
        {"LVS_ICON", 0x0}, {"LVS_REPORT", 0x1}, {"LVS_SMALLICON", 0x2}, {"LVS_LIST", 0x3}, {"LVS_SINGLESEL", 0x4},
        {"LVS_SHOWSELALWAYS", 0x8},
        {"TVS_HASBUTTONS", 0x1}, {"TVS_HASLINES", 0x2}, {"TVS_LINESATROOT", 0x4}, {"TVS_SHOWSELALWAYS", 0x20},
        {"SBS_HORZ", 0x0}, {"SBS_VERT", 0x1}, {"SBS_SIZEBOX", 0x8},
        {"TCS_BOTTOM", 0x0002}, {"TCS_BUTTONS", 0x0100}, {"TCS_MULTILINE", 0x0200}, {"TCS_FIXEDWIDTH", 0x0400},
        {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6}, {"IDNO", 7},
        {"IDCLOSE", 8}, {"IDHELP", 9}, {"IDC_STATIC", -1},
        {"VS_FF_DEBUG", 0x1}, {"VS_FF_PRERELEASE", 0x2}, {"VS_FF_PATCHED", 0x4}, {"VS_FF_PRIVATEBUILD", 0x8},
        {"VS_FF_INFOINFERRED", 0x10}, {"VS_FF_SPECIALBUILD", 0x20}, {"VS_FFI_FILEFLAGSMASK", 0x3F},
        {"VOS_UNKNOWN", 0x0}, {"VOS_DOS", 0x10000}, {"VOS_NT", 0x40000}, {"VOS__WINDOWS32", 0x4},
        {"VOS_NT_WINDOWS32", 0x40004}, {"VOS_DOS_WINDOWS32", 0x10004},
        {"VFT_UNKNOWN", 0}, {"VFT_APP", 1}, {"VFT_DLL", 2}, {"VFT_DRV", 3}, {"VFT_FONT", 4}, {"VFT_STATIC_LIB", 7},
        {"VFT2_UNKNOWN", 0},
        {"VK_BACK", 0x08}, {"VK_TAB", 0x09}, {"VK_RETURN", 0x0D}, {"VK_ESCAPE", 0x1B}, {"VK_SPACE", 0x20},
        {"VK_PRIOR", 0x21}, {"VK_NEXT", 0x22}, {"VK_END", 0x23}, {"VK_HOME", 0x24}, {"VK_LEFT", 0x25},
        {"VK_UP", 0x26}, {"VK_RIGHT", 0x27}, {"VK_DOWN", 0x28}, {"VK_INSERT", 0x2D}, {"VK_DELETE", 0x2E},
        {"VK_F1", 0x70}, {"VK_F2", 0x71}, {"VK_F3", 0x72}, {"VK_F4", 0x73}, {"VK_F5", 0x74}, {"VK_F6", 0x75},
        {"VK_F7", 0x76}, {"VK_F8", 0x77}, {"VK_F9", 0x78}, {"VK_F10", 0x79}, {"VK_F11", 0x7A}, {"VK_F12", 0x7B},
        {"VK_ADD", 0x6B}, {"VK_SUBTRACT", 0x6D},
        {"LANG_NEUTRAL", 0}, {"SUBLANG_NEUTRAL", 0}, {"SUBLANG_DEFAULT", 1}, {"LANG_ENGLISH", 9},
        {"LANG_FRENCH", 0x0C}, {"LANG_GERMAN", 0x07}, {"SUBLANG_ENGLISH_US", 1}, {"SUBLANG_FRENCH", 1},
        {"SUBLANG_GERMAN", 1},
    };
    return symbols;
}

// -value, wrapping around at the most negative value instead of overflowing.
int64_t WrappingNegate(int64_t value) { return static_cast<int64_t>(0 - static_cast<uint64_t>(value)); }

}  // namespace

std::string UpperCase(std::string text)
{
    // The detour over unsigned char is needed because toupper has no defined result for a negative
    // char, which bytes from 0x80 up are where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

ScriptParser::ScriptParser(std::vector<ScriptToken> tokens, std::map<std::string, std::string> defines,
                           const SourceLines& lines, std::string folder)
    : m_tokens(std::move(tokens)), m_defines(std::move(defines)), m_lines(lines), m_folder(std::move(folder))
{
}

// Answers false so that a reader can report and leave in one return statement. When an inner
// reader has failed, the message nearest the cause stays, whatever its callers add.
bool ScriptParser::Fail(const ScriptToken& at, const std::string& message)
{
    if (m_error.empty())
        m_error = m_lines.Locate(at.line, message);
    return false;
}

const ScriptToken& ScriptParser::Peek(size_t ahead) const
{
    // One shared End token lets callers look any distance ahead without a bounds check. The
    // reference stays good while the cursor moves, as no method changes m_tokens after
    // construction.
    static const ScriptToken end;
    return m_position + ahead < m_tokens.size() ? m_tokens[m_position + ahead] : end;
}

ScriptToken ScriptParser::Next()
{
    ScriptToken t = Peek();
    // The cursor never passes the size of the list, so m_position - 1 is a valid index whenever
    // m_position is above 0; ReadFileBytes relies on that.
    if (m_position < m_tokens.size())
        ++m_position;
    return t;
}

void ScriptParser::Back()
{
    if (m_position > 0)
        --m_position;
}

// A quoted text never matches, so a caption "END" cannot close a block.
bool ScriptParser::IsKeyword(const ScriptToken& t, const char* word) const
{
    return (t.kind == ScriptToken::Identifier || t.kind == ScriptToken::Punct) && UpperCase(t.text) == word;
}

// The cursor moves only on a match, so alternatives can be tried one after the other, as
// AtBlockStart does.
bool ScriptParser::Accept(const char* word)
{
    if (PeekIs(word)) {
        Next();
        return true;
    }
    return false;
}

bool ScriptParser::Expect(const char* word)
{
    if (Accept(word))
        return true;
    // The unexpected token is left in place, and the message is placed at its line.
    return Fail(Peek(), std::string("expected \"") + word + "\" but found \"" + Peek().text + "\"");
}

// BEGIN and { are interchangeable, and which of them opened a block is not remembered: one opened
// with BEGIN may close with }.
bool ScriptParser::AtBlockStart() { return Accept("BEGIN") || Accept("{"); }

bool ScriptParser::AtBlockEnd() { return Accept("END") || Accept("}"); }

bool ScriptParser::SkipBlock()
{
    // The opening word has been taken already, hence 1. For `a BEGIN b END END` the depth goes 1,
    // 2, 1, 0, and the last END is taken too.
    int depth = 1;
    while (depth > 0) {
        // Next stays put at the end of the tokens, so without this test an unclosed block would
        // loop for ever.
        if (Peek().kind == ScriptToken::End)
            return Fail(Peek(), "a block has no END");
        if (PeekIs("BEGIN") || PeekIs("{"))
            ++depth;
        else if (PeekIs("END") || PeekIs("}"))
            --depth;
        Next();
    }
    return true;
}

// Reads one operand. With notTerm set, value holds the operand as written and not its complement,
// since the caller decides what NOT means: ~x at the start of an expression, clearing bits after
// an operator or in a style.
bool ScriptParser::Term(int64_t& value, bool& notTerm)
{
    notTerm = false;
    const ScriptToken t = Next();
    if (t.kind == ScriptToken::Number) {
        value = t.number;
        return true;
    }
    if (IsKeyword(t, "NOT")) {
        bool inner = false;
        if (!Term(value, inner))
            return false;
        notTerm = true;
        return true;
    }
    // A sign binds to the one term after it, so -2 + 5 is 3. The ! gives 1 for zero and 0 for
    // anything else.
    if (IsKeyword(t, "-") || IsKeyword(t, "~") || IsKeyword(t, "!")) {
        bool inner = false;
        if (!Term(value, inner))
            return false;
        value = t.text == "-" ? WrappingNegate(value) : t.text == "~" ? ~value : !value;
        return true;
    }
    if (IsKeyword(t, "(")) {
        if (!Expression(value))
            return false;
        return Expect(")");
    }
    if (t.kind == ScriptToken::Identifier) {
        // The definition is worked out by a parser of its own and enters as one value. With N
        // defined as 2+3, `10 - N` is 5; pasted in as text it would read 10-2+3 and give 11.
        // Letter case counts in symbols, unlike in keywords. A symbol defined without a value has
        // no term to read and fails here.
        auto def = m_defines.find(t.text);
        if (def != m_defines.end()) {
            // A defined symbol is an expression of its own.
            std::vector<ScriptToken> tokens;
            int faultLine = 0;
            std::string fault;
            if (!TokenizeScript(def->second + "\n", tokens, faultLine, fault))
                return Fail(t, "the definition of " + t.text + " cannot be read");
            // TokenizeScript counts lines from 0 within the definition; the tokens take the line
            // of the symbol they stand for, so that their line is again a line of the script.
            for (ScriptToken& token : tokens)
                token.line = t.line;
            // Each nested parser knows one symbol less, so a ring such as A defined as B and B as
            // A ends in an unknown symbol. With its own definition gone, a symbol can still reach
            // the built-in table: IDOK defined as IDOK gives 1.
            std::map<std::string, std::string> defines = m_defines;
            defines.erase(t.text);  // no endless self-reference
            ScriptParser sub(std::move(tokens), std::move(defines), m_lines, m_folder);
            if (!sub.Expression(value))
                return Fail(t, "the definition of " + t.text + " is not a number: " + def->second);
            return true;
        }
        auto builtIn = BuiltInSymbols().find(t.text);
        if (builtIn != BuiltInSymbols().end()) {
            value = builtIn->second;
            return true;
        }
        return Fail(t, "unknown symbol " + t.text);
    }
    return Fail(t, "expected a number but found \"" + t.text + "\"");
}

// There is no precedence: 2 + 3 * 4 is worked out as 5 * 4 and gives 20. The first token that is
// not an operator ends the expression and stays for the caller, so a comma or the next keyword
// needs no special case.
bool ScriptParser::Expression(int64_t& value)
{
    bool notTerm = false;
    if (!Term(value, notTerm))
        return false;
    // A leading NOT has nothing to its left to clear bits from, so it becomes the complement: `NOT
    // 1` is -2.
    if (notTerm)
        value = ~value;
    for (;;) {
        const ScriptToken& op = Peek();
        if (!(IsKeyword(op, "|") || IsKeyword(op, "+") || IsKeyword(op, "-") || IsKeyword(op, "&") ||
              IsKeyword(op, "*") || IsKeyword(op, "/")))
            return true;
        const std::string o = Next().text;
        int64_t right = 0;
        if (!Term(right, notTerm))
            return false;
        // The operator is not looked at here; bits are cleared after any of the six. `0x50010000 |
        // NOT 0x10000000` gives 0x40010000.
        if (notTerm) {
            value &= ~right;  // "| NOT x" clears x
            continue;
        }
        // The sums of a script wrap around, as the values they end in are cut to 16 or 32 bits.
        const uint64_t a = static_cast<uint64_t>(value);
        const uint64_t b = static_cast<uint64_t>(right);
        // Signed overflow is undefined in C++ while unsigned arithmetic wraps, so the sums go
        // through a and b. Division stays signed, and its test for -1 comes before the plain
        // division because the lowest int64_t divided by -1 would overflow.
        if (o == "|")
            value |= right;
        else if (o == "+")
            value = static_cast<int64_t>(a + b);
        else if (o == "-")
            value = static_cast<int64_t>(a - b);
        else if (o == "&")
            value &= right;
        else if (o == "*")
            value = static_cast<int64_t>(a * b);
        else if (right == -1)
            value = WrappingNegate(value);  // the one quotient that does not fit
        else if (right != 0)
            value /= right;
    }
}

// On failure the values before the faulty one have already been written, so none of them should be
// used.
bool ScriptParser::NumberList(std::initializer_list<int64_t*> values)
{
    bool first = true;
    for (int64_t* value : values) {
        if (!first && !Expect(","))
            return false;
        if (!Expression(*value))
            return false;
        first = false;
    }
    return true;
}

// Joins terms bit by bit, so a flag given twice with + does not carry into the next bit as it
// would in Expression. From defaults 0x50000000, `NOT 0x10000000 | 0x80` goes to 0x40000000 and
// then 0x40000080. Other operators are left unread unless they stand in parentheses or in a
// definition, and `style` is written only on success.
bool ScriptParser::StyleExpression(uint32_t defaults, uint32_t& style)
{
    int64_t value = defaults;
    bool notTerm = false;
    int64_t first = 0;
    if (!Term(first, notTerm))
        return false;
    value = notTerm ? (value & ~first) : (value | first);
    while (PeekIs("|") || PeekIs("+")) {
        Next();
        int64_t next = 0;
        if (!Term(next, notTerm))
            return false;
        value = notTerm ? (value & ~next) : (value | next);
    }
    style = static_cast<uint32_t>(value);
    return true;
}

bool ScriptParser::NameOrId(std::string& name, uint16_t& id)
{
    const ScriptToken& t = Peek();
    name.clear();
    id = 0;
    // A symbol with a known value counts as a number even where a name is allowed, so a resource
    // called IDOK gets the id 1. Only identifiers found in neither table become names.
    const bool symbol = t.kind == ScriptToken::Identifier && (IsDefined(t.text) || BuiltInSymbols().count(t.text));
    if (t.kind == ScriptToken::Number || symbol) {
        int64_t value = 0;
        if (!Expression(value))
            return false;
        // Only the low 16 bits are kept: IDC_STATIC, which is -1, becomes 65535, and 65537 becomes
        // 1.
        id = static_cast<uint16_t>(value);
        return true;
    }
    if (t.kind == ScriptToken::Identifier || t.kind == ScriptToken::String) {
        name = win::FoldCase(Next().text);  // as FindResourceA folds the names it is asked for
        return true;
    }
    return Fail(t, "expected a name or a number but found \"" + t.text + "\"");
}

bool ScriptParser::ReadFileBytes(const std::string& relative, std::vector<uint8_t>& bytes)
{
    std::string name = relative;
    std::replace(name.begin(), name.end(), '\\', '/');
    // A relative name is looked for beside the script that names it (an included script's own
    // folder), then in the main script's folder and the search folders.
    std::vector<std::string> candidates;
    if (!name.empty() && name[0] == '/') {
        candidates.push_back(name);
    } else {
        // The token taken last tells which script the reference stands in, so the file name has to
        // be the last token read before this call. For a line from res/a/a.rc, the name
        // icons\x.ico is tried first as res/a/icons/x.ico.
        const size_t at = m_position > 0 ? static_cast<size_t>(m_tokens[m_position - 1].line) : 0;
        if (at < m_lines.files.size() && IsScriptFile(m_lines.files[at]))
            candidates.push_back(FolderOf(m_lines.files[at]) + "/" + name);
        candidates.push_back(m_folder + "/" + name);
        for (const std::string& folder : m_searchFolders)
            candidates.push_back(folder + "/" + name);
    }
    std::string path, content;
    for (const std::string& candidate : candidates)
        if (ReadWholeFile(candidate, content)) {
            path = candidate;
            break;
        }
    // The path tells whether a file was found, not the content, since an empty file opens well and
    // gives no bytes.
    if (path.empty())
        return Fail(Peek(), "cannot read the file \"" + relative + "\"");
    m_filesRead.push_back(path);
    bytes.assign(content.begin(), content.end());
    return true;
}

// Entries keep the order they are added in and are not compared with earlier ones, so the same
// type, name and id given twice makes two resources. The language is copied into the entry; a
// later SetLanguage leaves those already added as they were.
void ScriptParser::Add(const std::string& typeName, uint16_t typeId, const std::string& name, uint16_t id,
                       std::vector<uint8_t> data)
{
    Resource r;
    r.typeName = typeName;
    r.typeId = typeId;
    r.name = name;
    r.id = id;
    r.language = m_language;
    r.data = std::move(data);
    m_resources.push_back(std::move(r));
}

}  // namespace rc
