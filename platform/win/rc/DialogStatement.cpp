/*
 * Translates one dialog statement of a resource script into the binary dialog template that
 * Windows loads. ParseDialog works in two passes: it first reads the position, the options and
 * every control into local variables, then writes the header and the control records to a byte
 * buffer. The split is needed because the header holds the number of controls ahead of the first
 * one. The plain and the extended form share the parsing and differ in field order, field widths
 * and a few extra fields. A syntax error returns false before the buffer is handed to the script,
 * so a failed statement adds no dialog.
 */
#include "DialogStatement.h"

#include <string>
#include <vector>

#include "ResourceRecords.h"
#include "ScriptParser.h"

namespace rc {

bool ParseDialog(ScriptParser& script, const std::string& name, uint16_t id, bool extended)
{
    // Skips words until something that can start the x coordinate. A defined identifier must stop
    // the loop because it may be that coordinate: in "DISCARDABLE MARGIN, 0, 200, 100" with MARGIN
    // defined, the first word is dropped and MARGIN is read as x.
    while (script.Peek().kind == ScriptToken::Identifier && !script.IsDefined(script.Peek().text))
        script.Next();  // memory options (DISCARDABLE and the like)
    int64_t x = 0, y = 0, cx = 0, cy = 0, helpId = 0;
    if (!script.NumberList({&x, &y, &cx, &cy}))
        return false;
    // The help id is accepted in both forms, but just the extended header has a field for it.
    if (script.AcceptComma() && !script.Expression(helpId))
        return false;
    uint32_t style = 0x80000000 | 0x00800000 | 0x00080000;  // WS_POPUP | WS_BORDER | WS_SYSMENU
    uint32_t exStyle = 0;
    std::string caption, className, menuName, fontFace;
    uint16_t menuId = 0;
    int64_t pointSize = 0, weight = 0, italic = 0, charset = 1;
    bool hasFont = false, hasCaption = false, styleGiven = false;
    // Options may come in any order, and a repeated one overrides the earlier. The first token
    // that is no option keyword ends the loop and must open the block of controls.
    for (;;) {
        if (script.Accept("STYLE")) {
            int64_t v = 0;
            if (!script.Expression(v))
                return false;
            // Replaces the default style whole instead of adding to it, so WS_POPUP and the others
            // must be named again by a script that wants them.
            style = static_cast<uint32_t>(v);
            styleGiven = true;
        } else if (script.Accept("EXSTYLE")) {
            int64_t v = 0;
            if (!script.Expression(v))
                return false;
            exStyle = static_cast<uint32_t>(v);
        } else if (script.Accept("CAPTION")) {
            const ScriptToken t = script.Next();
            if (t.kind != ScriptToken::String)
                return script.Fail(t, "CAPTION needs a text");
            caption = t.text;
            hasCaption = true;
        } else if (script.Accept("CLASS")) {
            className = script.Next().text;
        } else if (script.Accept("MENU")) {
            if (!script.NameOrId(menuName, menuId))
                return false;
        } else if (script.Accept("FONT")) {
            if (!script.Expression(pointSize) || !script.Expect(","))
                return false;
            const ScriptToken face = script.Next();
            if (face.kind != ScriptToken::String)
                return script.Fail(face, "FONT needs a face name");
            fontFace = face.text;
            // Weight, italic and charset can be left off from the right; they then keep 0, 0 and
            // 1. They are parsed for a plain dialog too, whose font record has no room for them.
            if (script.AcceptComma() && !script.Expression(weight))
                return false;
            if (script.AcceptComma() && !script.Expression(italic))
                return false;
            if (script.AcceptComma() && !script.Expression(charset))
                return false;
            hasFont = true;
        } else if (script.Accept("LANGUAGE")) {
            // Parsed to get past the statement; the two numbers are not used.
            int64_t a = 0, b = 0;
            if (!script.NumberList({&a, &b}))
                return false;
        } else if (script.Accept("CHARACTERISTICS") || script.Accept("VERSION")) {
            int64_t ignored = 0;
            if (!script.Expression(ignored))
                return false;
        } else {
            break;
        }
    }
    // A caption brings its title bar along unless the script chose the style itself: 0x80880000
    // becomes 0x80C80000.
    if (hasCaption && !styleGiven)
        style |= 0x00C00000;  // WS_CAPTION
    // This bit tells the loader that a point size and face name follow the caption, so it has to
    // be set whenever the font fields are written below.
    if (hasFont)
        style |= 0x40;  // DS_SETFONT
    if (!script.AtBlockStart())
        return script.Fail(script.Peek(), "expected BEGIN of the dialog's controls");

    struct Control {
        uint32_t style, exStyle, helpId;
        int16_t x, y, cx, cy;
        int32_t id;
        std::string className;
        // 0 means the class is written by its name.
        uint16_t classOrdinal = 0;
        std::string text;
        // When set, the control's text field holds the resource number textId instead of a string.
        bool textOrdinal = false;
        uint16_t textId = 0;
    };
    std::vector<Control> controls;
    const uint32_t child = 0x40000000 | 0x10000000;  // WS_CHILD | WS_VISIBLE
    while (!script.AtBlockEnd()) {
        const ScriptToken statement = script.Next();
        // Makes the control keywords case-insensitive; the table below is in capitals.
        const std::string word = UpperCase(statement.text);
        Control c{};
        struct Kind {
            const char* word;
            uint16_t ordinal;  // 0x80 Button, 0x81 Edit, 0x82 Static, 0x83 ListBox, 0x84 ScrollBar, 0x85 ComboBox
            // Combined with the child and visible bits: DEFPUSHBUTTON starts as 0x50010001,
            // GROUPBOX as 0x50000007.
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
        // Stays null for ICON and CONTROL, which have their own syntax, and for unknown words,
        // which fail further down.
        const Kind* kind = nullptr;
        for (const Kind& k : kinds)
            if (word == k.word)
                kind = &k;
        // The first four hold x, y, cx and cy; a size that ICON leaves out stays 0.
        int64_t v[6] = {};
        if (kind || word == "ICON") {
            if (kind && kind->hasText) {
                const ScriptToken text = script.Next();
                if (text.kind != ScriptToken::String)
                    return script.Fail(text, word + " needs a text");
                c.text = text.text;
                if (!script.Expect(","))
                    return false;
            } else if (word == "ICON") {
                std::string iconName;
                uint16_t iconId = 0;
                if (script.Peek().kind == ScriptToken::String) {
                    c.text = script.Next().text;
                } else {
                    if (!script.NameOrId(iconName, iconId))
                        return false;
                    // An empty name means NameOrId read a number, so the icon is referred to by
                    // id.
                    c.textOrdinal = iconName.empty();
                    c.textId = iconId;
                    c.text = iconName;
                }
                if (!script.Expect(","))
                    return false;
            }
            int64_t controlId = 0;
            if (!script.NumberList({&controlId, &v[0], &v[1]}))
                return false;
            // The size is optional for ICON alone: "ICON 5, 10, 20, 30" gives icon 5, control id
            // 10, position 20, 30 and size 0, 0. Since a comma here means a size follows, an icon
            // with a style must state its size first.
            if (word != "ICON" || script.PeekIs(",")) {
                if (!script.Expect(",") || !script.NumberList({&v[2], &v[3]}))
                    return false;
            }
            c.id = static_cast<int32_t>(controlId);
            c.classOrdinal = kind ? kind->ordinal : 0x82;
            c.style = child | (kind ? kind->defaults : 0x3);
            // The keyword's default style goes in as the starting value and the result replaces
            // it. The extended style comes after this one, so it cannot be given without it.
            if (script.AcceptComma() && !script.StyleExpression(c.style, c.style))
                return false;
            int64_t ex = 0;
            if (script.AcceptComma()) {
                if (!script.Expression(ex))
                    return false;
                c.exStyle = static_cast<uint32_t>(ex);
            }
        } else if (word == "CONTROL") {
            const ScriptToken text = script.Next();
            if (text.kind == ScriptToken::String) {
                c.text = text.text;
            } else {
                // Returns the token so that NameOrId can read the name or number from its start.
                script.Back();
                std::string textName;
                uint16_t textId = 0;
                if (!script.NameOrId(textName, textId))
                    return false;
                c.textOrdinal = textName.empty();
                c.textId = textId;
                c.text = textName;
            }
            int64_t controlId = 0;
            if (!script.Expect(",") || !script.Expression(controlId) || !script.Expect(","))
                return false;
            const ScriptToken cls = script.Next();
            if (cls.kind != ScriptToken::String && cls.kind != ScriptToken::Identifier)
                return script.Fail(cls, "CONTROL needs a window class");
            c.className = cls.text;
            static const std::pair<const char*, uint16_t> ordinals[] = {
                {"BUTTON", 0x80}, {"EDIT", 0x81}, {"STATIC", 0x82}, {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84},
                {"COMBOBOX", 0x85}};
            // Standard classes are matched whatever their case and stored by number, so "Button"
            // becomes 0x80. Another class, such as "SysListView32", keeps ordinal 0 and is written
            // by name.
            for (const auto& [n, o] : ordinals)
                if (UpperCase(c.className) == n)
                    c.classOrdinal = o;
            uint32_t style = 0;
            // Unlike in the short statements, the style is required here and stands before the
            // position. It starts from the child and visible bits alone.
            if (!script.Expect(",") || !script.StyleExpression(child, style) || !script.Expect(",") ||
                !script.NumberList({&v[0], &v[1], &v[2], &v[3]}))
                return false;
            c.style = style;
            c.id = static_cast<int32_t>(controlId);
            int64_t ex = 0;
            if (script.AcceptComma()) {
                if (!script.Expression(ex))
                    return false;
                c.exStyle = static_cast<uint32_t>(ex);
            }
        } else {
            return script.Fail(statement, "unknown dialog statement \"" + statement.text + "\"");
        }
        int64_t help = 0;
        // The help id follows the extended style. In a plain dialog a comma at this point is left
        // unread.
        if (extended && script.AcceptComma()) {
            if (!script.Expression(help))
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
    // The loader recognises the extended form by these first two words. The style pair is also in
    // opposite order in the two forms, here and in each control record.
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
    // Header fields are found by their order, so an absent menu or class still takes a zero word.
    // A menu id of 0 therefore means no menu.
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
        // Each control record must start on a 4-byte boundary, and the texts before it can end
        // anywhere. The buffer starts with the template, so its size gives the offset to align.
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
        // The plain form keeps the low 16 bits of the id: -1 is written as 0xFFFF there and as
        // 0xFFFFFFFF in the extended form.
        if (extended)
            Put32(d, static_cast<uint32_t>(c.id));
        else
            Put16(d, static_cast<uint16_t>(c.id));
        // The number wins over the name when a standard class was recognised, even though CONTROL
        // filled in both.
        PutNameOrOrdinal(d, c.className, c.classOrdinal != 0, c.classOrdinal);
        PutNameOrOrdinal(d, c.text, c.textOrdinal, c.textId);
        Put16(d, 0);  // no creation data
    }
    script.Add("", kDialog, name, id, std::move(d));
    return true;
}

}  // namespace rc
