/*
 * Turns a script's tokens into resource records. ParseStatements loops until the end token: it
 * takes a name or id, then a type word, and hands over to the function for that type, which reads
 * its own tokens, builds the bytes and passes them to ScriptParser::Add. A StatementState lives
 * for one ParseStatements call and carries what outlasts a statement: the collected strings and
 * the next image ids. Strings are therefore written only after the loop. A false result ends the
 * loop at once, and nothing here takes back records added before the fault.
 */
#include "ResourceStatements.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DialogStatement.h"
#include "ResourceRecords.h"
#include "ScriptParser.h"
#include "win/ByteOrder.h"
#include "win/WinText.h"

namespace rc {

namespace {

// What statements leave to the ones after them.
struct StatementState {
    // The texts of the STRINGTABLEs by block (id / 16 + 1): their index in the block and the text.
    std::map<uint16_t, std::vector<std::pair<int, std::u16string>>> strings;
    uint16_t nextIconId = 1;  // the images of icon and cursor groups are numbered in order
    // Counted apart from the icons: kIcon and kCursor records differ in type, so both may use id
    // 1.
    uint16_t nextCursorId = 1;
};

// Collects texts in the state and adds no record, because the sixteen strings of a block may be
// spread over several STRINGTABLE statements. ParseStatements writes the blocks at the end.
bool ParseStringTable(ScriptParser& script, StatementState& state)
{
    while (!script.PeekIs("BEGIN") && !script.PeekIs("{")) {
        // Without this test the loop would have no way out of a script that ends before BEGIN.
        if (script.Peek().kind == ScriptToken::End)
            return script.Fail(script.Peek(), "STRINGTABLE without BEGIN");
        script.Next();  // memory options, LANGUAGE and the like
    }
    // The loop stopped at BEGIN or "{", so this call only steps past it and its result needs no
    // test.
    script.AtBlockStart();
    while (!script.AtBlockEnd()) {
        int64_t id = 0;
        if (!script.Expression(id))
            return false;
        script.AcceptComma();
        const ScriptToken text = script.Next();
        if (text.kind != ScriptToken::String)
            return script.Fail(text, "expected the text of string " + std::to_string(id));
        // Block numbers start at 1. String 100 has 100 >> 4 = 6, so it goes to block 7, at index
        // 100 & 15 = 4. The highest id, 65535, gives block 4096.
        const uint16_t block = static_cast<uint16_t>(((id & 0xFFFF) >> 4) + 1);
        auto& strings = state.strings[block];
        const int index = static_cast<int>(id & 15);
        // The state spans the whole script, so a repeat in a later STRINGTABLE is found too.
        // Without the search the later text would silently replace the earlier one when the slots
        // are filled.
        if (std::any_of(strings.begin(), strings.end(), [&](const auto& s) { return s.first == index; }))
            return script.Fail(text, "string " + std::to_string(id) + " is defined twice");
        strings.push_back({index, win::Utf8ToUtf16(text.text)});
    }
    return true;
}

// Appends the items of one menu level and calls itself for a POPUP, whose items directly follow
// the popup's own text. The caller has already stepped past BEGIN; this reads through the matching
// END. On failure the output is left half written, and ParseMenu drops it.
bool ParseMenuLevel(ScriptParser& script, std::vector<uint8_t>& out)
{
    constexpr uint16_t kGrayed = 0x1, kInactive = 0x2, kChecked = 0x8, kPopup = 0x10, kBarBreak = 0x20,
                       kBreak = 0x40, kEnd = 0x80, kHelp = 0x4000;
    // An offset and not a pointer, since the vector may move as it grows. It belongs to this
    // level, so after a nested call it still marks the popup and not the popup's last child.
    size_t lastItem = std::string::npos;
    while (!script.AtBlockEnd()) {
        const ScriptToken statement = script.Next();
        lastItem = out.size();
        if (script.IsKeyword(statement, "MENUITEM")) {
            if (script.Accept("SEPARATOR")) {
                // A separator is an item with no flags, command 0 and an empty text, which makes
                // three zero words.
                Put16(out, 0);
                Put16(out, 0);
                Put16(out, 0);
                continue;
            }
            const ScriptToken text = script.Next();
            if (text.kind != ScriptToken::String)
                return script.Fail(text, "MENUITEM needs a text");
            int64_t command = 0;
            if (!script.Expect(",") || !script.Expression(command))
                return false;
            uint16_t flags = 0;
            // Options follow the command; the next item's keyword is none of them.
            while (script.AcceptComma() || (script.Peek().kind == ScriptToken::Identifier && !script.PeekIs("MENUITEM") &&
                                            !script.PeekIs("POPUP") && !script.PeekIs("END"))) {
                const std::string option = UpperCase(script.Next().text);
                // Options add up, and a word that is not known adds nothing: "CHECKED, GRAYED"
                // gives 0x8 | 0x1 = 0x9.
                flags |= option == "CHECKED" ? kChecked : option == "GRAYED" ? kGrayed
                        : option == "INACTIVE" ? kInactive : option == "MENUBARBREAK" ? kBarBreak
                        : option == "MENUBREAK" ? kBreak : option == "HELP" ? kHelp : 0;
                if (script.PeekIs("MENUITEM") || script.PeekIs("POPUP") || script.PeekIs("END"))
                    break;
            }
            Put16(out, flags);
            Put16(out, static_cast<uint16_t>(command));
            PutText(out, text.text);
        } else if (script.IsKeyword(statement, "POPUP")) {
            const ScriptToken text = script.Next();
            if (text.kind != ScriptToken::String)
                return script.Fail(text, "POPUP needs a text");
            // This flag also tells a reader of the template that no command word follows, only the
            // text and then the nested level.
            uint16_t flags = kPopup;
            while (script.AcceptComma() || (script.Peek().kind == ScriptToken::Identifier && !script.PeekIs("BEGIN"))) {
                const std::string option = UpperCase(script.Next().text);
                flags |= option == "CHECKED" ? kChecked : option == "GRAYED" ? kGrayed
                        : option == "INACTIVE" ? kInactive : option == "HELP" ? kHelp : 0;
            }
            Put16(out, flags);
            PutText(out, text.text);
            if (!script.AtBlockStart())
                return script.Fail(script.Peek(), "POPUP needs BEGIN");
            if (!ParseMenuLevel(script, out))
                return false;
        } else {
            return script.Fail(statement, "unknown menu statement \"" + statement.text + "\"");
        }
    }
    // The end mark needs an item to sit on, so a level without one is refused.
    if (lastItem == std::string::npos)
        return script.Fail(script.Peek(), "a menu level is empty");
    // Flags are stored low byte first and 0x80 fits in that byte, so changing the one byte is
    // enough.
    out[lastItem] |= kEnd;  // the last item of each level ends it
    return true;
}

bool ParseMenu(ScriptParser& script, const std::string& name, uint16_t id)
{
    while (!script.PeekIs("BEGIN") && !script.PeekIs("{")) {
        if (script.Peek().kind == ScriptToken::End)
            return script.Fail(script.Peek(), "MENU without BEGIN");
        script.Next();
    }
    script.AtBlockStart();
    std::vector<uint8_t> data;
    Put16(data, 0);  // MENUITEMTEMPLATEHEADER: version 0, no extra header bytes
    Put16(data, 0);
    if (!ParseMenuLevel(script, data))
        return false;
    script.Add("", kMenu, name, id, std::move(data));
    return true;
}

// Builds a table of 8-byte entries: flags, key, command and a zero word as padding. The key comes
// from a quoted character or from an expression.
bool ParseAccelerators(ScriptParser& script, const std::string& name, uint16_t id)
{
    while (!script.PeekIs("BEGIN") && !script.PeekIs("{"))
        if (script.Next().kind == ScriptToken::End)
            return script.Fail(script.Peek(), "ACCELERATORS without BEGIN");
    script.AtBlockStart();
    std::vector<uint8_t> data;
    // Offset of the newest entry; npos means that there is none yet.
    size_t last = std::string::npos;
    while (!script.AtBlockEnd()) {
        int64_t key = 0;
        uint16_t flags = 0;
        // Kept as a copy, because after the options it still matters whether the key was quoted.
        const ScriptToken event = script.Peek();
        if (event.kind == ScriptToken::String) {
            script.Next();
            if (event.text.size() == 2 && event.text[0] == '^') {
                // "^C" and "^c" both give 'C' - 'A' + 1 = 3.
                key = std::toupper(static_cast<unsigned char>(event.text[1])) - 'A' + 1;  // control character
            } else if (event.text.size() == 1) {
                key = static_cast<unsigned char>(event.text[0]);
            } else {
                return script.Fail(event, "an accelerator key is one character");
            }
        } else if (!script.Expression(key)) {
            return false;
        }
        int64_t command = 0;
        if (!script.Expect(",") || !script.Expression(command))
            return false;
        while (script.AcceptComma()) {
            const std::string option = UpperCase(script.Next().text);
            flags |= option == "VIRTKEY" ? 0x01 : option == "NOINVERT" ? 0x02 : option == "SHIFT" ? 0x04
                    : option == "CONTROL" ? 0x08 : option == "ALT" ? 0x10 : 0;
        }
        // Virtual-key codes of letters are those of the capitals, so "a" with VIRTKEY becomes 65.
        // This has to wait until the options are read, as VIRTKEY stands after the key. A key
        // given as a number is left as written.
        if ((flags & 0x01) && event.kind == ScriptToken::String)
            key = std::toupper(static_cast<int>(key));
        last = data.size();
        Put16(data, flags);
        Put16(data, static_cast<uint16_t>(key));
        Put16(data, static_cast<uint16_t>(command));
        Put16(data, 0);
    }
    // The mark goes into the low byte of the entry's flags. An empty table has no entry to mark
    // and gives a record without data.
    if (last != std::string::npos)
        data[last] |= 0x80;  // the last entry
    script.Add("", kAccelerator, name, id, std::move(data));
    return true;
}

// Splits one file into a record for each image and a group record that lists them. Only the group
// gets the script's name or id; the images get running numbers from the state, by which the group
// refers to them.
bool ParseIconOrCursor(ScriptParser& script, StatementState& state, const std::string& name, uint16_t id,
                       bool cursor)
{
    // Unquoted words are passed over here, so the file name itself has to be quoted.
    while (script.Peek().kind == ScriptToken::Identifier)
        script.Next();  // memory options
    const ScriptToken file = script.Next();
    if (file.kind != ScriptToken::String)
        return script.Fail(file, std::string(cursor ? "CURSOR" : "ICON") + " needs a file name");
    std::vector<uint8_t> bytes;
    if (!script.ReadFileBytes(file.text, bytes))
        return false;
    // ICONDIR: reserved 0, type (1 icon, 2 cursor), count, then 16-byte entries.
    if (bytes.size() < 6 || win::ReadLittleEndian16(bytes.data()) != 0 ||
        win::ReadLittleEndian16(bytes.data() + 2) != (cursor ? 2 : 1))
        return script.Fail(file, "\"" + file.text + "\" is not an " + (cursor ? "cursor" : "icon") + " file");
    const uint16_t count = win::ReadLittleEndian16(bytes.data() + 4);
    // The whole directory must be present before its entries are read: three images need 6 + 16 *
    // 3 = 54 bytes.
    if (count == 0 || bytes.size() < 6 + 16u * count)
        return script.Fail(file, "\"" + file.text + "\" is cut short");
    std::vector<uint8_t> group;
    Put16(group, 0);
    Put16(group, cursor ? 2 : 1);
    Put16(group, count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* e = bytes.data() + 6 + 16 * i;
        const uint32_t size = win::ReadLittleEndian32(e + 8);
        const uint32_t offset = win::ReadLittleEndian32(e + 12);
        // The offset is tested first so that the subtraction cannot wrap; adding offset and size
        // instead could overflow 32 bits. The minimum of 40 bytes is the size of a
        // BITMAPINFOHEADER and also covers the read at image + 14.
        if (offset > bytes.size() || size > bytes.size() - offset || size < 40)
            return script.Fail(file, "\"" + file.text + "\" has an image outside the file");
        const uint8_t* image = bytes.data() + offset;
        // Numbering goes on from file to file: if the first icon file has three images, they take
        // 1 to 3 and the next file starts at 4.
        const uint16_t imageId = cursor ? state.nextCursorId++ : state.nextIconId++;
        std::vector<uint8_t> one;
        if (cursor) {
            // In the resource the hot spot stands before the image and not in the directory, so a
            // cursor's record is four bytes longer than its image.
            Put16(one, win::ReadLittleEndian16(e + 4));  // hot spot
            Put16(one, win::ReadLittleEndian16(e + 6));
        }
        one.insert(one.end(), image, image + size);
        const bool png = size >= 4 && image[0] == 0x89 && image[1] == 'P';
        // A PNG image has no bitmap header to read, so its depth is put down as 32. Otherwise the
        // depth is biBitCount, at byte 14 of the header.
        const uint16_t bits = png ? 32 : win::ReadLittleEndian16(image + 14);
        if (cursor) {
            // A cursor's group entry has 16-bit sizes, so the file's 0, which stands for 256, is
            // written out. A 32 by 32 cursor gives 32 and 64.
            Put16(group, e[0] ? e[0] : 256);
            Put16(group, 2 * (e[1] ? e[1] : 256));  // the colour and mask halves
            Put16(group, 1);
            Put16(group, bits);
            // Counts the hot spot as well, and must be taken before the bytes are moved into the
            // record below.
            Put32(group, static_cast<uint32_t>(one.size()));
        } else {
            // An icon's sizes stay single bytes, in which 0 goes on meaning 256.
            group.push_back(e[0]);
            group.push_back(e[1]);
            group.push_back(e[2]);
            group.push_back(0);
            Put16(group, 1);
            Put16(group, bits);
            Put32(group, size);
        }
        // The id takes the place of the file's 32-bit offset, so a group entry has 14 bytes where
        // the file's entry has 16.
        Put16(group, imageId);
        script.Add("", cursor ? kCursor : kIcon, "", imageId, std::move(one));
    }
    script.Add("", cursor ? kGroupCursor : kGroupIcon, name, id, std::move(group));
    return true;
}

// Serves BITMAP, RCDATA, and types given by number or by name. An empty typeName means that typeId
// counts. The data is either an inline block or the contents of a file.
bool ParseFileResource(ScriptParser& script, const std::string& name, uint16_t id, const std::string& typeName,
                       uint16_t typeId)
{
    // BEGIN is an identifier too, so it has to be excluded or the inline block would lose its
    // start.
    while (script.Peek().kind == ScriptToken::Identifier && !script.PeekIs("BEGIN"))
        script.Next();  // memory options
    std::vector<uint8_t> data;
    if (script.AtBlockStart()) {
        // Inline data: numbers (16 bits, 32 with L) and texts (without terminating zero).
        while (!script.AtBlockEnd()) {
            const ScriptToken t = script.Peek();
            if (t.kind == ScriptToken::String) {
                script.Next();
                // The text's bytes go in as they are, not widened to UTF-16 as PutText would do.
                data.insert(data.end(), t.text.begin(), t.text.end());
            } else {
                int64_t v = 0;
                // Read before Expression consumes the token. The first token settles the width of
                // the whole expression: 1 gives the bytes 01 00, and 1L gives 01 00 00 00.
                const bool isLong = t.isLong;
                if (!script.Expression(v))
                    return false;
                isLong ? Put32(data, static_cast<uint32_t>(v)) : Put16(data, static_cast<uint32_t>(v));
            }
            script.AcceptComma();
        }
    } else {
        const ScriptToken file = script.Next();
        if (file.kind != ScriptToken::String)
            return script.Fail(file, "a resource needs a file name or BEGIN");
        if (!script.ReadFileBytes(file.text, data))
            return false;
        // A statement whose type is written as the number 2 arrives with kBitmap as well. Inline
        // data does not pass here and keeps its bytes.
        if (typeId == kBitmap) {
            // The resource is the file without its 14-byte header.
            if (data.size() < 14 + 40 || data[0] != 'B' || data[1] != 'M')
                return script.Fail(file, "\"" + file.text + "\" is not a BMP file");
            data.erase(data.begin(), data.begin() + 14);
        }
    }
    script.Add(typeName, typeId, name, id, std::move(data));
    return true;
}

// Works in three steps: the fixed values up to BEGIN, then the blocks read into a tree of nodes,
// then the tree written out. The tree comes first because a node's header holds sizes that are
// known only once its contents are.
bool ParseVersionInfo(ScriptParser& script, const std::string& name, uint16_t id)
{
    // Thirteen 32-bit values; those the script does not set stay zero.
    uint32_t fixed[13] = {0xFEEF04BD, 0x00010000};  // VS_FIXEDFILEINFO: signature, structure version
    while (!script.PeekIs("BEGIN") && !script.PeekIs("{")) {
        const ScriptToken t = script.Next();
        const std::string word = UpperCase(t.text);
        if (word == "FILEVERSION" || word == "PRODUCTVERSION") {
            // Numbers left out stay zero, so "FILEVERSION 1, 2" is the same as 1, 2, 0, 0.
            int64_t v[4] = {};
            for (int i = 0; i < 4; ++i) {
                if (i > 0 && !script.AcceptComma())
                    break;
                if (!script.Expression(v[i]))
                    return false;
            }
            const int at = word == "FILEVERSION" ? 2 : 4;
            // Two numbers share a value, the first in the high half: 1, 2, 3, 4 gives 0x00010002
            // and 0x00030004.
            fixed[at] = static_cast<uint32_t>((v[0] << 16) | (v[1] & 0xFFFF));
            fixed[at + 1] = static_cast<uint32_t>((v[2] << 16) | (v[3] & 0xFFFF));
        } else if (word == "FILEFLAGSMASK" || word == "FILEFLAGS" || word == "FILEOS" || word == "FILETYPE" ||
                   word == "FILESUBTYPE") {
            int64_t v = 0;
            if (!script.Expression(v))
                return false;
            const int at = word == "FILEFLAGSMASK" ? 6 : word == "FILEFLAGS" ? 7 : word == "FILEOS" ? 8
                           : word == "FILETYPE" ? 9 : 10;
            fixed[at] = static_cast<uint32_t>(v);
        } else if (t.kind == ScriptToken::End) {
            return script.Fail(t, "VERSIONINFO without BEGIN");
        }
    }
    script.AtBlockStart();
    // A node: length, value length, type (1 text, 0 binary), key, padding, value, padding, children.
    struct Node {
        std::string key;
        std::vector<uint8_t> value;
        bool text = false;
        // Counts UTF-16 units for text but bytes for numbers: "1.0" counts 4 with its terminating
        // zero, and two numbers of 16 bits also count 4.
        uint16_t valueLength = 0;
        std::vector<Node> children;
    };
    // A std::function, so that the body can call itself for the children. The root starts at
    // offset 0, so padding counted from the start of the output is right for nested nodes too. The
    // root's header and key take 6 + 32 = 38 bytes, padded to 40; its 52-byte value then ends at
    // 92.
    std::function<void(const Node&, std::vector<uint8_t>&)> write = [&](const Node& n, std::vector<uint8_t>& out) {
        const size_t start = out.size();
        Put16(out, 0);
        Put16(out, n.valueLength);
        Put16(out, n.text ? 1 : 0);
        PutText(out, n.key);
        Align4(out);
        out.insert(out.end(), n.value.begin(), n.value.end());
        for (const Node& child : n.children) {
            // Padding goes in before a child is started, so it counts in the parent's length but
            // not in that of the child before it.
            Align4(out);
            write(child, out);
        }
        // The length covers the children, so it is known only now and replaces the zero written at
        // the start, low byte first: 0x0234 is stored as 34 02.
        const size_t length = out.size() - start;
        out[start] = static_cast<uint8_t>(length & 0xFF);
        out[start + 1] = static_cast<uint8_t>(length >> 8);
    };
    // Reads nodes through the END of a block whose BEGIN has already been passed, and calls itself
    // for a nested BLOCK.
    std::function<bool(std::vector<Node>&)> block = [&](std::vector<Node>& nodes) -> bool {
        while (!script.AtBlockEnd()) {
            const ScriptToken t = script.Next();
            Node n;
            // BLOCK and VALUE both have a quoted key next, so it is read before the two are told
            // apart.
            const ScriptToken key = script.Next();
            if (key.kind != ScriptToken::String)
                return script.Fail(key, "expected a quoted key");
            n.key = key.text;
            if (script.IsKeyword(t, "BLOCK")) {
                if (!script.AtBlockStart())
                    return script.Fail(script.Peek(), "BLOCK needs BEGIN");
                if (!block(n.children))
                    return false;
            } else if (script.IsKeyword(t, "VALUE")) {
                // A VALUE with nothing after its key skips this loop and keeps an empty value of
                // length 0.
                while (script.AcceptComma()) {
                    if (script.Peek().kind == ScriptToken::String) {
                        n.text = true;
                        std::vector<uint8_t> text;
                        PutText(text, script.Next().text);
                        n.value.insert(n.value.end(), text.begin(), text.end());
                        n.valueLength = static_cast<uint16_t>(n.value.size() / 2);
                    } else {
                        int64_t v = 0;
                        if (!script.Expression(v))
                            return false;
                        Put16(n.value, static_cast<uint32_t>(v));
                        n.valueLength = static_cast<uint16_t>(n.value.size());
                    }
                }
            } else {
                return script.Fail(t, "expected BLOCK or VALUE");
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
    script.Add("", kVersion, name, id, std::move(data));
    return true;
}

}  // namespace

// "id TOOLBAR width, height BEGIN BUTTON command | SEPARATOR ... END": version 1, the button size,
// the count, then each command (0 for a separator), all 16-bit.
bool ParseToolbar(ScriptParser& script, const std::string& name, uint16_t id)
{
    int64_t width = 0, height = 0;
    if (!script.NumberList({&width, &height}))
        return false;
    // Both sizes are stored in 16 bits, so larger ones are refused here and not cut off.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return script.Fail(script.Peek(), "a tool bar's button size must be positive");
    if (!script.AtBlockStart())
        return script.Fail(script.Peek(), "TOOLBAR without BEGIN");
    // Gathered first, because the count stands before the commands in the record.
    std::vector<uint16_t> commands;
    while (!script.AtBlockEnd()) {
        const ScriptToken item = script.Next();
        const std::string word = UpperCase(item.text);
        if (word == "SEPARATOR") {
            commands.push_back(0);
        } else if (word == "BUTTON") {
            int64_t command = 0;
            if (!script.Expression(command))
                return false;
            // Command 0 is what marks a separator, so a button may not use it.
            if (command <= 0 || command > 0xFFFF)
                return script.Fail(item, "a tool bar button needs a command from 1 to 65535");
            commands.push_back(static_cast<uint16_t>(command));
        } else {
            return script.Fail(item, "a tool bar holds BUTTON and SEPARATOR items");
        }
    }
    std::vector<uint8_t> data;
    Put16(data, 1);
    Put16(data, static_cast<uint32_t>(width));
    Put16(data, static_cast<uint32_t>(height));
    // Separators count as items: BUTTON 101, SEPARATOR, BUTTON 102 gives 3, followed by 101, 0,
    // 102.
    Put16(data, static_cast<uint32_t>(commands.size()));
    for (uint16_t command : commands)
        Put16(data, command);
    script.Add("", kToolbar, name, id, std::move(data));
    return true;
}

bool ParseStatements(ScriptParser& script)
{
    StatementState state;
    while (script.Peek().kind != ScriptToken::End) {
        if (script.Accept("LANGUAGE")) {
            int64_t primary = 0, sub = 0;
            if (!script.NumberList({&primary, &sub}))
                return false;
            // The sublanguage sits above the ten bits of the primary language: 9, 1 gives 0x0409.
            script.SetLanguage(static_cast<uint16_t>((sub << 10) | primary));
            continue;
        }
        if (script.PeekIs("STRINGTABLE")) {
            script.Next();
            if (!ParseStringTable(script, state))
                return false;
            continue;
        }
        // Fresh for each statement, so a name cannot carry over to a following one that has only
        // an id.
        std::string name;
        uint16_t id = 0;
        if (!script.NameOrId(name, id))
            return false;
        const ScriptToken kind = script.Next();
        const std::string type = UpperCase(kind.text);
        // A type is a word or a number; a quoted one is refused.
        if (kind.kind != ScriptToken::Identifier && kind.kind != ScriptToken::Number)
            return script.Fail(kind, "expected a resource type after the name");
        bool ok = true;
        if (type == "DIALOG" || type == "DIALOGEX")
            ok = ParseDialog(script, name, id, type == "DIALOGEX");
        else if (type == "MENU")
            ok = ParseMenu(script, name, id);
        else if (type == "ACCELERATORS")
            ok = ParseAccelerators(script, name, id);
        else if (type == "ICON")
            ok = ParseIconOrCursor(script, state, name, id, false);
        else if (type == "CURSOR")
            ok = ParseIconOrCursor(script, state, name, id, true);
        else if (type == "BITMAP")
            ok = ParseFileResource(script, name, id, "", kBitmap);
        else if (type == "RCDATA")
            ok = ParseFileResource(script, name, id, "", kRcData);
        else if (type == "VERSIONINFO")
            ok = ParseVersionInfo(script, name, id);
        else if (type == "TOOLBAR")
            ok = ParseToolbar(script, name, id);
        else if (type == "TEXTINCLUDE" || type == "DESIGNINFO" || type == "AFX_DIALOG_LAYOUT" || type == "GUIDELINES") {
            // Editor bookkeeping, not resources of the program.
            while (script.Peek().kind != ScriptToken::End && !script.PeekIs("BEGIN") && !script.PeekIs("{"))
                script.Next();
            // These blocks are stepped over as a whole, so their contents need not follow the
            // syntax of the other statements.
            if (!script.AtBlockStart())
                return script.Fail(kind, "the " + type + " statement has no block");
            ok = script.SkipBlock();
        } else if (type == "MENUEX" || type == "DLGINIT" || type == "FONT" ||
                   type == "MESSAGETABLE")
            return script.Fail(kind, "the resource type " + type + " is not supported");
        else if (kind.kind == ScriptToken::Number)
            ok = ParseFileResource(script, name, id, "", static_cast<uint16_t>(kind.number));
        else
            ok = ParseFileResource(script, name, id, type, 0);
        if (!ok)
            return false;
    }
    // String tables become blocks of sixteen strings.
    for (const auto& [block, strings] : state.strings) {
        // Ids that the script does not define leave their slot empty. The slot is still written,
        // with length 0, because a string is found by its position in the block.
        std::u16string slots[16];
        for (const auto& [index, text] : strings)
            slots[index] = text;
        std::vector<uint8_t> data;
        for (const std::u16string& s : slots) {
            // A length stands before the text and no zero ends it. A block holding only "Open" has
            // 16 lengths and 4 units, 40 bytes.
            Put16(data, static_cast<uint32_t>(s.size()));
            for (char16_t c : s)
                Put16(data, c);
        }
        // The block number is the record's id; the single string ids are not stored.
        script.Add("", kString, "", block, std::move(data));
    }
    return true;
}

}  // namespace rc
