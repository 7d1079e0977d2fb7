/*
 * Turns the settings and texts of a title block into a list of positioned elements: frames, lines,
 * logos, dotted rows and texts, with separate coordinates for the export where those differ.
 * BaueSchriftfeldLayout runs a short-lived Builder, whose Build picks one method by the block's
 * kind; that method appends elements in the order of its calls. Text is measured on the caller's
 * device context with the fonts of ErzeugeSchriftfeldSchrift, so cell positions and alignment can
 * depend on that context. Nothing is drawn here.
 */
#include "hvdlg/core/SchriftfeldLayout.h"

#include <algorithm>

#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CSchriftfeldDlg.h"
#include "hvdlg/core/CoreResources.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"

namespace hvdlg {

namespace {

constexpr int kAusgabeGenauigkeit = 12;  // the output precision every title-block font asks for
constexpr int kQualitaet = 1;
constexpr int kSchriftFamilie = 0x20;
// DT_VCENTER takes effect only together with DT_SINGLELINE. DT_NOPREFIX keeps an ampersand in a
// name as a character instead of an underline mark.
constexpr UINT kEinzeilig = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
constexpr UINT kMehrzeilig = DT_EXPANDTABS | DT_NOPREFIX;  // line breaks kept, no word wrap
constexpr UINT kUmbrechend = DT_WORDBREAK | DT_NOPREFIX;
constexpr int kLinks = 0, kMitte = 1, kRechts = 2;  // alignments of the export's text records
constexpr int32_t kRahmenCBezeichnung = 8;  // flag of the frame-C labels of kinds 3 and 4
constexpr const char* kPunktreihe =
    ".................................................................................................";  // 97 dots

// The position in this table is the logo number the layouts use: 0 for kind 0, 1 and 2 for kinds 1
// and 2, 3 and 4 for kind 3, 5 and 6 for kind 4, 7 for kind 5. Reordering it would change the
// pictures.
const char* const kLogoDateien[CSchriftfeldDlg::kLogos] = {"\\Logo.bmp",   "\\Logo1.bmp",  "\\Logo2.bmp",
                                                           "\\Logo3a.bmp", "\\Logo3b.bmp", "\\Logo4a.bmp",
                                                           "\\Logo4b.bmp", "\\Vaver.bmp"};

RECT Rect(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }

// A missing entry becomes an empty text, because std::string must not be built from null. The
// index itself is not checked.
std::string Eintrag(char* const* entries, int index) { return entries[index] ? entries[index] : ""; }

// Made for one Build call: it keeps a reference to the block and borrows the device context, so
// both must outlive it, and Build moves the finished layout out.
class Builder {
public:
    Builder(const CSchriftfeldDlg& block, HDC dc) : b(block), m_dc(dc)
    {
        // S and R are the right and bottom edges of the block proper; the 3 units beyond them are
        // left for the shadow. A block 205 wide has S = 202 and a shadow from 202 to 205.
        S = b.m_breite - 3;
        R = b.m_hoehe - 3;
    }

    SchriftfeldLayout Build()
    {
        switch (b.m_art) {
        case 0: Art0(); break;
        case 1:
        case 2: Art1Und2(); break;
        case 3:
        case 4: Art3Und4(); break;
        case 5: Art5(); break;
        // An unknown kind gives an empty layout, without shadow strips set here.
        default: return {};
        }
        const int W = b.m_breite, H = b.m_hoehe;
        // Two strips, below and to the right, both starting 3 units in so that the shadow looks
        // offset. In kind 5 the frame begins at y 50, so its right strip begins at 53.
        m_layout.schatten[0] = Rect(3, R, W, H);
        m_layout.schatten[1] = Rect(S, b.m_art == 5 ? 53 : 3, W, H);
        // A member is not moved by a plain return, so the move avoids copying the element list.
        return std::move(m_layout);
    }

private:
    const CSchriftfeldDlg& b;
    HDC m_dc;
    int S = 0, R = 0;
    SchriftfeldLayout m_layout;

    // Size of one line of text in the given font. The old font is selected back before the new one
    // is deleted, because a font still selected into a device context must not be deleted. If the
    // measuring call fails, the size stays 0 by 0.
    SIZE Measure(const std::string& text, const SchriftfeldSchrift& font)
    {
        SIZE size{0, 0};
        HFONT created = ErzeugeSchriftfeldSchrift(font);
        HGDIOBJ old = SelectObject(m_dc, created);
        GetTextExtentPoint32A(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(m_dc, old);
        DeleteObject(created);
        return size;
    }
    int Width(const std::string& text, const SchriftfeldSchrift& font) { return Measure(text, font).cx; }
    std::string Bezeichnung(int index) const { return std::string(b.m_bezeichnungTexte[index]); }
    std::string Label(int index) const { return Bezeichnung(index) + ":"; }

    // Appends an element and returns it for filling. Callers finish with the reference before the
    // next Add, as growing the list may move its elements.
    SchriftfeldElement& Add(SchriftfeldElement::Art art)
    {
        m_layout.elemente.emplace_back();
        m_layout.elemente.back().art = art;
        return m_layout.elemente.back();
    }
    void Frame(SchriftfeldElement::Art art, RECT rect) { Add(art).rect = rect; }
    // Drawing and export have separate end points: the separators of kinds 1 and 2 are exported
    // one unit longer than they are drawn. The shorter overload uses the same end for both.
    void Line(POINT from, POINT to, POINT exportTo)
    {
        SchriftfeldElement& e = Add(SchriftfeldElement::Art::Linie);
        e.von = from;
        e.bis = to;
        e.exportBis = exportTo;
    }
    void Line(POINT from, POINT to) { Line(from, to, to); }
    void Logo(int index, RECT rect)
    {
        // Without bitmaps no logo element is made at all; the other cells keep their places and
        // leave the area empty.
        if (!b.m_bitmaps)
            return;
        SchriftfeldElement& e = Add(SchriftfeldElement::Art::Logo);
        e.logo = index;
        e.rect = rect;
    }
    // A text and its record: x is the cell's left edge, y the cell's top plus `yOffset`.
    SchriftfeldElement& Text(RECT cell, std::string text, SchriftfeldSchrift font, UINT format, int exportHeight,
                             int yOffset, int exportWidth, int alignment, int32_t flags = 0)
    {
        SchriftfeldElement& e = Add(SchriftfeldElement::Art::Text);
        e.rect = cell;
        e.text = std::move(text);
        e.schrift = font;
        e.format = format;
        // The export position comes from the cell's top left corner whatever the alignment: a cell
        // at (5, 26) with a yOffset of 3 gives (5, 29). Callers that need another place change the
        // returned element, as Art3Und4 and the band of Art5 do.
        e.exportX = cell.left;
        e.exportY = cell.top + yOffset;
        e.exportHoehe = exportHeight;
        e.exportBreite = exportWidth;
        e.exportAusrichtung = alignment;
        e.exportFlags = flags;
        return e;
    }

    // Kind 0: four rows of values beside the logo.
    void Art0()
    {
        if (b.m_rahmen)
            Frame(SchriftfeldElement::Art::Rahmen, Rect(0, 0, S, R));
        const SchriftfeldSchrift font{14, 500, false};
        // Four equal rows between margins of 5 units. With R = 97, d is 87 / 4 = 21, the rows
        // start at 5, 26, 47 and 68, and the last ends at 89; the remainder of the division stays
        // below.
        const int d = (R - 10) / 4;
        const std::string rows[] = {std::string(b.m_dateiName), std::string(b.m_geschoss), std::string(b.m_festDatum),
                                    std::string(b.m_massstab)};
        if (b.m_bezeichnungen)
            for (int i = 0; i < 4; ++i) {
                const RECT cell = Rect(5, 5 + i * d, S - 45, 5 + (i + 1) * d);
                const int width = cell.right - cell.left;
                // A value that fits is set to the right, next to the logo. One that is too wide is
                // set to the left, so that its beginning is kept and the end runs over. The export
                // record follows the same choice, with 13 units less width in the fitting case.
                const bool fits = Width(rows[i], font) <= width;
                Text(cell, rows[i], font, kEinzeilig | (fits ? DT_RIGHT : DT_LEFT), 12, 3, fits ? width - 13 : width,
                     fits ? kRechts : kLinks);
            }
        // 40 by 80 units, fixed to the lower right corner; the text cells end at S - 45, 2 units
        // before it.
        Logo(0, Rect(S - 43, R - 83, S - 3, R - 3));
        // The same rectangle as the first frame, added again as its own kind of element after the
        // texts and the logo, so it follows them in the list.
        if (b.m_rahmen)
            Frame(SchriftfeldElement::Art::Nachrahmen, Rect(0, 0, S, R));
    }

    // Label and value sharing a cell of width l.
    void Paar(RECT cell, const std::string& label, const std::string& value, const SchriftfeldSchrift& font, int l)
    {
        // Both texts share one cell, the label at the left and the value at the right. If they do
        // not fit together, the label is dropped and the value centred: with l = 62, widths 30 and
        // 28 fit, while 40 and 28 leave the value alone.
        if (Width(label, font) + Width(value, font) <= l) {
            Text(cell, label, font, kEinzeilig | DT_LEFT, 8, 1, l, kLinks);
            Text(cell, value, font, kEinzeilig | DT_RIGHT, 8, 1, l - 8, kRechts);
        } else {
            Text(cell, value, font, kEinzeilig | DT_CENTER, 8, 1, l - 3, kMitte);
        }
    }

    // Kinds 1 and 2: logo on top, then project and persons, the file name and a bottom row of
    // scale, date and storey; kind 2 adds the free text.
    void Art1Und2()
    {
        const bool zwei = b.m_art == 2;
        const bool texts = b.m_bezeichnungen != 0, lines = b.m_trennlinien != 0;
        const SchriftfeldSchrift font{8, 500, false};
        if (b.m_rahmen)
            Frame(SchriftfeldElement::Art::Rahmen, Rect(0, 0, S, R));
        if (b.m_innenrahmen)
            Frame(SchriftfeldElement::Art::Innenrahmen, Rect(2, 43, S - 2, R - 2));
        Logo(zwei ? 2 : 1, Rect(2, 2, 202, 42));
        // Separator across the block, left out when separators are off, so callers need not test
        // the flag.
        auto horizontal = [&](int y) {
            if (lines)
                Line(POINT{2, y}, POINT{S - 3, y}, POINT{S - 2, y});
        };

        // Top of the row with scale, date and storey. In kind 1 it sits at the bottom, R - 12 to R
        // - 2; in kind 2 it moves up by 38 units to make room for the free text below.
        const int Y0 = zwei ? R - 50 : R - 12;
        // Three columns of width l; the 16 units are margins and gaps. With S = 202, l is 62: the
        // cells run from 4 to 66, 70 to 132 and 136 to 200, with separators at 68 and 134.
        const int l = (S - 16) / 3;
        horizontal(Y0);
        if (texts)
            Paar(Rect(4, Y0, 4 + l, Y0 + 10), Label(CSchriftfeldDlg::kMassstabText), std::string(b.m_massstab), font, l);
        if (lines)
            Line(POINT{6 + l, Y0}, POINT{6 + l, Y0 + 9}, POINT{6 + l, Y0 + 10});
        if (texts)
            Paar(Rect(8 + l, Y0, 8 + 2 * l, Y0 + 10), Label(CSchriftfeldDlg::kDatumText), std::string(b.m_festDatum),
                 font, l);
        if (lines)
            Line(POINT{10 + 2 * l, Y0}, POINT{10 + 2 * l, Y0 + 9}, POINT{10 + 2 * l, Y0 + 10});
        if (texts) {
            const std::string storey(b.m_geschoss);
            // The storey has no label, so it is simply centred, or set to the left when too wide
            // so that its beginning stays readable. Its cell is 2 units wider than l, but the test
            // uses l.
            const bool fits = Width(storey, font) <= l;
            Text(Rect(12 + 2 * l, Y0, 14 + 3 * l, Y0 + 10), storey, font, kEinzeilig | (fits ? DT_CENTER : DT_LEFT), 8, 1,
                 fits ? l - 3 : l, fits ? kMitte : kLinks);
        }

        horizontal(Y0 - 10);
        if (texts) {
            const RECT cell = Rect(4, Y0 - 10, S - 4, Y0);
            Text(cell, Label(CSchriftfeldDlg::kDateinameText) + " " + std::string(b.m_dateiName), font,
                 kEinzeilig | DT_LEFT, 8, 1, cell.right - cell.left, kLinks);
        }

        // Height of the three blocks for project, client and planner between y 44 and the
        // file-name row. The constants differ by the same 38 units as Y0: kind 1 with R = 187 and
        // kind 2 with R = 225 both give g = 40, tops at 44, 85 and 126, and the file-name line at
        // 165.
        const int g = zwei ? (R - 105) / 3 : (R - 67) / 3;
        const std::string labels[] = {Label(CSchriftfeldDlg::kProjektBezeichnung),
                                      Label(CSchriftfeldDlg::kBauherrText), Label(CSchriftfeldDlg::kPlanerText)};
        const int tops[] = {44, 45 + g, 46 + 2 * g};
        for (int i = 0; i < 3; ++i) {
            // The first block needs no line of its own, as it starts right under the top of the
            // inner frame at 43.
            if (i > 0)
                horizontal(43 + i + i * g);  // 44 + g and 45 + 2g: above each person's rows
            if (texts)
                Text(Rect(4, tops[i], S - 3, tops[i] + 10), labels[i], font, kEinzeilig | DT_LEFT, 8, 1, S - 3 - 4,
                     kLinks);
        }
        if (texts) {
            // The widest label sets the column, so the values of all three blocks start at the
            // same x, 3 units after that label ends.
            int m = 0;
            for (const std::string& label : labels)
                m = std::max(m, Width(label, font));
            const int x = 7 + m;
            // The project shows entries 0 and 3, the persons 0 and 2. Missing entries still give
            // an element, with empty text.
            const std::string values[3][2] = {
                {Eintrag(b.m_projekt.entries, 0), Eintrag(b.m_projekt.entries, 3)},
                {Eintrag(b.m_bauherr.entries, 0), Eintrag(b.m_bauherr.entries, 2)},
                {Eintrag(b.m_planer.entries, 0), Eintrag(b.m_planer.entries, 2)},
            };
            for (int i = 0; i < 3; ++i)
                for (int row = 0; row < 2; ++row) {
                    // The first value stands in the label's own row, the second 10 units below it.
                    const int top = tops[i] + 10 * row;
                    Text(Rect(x, top, S - 3, top + 10), values[i][row], font, kEinzeilig | DT_LEFT, 8, 1, S - 3 - x,
                         kLinks);
                }
        }
        if (zwei) {
            // Closes the bottom row, which ends here at Y0 + 10; the free text follows 2 units
            // lower and keeps its own line breaks.
            horizontal(R - 40);
            if (texts)
                Text(Rect(4, R - 38, S - 3, R - 2), std::string(b.m_freiText), font, kMehrzeilig, 8, 1, S - 3 - 4,
                     kLinks);
        }
    }

    // Kinds 3 and 4: frames A (logo), B (project and persons), C (storey, scale, date), D (kind 3:
    // logo, kind 4: free text) and, kind 4, E (logo).
    void Art3Und4()
    {
        const bool vier = b.m_art == 4;
        const bool texts = b.m_bezeichnungen != 0;
        if (b.m_rahmen)
            Frame(SchriftfeldElement::Art::Rahmen, Rect(0, 0, S, R));
        // Adds a frame and, for a logo number of 0 or more, the logo one unit inside it. The two
        // depend on different settings, so a logo can appear without its frame.
        auto inner = [&](RECT frame, int logo) {
            if (b.m_innenrahmen)
                Frame(SchriftfeldElement::Art::Innenrahmen, frame);
            if (logo >= 0)
                Logo(logo, Rect(frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1));
        };
        inner(Rect(2, 2, S - 2, 63), vier ? 5 : 3);
        inner(Rect(2, 65, S - 2, 246), -1);
        // Frame C is cut short on the right to leave room for the logo: D in kind 3, E in kind 4.
        // Frames A to C, and D of kind 4, are placed from the top, but the logo from S and R.
        // Their edges line up when R is 292 in kind 3 and 334 in kind 4, where the logo then runs
        // from 248 to 290 or 332.
        inner(vier ? Rect(2, 248, S - 46, 289) : Rect(2, 248, S - 88, 290), -1);
        if (vier) {
            inner(Rect(2, 291, S - 46, 332), -1);
            inner(Rect(S - 44, R - 86, S - 2, R - 2), 6);
        } else {
            inner(Rect(S - 86, R - 44, S - 2, R - 2), 4);
        }

        const SchriftfeldSchrift labelFont{11, 500, !vier};
        // The height of the label font serves as row height for the whole method, including the
        // smaller texts of frame C.
        const int c = Measure(Bezeichnung(CSchriftfeldDlg::kProjektBezeichnung), labelFont).cy;
        if (texts) {
            const std::string labels[] = {Label(CSchriftfeldDlg::kProjektBezeichnung),
                                          Label(CSchriftfeldDlg::kBauherrText), Label(CSchriftfeldDlg::kPlanerText)};
            // Each block holds four rows, the last of them two rows high for a wrapped text. With
            // c = 11 the blocks start at 68, 126 and 184; the last row of the first runs from 101
            // to 124 and so ends before the next block.
            const int tops[] = {68, 82 + 4 * c, 96 + 8 * c};
            int m = 0;
            for (int i = 0; i < 3; ++i) {
                const int width = Width(labels[i], labelFont);
                m = std::max(m, width);
                Text(Rect(4, tops[i], 4 + width + 1, tops[i] + c + 1), labels[i], labelFont, kEinzeilig | DT_LEFT, 10, 5,
                     width + 1, kLinks);
            }
            const SchriftfeldSchrift valueFont{11, 400, false};
            const std::string values[3][4] = {
                {Eintrag(b.m_projekt.entries, 0), Eintrag(b.m_projekt.entries, 3), Eintrag(b.m_projekt.entries, 6),
                 Eintrag(b.m_projekt.entries, 9)},
                {Eintrag(b.m_bauherr.entries, 0), Eintrag(b.m_bauherr.entries, 2), Eintrag(b.m_bauherr.entries, 5),
                 Eintrag(b.m_bauherr.entries, 8)},
                {Eintrag(b.m_planer.entries, 0), Eintrag(b.m_planer.entries, 2), Eintrag(b.m_planer.entries, 5),
                 Eintrag(b.m_planer.entries, 8)},
            };
            // The drawn values start 2 units after the widest label, the exported ones 5 units
            // further to the right.
            const int x = m + 6, exportX = m + 11;
            for (int i = 0; i < 3; ++i)
                for (int row = 0; row < 4; ++row) {
                    const int top = tops[i] + row * c;
                    const bool last = row == 3;
                    // The width of 0 is a placeholder: the export starts at its own x, so the
                    // width is set below to make it end at S - 4 like the drawn cell.
                    SchriftfeldElement& e = Text(Rect(x, top, S - 4, top + (last ? 2 * c : c) + 1), values[i][row],
                                                 valueFont, last ? kUmbrechend : kEinzeilig | DT_LEFT, 10, 5, 0, kLinks);
                    e.exportX = exportX;
                    e.exportBreite = S - exportX - 4;
                }

            const SchriftfeldSchrift cLabelFont{9, 500, !vier}, cValueFont{9, 400, false};
            const std::string cLabels[] = {Label(CSchriftfeldDlg::kBauteilText), Label(CSchriftfeldDlg::kMassstabText),
                                           Label(CSchriftfeldDlg::kDatumText)};
            const std::string cValues[] = {std::string(b.m_geschoss), std::string(b.m_massstab),
                                           std::string(b.m_festDatum)};
            // First row of frame C, counted from the bottom edge. It gives 250 in both kinds at
            // the heights where the frames line up, 2 units below the frame's top.
            const int first = vier ? R - 84 : R - 42;
            int cm = 0;
            for (int i = 0; i < 3; ++i) {
                const int top = first + i * (c + 1);
                const int width = Width(cLabels[i], cLabelFont);
                cm = std::max(cm, width);
                // The flag marks these three labels in the export; the values beside them go out
                // without it.
                Text(Rect(4, top, 4 + width + 1, top + c + 1), cLabels[i], cLabelFont, kEinzeilig | DT_LEFT, 8, 3,
                     width + 1, kLinks, kRahmenCBezeichnung);
            }
            // Keeps the values inside frame C, whose right edge is S - 46 in kind 4 and S - 88 in
            // kind 3.
            const int right = vier ? S - 50 : S - 90;
            for (int i = 0; i < 3; ++i) {
                const int top = first + i * (c + 1);
                const RECT cell = Rect(cm + 6, top, right, top + c + 1);
                const int width = cell.right - cell.left;
                // The same rule as in kind 0: to the right if the value fits, otherwise to the
                // left so that its beginning is kept. The export width is reduced only in the
                // fitting case.
                const bool fits = Width(cValues[i], cValueFont) <= width;
                Text(cell, cValues[i], cValueFont, kEinzeilig | (fits ? DT_RIGHT : DT_LEFT), 8, 3,
                     fits ? width - (vier ? 18 : 15) : width, fits ? kRechts : kLinks);
            }
            if (vier) {
                // Three rows of height c and 3 units more, inside frame D: with R = 334 and c = 11
                // the cell runs from 293 to 329, and the frame ends at 332.
                const RECT cell = Rect(4, R - 41, S - 50, R - 38 + 3 * c);
                Text(cell, std::string(b.m_freiText), cValueFont, kMehrzeilig, 8, 3, cell.right - cell.left, kLinks);
            }
        }
    }

    // A label at x followed 3 units later by its value, in a row of height c up to `right`.
    void LabelUndWert(int x, int top, int c, int right, const std::string& label, const std::string& value,
                      const SchriftfeldSchrift& font)
    {
        // The label takes just its measured width and the value gets the rest: a label 40 wide at
        // x 5 puts the value at 48. Unlike in Paar, the label is kept even when the value is too
        // long.
        const int width = Width(label, font);
        Text(Rect(x, top, x + width, top + c), label, font, kEinzeilig | DT_LEFT, 8, 1, width, kLinks);
        const RECT cell = Rect(x + width + 3, top, right, top + c);
        Text(cell, value, font, kEinzeilig | DT_LEFT, 8, 1, cell.right - cell.left, kLinks);
    }

    // Kind 5: a band of labels, dotted rows and the clause above a framed body.
    void Art5()
    {
        const SchriftfeldSchrift font{9, 500, false};
        // Only the height is used, as the row height of this kind; which text is measured does not
        // matter for the width.
        const int c = Measure(std::string(LoadHvDlgString(IDS_PFOSTEN_NOM)), font).cy;
        const int32_t* on = b.m_vaverSchalter;
        // Replaces the export y that Text set, counting from a given bottom edge instead. With c =
        // 11, a cell from 1 to 12 and bottom 12 gives 6, the usual top plus 5; the clause, drawn
        // from 36 to 47 but with bottom 39, gives 33 instead of 41.
        auto band = [&](RECT cell, const std::string& text, int exportBottom) {
            Text(cell, text, font, kEinzeilig | DT_LEFT, 8, 5, cell.right - cell.left, kLinks).exportY =
                exportBottom - (cell.bottom - cell.top) + 5;
        };
        if (on[CSchriftfeldDlg::kZeigeBauherr])
            band(Rect(1, 1, S - 1, 1 + c), Label(CSchriftfeldDlg::kBauherrText), 1 + c);
        if (on[CSchriftfeldDlg::kZeigePlaner])
            band(Rect(S / 2 + 3, 1, S - 1, 1 + c), Label(CSchriftfeldDlg::kPlanerText), 1 + c);
        // Carries two forms of the same row: a string of dots with its cell and font, and a line
        // between two points at y 32.
        auto dots = [&](RECT cell, POINT from, POINT to) {
            SchriftfeldElement& e = Add(SchriftfeldElement::Art::Punkte);
            e.rect = cell;
            e.text = kPunktreihe;
            e.schrift = font;
            e.format = kEinzeilig | DT_LEFT;
            e.von = from;
            e.bis = to;
            e.exportBis = to;
        };
        if (on[CSchriftfeldDlg::kPunkteRechts])
            dots(Rect(S / 2 + 3, 21, S - 1, 22 + 2 * c), POINT{S / 2 + 3, 32}, POINT{S - 1, 32});
        if (on[CSchriftfeldDlg::kPunkteLinks])
            dots(Rect(1, 21, S / 2 - 1, 22 + 2 * c), POINT{1, 32}, POINT{S / 2 - 4, 32});
        // The clause is exported in a row that ends at 39 rather than 47.
        if (on[CSchriftfeldDlg::kZeigeKlausel])
            band(Rect(1, 47 - c, S - 1, 47), Bezeichnung(CSchriftfeldDlg::kKlauselText), 39);
        // Number of elements in the band so far, which is also the index of the first body
        // element. Band elements must therefore be added above this line and body elements below
        // it.
        m_layout.schattenExport = m_layout.elemente.size();

        if (b.m_rahmen)
            Frame(SchriftfeldElement::Art::Rahmen, Rect(0, 50, S, R));
        Logo(7, Rect(S - 41, 51, S - 1, 111));
        if (b.m_trennlinien) {
            Line(POINT{1, 111}, POINT{S - 1, 111});
            Line(POINT{S - 41, 51}, POINT{S - 41, 111});
        }
        // Ends the body early: without texts it keeps the frame, the logo and the two lines around
        // it. The band above follows its own switches and is not affected.
        if (!b.m_bezeichnungen)
            return;
        auto body = [&](RECT cell, const std::string& text) {
            Text(cell, text, font, kEinzeilig | DT_LEFT, 8, 1, cell.right - cell.left, kLinks);
        };
        const std::string title(b.m_vaverTexte[CSchriftfeldDlg::kTitel]);
        // An empty title is replaced by blanks, so this row's element has a text that is not
        // empty.
        body(Rect(5, 54, S - 42, 54 + c), title.empty() ? "      " : title);
        // Gap between the five rows of title, name, street, place and telephone, which share 50
        // units from y 54. With c = 8, e is 10 / 4 = 2 and the rows start at 54, 64, 74, 84 and
        // 94.
        const int e = (50 - 5 * c) / 4;
        int top = 54 + c;
        for (const int index : {CSchriftfeldDlg::kName, CSchriftfeldDlg::kStrasse, CSchriftfeldDlg::kOrt,
                                CSchriftfeldDlg::kTelefon}) {
            top += e;
            body(Rect(5, top, S - 46, top + c), std::string(b.m_vaverTexte[index]));
            top += c;
        }

        // The project text's two lines, split at its line feed; a carriage return before the line
        // feed belongs to the break, not to the first line.
        const std::string project(b.m_vaverTexte[CSchriftfeldDlg::kProjektText]);
        std::string first = project, second;
        // Only the first line feed splits the text; later ones stay in the second line. "Haus
        // A\r\nOst" gives "Haus A" and "Ost", and a text without a line feed goes whole into the
        // first line.
        const size_t feed = project.find('\n');
        if (feed != std::string::npos) {
            first = project.substr(0, feed);
            if (!first.empty() && first.back() == '\r')
                first.pop_back();
            second = project.substr(feed + 1);
        }
        const std::string projectLabel = Label(CSchriftfeldDlg::kProjektBezeichnung);
        const int labelWidth = Width(projectLabel, font);
        body(Rect(5, 113, 5 + labelWidth, 113 + c), projectLabel);
        // Both project lines start at this x, so the second stands under the first and not under
        // the label.
        const int x = 5 + labelWidth + 3;
        body(Rect(x, 113, S - 2, 113 + c), first);
        const int secondTop = 113 + c + e;
        body(Rect(x, secondTop, S - 2, secondTop + c), second);
        // Everything further down is placed from B, the bottom of the second project line, and not
        // from the block's height. With c = 8 and e = 2, B is 131.
        const int B = secondTop + c;

        const int half = (S - 2) / 2;
        if (b.m_trennlinien) {
            // Three lines enclosing two rows with 2 units of space above and below. For B = 131
            // and c = 8 they lie at 133, 145 and 157, the rows run from 135 to 143 and 147 to 155,
            // and the middle line goes from 134 to 156. A change here needs the same change in the
            // steps of row.
            for (const int y : {B + 2, B + c + 6, B + 2 * c + 10})
                Line(POINT{1, y}, POINT{S - 1, y});
            Line(POINT{half, B + 3}, POINT{half, B + 2 * c + 9});
        }
        int row = B + 4;
        LabelUndWert(5, row, c, half - 1,
                     Label(on[CSchriftfeldDlg::kNummerIntern] ? CSchriftfeldDlg::kNummerInternText
                                                               : CSchriftfeldDlg::kNummerBestellText),
                     std::string(b.m_vaverTexte[CSchriftfeldDlg::kNummer]), font);
        LabelUndWert(half + 3, row, c, S - 2, Label(CSchriftfeldDlg::kPlanNummerText),
                     std::string(b.m_vaverTexte[CSchriftfeldDlg::kPlanNummer]), font);
        row += c + 4;
        LabelUndWert(5, row, c, half - 1, Label(CSchriftfeldDlg::kDatumText), std::string(b.m_festDatum), font);
        // With the scale switched off its label stays and only the value is left empty.
        LabelUndWert(half + 3, row, c, S - 2, Label(CSchriftfeldDlg::kMassstabText),
                     on[CSchriftfeldDlg::kZeigeMassstab] ? std::string(b.m_massstab) : std::string(), font);
        row += c + 4;
        const SchriftfeldSchrift heading{13, 900, false};
        const std::string storey(b.m_geschoss);
        // The height comes from the larger heading font, not from c. An empty storey is measured
        // as a blank to get a line height, while the element itself keeps the empty text.
        const RECT cell = Rect(5, row, S - 3, row + Measure(storey.empty() ? " " : storey, heading).cy);
        Text(cell, storey, heading, kEinzeilig | DT_LEFT, 14, 1, cell.right - cell.left, kLinks);
    }
};

}  // namespace

// The caller owns the font and must release it with DeleteObject after selecting it out, as
// Measure does. Using this function for drawing as well keeps the drawn text in step with the
// measured widths. The typeface name comes from the string resources.
HFONT ErzeugeSchriftfeldSchrift(const SchriftfeldSchrift& font)
{
    return CreateFontA(font.height, 0, 0, 0, font.weight, FALSE, font.underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                       kAusgabeGenauigkeit, CLIP_DEFAULT_PRECIS, kQualitaet, kSchriftFamilie,
                       LoadHvDlgString(IDS_STARTUP_FONT));
}

// The block is only read. The device context is used for measuring and gets its previous font back
// after each measurement.
SchriftfeldLayout BaueSchriftfeldLayout(const CSchriftfeldDlg& block, HDC measuring)
{
    return Builder(block, measuring).Build();
}

// An index outside the table gives an empty text, not null. The names begin with a backslash, so
// they are meant to be appended to a folder without one at its end.
const char* SchriftfeldLogoDatei(int index)
{
    return index >= 0 && index < CSchriftfeldDlg::kLogos ? kLogoDateien[index] : "";
}

}  // namespace hvdlg
