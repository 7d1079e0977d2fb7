// The records of the cost estimate that the host and the library exchange. The host's files and
// reports know them by the offsets of the 32-bit layout, given in the comments; here the fields
// are named and pointers are the platform's size.
#pragma once

#include <cstdint>

constexpr int kKostenGruppen = 7;  // the cost groups 100 to 700

// Given by the host: its project's name and dimensions (44 bytes in the 32-bit layout).
struct tKostenProjekt {
    const char* projektName;  // 0: zero-terminated, or null
    float bruttoGrundflaeche;  // 4: gross floor area
    float bruttoRauminhalt;  // 8: gross volume
    float hauptNutzflaeche;  // 12: main usable area
    float projektMengen[kKostenGruppen];  // 16 to 40: the project's quantity per group
};

// One cost group of a result (40 bytes).
struct tKostenGruppe {
    float menge;  // 0: quantity
    char* mengenEinheit;  // 4: quantity unit
    float minPreis;  // 8: minimum unit price
    float mittelPreis;  // 12: mean unit price
    float maxPreis;  // 16: maximum unit price
    char* preisEinheit;  // 20: unit price label
    float minKosten;  // 24
    float mittelKosten;  // 28
    float maxKosten;  // 32
    char* waehrung;  // 36: currency
};

// Built by the library, freed only by VernichteErgebnisdaten (300 bytes). Every text is a copy of
// its own, allocated with malloc.
struct tKostenErgebnis {
    tKostenGruppe gruppen[kKostenGruppen];  // 0, 40, ... 240
    char* beschreibung;  // 280: table name and description on one line
    char* waehrung;  // 284
    float summeMin;  // 288: total of the minimum costs
    float summeMittel;  // 292
    float summeMax;  // 296
};
