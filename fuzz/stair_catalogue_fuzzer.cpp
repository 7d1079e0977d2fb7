// The outside maker's stair catalogue reader over any file. Whatever the file holds, the plan-form
// list stays within its capacity, every listed form has a category and a shape of at least 0 and
// can be found again by its name, and each table's answers stay inside the table.
#include <string>

#include "FuzzInput.h"
#include "HvCommon/HvCommonTest.h"
#include "hvdlg/stairs/KgKatalog.h"
#include "win/WinProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "kg_standard.ini");
    CKgKatalog katalog;
    const int32_t gelesen = LadeKatalog(file.windows.c_str(), katalog);
    fuzz::Require(gelesen == 0 || gelesen == 1, "an answer other than 0 or 1");

    const CKgGrundrissListe& formen = katalog.grundrisse;
    fuzz::Require(formen.Anzahl() >= 0 && formen.Anzahl() <= formen.Kapazitaet(), "more plan forms than room");
    for (int32_t j = 0; j < formen.Kapazitaet(); ++j) {
        const CString name = formen.Modell(j);
        if (name.IsEmpty()) {
            fuzz::Require(formen.Kategorie(j) == -1 && formen.Form(j) == -1, "an unfilled entry with a category");
            continue;
        }
        fuzz::Require(j < formen.Anzahl(), "a filled entry past the count");
        fuzz::Require(formen.Kategorie(j) >= 0 && formen.Form(j) >= 0, "a negative category or shape listed");
        const int32_t gefunden = formen.FindeName(name);
        fuzz::Require(gefunden >= 0 && gefunden <= j, "a plan form cannot be found by its name");
    }

    for (const CKgTypTabelle& tabelle : katalog.tabellen) {
        for (int32_t s = -1; s <= CKgTypTabelle::kSlots; ++s) {
            const int32_t typen = tabelle.TypAnzahl(s);
            fuzz::Require(typen >= 0 && (typen == 0 || (s >= 0 && s < CKgTypTabelle::kSlots)), "types outside a slot");
            for (int32_t i = 0; i < typen; ++i) {
                const CString typ = tabelle.TypName(s, i);
                if (!typ.IsEmpty())
                    fuzz::Require(tabelle.FindeTyp(s, typ) >= 0 && tabelle.FindeTyp(s, typ) <= i, "a type not found");
                for (int32_t k = 0; k < tabelle.TexturAnzahl(s, i); ++k) {
                    const CString textur = tabelle.Textur(s, i, k);
                    if (!textur.IsEmpty())
                        fuzz::Require(tabelle.FindeTextur(s, i, textur) >= 0, "a texture not found");
                }
            }
        }
    }
    // Memory held from one input to the next makes the fuzzer run each input twice to look for a
    // leak: let go of the reports of missing model files (kept for tests to read) and of the
    // catalogue's parse kept for reading it.
    HvCommonTest_ClearMessages();
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
    return 0;
}
