/*
 * Keeps a tree of registry keys in memory and turns it into text and back. ParseHive reads line by
 * line: a header goes to KeyOfHeader, which finds or makes the current key, and the value lines
 * after it pass through ReadValueLine and ReadData into that key's SetValue. SerializeHive walks
 * the tree with AppendKey and writes values as quoted text or dword where their bytes allow it,
 * and as hex otherwise. Keys and values are looked up by names folded with FoldCase, while the
 * spelling first given is kept.
 */
#include "RegistryHive.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "win/ByteOrder.h"
#include "win/WinText.h"

namespace win {

namespace {

constexpr DWORD kString = 1;  // REG_SZ
constexpr DWORD kExpandString = 2;  // REG_EXPAND_SZ
constexpr DWORD kBinary = 3;  // REG_BINARY
constexpr DWORD kDword = 4;  // REG_DWORD

// Control characters are escaped because a raw line break would end the line for ParseHive: a
// newline becomes \x0a. Bytes from 0x80 up pass unchanged.
void AppendQuoted(std::string& out, std::string_view text)
{
    static const char kDigits[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kDigits[byte >> 4];
            out += kDigits[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Reads a quoted text at text[pos] (which must be '"'), leaving pos after the closing quote.
std::optional<std::string> ReadQuoted(std::string_view text, size_t& pos)
{
    if (pos >= text.size() || text[pos] != '"')
        return std::nullopt;
    std::string out;
    for (size_t i = pos + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            pos = i + 1;
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 1 >= text.size())
            return std::nullopt;
        const char escaped = text[++i];
        if (escaped == '\\' || escaped == '"') {
            out += escaped;
        } else if (escaped == 'x' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
                   HexDigitValue(text[i + 2]) >= 0) {
            // \x1f gives 1 * 16 + 15 = 31. Exactly two digits are read, so the text after an
            // escape may itself start with a digit.
            out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// "01,ab,ff" (possibly empty) into bytes; nullopt when anything else is there.
std::optional<std::vector<uint8_t>> ReadHexBytes(std::string_view text)
{
    std::vector<uint8_t> bytes;
    size_t i = 0;
    while (i < text.size()) {
        if (i + 1 >= text.size() || HexDigitValue(text[i]) < 0 || HexDigitValue(text[i + 1]) < 0)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(HexDigitValue(text[i]) * 16 + HexDigitValue(text[i + 1])));
        i += 2;
        if (i < text.size()) {
            // After a pair there must be a comma and then more text, so "0102" and "01," are both
            // refused.
            if (text[i] != ',' || i + 1 == text.size())
                return std::nullopt;
            ++i;
        }
    }
    return bytes;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The stored bytes of a string include its closing zero, which the quoted form leaves out;
// AppendValueLine drops it again.
std::vector<uint8_t> TextWithTerminator(const std::string& text)
{
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    return data;
}

// The data part of a value line, after the '='.
std::optional<RegistryValue> ReadData(std::string_view text)
{
    RegistryValue value;
    size_t pos = 0;
    if (StartsWith(text, "\"") || StartsWith(text, "expand:\"")) {
        value.type = text[0] == '"' ? kString : kExpandString;
        // ReadQuoted needs pos on the opening quote, which follows the 7 characters of "expand:".
        pos = value.type == kString ? 0 : 7;
        std::optional<std::string> content = ReadQuoted(text, pos);
        if (!content || pos != text.size())
            return std::nullopt;
        value.data = TextWithTerminator(*content);
        return value;
    }
    if (StartsWith(text, "dword:")) {
        const std::string_view digits = text.substr(6);
        // Exactly eight digits, as AppendValueLine writes them, so number cannot overflow.
        if (digits.size() != 8)
            return std::nullopt;
        uint32_t number = 0;
        for (char c : digits) {
            if (HexDigitValue(c) < 0)
                return std::nullopt;
            number = number * 16 + static_cast<uint32_t>(HexDigitValue(c));
        }
        value.type = kDword;
        value.data.resize(4);
        // dword:00000102 is stored as the bytes 02 01 00 00.
        WriteLittleEndian32(value.data.data(), number);
        return value;
    }
    std::string_view bytes;
    if (StartsWith(text, "hex:")) {
        value.type = kBinary;
        bytes = text.substr(4);
    } else if (StartsWith(text, "hex(")) {
        const size_t close = text.find("):");
        // The digits start at 4, so a close of 4 means there are none, and one above 12 means more
        // than the eight that fit in 32 bits. In "hex(7):01" close is 5 and the bytes start at 7.
        if (close == std::string_view::npos || close == 4 || close > 12)
            return std::nullopt;
        uint32_t type = 0;
        for (char c : text.substr(4, close - 4)) {
            if (HexDigitValue(c) < 0)
                return std::nullopt;
            type = type * 16 + static_cast<uint32_t>(HexDigitValue(c));
        }
        value.type = type;
        bytes = text.substr(close + 2);
    } else {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> data = ReadHexBytes(bytes);
    if (!data)
        return std::nullopt;
    value.data = std::move(*data);
    return value;
}

// The line must not be empty, which ParseHive ensures. An '@' in place of a quoted name leaves the
// name empty.
std::optional<RegistryValue> ReadValueLine(std::string_view line)
{
    std::string name;
    size_t pos = 0;
    if (line[0] == '@') {
        pos = 1;
    } else {
        std::optional<std::string> quoted = ReadQuoted(line, pos);
        if (!quoted)
            return std::nullopt;
        name = std::move(*quoted);
    }
    if (pos >= line.size() || line[pos] != '=')
        return std::nullopt;
    std::optional<RegistryValue> value = ReadData(line.substr(pos + 1));
    if (value)
        value->name = std::move(name);
    return value;
}

// The key a header line names, created in root; null for a malformed header.
RegistryKey* KeyOfHeader(std::string_view path, RegistryKey& root)
{
    RegistryKey* key = &root;
    // The header "[]" means the root itself; AppendKey writes it when the root has values.
    if (path.empty())
        return key;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find('\\', start);
        const std::string_view name = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // A zero byte would make the name read back cut short, or empty: the key itself.
        if (name.empty() || name.find('\0') != std::string_view::npos)
            return nullptr;
        // Keys missing on the way are created and existing ones reused, so a header may repeat or
        // come before its parent's. For "a\b" this makes a, then b inside it, and returns b.
        key = &key->AddSubkey(std::string(name));
        if (end == std::string_view::npos)
            return key;
        start = end + 1;
    }
}

bool IsQuotableText(const std::vector<uint8_t>& data)
{
    // The only zero must be the last byte. Data with a zero inside, or none at the end, would not
    // come back the same from the quoted form.
    return !data.empty() && data.back() == 0 && std::find(data.begin(), data.end() - 1, 0) == data.end() - 1;
}

void AppendValueLine(std::string& out, const RegistryValue& value)
{
    if (value.name.empty())
        out += '@';
    else
        AppendQuoted(out, value.name);
    out += '=';
    const std::vector<uint8_t>& data = value.data;
    // A string or dword whose bytes do not fit its short form is written as hex with its type: a
    // kDword value of the two bytes 01 02 becomes hex(4):01,02.
    if ((value.type == kString || value.type == kExpandString) && IsQuotableText(data)) {
        if (value.type == kExpandString)
            out += "expand:";
        AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(data.data()), data.size() - 1));
    } else if (value.type == kDword && data.size() == 4) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "dword:%08x", static_cast<unsigned>(ReadLittleEndian32(data.data())));
        out += digits;
    } else {
        char prefix[24];
        if (value.type == kBinary)
            std::snprintf(prefix, sizeof prefix, "hex:");
        else
            std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
        out += prefix;
        for (size_t i = 0; i < data.size(); ++i) {
            char byte[4];
            std::snprintf(byte, sizeof byte, i ? ",%02x" : "%02x", data[i]);
            out += byte;
        }
    }
    out += '\n';
}

// A key with subkeys but no values gets no header, since reading its subkeys' paths creates it
// again. A key with neither needs one, or it would be lost.
void AppendKey(std::string& out, const RegistryKey& key, const std::string& path, bool isRoot)
{
    if (!key.Values().empty() || (!isRoot && key.Subkeys().empty())) {
        out += '[';
        out += path;
        out += "]\n";
        for (const RegistryValue& value : key.Values())
            AppendValueLine(out, value);
    }
    // Keys directly under the root get no leading backslash, which KeyOfHeader would take for an
    // empty name and refuse.
    for (const auto& [folded, subkey] : key.Subkeys())
        AppendKey(out, *subkey, isRoot ? subkey->Name() : path + "\\" + subkey->Name(), false);
}

}  // namespace

RegistryKey* RegistryKey::FindSubkey(std::string_view name)
{
    const auto found = m_subkeys.find(FoldCase(name));
    return found == m_subkeys.end() ? nullptr : found->second.get();
}

RegistryKey& RegistryKey::AddSubkey(std::string name)
{
    std::unique_ptr<RegistryKey>& slot = m_subkeys[FoldCase(name)];
    // The lookup leaves an empty slot for a new name, filled here. An existing key is returned
    // with its old spelling, so adding "ABC" after "abc" gives the key named "abc".
    if (!slot)
        slot = std::make_unique<RegistryKey>(std::move(name));
    return *slot;
}

// The map owns the subkey, so everything below it goes too and pointers to those keys must not be
// used afterwards.
bool RegistryKey::RemoveSubkey(std::string_view name) { return m_subkeys.erase(FoldCase(name)) > 0; }

RegistryValue* RegistryKey::FindValue(std::string_view name)
{
    const std::string folded = FoldCase(name);
    for (RegistryValue& value : m_values)
        if (FoldCase(value.name) == folded)
            return &value;
    return nullptr;
}

// Keeps one value for each folded name: setting it again replaces type and data but leaves its
// place and spelling.
void RegistryKey::SetValue(std::string name, DWORD type, std::vector<uint8_t> data)
{
    if (RegistryValue* existing = FindValue(name)) {
        existing->type = type;
        existing->data = std::move(data);
        return;
    }
    m_values.push_back({std::move(name), type, std::move(data)});
}

bool RegistryKey::RemoveValue(std::string_view name)
{
    const std::string folded = FoldCase(name);
    const auto found = std::find_if(m_values.begin(), m_values.end(),
                                    [&](const RegistryValue& value) { return FoldCase(value.name) == folded; });
    if (found == m_values.end())
        return false;
    m_values.erase(found);
    return true;
}

void RegistryKey::Clear()
{
    m_subkeys.clear();
    m_values.clear();
}

// Replaces whatever root held. A value line that cannot be read is skipped without stopping the
// rest, and when a name comes twice in a key the later data wins.
void ParseHive(std::string_view text, RegistryKey& root)
{
    root.Clear();
    // Stays valid while further keys are added, since each subkey is held by its own unique_ptr.
    RegistryKey* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // A malformed header sets current to null, or its values would land in the key before
            // it. With '[' in front and ']' at the back the line has at least two characters, so
            // the size cannot go below zero.
            current = line.back() == ']' ? KeyOfHeader(line.substr(1, line.size() - 2), root) : nullptr;
            continue;
        }
        if (!current)
            continue;  // values of a malformed header, or before any
        if (std::optional<RegistryValue> value = ReadValueLine(line))
            current->SetValue(std::move(value->name), value->type, std::move(value->data));
    }
}

std::string SerializeHive(const RegistryKey& root)
{
    std::string out = "; Registry hive of the suite\n";
    AppendKey(out, root, std::string(), true);
    return out;
}

}  // namespace win
