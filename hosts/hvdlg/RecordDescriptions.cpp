/*
 * Turns the records of windows, doors, roofs, dormers, stairs, title blocks and cost estimates,
 * and the answers a host recorded, into lines of readable text. The Describe functions return a
 * vector of lines; those that take a record pointer answer null with a single line saying so. Most
 * lines are put together by Line, which chains name, value and unit and converts itself to a
 * string. Type numbers and optional pointers in a record decide which further lines follow the
 * general ones, and counts read from a record are checked against array or buffer sizes where
 * these are fixed.
 */
#include "RecordDescriptions.h"

#include <cstring>
#include <sstream>

#include "HvFitout/HvFitout.h"
#include "HvRoof/HvRoof.h"
#include "hvdlg/core/KostenTypen.h"
#include "hvdlg_host/CallbackRecorder.h"
#include "win/ByteOrder.h"
#include "win/WinText.h"

namespace hvdlg_host {

namespace {

// One line of named values: "what: name value unit, name value unit".
class Line {
public:
    explicit Line(const std::string& what) { m_text << what << ":"; }
    // Returns the line itself so that calls can be chained. Values go through the stream's default
    // format, so a double shows six significant digits and a bool shows as 1 or 0.
    template <class T>
    Line& operator()(const char* name, const T& value, const char* unit = "")
    {
        // The first value follows the colon after a space, later ones after a comma, and an empty
        // unit adds no space. Line("roof")("slope", 35)("height", 250, "cm") gives "roof: slope
        // 35, height 250 cm".
        m_text << (m_first ? " " : ", ") << name << " " << value << (*unit ? " " : "") << unit;
        m_first = false;
        return *this;
    }
    Line& Text(const char* name, const char* value) { return (*this)(name, Quoted(value)); }
    // Left implicit so that a finished chain can go straight into push_back on a vector of
    // strings.
    operator std::string() const { return m_text.str(); }

    // Null and an empty text both come out as a pair of quotes, so the output does not tell them
    // apart.
    static std::string Quoted(const char* text) { return "\"" + std::string(text ? text : "") + "\""; }

private:
    std::ostringstream m_text;
    bool m_first = true;
};

// A text field of a record, up to its terminating zero or its end.
template <size_t N>
const char* Field(const char (&text)[N], std::string& copy)
{
    // strnlen stops at N, so a field filled to its last character without a zero is still read
    // within its bounds. The returned pointer belongs to copy and holds only until copy changes or
    // goes away.
    copy.assign(text, strnlen(text, N));
    return copy.c_str();
}

// Minimum, mean and maximum of a cost group or of the totals.
std::string MinMeanMax(float minimum, float mean, float maximum)
{
    // The default six digits apply here too: 1234567 is written as 1.23457e+06.
    std::ostringstream text;
    text << minimum << " / " << mean << " / " << maximum;
    return text.str();
}

// Only 3 and 4 have a direction; every other number, 0 included, reads "neither".
const char* Opening(int32_t opening) { return opening == 3 ? "inward" : opening == 4 ? "outward" : "neither"; }

// Adds the lines that do not depend on the window kind; DescribeWindow calls it after WindowKind,
// so they come last.
void WindowCommon(const FENSTERPARAM& p, std::vector<std::string>& lines)
{
    lines.push_back(Line("window sill")("height", p.dBruestung, "cm")("minimum window height", p.dMindestHoehe, "cm")(
        "sill boards", p.lTabletten)("opening only", p.lNurOeffnung));
    Line frame("window frame");
    frame("width", p.dRahmenBreite, "cm")("thickness", p.dRahmenDicke, "cm")("opens", Opening(p.lOeffnung));
    // The hinge side is in a separate structure that may be absent. The frame line then has no
    // "hinged" entry, which differs from "neither", the answer for a side other than 1 or 2.
    if (p.pFluegel)
        frame("hinged", p.pFluegel->lAnschlag == 1 ? "right" : p.pFluegel->lAnschlag == 2 ? "left" : "neither");
    frame("mitre left", p.lGehrungLinks)("mitre right", p.lGehrungRechts)("2D flags", p.l2DFlags);
    lines.push_back(frame);
    lines.push_back(Line("window rebates")("kind", p.lFalzArt)("left", p.dFalzLinks, "cm")("right", p.dFalzRechts, "cm")(
        "top", p.dFalzOben, "cm")("bottom", p.dFalzUnten, "cm")("depth", p.dFalzTiefe2, "cm"));
    lines.push_back(Line("window sill boards")("inner thickness", p.dFensterbankInnenDicke, "cm")(
        "inner overhang", p.dFensterbankInnenUeberstand, "cm")("outer thickness", p.dFensterbankAussenDicke, "cm")(
        "outer overhang", p.dFensterbankAussenUeberstand, "cm"));
}

// The kind decides which member of the parameters is read: kopf0, kopf1, kopf2, makro or schacht.
// A kind without a case adds nothing, and the caller still appends the common lines.
void WindowKind(int32_t kind, const FENSTERPARAM& p, std::vector<std::string>& lines)
{
    switch (kind) {
    case 0: {
        const FENSTERKOPF0& k = p.kopf0;
        lines.push_back(Line("window shape")("width", k.dBreite, "cm")("height", k.dHoehe, "cm")(
            "head rise", k.dBogenOben, "cm")("sill rise", k.dBogenUnten, "cm"));
        break;
    }
    case 1: {
        const FENSTERKOPF1& k = p.kopf1;
        lines.push_back(Line("window shape")("width", k.dBreite, "cm")("height left", k.dHoeheLinks, "cm")(
            "height right", k.dHoeheRechts, "cm")("head rise", k.dBogenOben, "cm"));
        // "width", "first" and "spacing" occur twice in this line. Each belongs to the direction
        // named before it, so the order of the calls carries meaning.
        lines.push_back(Line("window bars")("vertical", k.dSprossenSenkrecht)("width", k.dSprossenSenkrechtBreite, "cm")(
            "first", k.dSprossenSenkrechtErster, "cm")("spacing", k.dSprossenSenkrechtAbstand, "cm")(
            "horizontal", k.dSprossenWaagrecht)("width", k.dSprossenWaagrechtBreite, "cm")(
            "first", k.dSprossenWaagrechtErster, "cm")("spacing", k.dSprossenWaagrechtAbstand, "cm"));
        break;
    }
    case 2: {
        const FENSTERKOPF2& k = p.kopf2;
        lines.push_back(Line("window shape")("width", k.dBreite, "cm")("frame width", k.dRahmenBreite, "cm")(
            "frame thickness", k.dRahmenDicke, "cm")("infill", k.bFuellung));
        lines.push_back(Line("window top light")("on", k.bOberlicht)("shape", k.lOberlichtForm)(
            "height", k.dOberlichtHoehe, "cm")("rise", k.dOberlichtStich, "cm")("transom", k.dKaempferBreite, "cm")(
            "bars", k.lOberlichtSprossen1)("and", k.lOberlichtSprossen2)("bar width", k.dOberlichtSprosseBreite, "cm")(
            "bar thickness", k.dOberlichtSprosseDicke, "cm"));
        lines.push_back(Line("window centre")("height", k.dMittelHoehe, "cm")("bars", k.lMittelSprossen1)(
            "and", k.lMittelSprossen2)("bar width", k.dMittelSprosseBreite, "cm")(
            "bar thickness", k.dMittelSprosseDicke, "cm"));
        lines.push_back(Line("window base")("on", k.bSockel)("height", k.dSockelHoehe, "cm")(
            "transom", k.dSockelKaempferBreite, "cm")("bars", k.lSockelSprossen1)("and", k.lSockelSprossen2)(
            "bar width", k.dSockelSprosseBreite, "cm")("bar thickness", k.dSockelSprosseDicke, "cm"));
        break;
    }
    // Kinds 3 and 6 both keep their data in makro, and only its length and opening size are shown,
    // not its content.
    case 3:
    case 6: {
        const FENSTERKOPFMAKRO& k = p.makro;
        lines.push_back(Line("window macro")("bytes", k.lMakroLaenge)("opening width", k.dOeffnungBreite, "cm")(
            "opening height", k.dOeffnungHoehe, "cm"));
        break;
    }
    case 4: {
        const FENSTERKOPFSCHACHT& k = p.schacht;
        lines.push_back(Line("light well").Text("window", k.pszFenster).Text("well", k.pszSchacht)(
            "offset", k.dVersatz, "cm"));
        break;
    }
    default:
        break;
    }
}

void Railing(const char* which, const TREPPENGELAENDER& g, std::vector<std::string>& lines)
{
    // Backs the pointer that Field returns, so it has to outlive the whole chain below.
    std::string text;
    lines.push_back(Line(which)("kind", g.lGelaenderTyp)("height", g.dHoehe, "cm")("handrail", g.lHandlaufTyp)(
        "handrail section", g.lHandlaufForm)("balusters", g.lStaebeForm)(
        "baluster spacing", g.dStaebeMaxAbstand, "cm")("posts", g.lPfostenForm)
                        .Text("text", Field(g.szText, text)));
}

}  // namespace

// The head line gives the flags and the kind as stored, while the lines after it depend on which
// pointers are set. A window with none of them set yields the head line alone.
std::vector<std::string> DescribeWindow(const FENSTERALLG* window)
{
    if (!window)
        return {"no window"};
    std::vector<std::string> lines;
    std::ostringstream head;
    head << "window catalogue " << window->bKatalog << " roof " << window->bDachfenster << " kind " << window->lArt;
    lines.push_back(head.str());
    // The roof window goes first: if both pointers are set, the catalogue part is not described.
    // Sizes in these two branches are labelled in metres, those of the parametric lines below in
    // centimetres.
    if (const DACHFENSTER* d = window->pDachfenster) {
        lines.push_back(Line("roof window").Text("model", d->pszDatei)("width", d->fBreite, "m")(
            "height", d->fHoehe, "m")("sill", d->fBruestung, "m")("mirrored", d->bGespiegelt)(
            "opens right", d->bOeffnungRechts));
        lines.push_back(Line("roof window angles")("top", d->fWinkelOben)("absolute", d->bObenAbsolut)(
            "bottom", d->fWinkelUnten)("absolute", d->bUntenAbsolut)("left", d->fWinkelLinks)(
            "right", d->fWinkelRechts));
    } else if (const FENSTERFEST* f = window->pFest) {
        lines.push_back(Line("catalogue window").Text("model", f->pszDatei)("width", f->fBreite, "m")(
            "height", f->fHoehe, "m")("sill", f->fBruestung, "m")("opens outward", f->bAussen)(
            "hinged right", f->bInvertiert));
        lines.push_back(Line("catalogue window sill boards")("inner", f->lHatTabletteInnen)(
            "inner chosen", f->lTabletteInnen)("outer", f->lHatTabletteAussen)("outer chosen", f->lTabletteAussen)(
            "inner before the objects", f->lInnenVorObjekt)("inner z offset", f->fInnenZVersatz, "m")(
            "extra objects", f->lAnzahlZusatzObjekte));
    }
    // Tested apart from the branches above, so parameters are described in addition to a roof or
    // catalogue window.
    if (const FENSTERPARAM* p = window->pParam) {
        WindowKind(window->lArt, *p, lines);
        WindowCommon(*p, lines);
    }
    return lines;
}

std::vector<std::string> DescribeDoor(const TUER* door)
{
    if (!door)
        return {"no door"};
    std::vector<std::string> lines{"door catalogue " + std::to_string(door->bKatalog)};
    // Without parameters the result is just the catalogue line.
    if (const TUERPARAM* p = door->pParam) {
        lines.push_back(Line("door").Text("model", p->pszDatei)("width", p->fBreite, "m")("height", p->fHoehe, "m")(
            "opens", p->bAussen ? "outward" : "inward")("hinged", p->bLinks ? "left" : "right")(
            "left leaves", p->lFluegelLinks)("right leaves", p->lFluegelRechts));
    }
    return lines;
}

std::vector<std::string> DescribeRoof(const DACH_Struktur* roof)
{
    if (!roof)
        return {"no roof"};
    std::vector<std::string> lines;
    std::ostringstream head;
    head << "roof type " << roof->lDachTyp << " faces " << roof->lAnzahlFlaechen;
    lines.push_back(head.str());
    const DACH_GENERELLES& g = roof->generell;
    lines.push_back(Line("roof")("current face", roof->lAktKante)("vertical", roof->bVertikal)(
        "mirrored", roof->bGespiegelt)("detailed", roof->bDetailliert)("cover all buildings", g.bAlleGebaeude)(
        "construction", g.dKonstruktionsdicke, "cm")("covering", g.dDeckungsdicke, "cm")(
        "knee-wall distance", g.dDrempelAbstand, "cm")("gutter", g.bRinne));
    // Gathers the separately named members of the four sides into rows of overhang, slope and
    // height, so that one loop can print them. The column order must match the calls in the loop.
    const double sides[4][3] = {{roof->dSeite1Ueberstand, roof->dSeite1Neigung, roof->dSeite1Hoehe},
                                {roof->dSeite2Ueberstand, roof->dSeite2Neigung, roof->dSeite2Hoehe},
                                {roof->dSeite3Ueberstand, roof->dSeite3Neigung, roof->dSeite3Hoehe},
                                {roof->dSeite4Ueberstand, roof->dSeite4Neigung, roof->dSeite4Hoehe}};
    Line sections("roof sections");
    for (int s = 0; s < 4; ++s) {
        // Names count from 1 as the members do: row 0 gives "overhang 1", "slope 1" and "height
        // 1". The temporary strings behind c_str() last until the end of the statement, and Line
        // has written them out by then.
        const std::string n = std::to_string(s + 1);
        sections(("overhang " + n).c_str(), sides[s][0], "cm")(("slope " + n).c_str(), sides[s][1])(
            ("height " + n).c_str(), sides[s][2], "cm");
    }
    sections("wall across", roof->dWanddickeQuer, "cm")("wall along", roof->dWanddickeLaengs, "cm");
    lines.push_back(sections);
    // The pointer is part of the loop condition, so a roof without an eaves array gets no face
    // lines, although the head line still reports its face count. Faces are numbered from 0,
    // unlike the sections above.
    for (int32_t i = 0; roof->pTraufen && i < roof->lAnzahlFlaechen; ++i) {
        const DACH_TRAUFE& t = roof->pTraufen[i];
        Line face("roof face " + std::to_string(i));
        face("overhang", t.dUeberstand, "cm")("levels", t.lAnzahlNeigungen);
        // Prints two levels at most, whatever number "levels" reports. Level 0 is written as slope
        // and eaves height, level 1 as upper slope and break height; with a count of 3 the third
        // is left out.
        for (int32_t e = 0; t.pFlaeche && e < t.lAnzahlNeigungen && e < 2; ++e) {
            const char* level = e == 0 ? "slope" : "upper slope";
            face(level, t.pFlaeche[e].dNeigung)(e == 0 ? "eaves height" : "break height", t.pFlaeche[e].dTraufhoehe,
                                                "cm");
        }
        // The wall thickness is taken from the first level only and stands once per face.
        if (t.pFlaeche)
            face("wall", t.pFlaeche[0].dWanddicke, "cm");
        lines.push_back(face);
    }
    if (roof->pGauben)
        lines.push_back(Line("roof")("dormers", roof->pGauben->lAnzahl));
    return lines;
}

// Every dormer gets the same seven lines whatever its kind, so values that a kind may not use are
// printed as they are stored.
std::vector<std::string> DescribeDormer(const GAUBE* d)
{
    if (!d)
        return {"no dormer"};
    std::vector<std::string> lines{"dormer kind " + std::to_string(d->lGaubenArt)};
    lines.push_back(Line("dormer")("face", d->lFlaeche)("position", d->dLage, "cm")("base", d->dBasishoehe, "cm")(
        "distance", d->dAbstand, "cm")("depth", d->dTiefe, "cm")("width", d->dBreite, "cm")(
        "top width", d->dBreiteOben, "cm")("height", d->dHoehe, "cm")("eaves height", d->dTraufhoehe, "cm")(
        "opening height", d->dOeffnungshoehe, "cm"));
    lines.push_back(Line("dormer roof")("slope", d->dNeigung)("slope left", d->dNeigungLinks)(
        "slope right", d->dNeigungRechts)("eaves left", d->dTraufhoeheLinks, "cm")(
        "eaves right", d->dTraufhoeheRechts, "cm")("rise", d->dStich, "cm")("break left", d->dKnickLinks, "cm")(
        "break right", d->dKnickRechts, "cm")("main roof slope", d->dDachneigung));
    lines.push_back(Line("dormer overhangs")("front", d->dUeberstand, "cm")("bottom", d->dUeberstandUnten, "cm")(
        "left", d->dUeberstandLinks, "cm")("right", d->dUeberstandRechts, "cm"));
    lines.push_back(Line("dormer build-up")("wall", d->dWandstaerke, "cm")("cheek width", d->dWangenbreite, "cm")(
        "covering", d->dDeckungsdicke, "cm")("construction", d->dKonstruktionsdicke, "cm"));
    lines.push_back(Line("dormer windows")("count", d->lFensterAnzahl)("possible", d->bFensterMoeglich)(
        "width", d->dFensterBreite, "cm")("height", d->dFensterHoehe, "cm")("sill", d->dBruestungshoehe, "cm"));
    lines.push_back(Line("dormer switches")("set on", d->bAufgesetzt)("set on locked", d->bAufgesetztGesperrt)(
        "cheeks vertical", d->bWangenSenkrecht)("ceiling joined", d->bRaumdeckeVerbinden)(
        "as the main roof", d->bWerteWieHauptdach)("arched lining", d->bBogenverkleidung)("gutter", d->bRinne)(
        "transparent", d->bTransparent));
    return lines;
}

// The general lines, both railings and the textures are written for every stair. In between, the
// stair type adds a ramp line for 13, a polygon line for 14, 15 and 18, or a catalogue line for 16
// and 17.
std::vector<std::string> DescribeStair(const TREPPE* s)
{
    if (!s)
        return {"no stair"};
    std::vector<std::string> lines;
    std::ostringstream head;
    head << "stair kind " << s->lTreppenTyp << " height " << s->fGesamthoehe << " steps " << s->lAnzahlStufen;
    lines.push_back(head.str());
    lines.push_back(Line("stair")("width", s->fLaufbreite, "cm")("start level", s->fStartNiveau, "cm")(
        "height", s->fGesamthoehe, "cm")("going", s->fAuftritt, "cm")("riser", s->fSteigung, "cm")(
        "step measure", s->fSchrittmass, "cm")("steps", s->lAnzahlStufen)("last flight", s->lAnzahlStufen2));
    lines.push_back(Line("stair plan")("landing", s->fPodestbreite, "cm")("overall width", s->fGesamtbreite, "cm")(
        "run", s->fLauflaenge, "cm")("end length", s->fAustrittslaenge, "cm")("outer radius", s->fAussenradius, "cm")(
        "arc", s->fBogenwinkel)("start angle", s->fStartWinkel)("end angle", s->fEndWinkel)(
        "core", s->fSpindeldurchmesser, "cm")("opening angle", s->fOeffnungswinkel));
    lines.push_back(Line("stair sides")("railings", s->lGelaenderSeiten)("cylindrical balusters", s->bRundstaebe)(
        "2D flags", s->lFlags)("stringer width", s->fWangenBreite, "cm")("stringer thickness", s->fWangenDicke, "cm")(
        "nosing distance", s->fNasenAbstand, "cm")("panels", s->bPaneele));
    // "height", "overhang" and "parallel" appear once per wall and refer to the wall named before
    // them.
    if (s->lTreppenTyp == 13)
        lines.push_back(Line("ramp")("slab", s->fPlattenstaerke, "cm")("render", s->fPutzstaerke, "cm")(
            "left wall", s->fWandLinksStaerke, "cm")("height", s->fWandLinksHoehe, "cm")(
            "overhang", s->fWandLinksUeberstand, "cm")("parallel", s->bWandLinksParallel)(
            "right wall", s->fWandRechtsStaerke, "cm")("height", s->fWandRechtsHoehe, "cm")(
            "overhang", s->fWandRechtsUeberstand, "cm")("parallel", s->bWandRechtsParallel));
    if (s->lTreppenTyp == 14 || s->lTreppenTyp == 15 || s->lTreppenTyp == 18) {
        const TREPPE_POLYGON& p = s->poly;
        Line plan("stair polygon");
        plan("points", p.lPolyPunkte);
        // Bounded by the array size as well as the stored count, so a count that is too large
        // cannot lead past the arrays. The "points" entry above still shows the count as stored.
        for (int32_t i = 0; i < p.lPolyPunkte && i < kTreppePolyPunkte; ++i) {
            std::ostringstream point;
            // A space parts the coordinates because the comma already parts the entries of a line:
            // 120 and 80 give "point 0 (120 80) cm".
            point << "(" << p.fPolyX[i] << " " << p.fPolyY[i] << ")";
            plan(("point " + std::to_string(i)).c_str(), point.str(), "cm");
        }
        lines.push_back(plan);
    }
    if (s->lTreppenTyp == 16 || s->lTreppenTyp == 17) {
        const TREPPE_KATALOG& k = s->katalog;
        // One string per field, since each pointer from Field points into the string passed with
        // it, and reusing that string would invalidate the pointer.
        std::string model, bar, post, bolt;
        lines.push_back(Line("stair catalogue")
                            .Text("model", Field(k.szGrundrissform, model))("class", k.lModellKlasse)(
                                "exclusive", k.bExklusiv)("walking", k.lLaufrichtung == 1 ? "left" : "right")(
                                "end posts", k.bPfostenAmAustritt)("riser boards", k.bSetzstufen)
                            .Text("bars", Field(k.szStabTyp, bar))
                            .Text("posts", Field(k.szPfostenTyp, post))
                            .Text("bolts", Field(k.szBolzenTyp, bolt))("height kept", k.fGesamthoehe, "cm"));
    }
    Railing("stair railing 1", s->Gelaender1, lines);
    Railing("stair railing 2", s->Gelaender2, lines);
    Line textures("stair textures");
    // Each slot is written under its index, empty ones as a pair of quotes, so a texture keeps its
    // number when those before it are unset.
    for (int i = 0; i < kTreppeTexturen; ++i) {
        std::string name;
        textures.Text(std::to_string(i).c_str(), Field(s->szTexturen[i], name));
    }
    lines.push_back(textures);
    return lines;
}

std::vector<std::string> DescribeTitleBlock(const std::vector<uint8_t>& stored, int32_t width, int32_t height,
                                            int32_t visible)
{
    std::ostringstream head;
    head << "title block visible " << visible << " size " << width << " x " << height << " stored "
         << stored.size() << " bytes";
    std::vector<std::string> lines{head.str()};
    // A tag of 10 bytes and eleven 4-byte words from offset 10 to 50 make 10 + 44 = 54. Shorter
    // data returns the head line alone, which keeps the reads below inside the buffer.
    constexpr size_t kHeader = 54;
    if (stored.size() < kHeader)
        return lines;
    // Takes a byte offset into the stored data, not a word index.
    auto word = [&](size_t at) { return static_cast<int32_t>(win::ReadLittleEndian32(stored.data() + at)); };
    const uint32_t flags = static_cast<uint32_t>(word(34));
    // The tag ends at its first zero or after 10 bytes, where the first word begins.
    const std::string tag(reinterpret_cast<const char*>(stored.data()), strnlen(reinterpret_cast<const char*>(stored.data()), 10));
    lines.push_back(Line("title block").Text("tag", tag.c_str())("kind", word(10))("shaded", word(14))(
        "labels", word(18))("bitmaps", word(22))("separator lines", word(26))("outer border", word(30))(
        "inner frames", flags & 1)("invisible", word(38)));
    // The three blocks follow the header; each holds texts up to its zero bytes, in Windows-1252.
    const int32_t date = word(42), text = word(46), macro = word(50);
    // Shared by the calls of block, each of which moves it past the bytes it has read. The blocks
    // must therefore be read in the order in which they are stored.
    size_t at = kHeader;
    auto block = [&](int32_t length) {
        std::string value;
        // A length of zero or less, or one that reaches past the end, gives an empty text and
        // leaves the position alone. With a date length of 0 the free text is thus read from
        // offset 54.
        if (length > 0 && at + static_cast<size_t>(length) <= stored.size()) {
            value.assign(reinterpret_cast<const char*>(stored.data() + at), static_cast<size_t>(length));
            // Inner zeros become visible separators, and a single one at the end is dropped: the
            // six bytes of "ab", zero, "cd", zero turn into "ab|cd".
            for (char& c : value)
                if (c == '\0')
                    c = '|';
            if (!value.empty() && value.back() == '|')
                value.pop_back();
            at += static_cast<size_t>(length);
        }
        // Converted last, because the replacement above works on text with one byte per character.
        return win::Windows1252ToUtf8(value);
    };
    // Declarators in one declaration are initialised from left to right, which gives date, text,
    // macro. As arguments of a single function call they would have no fixed order.
    const std::string fixedDate = block(date), freeText = block(text), file = block(macro);
    lines.push_back(Line("title block texts")
                        .Text("date", date > 0 ? fixedDate.c_str() : "(today)")
                        .Text("text", freeText.c_str())
                        .Text("macro", file.c_str()));
    return lines;
}

// The first line tells whether a record came back at all, and the totals and groups follow only if
// it did.
std::vector<std::string> DescribeCostResult(const tKostenErgebnis* result)
{
    if (!result)
        return {"cost estimate result record none"};
    std::vector<std::string> lines{"cost estimate result record handed back"};
    lines.push_back(Line("cost estimate").Text("table", result->beschreibung).Text("currency", result->waehrung)(
        "totals", MinMeanMax(result->summeMin, result->summeMittel, result->summeMax)));
    for (int g = 0; g < kKostenGruppen; ++g) {
        const tKostenGruppe& k = result->gruppen[g];
        // The index becomes the group number in hundreds: 0 gives 100, 1 gives 200. Groups are
        // listed even if their values are zero.
        lines.push_back(Line("cost group " + std::to_string(100 * (g + 1)))("quantity", k.menge)
                            .Text("unit", k.mengenEinheit)("prices", MinMeanMax(k.minPreis, k.mittelPreis, k.maxPreis))
                            .Text("per", k.preisEinheit)("costs", MinMeanMax(k.minKosten, k.mittelKosten, k.maxKosten))
                            .Text("currency", k.waehrung));
    }
    return lines;
}

// Reports only what the recorder holds, so the result is empty if no textures were chosen and no
// project data was handed over.
std::vector<std::string> DescribeHostAnswers(CallbackRecorder& recorder)
{
    std::vector<std::string> lines;
    // The order of this list fixes the order of the output. A table without chosen textures is
    // skipped and leaves no line.
    for (const Table table : {Table::Window, Table::Roof, Table::Dormer, Table::Stair, Table::Railing, Table::RoofSettings}) {
        const std::vector<std::string> chosen = recorder.Textures().Chosen(static_cast<int>(table));
        if (chosen.empty())
            continue;
        Line line(std::string("host textures ") + TableName(table));
        for (size_t part = 0; part < chosen.size(); ++part)
            line.Text(("part " + std::to_string(part)).c_str(), chosen[part].c_str());
        lines.push_back(line);
    }
    // Asked first so that project data with empty texts, which still gets a line, can be told from
    // data never handed over.
    if (recorder.ProjectHandedOver()) {
        const ProjectData& data = recorder.Project();
        lines.push_back(Line("host project data").Text("client", data.client.c_str()).Text("planner", data.planner.c_str())
                            .Text("project", data.project.c_str()));
    }
    return lines;
}

}  // namespace hvdlg_host
