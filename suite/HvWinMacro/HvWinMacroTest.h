// Sample macros for tests of HvWinMacro and of what is built on it, in the canonical form the
// library writes (UTF-8 here; files hold Windows-1252, see WriteMacroFile).
#pragma once

#include <string>

#include "win/AtomicFile.h"
#include "win/WinText.h"

namespace hvwinmacro_test {

// A window of two sashes side by side, 120 x 135 cm, glazing bars in the left one.
inline const char kWindowMacro[] =
    "[Makro]\r\n"
    "Art=Fenster\r\n"
    "Bezeichnung=Fen\xC3\xAAtre 2 vantaux\r\n"
    "Breite=120\r\n"
    "Hoehe=135\r\n"
    "BruestungVorgegeben=1\r\n"
    "Bruestungshoehe=90\r\n"
    "[Rahmen]\r\n"
    "Breite=6\r\n"
    "Dicke=7\r\n"
    "[Fluegel1]\r\n"
    "Name=Vantail gauche\r\n"
    "Position=0,0,0.5,1\r\n"
    "RahmenBreite=5.5\r\n"
    "RahmenDicke=6.8\r\n"
    "ZVersatz=1.2\r\n"
    "Ueberschlag=1.5\r\n"
    "Fuellung=0\r\n"
    "Anschlag=links\r\n"
    "[Fluegel2]\r\n"
    "Name=Vantail droit\r\n"
    "Position=0.5,0,1,1\r\n"
    "RahmenBreite=5.5\r\n"
    "RahmenDicke=6.8\r\n"
    "ZVersatz=1.2\r\n"
    "Ueberschlag=1.5\r\n"
    "Fuellung=0\r\n"
    "Anschlag=rechts\r\n"
    "[Sprossen]\r\n"
    "Fluegel1=1,2\r\n"
    "[ZMasz1]\r\n"
    "Name=Largeur\r\n"
    "Laenge=120\r\n"
    "Rolle=Largeur\r\n"
    "[ZMasz2]\r\n"
    "Name=Hauteur\r\n"
    "Laenge=135\r\n"
    "Rolle=Hauteur\r\n"
    "[ZMasz3]\r\n"
    "Name=Imposte\r\n"
    "Laenge=40\r\n"
    "Rolle=frei\r\n"
    "[Faschen]\r\n"
    "Vorhanden=1\r\n";

// A door of one panelled leaf, 100 x 210 cm.
inline const char kDoorMacro[] =
    "[Makro]\r\n"
    "Art=Tuer\r\n"
    "Bezeichnung=Porte d'entr\xC3\xA9" "e\r\n"
    "Breite=100\r\n"
    "Hoehe=210\r\n"
    "BruestungVorgegeben=0\r\n"
    "Bruestungshoehe=0\r\n"
    "[Rahmen]\r\n"
    "Breite=8\r\n"
    "Dicke=9\r\n"
    "[Fluegel1]\r\n"
    "Name=Vantail\r\n"
    "Position=0,0,1,1\r\n"
    "RahmenBreite=10\r\n"
    "RahmenDicke=6.8\r\n"
    "ZVersatz=0\r\n"
    "Ueberschlag=1.5\r\n"
    "Fuellung=1\r\n"
    "Anschlag=rechts\r\n"
    "[Faschen]\r\n"
    "Vorhanden=0\r\n";

// Writes a macro text as a file holds it.
inline bool WriteMacroFile(const std::string& posixPath, const std::string& utf8)
{
    return win::WriteFileAtomically(posixPath, win::Utf8ToWindows1252(utf8));
}

}  // namespace hvwinmacro_test
