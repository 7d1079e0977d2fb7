// The outside maker's stair catalogue: plan forms, and per handrail model the bar, post and bolt
// types with the textures each part may carry. It is read from a key/value file beside the
// program into the tables below, which the catalogue dialog and the plan-model picker work from.
#pragma once

#include <cstdint>
#include <vector>

#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CString.h"

// The texture names allowed for one type.
class HVDLG_API CKgTexturListe {
public:
    void Reserviere(int32_t anzahl) { m_namen.assign(anzahl > 0 ? static_cast<size_t>(anzahl) : 0, CString()); }
    int32_t Anzahl() const { return static_cast<int32_t>(m_namen.size()); }
    bool Setze(int32_t k, const char* text);
    CString Name(int32_t k) const;

private:
    std::vector<CString> m_namen;
};

// Seven slots of types, each type with its texture list. Out-of-range questions give type 0, the
// empty text, 0 or -1 rather than failing, so that a short catalogue never breaks the dialog.
class HVDLG_API CKgTypTabelle {
public:
    static constexpr int32_t kSlots = 7;

    void Reserviere(int32_t s, int32_t n);
    void SetzeTypName(int32_t s, int32_t i, const char* text);
    int32_t TypAnzahl(int32_t s) const;
    CString TypName(int32_t s, int32_t i) const;
    int32_t FindeTyp(int32_t s, const char* name) const;
    int32_t ReserviereTexturen(int32_t s, int32_t i, int32_t m);
    void SetzeTextur(int32_t s, int32_t i, int32_t k, const char* text);
    CString Textur(int32_t s, int32_t i, int32_t k) const;
    int32_t TexturAnzahl(int32_t s, int32_t i) const;
    int32_t FindeTextur(int32_t s, int32_t i, const char* name) const;

private:
    struct Slot {
        std::vector<CString> typen;
        std::vector<CKgTexturListe> texturen;
    };
    const Slot* SlotAt(int32_t s) const { return s >= 0 && s < kSlots ? &m_slots[s] : nullptr; }
    Slot m_slots[kSlots];
};

// One plan form: the model it builds and how the picker shows it. Category and shape count from 0.
struct HVDLG_API CKgGrundriss {
    CString modell;
    CString anzeige;
    CString info;
    int32_t kategorie = -1;
    int32_t form = -1;
};

// The plan forms in file order. Lines the reader skipped leave unfilled entries at the end, which
// answer like indexes outside the list.
class HVDLG_API CKgGrundrissListe {
public:
    int32_t Reserviere(int32_t n);
    void Anfuegen(int32_t kategorie, int32_t form, const char* name, const char* anzeige, const char* info);
    int32_t Kapazitaet() const { return static_cast<int32_t>(m_eintraege.size()); }
    int32_t Anzahl() const { return m_anzahl; }
    CString Modell(int32_t j) const;
    CString Anzeige(int32_t j) const;
    CString Info(int32_t j) const;
    int32_t Kategorie(int32_t j) const;
    int32_t Form(int32_t j) const;
    int32_t FindeName(const char* name) const;

private:
    const CKgGrundriss* Gefuellt(int32_t j) const;
    std::vector<CKgGrundriss> m_eintraege;
    int32_t m_anzahl = 0;
};

// The rows of the catalogue's tables; the step table is read twice (slot 0 without stringers,
// slot 1 with them).
enum KgTabelle : int32_t {
    KG_STAB = 0,
    KG_PFOSTEN = 1,
    KG_BOLZEN = 2,
    KG_STUFEN = 3,
    KG_HANDLAUF_TEXTUREN = 4,
    KG_HUELSEN_TEXTUREN = 5,
    KG_STAB_TEXTUREN = 6,
    KG_PFOSTEN_TEXTUREN = 7,
    KG_BOLZEN_TEXTUREN = 8,
    KG_TABELLEN = 9
};

struct HVDLG_API CKgKatalog {
    CKgTypTabelle tabellen[KG_TABELLEN];
    CKgGrundrissListe grundrisse;
    float fMindesthoehe = 260.0f;  // cm
    float fMaximalhoehe = 280.0f;  // cm
    bool bKontrollausgabe = false;
    CString kappeGenerell;
    CString kappeAlternativ;
};

// The handrail models in slot order 0 to 3; their names are the catalogue's section names.
HVDLG_API CString KgModellSektion(int32_t modell);

// Reads the catalogue file at a Windows path into the tables (which should be fresh). 1 when it
// was read, 0 when it cannot be opened or lists no plan form; what was read before stays.
HVDLG_API int32_t LadeKatalog(const char* pfad, CKgKatalog& katalog);

// "<program folder>\Standard\Stufwerk\kg_standard.ini", or kg_exclusiv.ini for the exclusive range.
HVDLG_API CString KgKatalogPfad(bool exklusiv);
// "<program folder>\Standard\Stufwerk\Dxf\<model>.dxf": the plan drawing of a model.
HVDLG_API CString KgPlanPfad(const char* modell);
// The file of a catalogue texture name: one starting with ">" lies in the maker's texture folder,
// any other is a path already.
HVDLG_API CString KgTexturDatei(const char* name);
// The part of a texture name the host reports that compares with catalogue names: from its last
// ">" on (the ">" kept, as catalogue names relative to the texture folder start with it), or the
// whole name.
HVDLG_API CString KgHostTexturName(const char* name);
// What a list shows for a texture: its file name without folder and extension.
HVDLG_API CString KgTexturLabel(const char* name);
