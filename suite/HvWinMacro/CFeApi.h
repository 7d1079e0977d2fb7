// CFeApi: the window and door macro model of HvWinMacro. It reads a macro, computes the sashes for
// an opening size and writes the macro back.
//
// A plain macro (".afm") is Windows-1252 text of sections and "key=value" lines, written in this
// order (numbers in cm, shortest form that reads back exactly):
//
//   [Makro]
//   Art=Fenster                 ; Fenster (window) or Tuer (door)
//   Bezeichnung=Fenêtre 2 vantaux
//   Breite=120                  ; opening width and height
//   Hoehe=135
//   BruestungVorgegeben=1       ; 1 when the macro prescribes the sill height below
//   Bruestungshoehe=90
//   [Rahmen]
//   Breite=6                    ; frame width (seen from the front) and thickness
//   Dicke=7
//   [Fluegel1]                  ; sashes numbered from 1, consecutive
//   Name=Vantail gauche
//   Position=0,0,0.5,1          ; left, bottom, right, top as fractions of the frame's inner area
//   RahmenBreite=5.5
//   RahmenDicke=6.8
//   ZVersatz=1.2                ; depth of the sash behind the frame's face
//   Ueberschlag=1.5             ; overlap of the sash over the frame
//   Fuellung=0                  ; eFeApiFuellArten
//   Anschlag=links              ; hinge side: links, rechts, oben, unten or fest (fixed)
//   [Sprossen]                  ; optional: glazing bars per sash, vertical then horizontal
//   Fluegel1=1,2
//   [ZMasz1]                    ; extra dimensions numbered from 1, consecutive
//   Name=Largeur
//   Laenge=120
//   Rolle=Largeur               ; Largeur or Hauteur: the opening's width or height; frei: a
//                               ; free length measured along the width
//   [Faschen]                   ; optional
//   Vorhanden=1
//
// [Makro] comes first; the other sections may come in any order. Lines may end in CR LF or LF;
// blank lines and lines starting with ';' are skipped. Any other line that is not a section header
// or an entry, an unknown section or key, a missing key, a number that is not one or a fraction
// outside 0..1 makes the read fail.
//
// A compressed macro (".cfm") is the magic "CFM1", the size of the plain macro (32-bit,
// little-endian) and the plain macro deflated with zlib. Sizes above 16 MiB or above 1000 times the
// file's size are refused.
//
// Every read that fails returns 0 and leaves the model as it was. Dimensions with the role
// "Largeur" or "Hauteur" always have the opening's width or height: setting the opening sets them,
// setting them moves the opening.
#pragma once

#include <cstddef>
#include <cstdint>

#define HVWINMACRO_API __attribute__((visibility("default")))

// Panel kinds of a sash.
enum eFeApiFuellArten : int32_t {
    eFeApiFuellungKeine = 0,  // glazed, no panel
    eFeApiFuellungPaneel = 1,  // a full panel
    eFeApiFuellungBruestung = 2,  // a panel in the lower third, glazed above
};

// Hinge sides of a sash.
enum eFeApiAnschlag : int32_t {
    eFeApiAnschlagFest = 0,
    eFeApiAnschlagLinks = 1,
    eFeApiAnschlagRechts = 2,
    eFeApiAnschlagOben = 3,
    eFeApiAnschlagUnten = 4,
};

// How the window sits in its wall opening, 80 bytes (lengths in cm).
struct HVWINMACRO_API CFeApiWandOeffnungsParameter {
    int32_t GehrungLinks = 0;  // byte 0: mitre at the left
    int32_t GehrungRechts = 0;  // byte 4: mitre at the right
    double Wert8 = 0;  // byte 8: handed on from the window record
    double Wert16 = 0;  // byte 16: likewise
    double AnschlagOben = 0;  // byte 24: rebate widths
    double AnschlagUnten = 0;  // byte 32
    double AnschlagLinks = 0;  // byte 40
    double AnschlagRechts = 0;  // byte 48
    double Tiefe = 0;  // byte 56: minus the rebate depth
    double Reserve[2] = {0, 0};  // bytes 64 and 72

    bool operator==(const CFeApiWandOeffnungsParameter& other) const;
    bool operator!=(const CFeApiWandOeffnungsParameter& other) const { return !(*this == other); }
};
static_assert(sizeof(CFeApiWandOeffnungsParameter) == 80);
static_assert(offsetof(CFeApiWandOeffnungsParameter, Wert8) == 8);
static_assert(offsetof(CFeApiWandOeffnungsParameter, AnschlagOben) == 24);
static_assert(offsetof(CFeApiWandOeffnungsParameter, AnschlagUnten) == 32);
static_assert(offsetof(CFeApiWandOeffnungsParameter, AnschlagLinks) == 40);
static_assert(offsetof(CFeApiWandOeffnungsParameter, AnschlagRechts) == 48);
static_assert(offsetof(CFeApiWandOeffnungsParameter, Tiefe) == 56);

// One section of the 2D plan symbol: one per sash, 32 bytes.
struct CFeApi2DAbschnittInfo {
    double Links;  // byte 0: left edge of the sash from the opening's left, cm
    double Breite;  // byte 8: width of the sash, cm
    double Hoehe;  // byte 16: height of the sash, cm
    int32_t IstTuer;  // byte 24: 0 for a window section, 1 for a door section
    int32_t Fluegel;  // byte 28: the sash's index
};
static_assert(sizeof(CFeApi2DAbschnittInfo) == 32);
static_assert(offsetof(CFeApi2DAbschnittInfo, IstTuer) == 24);

struct FeApiModel;

// A sash as computed, for drawing: rectangle in cm from the opening's bottom left corner.
struct CFeApiFluegelLage {
    double Links, Unten, Rechts, Oben;
};

class HVWINMACRO_API CFeApi {
public:
    CFeApi();
    CFeApi(const CFeApi& other);
    CFeApi& operator=(const CFeApi& other);
    ~CFeApi();

    // ---- Reading and writing (nonzero on success; a failure keeps the model, and a file that
    // does not read says why through GetErrorID and GetErrorMsg) ----
    int ReadFromBuffer(int32_t length, unsigned char* bytes);  // the plain macro's bytes
    int ReadFromFile(const char* path);
    int ReadFromCompressedFile(const char* path);
    static int IsFileCompressed(const char* path);
    // The plain macro in a buffer of the library, freed with FreeBuffer.
    int WriteToBuffer(int32_t* length, unsigned char** bytes) const;
    void FreeBuffer(unsigned char** bytes) const;
    int WriteToFile(const char* path) const;  // atomically
    int WriteToCompressedFile(const char* path) const;
    // The folder in which macro files named without a folder are looked for.
    static void SetMakroPath(const char* folder);
    // The designation and kind (0 window, 1 door) of a macro file from its first section only.
    static int GetFileInfos(const char* path, char info[256], int* kind);

    // ---- Computation ----
    void SetBreiteHoehe(CFeApiWandOeffnungsParameter& parameters, double width, double height);
    void GetOeffMasze(CFeApiWandOeffnungsParameter& parameters, double* width, double* height) const;
    // Computes the sashes: nonzero on success; on failure the error id (above 0) and its text.
    int Berechne();
    int GetErrorID() const;
    void GetErrorMsg(char text[256]) const;

    // ---- Frame, sashes, bars, dimensions ----
    void SetRahmenBreite(double width);
    void SetRahmenDicke(double thickness);
    double GetRahmenBreite() const;
    double GetRahmenDicke() const;
    int32_t GetAnzahlFluegel() const;
    void GetFluegelName(int32_t sash, char name[256]) const;
    void SetFluegelRahmenBreite(int32_t sash, double value);
    void SetFluegelRahmenDicke(int32_t sash, double value);
    void SetFluegelZVersatz(int32_t sash, double value);
    void SetFluegelUeberschlag(int32_t sash, double value);
    double GetFluegelRahmenBreite(int32_t sash) const;
    double GetFluegelRahmenDicke(int32_t sash) const;
    double GetFluegelZVersatz(int32_t sash, int fromFrameFace) const;
    double GetFluegelUeberschlag(int32_t sash) const;
    eFeApiFuellArten GetFluegelFuellungArt(int32_t sash) const;
    eFeApiAnschlag GetFluegelAnschlag(int32_t sash) const;
    void SetFluegelAnschlag(int32_t sash, eFeApiAnschlag side);
    // Where the last successful computation placed the sash; 0 for an index out of range.
    int GetFluegelLage(int32_t sash, CFeApiFluegelLage* place) const;
    // Glazing bars of the sash: vertical and horizontal counts (0 for an index out of range).
    int32_t GetAnzahlSprossen(int32_t sash, int vertical) const;
    int MitFaschen() const;
    int32_t GetAnzahlZusatzMasze() const;
    void GetZMaszName(int32_t index, char name[256]) const;
    double GetZMaszLaenge(int32_t index) const;  // 0 for an index out of range
    // 1 when the dimension runs vertically (the role "Hauteur"), 0 along the width.
    int IsZMaszVertikal(int32_t index) const;
    // Sets one dimension; a width or height dimension moves the opening with it.
    void SetZMaszLaenge(int32_t index, double length);
    // Sets every dimension of the nameIndex-th distinct name (in the order names first appear).
    void SetZMaszLaengeMitName(int32_t nameIndex, double length);
    int IsBruestungVorgegeben() const;
    double GetBruestungsHoehe() const;
    int IsZMaszBreiteHoehe() const;  // the macro has both "Hauteur" and "Largeur"
    void GetFensterBezeichnung(char text[256]) const;
    int IsTuer() const;
    // Null: the number of sections; else fills that many records and returns the count.
    int32_t Get2DAbschnittInfos(CFeApi2DAbschnittInfo* sections) const;

    void DeleteFenster();  // empties the model

private:
    FeApiModel* m_model;
};
