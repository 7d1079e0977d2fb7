/*
 * Applies registry scripts to the registry or takes them back. The whole script is first parsed
 * into a tree of roots, keys and values, so a syntax error changes nothing. Registering then walks
 * the tree from parent to child, while unregistering handles subkeys before the key that holds
 * them. Changes are recorded in a journal, and when a step fails, Run keeps the error text and has
 * the journal played backwards.
 */
#include "com/Registrar.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "win/WinError.h"
#include "win/WinRegistry.h"
#include "win/WinResource.h"
#include "win/WinText.h"

namespace {

// ---- The script as a tree ----

struct ScriptValue {
    std::string name;  // empty: the key's default value
    // Decides which of the next two fields counts: text for REG_SZ, number for REG_DWORD.
    DWORD type = REG_SZ;
    std::string text;
    DWORD number = 0;
};

// Decides what unregistering does. A Plain key goes only if nothing foreign is left in it, a Kept
// one (NoRemove) stays, and a Replaced one (ForceRemove) goes with its whole tree. A Replaced key
// is also deleted and made anew on registering.
enum class KeyMode { Plain, Kept, Replaced };

struct ScriptKey {
    KeyMode mode = KeyMode::Plain;
    std::string name;
    // The line of the key's first token, which is the NoRemove or ForceRemove keyword if there is
    // one.
    int line = 0;
    std::optional<ScriptValue> defaultValue;
    std::vector<std::pair<ScriptValue, int>> values;  // with their lines
    std::vector<ScriptKey> subkeys;
};

struct ScriptRoot {
    HKEY root = nullptr;
    std::string rootName;
    std::vector<ScriptKey> keys;
};

// ---- Reading the script ----

struct Token {
    // End also stands for a token that could not be read; the parser's m_error tells the two
    // apart.
    enum Kind { End, Word, Quoted, Open, Close, Equals } kind = End;
    std::string text;
    int line = 1;
};

// A recursive-descent parser. A root is a word and a block of keys; a key is an optional keyword,
// a name, an optional "= value" and an optional block. Script and replacements are only
// referenced, so both must outlive the parser. A method that returns false has left a message in
// m_error, and parsing does not go on after that.
class Parser {
public:
    Parser(std::string_view script, const std::map<std::string, std::string>& replacements)
        : m_text(script), m_replacements(replacements)
    {
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF")
            m_position = 3;  // a UTF-8 byte-order mark
    }

    bool Parse(std::vector<ScriptRoot>& roots)
    {
        for (Token t = Next(); t.kind != Token::End; t = Next()) {
            if (!m_error.empty())
                return false;
            ScriptRoot root;
            if (t.kind != Token::Word || !RootOf(t.text, root))
                return Fail(t.line, "expected a root key (HKCR, HKCU, HKLM or HKU), found " + Describe(t));
            if (!Expect(Token::Open, "'{' after " + t.text) || !Keys(root.keys))
                return false;
            roots.push_back(std::move(root));
        }
        // An unreadable token looks like the end of the script and ends the loop too, so the error
        // decides the result.
        return m_error.empty();
    }

    const std::string& Error() const { return m_error; }

private:
    static bool RootOf(const std::string& word, ScriptRoot& root)
    {
        // The names below are in upper case, so a root matches only if FoldCase folds to that
        // form.
        const std::string name = win::FoldCase(word);
        if (name == "HKCR" || name == "HKEY_CLASSES_ROOT")
            root.root = HKEY_CLASSES_ROOT, root.rootName = "HKEY_CLASSES_ROOT";
        else if (name == "HKCU" || name == "HKEY_CURRENT_USER")
            root.root = HKEY_CURRENT_USER, root.rootName = "HKEY_CURRENT_USER";
        else if (name == "HKLM" || name == "HKEY_LOCAL_MACHINE")
            root.root = HKEY_LOCAL_MACHINE, root.rootName = "HKEY_LOCAL_MACHINE";
        else if (name == "HKU" || name == "HKEY_USERS")
            root.root = HKEY_USERS, root.rootName = "HKEY_USERS";
        else
            return false;
        return true;
    }

    // Only bare words are keywords, so a key that is really called val or NoRemove can be written
    // in quotes.
    static bool IsKeyword(const Token& t, const char* word)
    {
        return t.kind == Token::Word && win::FoldCase(t.text) == win::FoldCase(word);
    }

    static std::string Describe(const Token& t)
    {
        switch (t.kind) {
        case Token::End: return "the end of the script";
        case Token::Open: return "'{'";
        case Token::Close: return "'}'";
        case Token::Equals: return "'='";
        default: return "\"" + t.text + "\"";
        }
    }

    // Keys up to the closing brace of a root's block.
    bool Keys(std::vector<ScriptKey>& keys)
    {
        // Peeks, so that the token which starts a key is still there for OneKey. At the end of the
        // script OneKey is called as well and reports the missing brace.
        for (;;) {
            const Token t = Peek();
            if (!m_error.empty())
                return false;
            if (t.kind == Token::Close) {
                Next();
                return true;
            }
            if (IsKeyword(t, "val"))
                return Fail(t.line, "a named value stands inside a key's block");
            if (!OneKey(keys))
                return false;
        }
    }

    bool KeyName(const Token& t, std::string& name)
    {
        // Replaced before the checks, so a replacement that is empty or brings a backslash into
        // the name is refused as well. Deeper paths have to be written as nested blocks.
        if (!Replace(t.text, t.line, name))
            return false;
        if (name.empty() || name.find('\\') != std::string::npos)
            return Fail(t.line, "a key name is one name, not empty and without '\\': \"" + name + "\"");
        return true;
    }

    // What follows a key's name: "= value" and a block, each optional.
    bool KeyBody(ScriptKey& key)
    {
        if (Peek().kind == Token::Equals) {
            Next();
            ScriptValue value;
            if (!Value(value))
                return false;
            key.defaultValue = value;
        }
        // A key without a block ends here, and the token stays for the caller. Peek may also have
        // met an unreadable token, so success depends on m_error.
        if (Peek().kind != Token::Open)
            return m_error.empty();
        Next();
        for (;;) {
            if (!m_error.empty())
                return false;
            const Token t = Peek();
            if (t.kind == Token::Close) {
                Next();
                return true;
            }
            if (IsKeyword(t, "val")) {
                Next();
                const Token name = Next();
                ScriptValue value;
                if (name.kind != Token::Word && name.kind != Token::Quoted)
                    return Fail(name.line, "expected a value name after val, found " + Describe(name));
                // The order of these calls is the order in the script: the name already read, then
                // '=', then type and data.
                if (!Replace(name.text, name.line, value.name) || !Expect(Token::Equals, "'=' after the value name") ||
                    !Value(value))
                    return false;
                // The quotes may be empty or a replacement may have left nothing. An empty name
                // would mean the key's default value, which is written after the key's name
                // instead.
                if (value.name.empty())
                    return Fail(name.line, "a named value needs a name");
                key.values.emplace_back(std::move(value), name.line);
                continue;
            }
            if (!OneKey(key.subkeys))
                return false;
        }
    }

    // One key inside a block (the block's closing brace is the caller's).
    bool OneKey(std::vector<ScriptKey>& keys)
    {
        Token t = Next();
        if (t.kind == Token::End)
            return Fail(t.line, "a block is not closed: '}' missing");
        ScriptKey key;
        key.line = t.line;
        // For example, ForceRemove App = s 'Demo' gives a Replaced key named App whose default
        // value is the text Demo.
        if (IsKeyword(t, "NoRemove") || IsKeyword(t, "ForceRemove")) {
            key.mode = IsKeyword(t, "NoRemove") ? KeyMode::Kept : KeyMode::Replaced;
            t = Next();
        }
        if (t.kind != Token::Word && t.kind != Token::Quoted)
            return Fail(t.line, "expected a key name, found " + Describe(t));
        if (!KeyName(t, key.name) || !KeyBody(key))
            return false;
        keys.push_back(std::move(key));
        return true;
    }

    // s 'text' or d 'number' (the quotes optional for numbers).
    bool Value(ScriptValue& value)
    {
        const Token type = Next();
        const Token data = Next();
        if (IsKeyword(type, "s")) {
            if (data.kind != Token::Quoted)
                return Fail(data.line, "a text value is written in quotes, found " + Describe(data));
            value.type = REG_SZ;
            return Replace(data.text, data.line, value.text);
        }
        if (IsKeyword(type, "d")) {
            std::string digits;
            if ((data.kind != Token::Quoted && data.kind != Token::Word) || !Replace(data.text, data.line, digits))
                return m_error.empty() ? Fail(data.line, "expected a number after d") : false;
            char* end = nullptr;
            // Only a 0x prefix selects base 16, so 010 is ten and not an octal eight. A bare "0x"
            // is too short for it, is read in base 10 and is then refused because of the x left
            // over.
            const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
            const unsigned long long number = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
            // strtoull accepts a minus sign and negates the result, so a leading one is refused by
            // hand. 4294967295 is the largest number that passes; one too large for strtoull comes
            // back as its maximum and is over the limit too.
            if (digits.empty() || digits[0] == '-' || *end != '\0' || number > 0xFFFFFFFFull)
                return Fail(data.line, "\"" + digits + "\" is no DWORD number");
            value.type = REG_DWORD;
            value.number = static_cast<DWORD>(number);
            return true;
        }
        return Fail(type.line, "expected a value type (s or d), found " + Describe(type));
    }

    // Expands %NAME% and turns %% into one percent sign: with APP set to Demo, "%APP% 100%%"
    // becomes "Demo 100%". Inserted text is not scanned again, so a percent sign in a replacement
    // stays as it is.
    bool Replace(const std::string& text, int line, std::string& out)
    {
        // out must be a different string from text, which this would otherwise empty.
        out.clear();
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '%') {
                out.push_back(text[i]);
                continue;
            }
            const size_t end = text.find('%', i + 1);
            if (end == std::string::npos)
                return Fail(line, "a '%' without its closing '%' (write %% for a percent sign)");
            if (end == i + 1) {
                out.push_back('%');
            } else {
                const std::string name = text.substr(i + 1, end - i - 1);
                const auto found = m_replacements.find(win::FoldCase(name));
                if (found == m_replacements.end())
                    return Fail(line, "unknown replacement %" + name + "%");
                out += found->second;
            }
            // Continues after the closing '%', so it cannot be taken for the start of another
            // name.
            i = end;
        }
        return true;
    }

    bool Expect(Token::Kind kind, const std::string& what)
    {
        const Token t = Next();
        if (t.kind != kind)
            return Fail(t.line, "expected " + what + ", found " + Describe(t));
        return true;
    }

    // Reads a token, then puts position and line back. An error is not taken back: the token would
    // be just as unreadable when consumed, and Fail keeps the first message, so reading it twice
    // does no harm.
    Token Peek()
    {
        const size_t position = m_position;
        const int line = m_line;
        Token t = Next();
        m_position = position;
        m_line = line;
        return t;
    }

    Token Next()
    {
        while (m_position < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_position]))) {
            if (m_text[m_position] == '\n')
                ++m_line;
            ++m_position;
        }
        Token t;
        t.line = m_line;
        if (m_position >= m_text.size())
            return t;
        const char c = m_text[m_position];
        if (IsControl(c)) {
            // The token keeps its kind End and the position does not move, so reading again stops
            // at the same character.
            Fail(t.line, "a control character stands in the script");
            return t;
        }
        // Tested before the single braces, so {4C5F1640} is one word that includes its braces. The
        // opening brace of a block therefore needs a blank or line end somewhere before the
        // closing one: {a} is a name, { a } a block.
        if (c == '{' && IsBracedName(m_position)) {
            const size_t end = m_text.find('}', m_position);
            t.kind = Token::Word;
            t.text = std::string(m_text.substr(m_position, end + 1 - m_position));
            m_position = end + 1;
            return t;
        }
        if (c == '{' || c == '}' || c == '=') {
            ++m_position;
            t.kind = c == '{' ? Token::Open : c == '}' ? Token::Close : Token::Equals;
            return t;
        }
        if (c == '\'') {
            t.kind = Token::Quoted;
            for (++m_position;; ++m_position) {
                if (m_position >= m_text.size()) {
                    Fail(t.line, "a quoted text is not closed");
                    // Keeps callers from using the unfinished text as a name or value.
                    t.kind = Token::End;
                    return t;
                }
                // A quoted text may run over several lines. The count goes on here, while t.line
                // stays at the opening quote.
                if (m_text[m_position] == '\n')
                    ++m_line;
                if (IsControl(m_text[m_position]) && m_text[m_position] != '\t') {
                    Fail(m_line, "a control character stands in a quoted text");
                    t.kind = Token::End;
                    return t;
                }
                if (m_text[m_position] == '\'') {
                    // Two quotes inside a text stand for one, so 'it''s' gives it's. The second is
                    // skipped here and the first by the loop's own step.
                    if (m_position + 1 < m_text.size() && m_text[m_position + 1] == '\'') {
                        t.text.push_back('\'');
                        ++m_position;
                        continue;
                    }
                    ++m_position;
                    return t;
                }
                t.text.push_back(m_text[m_position]);
            }
        }
        // The first character is none of those that end a word, so a word has at least one
        // character and Next moves forward.
        t.kind = Token::Word;
        while (m_position < m_text.size()) {
            const char w = m_text[m_position];
            if (std::isspace(static_cast<unsigned char>(w)) || w == '{' || w == '}' || w == '=' || w == '\'' ||
                IsControl(w))
                break;
            t.text.push_back(w);
            ++m_position;
        }
        return t;
    }

    // Neither names nor texts hold control characters (the registry refuses them in names, and a
    // zero would cut a text short); line ends and tabs between tokens are blanks.
    static bool IsControl(char c)
    {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\n' && c != '\r' && c != '\t') || u == 0x7F;
    }

    // A name in braces ("{4C5F1640-...}") rather than a block: text up to the closing brace
    // without blanks, braces, quotes or '='.
    bool IsBracedName(size_t open) const
    {
        size_t i = open + 1;
        for (; i < m_text.size() && m_text[i] != '}'; ++i) {
            const char c = m_text[i];
            if (std::isspace(static_cast<unsigned char>(c)) || c == '{' || c == '=' || c == '\'')
                return false;
        }
        // Needs a closing brace and at least one character before it, so {} is an empty block and
        // not a name.
        return i < m_text.size() && i > open + 1;
    }

    // Keeps only the first error, as later ones may just follow from it, and returns false so that
    // callers can return the call itself.
    bool Fail(int line, const std::string& message)
    {
        if (m_error.empty())
            m_error = "line " + std::to_string(line) + ": " + message;
        return false;
    }

    std::string_view m_text;
    const std::map<std::string, std::string>& m_replacements;
    size_t m_position = 0;
    int m_line = 1;
    std::string m_error;
};

// ---- The registry, with a record of every change for undoing ----

struct StoredValue {
    std::string name;
    DWORD type = REG_NONE;
    // The raw bytes as the registry holds them. A text from the script includes its terminating
    // zero.
    std::vector<BYTE> data;
};

// A subkey is a named struct, not a pair: a pair holding the snapshot being defined is an
// incomplete type to the standard library, which only some compilers let pass.
struct KeySnapshot {
    struct Subkey;
    std::vector<StoredValue> values;
    std::vector<Subkey> subkeys;
};

struct KeySnapshot::Subkey {
    std::string name;
    KeySnapshot snapshot;
};

// Access by path below one root. Each operation opens and closes its own key, so no handle is held
// between calls, and the root handle is used but not closed.
class Registry {
public:
    explicit Registry(HKEY root) : m_root(root) {}
    HKEY Root() const { return m_root; }

    // Any failure to open counts as absent, including a key that may not be read.
    bool Exists(const std::string& path) const
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(m_root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    std::optional<StoredValue> ReadValue(const std::string& path, const std::string& name) const
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(m_root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::nullopt;
        StoredValue value;
        value.name = name;
        DWORD size = 0;
        std::optional<StoredValue> result;
        // The first call only asks for the size, the second reads the data. If the value has grown
        // in between, the second fails and the value is reported as absent.
        if (RegQueryValueExA(key, name.c_str(), nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
            value.data.resize(size);
            if (RegQueryValueExA(key, name.c_str(), nullptr, &value.type, value.data.data(), &size) == ERROR_SUCCESS) {
                value.data.resize(size);
                result = value;
            }
        }
        RegCloseKey(key);
        return result;
    }

    LONG Counts(const std::string& path, DWORD& subkeys, DWORD& values) const
    {
        HKEY key = nullptr;
        LONG error = RegOpenKeyExA(m_root, path.c_str(), 0, KEY_READ, &key);
        if (error != ERROR_SUCCESS)
            return error;
        error = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                                 nullptr, nullptr);
        RegCloseKey(key);
        return error;
    }

    // Copies the key's values and, by recursion, its subkeys, in the form Restore takes. Names are
    // listed first and the key is closed before the values are read and the recursion starts, so
    // nested levels do not pile up open handles.
    LONG Snapshot(const std::string& path, KeySnapshot& snapshot) const
    {
        HKEY key = nullptr;
        LONG error = RegOpenKeyExA(m_root, path.c_str(), 0, KEY_READ, &key);
        if (error != ERROR_SUCCESS)
            return error;
        std::vector<std::string> names;
        for (DWORD i = 0;; ++i) {
            char name[16384];
            DWORD length = sizeof name;
            error = RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
            if (error != ERROR_SUCCESS)
                break;
            names.emplace_back(name, length);
        }
        std::vector<std::string> keys;
        for (DWORD i = 0;; ++i) {
            char name[256];
            DWORD length = sizeof name;
            error = RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
            if (error != ERROR_SUCCESS)
                break;
            keys.emplace_back(name, length);
        }
        RegCloseKey(key);
        // ERROR_NO_MORE_ITEMS is the normal end of the subkey listing. With any other code the
        // list is incomplete, and nothing should be deleted on the strength of it.
        if (error != ERROR_NO_MORE_ITEMS)
            return error;
        for (const std::string& name : names)
            if (std::optional<StoredValue> value = ReadValue(path, name))
                snapshot.values.push_back(*value);
        for (const std::string& name : keys) {
            snapshot.subkeys.push_back({name, KeySnapshot{}});
            // The reference to back() stays valid, as the recursion adds to the child's vectors
            // and not to this one.
            error = Snapshot(path + "\\" + name, snapshot.subkeys.back().snapshot);
            if (error != ERROR_SUCCESS)
                return error;
        }
        return ERROR_SUCCESS;
    }

    // RegDeleteKeyA refuses a key that has subkeys, so the children go first. A key that is not
    // there counts as deleted, which lets Undo handle a key that was recorded but then could not
    // be created.
    LONG DeleteTree(const std::string& path) const
    {
        HKEY key = nullptr;
        LONG error = RegOpenKeyExA(m_root, path.c_str(), 0, KEY_READ, &key);
        if (error == ERROR_FILE_NOT_FOUND)
            return ERROR_SUCCESS;
        if (error != ERROR_SUCCESS)
            return error;
        // All names are collected before the first deletion, because deleting during the
        // enumeration would shift the indices and skip keys.
        std::vector<std::string> keys;
        for (DWORD i = 0;; ++i) {
            char name[256];
            DWORD length = sizeof name;
            if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            keys.emplace_back(name, length);
        }
        RegCloseKey(key);
        for (const std::string& name : keys)
            if ((error = DeleteTree(path + "\\" + name)) != ERROR_SUCCESS)
                return error;
        return RegDeleteKeyA(m_root, path.c_str());
    }

    // Rebuilds a tree from its snapshot, parent before child. RegCreateKeyExA opens a key that
    // already exists, so in that case the saved values are written over those of the same name and
    // others stay.
    LONG Restore(const std::string& path, const KeySnapshot& snapshot) const
    {
        HKEY key = nullptr;
        LONG error = RegCreateKeyExA(m_root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (error != ERROR_SUCCESS)
            return error;
        for (const StoredValue& value : snapshot.values)
            RegSetValueExA(key, value.name.c_str(), 0, value.type, value.data.data(),
                           static_cast<DWORD>(value.data.size()));
        RegCloseKey(key);
        for (const auto& [name, child] : snapshot.subkeys)
            Restore(path + "\\" + name, child);
        return ERROR_SUCCESS;
    }

    LONG Create(const std::string& path) const
    {
        HKEY key = nullptr;
        const LONG error = RegCreateKeyExA(m_root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (error == ERROR_SUCCESS)
            RegCloseKey(key);
        return error;
    }

    // Opens the key and does not create it, so the key must already exist.
    LONG SetValue(const std::string& path, const StoredValue& value) const
    {
        HKEY key = nullptr;
        LONG error = RegOpenKeyExA(m_root, path.c_str(), 0, KEY_SET_VALUE, &key);
        if (error != ERROR_SUCCESS)
            return error;
        error = RegSetValueExA(key, value.name.c_str(), 0, value.type, value.data.data(),
                               static_cast<DWORD>(value.data.size()));
        RegCloseKey(key);
        return error;
    }

    LONG DeleteValue(const std::string& path, const std::string& name) const
    {
        HKEY key = nullptr;
        LONG error = RegOpenKeyExA(m_root, path.c_str(), 0, KEY_SET_VALUE, &key);
        if (error != ERROR_SUCCESS)
            return error;
        error = RegDeleteValueA(key, name.c_str());
        RegCloseKey(key);
        return error;
    }

private:
    HKEY m_root;
};

// Converts a script value to registry bytes. The number 258 becomes 02 01 00 00, lowest byte
// first, and the text "ab" becomes three bytes with its terminating zero.
StoredValue Stored(const ScriptValue& v)
{
    StoredValue stored;
    stored.name = v.name;
    stored.type = v.type;
    if (v.type == REG_DWORD) {
        for (int i = 0; i < 4; ++i)
            stored.data.push_back(static_cast<BYTE>(v.number >> (8 * i)));
    } else {
        stored.data.assign(v.text.begin(), v.text.end());
        stored.data.push_back(0);
    }
    return stored;
}

// One run over the script; every change goes into the journal first.
class ScriptRun {
public:
    explicit ScriptRun(bool doRegister) : m_register(doRegister) {}

    // Stops at the first failure and leaves the changes made so far in place; the caller has to
    // call Undo to take them back.
    bool Apply(const std::vector<ScriptRoot>& roots)
    {
        for (const ScriptRoot& root : roots) {
            m_rootName = root.rootName;
            const Registry registry(root.root);
            for (const ScriptKey& key : root.keys)
                if (!(m_register ? Register(registry, "", key) : Unregister(registry, "", key)))
                    return false;
        }
        return true;
    }

    void Undo()
    {
        // Newest change first, since later ones build on earlier ones. For a replaced key this
        // deletes the new key before the old tree is restored; the other way round the restored
        // tree would be deleted.
        for (auto change = m_journal.rbegin(); change != m_journal.rend(); ++change) {
            const Registry registry(change->root);
            switch (change->kind) {
            case Change::CreatedKey: registry.DeleteTree(change->path); break;
            case Change::DeletedTree: registry.Restore(change->path, change->snapshot); break;
            case Change::ChangedValue:
                // Without an old value the run either added this one or failed to, so it is
                // deleted.
                if (change->oldValue)
                    registry.SetValue(change->path, *change->oldValue);
                else
                    registry.DeleteValue(change->path, change->valueName);
                break;
            }
        }
        m_journal.clear();
    }

    const std::string& Error() const { return m_error; }
    LONG ErrorCode() const { return m_errorCode; }

private:
    struct Change {
        enum Kind { CreatedKey, DeletedTree, ChangedValue } kind;
        HKEY root;
        std::string path;
        KeySnapshot snapshot;  // DeletedTree
        std::string valueName;  // ChangedValue
        std::optional<StoredValue> oldValue;
    };

    static std::string Join(const std::string& parent, const std::string& name)
    {
        // A key directly below the root has an empty parent and must not start with a backslash:
        // "" and "App" give App, "App" and "Icon" give App\Icon.
        return parent.empty() ? name : parent + "\\" + name;
    }

    // Sets the text and the code together, as Run reports both. Callers return at once, so the
    // first failure is the one kept.
    bool Fail(int line, const std::string& what, const std::string& path, LONG error)
    {
        m_errorCode = error;
        m_error = "line " + std::to_string(line) + ": cannot " + what + " " + m_rootName + "\\" + path +
                  " (error " + std::to_string(error) + ")";
        return false;
    }

    bool DeleteTreeRecorded(const Registry& registry, HKEY root, const std::string& path, int line)
    {
        Change change{Change::DeletedTree, root, path, {}, {}, {}};
        // The snapshot has to be complete before anything is deleted, as it is all that Undo can
        // rebuild the tree from.
        LONG error = registry.Snapshot(path, change.snapshot);
        if (error == ERROR_SUCCESS)
            error = registry.DeleteTree(path);
        if (error != ERROR_SUCCESS)
            return Fail(line, "delete", path, error);
        m_journal.push_back(std::move(change));
        return true;
    }

    bool SetValueRecorded(const Registry& registry, HKEY root, const std::string& path, const ScriptValue& value,
                          int line)
    {
        // The old value is read while the entry is built, before SetValue overwrites it. It stays
        // empty when the value is new, which tells Undo to delete it.
        Change change{Change::ChangedValue, root, path, {}, value.name, registry.ReadValue(path, value.name)};
        m_journal.push_back(std::move(change));
        const LONG error = registry.SetValue(path, Stored(value));
        return error == ERROR_SUCCESS || Fail(line, "set a value of", path, error);
    }

    // Creates the key, then sets its values, then goes on to the subkeys, because SetValue needs
    // an existing key. A key that exists and is not Replaced keeps whatever values and subkeys the
    // script does not mention.
    bool Register(const Registry& registry, const std::string& parent, const ScriptKey& key)
    {
        const HKEY root = registry.Root();
        const std::string path = Join(parent, key.name);
        bool exists = registry.Exists(path);
        if (key.mode == KeyMode::Replaced && exists) {
            if (!DeleteTreeRecorded(registry, root, path, key.line))
                return false;
            // The key now has to be made anew, so a CreatedKey entry follows the DeletedTree one
            // in the journal.
            exists = false;
        }
        if (!exists)
            m_journal.push_back({Change::CreatedKey, root, path, {}, {}, {}});
        // Also runs for a key that exists, which is then merely opened.
        if (const LONG error = registry.Create(path); error != ERROR_SUCCESS)
            return Fail(key.line, "create", path, error);
        if (key.defaultValue && !SetValueRecorded(registry, root, path, *key.defaultValue, key.line))
            return false;
        for (const auto& [value, line] : key.values)
            if (!SetValueRecorded(registry, root, path, value, line))
                return false;
        for (const ScriptKey& subkey : key.subkeys)
            if (!Register(registry, path, subkey))
                return false;
        return true;
    }

    bool Unregister(const Registry& registry, const std::string& parent, const ScriptKey& key)
    {
        const HKEY root = registry.Root();
        const std::string path = Join(parent, key.name);
        // A missing key is no error, so a script can be unregistered twice or after a partial
        // removal.
        if (!registry.Exists(path))
            return true;
        // The whole tree goes, including values and subkeys that the script does not name.
        if (key.mode == KeyMode::Replaced)
            return DeleteTreeRecorded(registry, root, path, key.line);
        // Subkeys go first, so that a key emptied by their removal passes the count below.
        for (const ScriptKey& subkey : key.subkeys)
            if (!Unregister(registry, path, subkey))
                return false;
        // The subkeys have been dealt with, but the key itself and its values stay.
        if (key.mode == KeyMode::Kept)
            return true;
        for (const auto& [value, line] : key.values) {
            std::optional<StoredValue> old = registry.ReadValue(path, value.name);
            if (!old)
                continue;
            // Recorded before the deletion, so that Undo can write the value back.
            m_journal.push_back({Change::ChangedValue, root, path, {}, value.name, old});
            if (const LONG error = registry.DeleteValue(path, value.name); error != ERROR_SUCCESS)
                return Fail(line, "delete a value of", path, error);
        }
        // Removed only when it holds nothing but what the script wrote.
        DWORD subkeys = 0;
        DWORD values = 0;
        if (const LONG error = registry.Counts(path, subkeys, values); error != ERROR_SUCCESS)
            return Fail(key.line, "read", path, error);
        // With one value left and a default value present, the one left must be the default. Its
        // presence is tested, not its content, so a default changed since registration does not
        // keep the key alive.
        const bool onlyOurDefault = values == 1 && key.defaultValue && registry.ReadValue(path, "");
        // A key that still has a foreign subkey or named value stays, and its default value stays
        // with it.
        if (subkeys == 0 && (values == 0 || onlyOurDefault))
            return DeleteTreeRecorded(registry, root, path, key.line);
        return true;
    }

    bool m_register;
    std::string m_rootName;
    std::vector<Change> m_journal;
    std::string m_error;
    LONG m_errorCode = ERROR_SUCCESS;
};

}  // namespace

namespace com {

void Registrar::AddReplacement(std::string name, std::string value)
{
    // Folded in the same way as the parser's lookup, so names ignore case. Adding a name again
    // replaces its value.
    m_replacements[win::FoldCase(name)] = std::move(value);
}

HRESULT Registrar::RegisterScript(std::string_view script) { return Run(script, true); }

HRESULT Registrar::UnregisterScript(std::string_view script) { return Run(script, false); }

// A script error gives E_FAIL, a registry error its Win32 code as an HRESULT; m_error holds the
// text in both cases and is empty after success.
HRESULT Registrar::Run(std::string_view script, bool doRegister)
{
    m_error.clear();
    std::vector<ScriptRoot> roots;
    Parser parser(script, m_replacements);
    if (!parser.Parse(roots)) {
        m_error = parser.Error();
        return E_FAIL;
    }
    // A run replaces whole trees (ForceRemove); another program running the same script at once
    // would remove what this run is filling.
    const win::RegistryTreeLock lock;
    ScriptRun run(doRegister);
    if (!run.Apply(roots)) {
        m_error = run.Error();
        // The lock is held until the function returns, so other runs that take it cannot get in
        // between the failure and the undoing.
        run.Undo();
        return HRESULT_FROM_WIN32(static_cast<DWORD>(run.ErrorCode()));
    }
    return S_OK;
}

HRESULT Registrar::ResourceRegister(HMODULE module, UINT resourceId, bool doRegister, const char* type)
{
    // Cleared here as well, because a missing resource returns before Run is reached.
    m_error.clear();
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(resourceId), type);
    const void* data = resource ? LockResource(LoadResource(module, resource)) : nullptr;
    if (!data) {
        m_error = "the module has no " + std::string(type) + " resource " + std::to_string(resourceId);
        return HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND);
    }
    // Resource data need not end in a zero, so its length comes from SizeofResource. The view
    // points into the module's own data, so the module must stay loaded until Run returns.
    const std::string_view script(static_cast<const char*>(data), SizeofResource(module, resource));
    return Run(script, doRegister);
}

}  // namespace com
