#include "ResourceScript.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "win/WinText.h"

namespace rc {

namespace {

constexpr uint16_t kCursor = 1, kBitmap = 2, kIcon = 3, kMenu = 4, kDialog = 5, kString = 6, kAccelerator = 9,
                   kRcData = 10, kGroupCursor = 12, kGroupIcon = 14, kVersion = 16;

// Symbols a script may use without including a header: the window, dialog and control styles,
// the standard ids and the version-information constants.
const std::map<std::string, int64_t>& BuiltInSymbols()
{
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
        {"SBS_HORZ", 0x0}, {"SBS_VERT", 0x1}, {"SBS_SIZEBOX", 0x8},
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

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutText(std::vector<uint8_t>& out, const std::string& utf8)
{
    for (char16_t c : win::Utf8ToUtf16(utf8))
        Put16(out, c);
    Put16(out, 0);
}

// A string or an ordinal (0xFFFF followed by the number).
void PutNameOrOrdinal(std::vector<uint8_t>& out, const std::string& text, bool ordinal, uint16_t number)
{
    if (ordinal) {
        Put16(out, 0xFFFF);
        Put16(out, number);
    } else {
        PutText(out, text);
    }
}

void Align4(std::vector<uint8_t>& out, size_t base = 0)
{
    while ((out.size() - base) % 4)
        out.push_back(0);
}

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) { return Read16(p) | (static_cast<uint32_t>(Read16(p + 2)) << 16); }

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool ReadWholeFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Comments go, and lines continued with a backslash are joined; line count stays.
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

bool ResourceScript::Fail(const std::string& message)
{
    if (m_error.empty())
        m_error = message;
    return false;
}

bool ResourceScript::Fail(const Token& at, const std::string& message)
{
    const size_t line = static_cast<size_t>(at.line);
    if (line < m_lineFiles.size())
        return Fail(m_lineFiles[line] + ":" + std::to_string(m_lineNumbers[line]) + ": " + message);
    return Fail("at the end of the script: " + message);
}

bool ResourceScript::Compile(const std::string& path, const std::vector<std::string>& includeDirs)
{
    std::string text;
    if (!ReadWholeFile(path, text))
        return Fail(path + ": cannot be read");
    m_dependencies.push_back(path);
    m_includeDirs = includeDirs;
    m_folder = FolderOf(path);
    std::string preprocessed;
    return Preprocess(text, path, m_folder, 0, preprocessed) && Tokenize(preprocessed) && Parse();
}

bool ResourceScript::CompileText(const std::string& text, const std::string& folder,
                                 const std::vector<std::string>& includeDirs)
{
    m_includeDirs = includeDirs;
    m_folder = folder;
    std::string preprocessed;
    return Preprocess(text, "<script>", folder, 0, preprocessed) && Tokenize(preprocessed) && Parse();
}

bool ResourceScript::Preprocess(const std::string& text, const std::string& file, const std::string& folder, int depth,
                                std::string& out)
{
    if (depth > 16)
        return Fail(file + ": includes nest too deep");
    std::istringstream lines(StripComments(text));
    std::string line;
    int number = 0;
    // One entry per open #if: whether its lines are taken, and whether a branch was taken yet.
    struct Branch {
        bool active;
        bool taken;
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
                const bool parent = active();
                bool value = word == "if" ? evaluate(rest) : (m_defines.count(rest) > 0) == (word == "ifdef");
                branches.push_back(Branch{parent && value, value, parent});
            } else if (word == "elif") {
                if (branches.empty())
                    return Fail(file + ":" + std::to_string(number) + ": #elif without #if");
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
                    if (angled || name == "winres.h" || name == "afxres.h" || name == "windows.h")
                        continue;  // the platform's own headers: their symbols are built in
                    return Fail(file + ":" + std::to_string(number) + ": cannot find the included file \"" + name + "\"");
                }
                m_dependencies.push_back(found);
                if (!Preprocess(content, found, FolderOf(found), depth + 1, out))
                    return false;
                // A header contributes definitions only.
                continue;
            }
            // pragma, error and the like: nothing to do for resources
            out += "\n";
            m_lineFiles.push_back(file);
            m_lineNumbers.push_back(number);
            continue;
        }
        // Header files (anything but the script itself) bring only their definitions.
        const bool isHeader = depth > 0;
        out += (active() && !isHeader) ? line : std::string();
        out += "\n";
        m_lineFiles.push_back(file);
        m_lineNumbers.push_back(number);
    }
    if (!branches.empty())
        return Fail(file + ": #if without #endif");
    return true;
}

bool ResourceScript::Tokenize(const std::string& text)
{
    int line = 0;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        Token t;
        t.line = line;
        if (c == '"') {
            t.kind = Token::String;
            ++i;
            for (;;) {
                if (i >= text.size() || text[i] == '\n') {
                    Fail(t, "a text has no closing quote");
                    return false;
                }
                char d = text[i++];
                if (d == '"') {
                    if (i < text.size() && text[i] == '"') {
                        t.text.push_back('"');
                        ++i;
                        continue;
                    }
                    break;
                }
                if (d == '\\' && i < text.size()) {
                    const char e = text[i++];
                    switch (e) {
                    case 'n': t.text.push_back('\n'); break;
                    case 't': t.text.push_back('\t'); break;
                    case 'r': t.text.push_back('\r'); break;
                    case 'a': t.text.push_back('\b'); break;  // right-aligns menu text on Windows
                    case '0': t.text.push_back('\0'); break;
                    case 'x': {
                        int value = 0, digits = 0;
                        while (i < text.size() && digits < 4 && std::isxdigit(static_cast<unsigned char>(text[i]))) {
                            value = value * 16 + (std::isdigit(static_cast<unsigned char>(text[i]))
                                                      ? text[i] - '0'
                                                      : std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 10);
                            ++i;
                            ++digits;
                        }
                        t.text += win::Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(value)));
                        break;
                    }
                    default: t.text.push_back(e); break;
                    }
                    continue;
                }
                t.text.push_back(d);
            }
            // Adjacent texts join.
            if (!m_tokens.empty() && m_tokens.back().kind == Token::String && m_tokens.back().line == line) {
                m_tokens.back().text += t.text;
                continue;
            }
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            t.kind = Token::Number;
            size_t end = i;
            while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end])))
                ++end;
            std::string digits = text.substr(i, end - i);
            while (!digits.empty() && (std::toupper(static_cast<unsigned char>(digits.back())) == 'L' ||
                                       std::toupper(static_cast<unsigned char>(digits.back())) == 'U')) {
                t.isLong = t.isLong || std::toupper(static_cast<unsigned char>(digits.back())) == 'L';
                digits.pop_back();
            }
            char* stop = nullptr;
            t.number = static_cast<int64_t>(std::strtoull(digits.c_str(), &stop, 0));
            if (!stop || *stop) {
                Fail(t, "\"" + text.substr(i, end - i) + "\" is not a number");
                return false;
            }
            t.text = text.substr(i, end - i);
            i = end;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            t.kind = Token::Identifier;
            size_t end = i;
            while (end < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' || text[end] == '.'))
                ++end;
            t.text = text.substr(i, end - i);
            i = end;
        } else {
            t.kind = Token::Punct;
            t.text = std::string(1, c);
            ++i;
        }
        m_tokens.push_back(t);
    }
    return true;
}

const ResourceScript::Token& ResourceScript::Peek(size_t ahead) const
{
    static const Token end;
    return m_position + ahead < m_tokens.size() ? m_tokens[m_position + ahead] : end;
}

ResourceScript::Token ResourceScript::Next()
{
    Token t = Peek();
    if (m_position < m_tokens.size())
        ++m_position;
    return t;
}

bool ResourceScript::IsKeyword(const Token& t, const char* word) const
{
    return (t.kind == Token::Identifier || t.kind == Token::Punct) && Upper(t.text) == word;
}

bool ResourceScript::Accept(const char* word)
{
    if (IsKeyword(Peek(), word)) {
        Next();
        return true;
    }
    return false;
}

bool ResourceScript::Expect(const char* word)
{
    if (Accept(word))
        return true;
    return Fail(Peek(), std::string("expected \"") + word + "\" but found \"" + Peek().text + "\"");
}

bool ResourceScript::AtBlockStart() { return Accept("BEGIN") || Accept("{"); }

bool ResourceScript::AtBlockEnd() { return Accept("END") || Accept("}"); }

bool ResourceScript::SkipBlock()
{
    int depth = 1;
    while (depth > 0) {
        if (Peek().kind == Token::End)
            return Fail(Peek(), "a block has no END");
        if (IsKeyword(Peek(), "BEGIN") || IsKeyword(Peek(), "{"))
            ++depth;
        else if (IsKeyword(Peek(), "END") || IsKeyword(Peek(), "}"))
            --depth;
        Next();
    }
    return true;
}

bool ResourceScript::Term(int64_t& value, bool& notTerm)
{
    notTerm = false;
    const Token t = Next();
    if (t.kind == Token::Number) {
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
    if (IsKeyword(t, "-") || IsKeyword(t, "~") || IsKeyword(t, "!")) {
        bool inner = false;
        if (!Term(value, inner))
            return false;
        value = t.text == "-" ? -value : t.text == "~" ? ~value : !value;
        return true;
    }
    if (IsKeyword(t, "(")) {
        if (!Expression(value))
            return false;
        return Expect(")");
    }
    if (t.kind == Token::Identifier) {
        auto def = m_defines.find(t.text);
        if (def != m_defines.end()) {
            // A defined symbol is an expression of its own.
            ResourceScript sub;
            sub.m_defines = m_defines;
            sub.m_defines.erase(t.text);  // no endless self-reference
            if (!sub.Tokenize(def->second + "\n"))
                return Fail(t, "the definition of " + t.text + " cannot be read");
            sub.m_lineFiles = m_lineFiles;
            sub.m_lineNumbers = m_lineNumbers;
            for (Token& token : sub.m_tokens)
                token.line = t.line;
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

bool ResourceScript::Expression(int64_t& value)
{
    bool notTerm = false;
    if (!Term(value, notTerm))
        return false;
    if (notTerm)
        value = ~value;
    for (;;) {
        const Token& op = Peek();
        if (!(IsKeyword(op, "|") || IsKeyword(op, "+") || IsKeyword(op, "-") || IsKeyword(op, "&") ||
              IsKeyword(op, "*") || IsKeyword(op, "/")))
            return true;
        const std::string o = Next().text;
        int64_t right = 0;
        if (!Term(right, notTerm))
            return false;
        if (notTerm) {
            value &= ~right;  // "| NOT x" clears x
            continue;
        }
        if (o == "|")
            value |= right;
        else if (o == "+")
            value += right;
        else if (o == "-")
            value -= right;
        else if (o == "&")
            value &= right;
        else if (o == "*")
            value *= right;
        else if (right != 0)
            value /= right;
    }
}

bool ResourceScript::StyleExpression(uint32_t defaults, uint32_t& style)
{
    int64_t value = defaults;
    bool notTerm = false;
    int64_t first = 0;
    if (!Term(first, notTerm))
        return false;
    value = notTerm ? (value & ~first) : (value | first);
    while (IsKeyword(Peek(), "|") || IsKeyword(Peek(), "+")) {
        Next();
        int64_t next = 0;
        if (!Term(next, notTerm))
            return false;
        value = notTerm ? (value & ~next) : (value | next);
    }
    style = static_cast<uint32_t>(value);
    return true;
}

bool ResourceScript::NameOrId(std::string& name, uint16_t& id)
{
    const Token& t = Peek();
    name.clear();
    id = 0;
    if (t.kind == Token::Number || (t.kind == Token::Identifier && (m_defines.count(t.text) ||
                                                                    BuiltInSymbols().count(t.text)))) {
        int64_t value = 0;
        if (!Expression(value))
            return false;
        id = static_cast<uint16_t>(value);
        return true;
    }
    if (t.kind == Token::Identifier || t.kind == Token::String) {
        name = win::FoldCase(Next().text);  // as FindResource folds the names it is asked for
        return true;
    }
    return Fail(t, "expected a name or a number but found \"" + t.text + "\"");
}

bool ResourceScript::ReadFileBytes(const std::string& relative, std::vector<uint8_t>& bytes)
{
    std::string path = relative;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path[0] != '/')
        path = m_folder + "/" + path;
    std::string content;
    if (!ReadWholeFile(path, content))
        return Fail(Peek(), "cannot read the file \"" + relative + "\"");
    m_dependencies.push_back(path);
    bytes.assign(content.begin(), content.end());
    return true;
}

void ResourceScript::Add(const std::string& typeName, uint16_t typeId, const std::string& name, uint16_t id,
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

bool ResourceScript::Parse()
{
    while (Peek().kind != Token::End) {
        if (Accept("LANGUAGE")) {
            int64_t primary = 0, sub = 0;
            if (!Expression(primary) || !Expect(",") || !Expression(sub))
                return false;
            m_language = static_cast<uint16_t>((sub << 10) | primary);
            continue;
        }
        if (IsKeyword(Peek(), "STRINGTABLE")) {
            Next();
            if (!StringTable())
                return false;
            continue;
        }
        std::string name;
        uint16_t id = 0;
        const Token start = Peek();
        if (!NameOrId(name, id))
            return false;
        const Token kind = Next();
        const std::string type = Upper(kind.text);
        if (kind.kind != Token::Identifier && kind.kind != Token::Number)
            return Fail(kind, "expected a resource type after the name");
        bool ok = true;
        if (type == "DIALOG" || type == "DIALOGEX")
            ok = Dialog(name, id, type == "DIALOGEX");
        else if (type == "MENU")
            ok = Menu(name, id);
        else if (type == "ACCELERATORS")
            ok = Accelerators(name, id);
        else if (type == "ICON")
            ok = IconOrCursor(name, id, false);
        else if (type == "CURSOR")
            ok = IconOrCursor(name, id, true);
        else if (type == "BITMAP")
            ok = FileResource(name, id, "", kBitmap);
        else if (type == "RCDATA")
            ok = FileResource(name, id, "", kRcData);
        else if (type == "VERSIONINFO")
            ok = VersionInfo(name, id);
        else if (type == "TEXTINCLUDE" || type == "DESIGNINFO" || type == "AFX_DIALOG_LAYOUT" || type == "GUIDELINES") {
            // Editor bookkeeping, not resources of the program.
            while (Peek().kind != Token::End && !IsKeyword(Peek(), "BEGIN") && !IsKeyword(Peek(), "{"))
                Next();
            ok = AtBlockStart() && SkipBlock();
        } else if (type == "MENUEX" || type == "DLGINIT" || type == "TOOLBAR" || type == "FONT" ||
                   type == "MESSAGETABLE")
            return Fail(kind, "the resource type " + type + " is not supported");
        else if (kind.kind == Token::Number)
            ok = FileResource(name, id, "", static_cast<uint16_t>(kind.number));
        else
            ok = FileResource(name, id, type, 0);
        if (!ok)
            return false;
        (void)start;
    }
    // String tables become blocks of sixteen strings.
    for (const auto& [block, strings] : m_strings) {
        std::u16string slots[16];
        for (const auto& [index, text] : strings)
            slots[index] = text;
        std::vector<uint8_t> data;
        for (const std::u16string& s : slots) {
            Put16(data, static_cast<uint32_t>(s.size()));
            for (char16_t c : s)
                Put16(data, c);
        }
        Add("", kString, "", block, std::move(data));
    }
    return true;
}

bool ResourceScript::StringTable()
{
    while (!IsKeyword(Peek(), "BEGIN") && !IsKeyword(Peek(), "{")) {
        if (Peek().kind == Token::End)
            return Fail(Peek(), "STRINGTABLE without BEGIN");
        Next();  // memory options, LANGUAGE and the like
    }
    AtBlockStart();
    while (!AtBlockEnd()) {
        int64_t id = 0;
        if (!Expression(id))
            return false;
        AcceptComma();
        const Token text = Next();
        if (text.kind != Token::String)
            return Fail(text, "expected the text of string " + std::to_string(id));
        const uint16_t block = static_cast<uint16_t>(((id & 0xFFFF) >> 4) + 1);
        auto& strings = m_strings[block];
        const int index = static_cast<int>(id & 15);
        if (std::any_of(strings.begin(), strings.end(), [&](const auto& s) { return s.first == index; }))
            return Fail(text, "string " + std::to_string(id) + " is defined twice");
        strings.push_back({index, win::Utf8ToUtf16(text.text)});
    }
    return true;
}

bool ResourceScript::Dialog(const std::string& name, uint16_t id, bool extended)
{
    while (Peek().kind == Token::Identifier && !m_defines.count(Peek().text))
        Next();  // memory options (DISCARDABLE and the like)
    int64_t x = 0, y = 0, cx = 0, cy = 0, helpId = 0;
    if (!Expression(x) || !Expect(",") || !Expression(y) || !Expect(",") || !Expression(cx) || !Expect(",") ||
        !Expression(cy))
        return false;
    if (AcceptComma() && !Expression(helpId))
        return false;
    uint32_t style = 0x80000000 | 0x00800000 | 0x00080000;  // WS_POPUP | WS_BORDER | WS_SYSMENU
    uint32_t exStyle = 0;
    std::string caption, className, menuName, fontFace;
    uint16_t menuId = 0;
    int64_t pointSize = 0, weight = 0, italic = 0, charset = 1;
    bool hasFont = false, hasCaption = false, styleGiven = false;
    for (;;) {
        if (Accept("STYLE")) {
            int64_t v = 0;
            if (!Expression(v))
                return false;
            style = static_cast<uint32_t>(v);
            styleGiven = true;
        } else if (Accept("EXSTYLE")) {
            int64_t v = 0;
            if (!Expression(v))
                return false;
            exStyle = static_cast<uint32_t>(v);
        } else if (Accept("CAPTION")) {
            const Token t = Next();
            if (t.kind != Token::String)
                return Fail(t, "CAPTION needs a text");
            caption = t.text;
            hasCaption = true;
        } else if (Accept("CLASS")) {
            className = Next().text;
        } else if (Accept("MENU")) {
            if (!NameOrId(menuName, menuId))
                return false;
        } else if (Accept("FONT")) {
            if (!Expression(pointSize) || !Expect(","))
                return false;
            const Token face = Next();
            if (face.kind != Token::String)
                return Fail(face, "FONT needs a face name");
            fontFace = face.text;
            if (AcceptComma() && !Expression(weight))
                return false;
            if (AcceptComma() && !Expression(italic))
                return false;
            if (AcceptComma() && !Expression(charset))
                return false;
            hasFont = true;
        } else if (Accept("LANGUAGE")) {
            int64_t a = 0, b = 0;
            if (!Expression(a) || !Expect(",") || !Expression(b))
                return false;
        } else if (Accept("CHARACTERISTICS") || Accept("VERSION")) {
            int64_t ignored = 0;
            if (!Expression(ignored))
                return false;
        } else {
            break;
        }
    }
    if (hasCaption && !styleGiven)
        style |= 0x00C00000;  // WS_CAPTION
    if (hasFont)
        style |= 0x40;  // DS_SETFONT
    if (!AtBlockStart())
        return Fail(Peek(), "expected BEGIN of the dialog's controls");

    struct Control {
        uint32_t style, exStyle, helpId;
        int16_t x, y, cx, cy;
        int32_t id;
        std::string className;
        uint16_t classOrdinal = 0;
        std::string text;
        bool textOrdinal = false;
        uint16_t textId = 0;
    };
    std::vector<Control> controls;
    const uint32_t child = 0x40000000 | 0x10000000;  // WS_CHILD | WS_VISIBLE
    while (!AtBlockEnd()) {
        const Token statement = Next();
        const std::string word = Upper(statement.text);
        Control c{};
        struct Kind {
            const char* word;
            uint16_t ordinal;  // 0x80 Button, 0x81 Edit, 0x82 Static, 0x83 ListBox, 0x84 ScrollBar, 0x85 ComboBox
            uint32_t defaults;
            bool hasText;
        };
        static const Kind kinds[] = {
            {"LTEXT", 0x82, 0x0 | 0x20000, true},           {"RTEXT", 0x82, 0x2 | 0x20000, true},
            {"CTEXT", 0x82, 0x1 | 0x20000, true},           {"PUSHBUTTON", 0x80, 0x0 | 0x10000, true},
            {"DEFPUSHBUTTON", 0x80, 0x1 | 0x10000, true},  {"CHECKBOX", 0x80, 0x2 | 0x10000, true},
            {"AUTOCHECKBOX", 0x80, 0x3 | 0x10000, true},   {"STATE3", 0x80, 0x5 | 0x10000, true},
            {"AUTO3STATE", 0x80, 0x6 | 0x10000, true},     {"RADIOBUTTON", 0x80, 0x4 | 0x10000, true},
            {"AUTORADIOBUTTON", 0x80, 0x9 | 0x10000, true}, {"GROUPBOX", 0x80, 0x7, true},
            {"PUSHBOX", 0x80, 0xA | 0x10000, true},        {"EDITTEXT", 0x81, 0x0 | 0x00800000 | 0x10000, false},
            {"COMBOBOX", 0x85, 0x1 | 0x10000, false},      {"LISTBOX", 0x83, 0x1 | 0x00800000, false},
            {"SCROLLBAR", 0x84, 0x0, false},
        };
        const Kind* kind = nullptr;
        for (const Kind& k : kinds)
            if (word == k.word)
                kind = &k;
        int64_t v[6] = {};
        if (kind || word == "ICON") {
            if (kind && kind->hasText) {
                const Token text = Next();
                if (text.kind != Token::String)
                    return Fail(text, word + " needs a text");
                c.text = text.text;
                if (!Expect(","))
                    return false;
            } else if (word == "ICON") {
                std::string iconName;
                uint16_t iconId = 0;
                if (Peek().kind == Token::String) {
                    c.text = Next().text;
                } else {
                    if (!NameOrId(iconName, iconId))
                        return false;
                    c.textOrdinal = iconName.empty();
                    c.textId = iconId;
                    c.text = iconName;
                }
                if (!Expect(","))
                    return false;
            }
            int64_t controlId = 0;
            if (!Expression(controlId) || !Expect(",") || !Expression(v[0]) || !Expect(",") || !Expression(v[1]))
                return false;
            if (word != "ICON" || IsKeyword(Peek(), ",")) {
                if (!Expect(",") || !Expression(v[2]) || !Expect(",") || !Expression(v[3]))
                    return false;
            }
            c.id = static_cast<int32_t>(controlId);
            c.classOrdinal = kind ? kind->ordinal : 0x82;
            c.style = child | (kind ? kind->defaults : 0x3);
            if (AcceptComma() && !StyleExpression(c.style, c.style))
                return false;
            int64_t ex = 0;
            if (AcceptComma()) {
                if (!Expression(ex))
                    return false;
                c.exStyle = static_cast<uint32_t>(ex);
            }
        } else if (word == "CONTROL") {
            const Token text = Next();
            if (text.kind == Token::String) {
                c.text = text.text;
            } else {
                m_position--;
                std::string textName;
                uint16_t textId = 0;
                if (!NameOrId(textName, textId))
                    return false;
                c.textOrdinal = textName.empty();
                c.textId = textId;
                c.text = textName;
            }
            int64_t controlId = 0;
            if (!Expect(",") || !Expression(controlId) || !Expect(","))
                return false;
            const Token cls = Next();
            if (cls.kind != Token::String && cls.kind != Token::Identifier)
                return Fail(cls, "CONTROL needs a window class");
            c.className = cls.text;
            static const std::pair<const char*, uint16_t> ordinals[] = {
                {"BUTTON", 0x80}, {"EDIT", 0x81}, {"STATIC", 0x82}, {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84},
                {"COMBOBOX", 0x85}};
            for (const auto& [n, o] : ordinals)
                if (Upper(c.className) == n)
                    c.classOrdinal = o;
            uint32_t style = 0;
            if (!Expect(",") || !StyleExpression(child, style) || !Expect(",") || !Expression(v[0]) || !Expect(",") ||
                !Expression(v[1]) || !Expect(",") || !Expression(v[2]) || !Expect(",") || !Expression(v[3]))
                return false;
            c.style = style;
            c.id = static_cast<int32_t>(controlId);
            int64_t ex = 0;
            if (AcceptComma()) {
                if (!Expression(ex))
                    return false;
                c.exStyle = static_cast<uint32_t>(ex);
            }
        } else {
            return Fail(statement, "unknown dialog statement \"" + statement.text + "\"");
        }
        int64_t help = 0;
        if (extended && AcceptComma()) {
            if (!Expression(help))
                return false;
        }
        c.helpId = static_cast<uint32_t>(help);
        c.x = static_cast<int16_t>(v[0]);
        c.y = static_cast<int16_t>(v[1]);
        c.cx = static_cast<int16_t>(v[2]);
        c.cy = static_cast<int16_t>(v[3]);
        controls.push_back(c);
    }

    std::vector<uint8_t> d;
    if (extended) {
        Put16(d, 1);  // dlgVer
        Put16(d, 0xFFFF);  // signature of the extended template
        Put32(d, static_cast<uint32_t>(helpId));
        Put32(d, exStyle);
        Put32(d, style);
    } else {
        Put32(d, style);
        Put32(d, exStyle);
    }
    Put16(d, static_cast<uint32_t>(controls.size()));
    Put16(d, static_cast<uint16_t>(x));
    Put16(d, static_cast<uint16_t>(y));
    Put16(d, static_cast<uint16_t>(cx));
    Put16(d, static_cast<uint16_t>(cy));
    if (menuName.empty() && menuId == 0)
        Put16(d, 0);
    else
        PutNameOrOrdinal(d, menuName, menuName.empty(), menuId);
    if (className.empty())
        Put16(d, 0);
    else
        PutText(d, className);
    PutText(d, caption);
    if (hasFont) {
        Put16(d, static_cast<uint16_t>(pointSize));
        if (extended) {
            Put16(d, static_cast<uint16_t>(weight));
            d.push_back(static_cast<uint8_t>(italic));
            d.push_back(static_cast<uint8_t>(charset));
        }
        PutText(d, fontFace);
    }
    for (const Control& c : controls) {
        Align4(d);
        if (extended) {
            Put32(d, c.helpId);
            Put32(d, c.exStyle);
            Put32(d, c.style);
        } else {
            Put32(d, c.style);
            Put32(d, c.exStyle);
        }
        Put16(d, static_cast<uint16_t>(c.x));
        Put16(d, static_cast<uint16_t>(c.y));
        Put16(d, static_cast<uint16_t>(c.cx));
        Put16(d, static_cast<uint16_t>(c.cy));
        if (extended)
            Put32(d, static_cast<uint32_t>(c.id));
        else
            Put16(d, static_cast<uint16_t>(c.id));
        PutNameOrOrdinal(d, c.className, c.classOrdinal != 0, c.classOrdinal);
        PutNameOrOrdinal(d, c.text, c.textOrdinal, c.textId);
        Put16(d, 0);  // no creation data
    }
    Add("", kDialog, name, id, std::move(d));
    return true;
}

bool ResourceScript::Menu(const std::string& name, uint16_t id)
{
    while (!IsKeyword(Peek(), "BEGIN") && !IsKeyword(Peek(), "{")) {
        if (Peek().kind == Token::End)
            return Fail(Peek(), "MENU without BEGIN");
        Next();
    }
    AtBlockStart();
    std::vector<uint8_t> data;
    Put16(data, 0);  // MENUITEMTEMPLATEHEADER: version 0, no extra header bytes
    Put16(data, 0);
    if (!MenuLevel(data))
        return false;
    Add("", kMenu, name, id, std::move(data));
    return true;
}

bool ResourceScript::MenuLevel(std::vector<uint8_t>& out)
{
    constexpr uint16_t kGrayed = 0x1, kInactive = 0x2, kChecked = 0x8, kPopup = 0x10, kBarBreak = 0x20,
                       kBreak = 0x40, kEnd = 0x80, kHelp = 0x4000;
    size_t lastItem = std::string::npos;
    while (!AtBlockEnd()) {
        const Token statement = Next();
        lastItem = out.size();
        if (IsKeyword(statement, "MENUITEM")) {
            if (Accept("SEPARATOR")) {
                Put16(out, 0);
                Put16(out, 0);
                Put16(out, 0);
                continue;
            }
            const Token text = Next();
            if (text.kind != Token::String)
                return Fail(text, "MENUITEM needs a text");
            int64_t command = 0;
            if (!Expect(",") || !Expression(command))
                return false;
            uint16_t flags = 0;
            // Options follow the command; the next item's keyword is none of them.
            while (AcceptComma() || (Peek().kind == Token::Identifier && !IsKeyword(Peek(), "MENUITEM") &&
                                     !IsKeyword(Peek(), "POPUP") && !IsKeyword(Peek(), "END"))) {
                const std::string option = Upper(Next().text);
                flags |= option == "CHECKED" ? kChecked : option == "GRAYED" ? kGrayed
                        : option == "INACTIVE" ? kInactive : option == "MENUBARBREAK" ? kBarBreak
                        : option == "MENUBREAK" ? kBreak : option == "HELP" ? kHelp : 0;
                if (IsKeyword(Peek(), "MENUITEM") || IsKeyword(Peek(), "POPUP") || IsKeyword(Peek(), "END"))
                    break;
            }
            Put16(out, flags);
            Put16(out, static_cast<uint16_t>(command));
            PutText(out, text.text);
        } else if (IsKeyword(statement, "POPUP")) {
            const Token text = Next();
            if (text.kind != Token::String)
                return Fail(text, "POPUP needs a text");
            uint16_t flags = kPopup;
            while (AcceptComma() || (Peek().kind == Token::Identifier && !IsKeyword(Peek(), "BEGIN"))) {
                const std::string option = Upper(Next().text);
                flags |= option == "CHECKED" ? kChecked : option == "GRAYED" ? kGrayed
                        : option == "INACTIVE" ? kInactive : option == "HELP" ? kHelp : 0;
            }
            Put16(out, flags);
            PutText(out, text.text);
            if (!AtBlockStart())
                return Fail(Peek(), "POPUP needs BEGIN");
            if (!MenuLevel(out))
                return false;
        } else {
            return Fail(statement, "unknown menu statement \"" + statement.text + "\"");
        }
    }
    if (lastItem == std::string::npos)
        return Fail(Peek(), "a menu level is empty");
    out[lastItem] |= kEnd;  // the last item of each level ends it
    return true;
}

bool ResourceScript::Accelerators(const std::string& name, uint16_t id)
{
    while (!IsKeyword(Peek(), "BEGIN") && !IsKeyword(Peek(), "{"))
        if (Next().kind == Token::End)
            return Fail(Peek(), "ACCELERATORS without BEGIN");
    AtBlockStart();
    std::vector<uint8_t> data;
    size_t last = std::string::npos;
    while (!AtBlockEnd()) {
        int64_t key = 0;
        uint16_t flags = 0;
        const Token event = Peek();
        if (event.kind == Token::String) {
            Next();
            if (event.text.size() == 2 && event.text[0] == '^') {
                key = std::toupper(static_cast<unsigned char>(event.text[1])) - 'A' + 1;  // control character
            } else if (event.text.size() == 1) {
                key = static_cast<unsigned char>(event.text[0]);
            } else {
                return Fail(event, "an accelerator key is one character");
            }
        } else if (!Expression(key)) {
            return false;
        }
        int64_t command = 0;
        if (!Expect(",") || !Expression(command))
            return false;
        while (AcceptComma()) {
            const std::string option = Upper(Next().text);
            flags |= option == "VIRTKEY" ? 0x01 : option == "NOINVERT" ? 0x02 : option == "SHIFT" ? 0x04
                    : option == "CONTROL" ? 0x08 : option == "ALT" ? 0x10 : 0;
        }
        if ((flags & 0x01) && event.kind == Token::String)
            key = std::toupper(static_cast<int>(key));
        last = data.size();
        Put16(data, flags);
        Put16(data, static_cast<uint16_t>(key));
        Put16(data, static_cast<uint16_t>(command));
        Put16(data, 0);
    }
    if (last != std::string::npos)
        data[last] |= 0x80;  // the last entry
    Add("", kAccelerator, name, id, std::move(data));
    return true;
}

bool ResourceScript::IconOrCursor(const std::string& name, uint16_t id, bool cursor)
{
    while (Peek().kind == Token::Identifier)
        Next();  // memory options
    const Token file = Next();
    if (file.kind != Token::String)
        return Fail(file, std::string(cursor ? "CURSOR" : "ICON") + " needs a file name");
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file.text, bytes))
        return false;
    // ICONDIR: reserved 0, type (1 icon, 2 cursor), count, then 16-byte entries.
    if (bytes.size() < 6 || Read16(bytes.data()) != 0 || Read16(bytes.data() + 2) != (cursor ? 2 : 1))
        return Fail(file, "\"" + file.text + "\" is not an " + (cursor ? "cursor" : "icon") + " file");
    const uint16_t count = Read16(bytes.data() + 4);
    if (count == 0 || bytes.size() < 6 + 16u * count)
        return Fail(file, "\"" + file.text + "\" is cut short");
    std::vector<uint8_t> group;
    Put16(group, 0);
    Put16(group, cursor ? 2 : 1);
    Put16(group, count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* e = bytes.data() + 6 + 16 * i;
        const uint32_t size = Read32(e + 8);
        const uint32_t offset = Read32(e + 12);
        if (offset > bytes.size() || size > bytes.size() - offset || size < 40)
            return Fail(file, "\"" + file.text + "\" has an image outside the file");
        const uint8_t* image = bytes.data() + offset;
        const uint16_t imageId = cursor ? m_nextCursorId++ : m_nextIconId++;
        std::vector<uint8_t> one;
        if (cursor) {
            Put16(one, Read16(e + 4));  // hot spot
            Put16(one, Read16(e + 6));
        }
        one.insert(one.end(), image, image + size);
        const bool png = size >= 4 && image[0] == 0x89 && image[1] == 'P';
        const uint16_t bits = png ? 32 : Read16(image + 14);
        if (cursor) {
            Put16(group, e[0] ? e[0] : 256);
            Put16(group, 2 * (e[1] ? e[1] : 256));  // the colour and mask halves
            Put16(group, 1);
            Put16(group, bits);
            Put32(group, static_cast<uint32_t>(one.size()));
        } else {
            group.push_back(e[0]);
            group.push_back(e[1]);
            group.push_back(e[2]);
            group.push_back(0);
            Put16(group, 1);
            Put16(group, bits);
            Put32(group, size);
        }
        Put16(group, imageId);
        Add("", cursor ? kCursor : kIcon, "", imageId, std::move(one));
    }
    Add("", cursor ? kGroupCursor : kGroupIcon, name, id, std::move(group));
    return true;
}

bool ResourceScript::FileResource(const std::string& name, uint16_t id, const std::string& typeName, uint16_t typeId)
{
    while (Peek().kind == Token::Identifier && !IsKeyword(Peek(), "BEGIN"))
        Next();  // memory options
    std::vector<uint8_t> data;
    if (AtBlockStart()) {
        // Inline data: numbers (16 bits, 32 with L) and texts (without terminating zero).
        while (!AtBlockEnd()) {
            const Token t = Peek();
            if (t.kind == Token::String) {
                Next();
                data.insert(data.end(), t.text.begin(), t.text.end());
            } else {
                int64_t v = 0;
                const bool isLong = t.isLong;
                if (!Expression(v))
                    return false;
                isLong ? Put32(data, static_cast<uint32_t>(v)) : Put16(data, static_cast<uint32_t>(v));
            }
            AcceptComma();
        }
    } else {
        const Token file = Next();
        if (file.kind != Token::String)
            return Fail(file, "a resource needs a file name or BEGIN");
        if (!ReadFileBytes(file.text, data))
            return false;
        if (typeId == kBitmap) {
            // The resource is the file without its 14-byte header.
            if (data.size() < 14 + 40 || data[0] != 'B' || data[1] != 'M')
                return Fail(file, "\"" + file.text + "\" is not a BMP file");
            data.erase(data.begin(), data.begin() + 14);
        }
    }
    Add(typeName, typeId, name, id, std::move(data));
    return true;
}

bool ResourceScript::VersionInfo(const std::string& name, uint16_t id)
{
    uint32_t fixed[13] = {0xFEEF04BD, 0x00010000};  // VS_FIXEDFILEINFO: signature, structure version
    while (!IsKeyword(Peek(), "BEGIN") && !IsKeyword(Peek(), "{")) {
        const Token t = Next();
        const std::string word = Upper(t.text);
        if (word == "FILEVERSION" || word == "PRODUCTVERSION") {
            int64_t v[4] = {};
            for (int i = 0; i < 4; ++i) {
                if (i > 0 && !AcceptComma())
                    break;
                if (!Expression(v[i]))
                    return false;
            }
            const int at = word == "FILEVERSION" ? 2 : 4;
            fixed[at] = static_cast<uint32_t>((v[0] << 16) | (v[1] & 0xFFFF));
            fixed[at + 1] = static_cast<uint32_t>((v[2] << 16) | (v[3] & 0xFFFF));
        } else if (word == "FILEFLAGSMASK" || word == "FILEFLAGS" || word == "FILEOS" || word == "FILETYPE" ||
                   word == "FILESUBTYPE") {
            int64_t v = 0;
            if (!Expression(v))
                return false;
            const int at = word == "FILEFLAGSMASK" ? 6 : word == "FILEFLAGS" ? 7 : word == "FILEOS" ? 8
                           : word == "FILETYPE" ? 9 : 10;
            fixed[at] = static_cast<uint32_t>(v);
        } else if (t.kind == Token::End) {
            return Fail(t, "VERSIONINFO without BEGIN");
        }
    }
    AtBlockStart();
    // A node: length, value length, type (1 text, 0 binary), key, padding, value, padding, children.
    struct Node {
        std::string key;
        std::vector<uint8_t> value;
        bool text = false;
        uint16_t valueLength = 0;
        std::vector<Node> children;
    };
    std::function<void(const Node&, std::vector<uint8_t>&)> write = [&](const Node& n, std::vector<uint8_t>& out) {
        const size_t start = out.size();
        Put16(out, 0);
        Put16(out, n.valueLength);
        Put16(out, n.text ? 1 : 0);
        PutText(out, n.key);
        Align4(out);
        out.insert(out.end(), n.value.begin(), n.value.end());
        for (const Node& child : n.children) {
            Align4(out);
            write(child, out);
        }
        const size_t length = out.size() - start;
        out[start] = static_cast<uint8_t>(length & 0xFF);
        out[start + 1] = static_cast<uint8_t>(length >> 8);
    };
    std::function<bool(std::vector<Node>&)> block = [&](std::vector<Node>& nodes) -> bool {
        while (!AtBlockEnd()) {
            const Token t = Next();
            Node n;
            const Token key = Next();
            if (key.kind != Token::String)
                return Fail(key, "expected a quoted key");
            n.key = key.text;
            if (IsKeyword(t, "BLOCK")) {
                if (!AtBlockStart())
                    return Fail(Peek(), "BLOCK needs BEGIN");
                if (!block(n.children))
                    return false;
            } else if (IsKeyword(t, "VALUE")) {
                while (AcceptComma()) {
                    if (Peek().kind == Token::String) {
                        n.text = true;
                        std::vector<uint8_t> text;
                        PutText(text, Next().text);
                        n.value.insert(n.value.end(), text.begin(), text.end());
                        n.valueLength = static_cast<uint16_t>(n.value.size() / 2);
                    } else {
                        int64_t v = 0;
                        if (!Expression(v))
                            return false;
                        Put16(n.value, static_cast<uint32_t>(v));
                        n.valueLength = static_cast<uint16_t>(n.value.size());
                    }
                }
            } else {
                return Fail(t, "expected BLOCK or VALUE");
            }
            nodes.push_back(std::move(n));
        }
        return true;
    };
    Node root;
    root.key = "VS_VERSION_INFO";
    for (uint32_t f : fixed)
        Put32(root.value, f);
    root.valueLength = static_cast<uint16_t>(root.value.size());
    if (!block(root.children))
        return false;
    std::vector<uint8_t> data;
    write(root, data);
    Add("", kVersion, name, id, std::move(data));
    return true;
}

std::string ResourceScript::GenerateSource() const
{
    std::ostringstream s;
    s << "// Generated by the resource compiler: the module's resource table.\n"
         "#include \"win/WinResource.h\"\n\nnamespace {\n\n";
    for (size_t i = 0; i < m_resources.size(); ++i) {
        s << "const unsigned char kData" << i << "[] = {";
        const auto& data = m_resources[i].data;
        for (size_t b = 0; b < data.size(); ++b) {
            if (b % 24 == 0)
                s << "\n    ";
            s << static_cast<int>(data[b]) << ",";
        }
        if (data.empty())
            s << "0";
        s << "\n};\n";
    }
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\')
                out.push_back('\\');
            out.push_back(c);
        }
        return out + "\"";
    };
    s << "\nconst win::ResourceEntry kEntries[] = {\n";
    for (size_t i = 0; i < m_resources.size(); ++i) {
        const Resource& r = m_resources[i];
        s << "    {" << (r.typeName.empty() ? "nullptr" : quoted(r.typeName)) << ", " << r.typeId << ", "
          << (r.name.empty() ? "nullptr" : quoted(r.name)) << ", " << r.id << ", " << r.language << ", kData" << i
          << ", " << r.data.size() << "},\n";
    }
    if (m_resources.empty())
        s << "    {nullptr, 0, nullptr, 0, 0, nullptr, 0},\n";
    s << "};\n\nconst win::ResourceTable kTable{kEntries, " << m_resources.size() << "};\n"
      << "const bool kRegistered = win::RegisterModuleResources(&kTable, &kTable);\n\n}  // namespace\n";
    return s.str();
}

}  // namespace rc
