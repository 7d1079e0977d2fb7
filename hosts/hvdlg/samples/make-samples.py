#!/usr/bin/env python3
"""Writes the files the dialog library reads below its host program's folder, as the host
installs them: OUTPUT_FOLDER/Standard with

  Din276/couts.ini            the cost tables of the cost estimate (three tables)
  logos/                      the eight title-block logos and two title-block macros (*.ini)
  Helmark/Helmark.ini         the light-well catalogue: window sizes and the wells that fit them
  Fenêtres/Macros/            window macros (.afm, one .cfm) with their pictures, and two
                              subfolders described by their ".dir" files
  Portes/Macros/              door macros likewise, with one described subfolder

The data are invented for trying the dialogs: no maker, product or price of the real world.
Texts are written in Windows-1252, as the library reads them; lines end in CR LF.

The build runs it: python3 make-samples.py OUTPUT_FOLDER (the folder of the host program).
"""
import importlib.util
import os
import shutil
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
# The library's own picture writer draws the pictures here too.
_source = importlib.util.spec_from_file_location(
    "make_pictures", os.path.join(HERE, "..", "..", "..", "hvdlg", "resources", "make-pictures.py"))
_pictures = importlib.util.module_from_spec(_source)
_source.loader.exec_module(_pictures)
bmp_8bit = _pictures.bmp_8bit


def text(lines):
    """An INI or macro text: Windows-1252, CR LF."""
    return ("\r\n".join(lines) + "\r\n").encode("cp1252")


# ---- Cost tables -------------------------------------------------------------------------------
# Groups 300 (structure) and 400 (finishing), per m3 of gross volume: minimum, mean, maximum and a
# fourth value the dialog carries along.
COST_TABLES = [
    ("Maison individuelle, maçonnerie", "215,265,330,1", "150,190,245,1",
     ["Maison individuelle en maçonnerie, un ou deux niveaux,", "sans sous-sol ; prix d'exemple par m³ de volume brut."]),
    ("Maison individuelle, ossature bois", "195,240,300,2", "160,205,260,2",
     ["Maison à ossature bois, isolation renforcée ;", "prix d'exemple par m³ de volume brut."]),
    ("Petit collectif", "240,290,360,3", "170,215,275,3",
     ["Immeuble de quatre à huit logements avec cage d'escalier commune."]),
]


def cost_tables():
    lines = []
    for name, structure, finishing, description in COST_TABLES:
        lines += ["[" + name + "]", "300=" + structure, "400=" + finishing]
        lines += ["Texte%d=%s" % (i + 1, line) for i, line in enumerate(description)]
    return text(lines)


# ---- Title-block logos and macros --------------------------------------------------------------
PAPER = (246, 243, 234)


def emblem(width, height, roof, wall):
    """A letterhead of our own: a house pictogram in the square at the start of the longer side,
    then ruled lines where a firm's name would stand."""
    palette = [PAPER, roof, wall, (250, 214, 110), (150, 150, 160)]
    side = min(width, height)
    across = width >= height  # the lines follow the house to its right, or below it

    def pixel(x, y):
        if x < side and y < side:
            s = side / 40.0
            u, v = x / s, y / s  # the pictogram on a grid of 40 x 40
            if 6 <= v <= 18 and abs(u - 20) <= (v - 6) * 1.25:
                return 1
            if 18 < v <= 34 and 9 <= u <= 31:
                if 22 <= u <= 27 and 22 <= v <= 28:
                    return 3
                if 13 <= u <= 18 and 24 <= v <= 34:
                    return 1
                return 2
            return 0
        # The lines fill the rest: to the right of a wide logo, below a tall one.
        left, top = (side, 0) if across else (0, side)
        rest_w, rest_h = width - left, height - top
        for start, share in ((0.30, 0.9), (0.52, 0.7), (0.70, 0.5)):
            row = top + int(start * rest_h)
            if row <= y < row + max(2, rest_h // 12) and left + 4 <= x <= left + share * rest_w - 4:
                return 4
        return 0

    return bmp_8bit(width, height, palette, pixel)


# Each logo at the size its place in the title block gives it (width, height).
LOGOS = {
    "Logo.bmp": (40, 80, (178, 60, 40), (70, 70, 80)),
    "Logo1.bmp": (200, 40, (40, 90, 150), (70, 70, 80)),
    "Logo2.bmp": (200, 40, (40, 120, 80), (70, 70, 80)),
    "Logo3a.bmp": (237, 59, (150, 60, 120), (70, 70, 80)),
    "Logo3b.bmp": (82, 40, (150, 60, 120), (110, 110, 120)),
    "Logo4a.bmp": (237, 59, (200, 120, 30), (70, 70, 80)),
    "Logo4b.bmp": (40, 82, (200, 120, 30), (110, 110, 120)),
    "Vaver.bmp": (40, 60, (30, 110, 130), (70, 70, 80)),
}

# Title-block macros: texts of 11 units, the project's name larger (layout in HvTitleMacro.h).
TITLE_MACROS = {
    "cartouche-bureau.ini": [
        "[Makro]",
        "Name=Cartouche bureau d'études",
        "Breite=260",
        "Hoehe=150",
        "[Elemente]",
        "Rechteck1=0,0,260,150,0",
        "Bild2=4,4,204,44,Logo1.bmp",
        "Linie3=0,48,260,48",
        "Text4=6,53,13,0,$Projekt0",
        "Text5=6,71,11,0,Maître d'ouvrage : $Bauherr1",
        "Text6=6,85,11,0,Maître d'oeuvre : $Planer1",
        "Linie7=0,101,260,101",
        "Text8=6,106,11,0,Niveau : $Geschoss",
        "Text9=254,106,11,2,Échelle : $Massstab",
        "Text10=6,124,11,0,Fichier : $Datei",
        "Text11=254,124,11,2,Date : $ProjDatum",
    ],
    "cartouche-simple.ini": [
        "[Makro]",
        "Name=Cartouche simple",
        "Breite=200",
        "Hoehe=86",
        "[Elemente]",
        "Rechteck1=0,0,200,86,0",
        "Text2=100,5,13,1,$Projekt0",
        "Linie3=0,24,200,24",
        "Text4=6,29,11,0,$Geschoss",
        "Text5=194,29,11,2,$Massstab",
        "Text6=6,45,11,0,$FreiText",
        "Text7=194,70,11,2,$ProjDatum",
    ],
}


# ---- Light-well catalogue ----------------------------------------------------------------------
# Window sizes (key, name shown, the wells that fit) and the wells (key, name shown).
WINDOW_SIZES = [
    ("KS 80x60", "80 x 60", ["LS 100", "LS 125"]),
    ("KS 100x60", "100 x 60", ["LS 125", "LS 150"]),
    ("KS 100x80", "100 x 80", ["LS 125", "LS 150", "LS 150 P"]),
    ("KS 120x80", "120 x 80", ["LS 150", "LS 150 P"]),
]
LIGHT_WELLS = [
    ("LS 100", "Soupirail 100 x 40, grille standard"),
    ("LS 125", "Soupirail 125 x 40, grille standard"),
    ("LS 150", "Soupirail 150 x 50, grille standard"),
    ("LS 150 P", "Soupirail 150 x 50, grille piétonne"),
]


def light_well_catalogue():
    lines = ["[Fenster]"] + ["F%02d=%s" % (i + 1, key) for i, (key, _, _) in enumerate(WINDOW_SIZES)]
    lines += ["[Lichtschaechte]"] + ["LS%02d=%s" % (i + 1, key) for i, (key, _) in enumerate(LIGHT_WELLS)]
    for key, name, wells in WINDOW_SIZES:
        lines += ["[" + key + "]", "Name=" + name] + ["LS%02d=%s" % (i + 1, w) for i, w in enumerate(wells)]
    for key, name in LIGHT_WELLS:
        lines += ["[" + key + "]", "Name=" + name]
    return text(lines)


# ---- Window and door macros --------------------------------------------------------------------
def macro(designation, width, height, frame, sashes, door=False, sill=None, bars=None, faschen=False):
    """A plain macro: sashes are (name, (left, bottom, right, top), panel, hinge)."""
    lines = ["[Makro]", "Art=" + ("Tuer" if door else "Fenster"), "Bezeichnung=" + designation,
             "Breite=%g" % width, "Hoehe=%g" % height, "BruestungVorgegeben=%d" % (sill is not None),
             "Bruestungshoehe=%g" % (sill or 0), "[Rahmen]", "Breite=%g" % frame[0], "Dicke=%g" % frame[1]]
    for i, (name, place, panel, hinge) in enumerate(sashes):
        lines += ["[Fluegel%d]" % (i + 1), "Name=" + name, "Position=%g,%g,%g,%g" % place,
                  "RahmenBreite=%g" % (10 if door else 5.5), "RahmenDicke=6.8", "ZVersatz=%g" % (0 if door else 1.2),
                  "Ueberschlag=1.5", "Fuellung=%d" % panel, "Anschlag=" + hinge]
    if bars:
        lines += ["[Sprossen]"] + ["Fluegel%d=%d,%d" % (i + 1, v, h) for i, (v, h) in enumerate(bars)]
    lines += ["[ZMasz1]", "Name=Largeur", "Laenge=%g" % width, "Rolle=Largeur",
              "[ZMasz2]", "Name=Hauteur", "Laenge=%g" % height, "Rolle=Hauteur"]
    if faschen:
        lines += ["[Faschen]", "Vorhanden=1"]
    return text(lines)


def compressed(plain):
    """The compressed macro file: "CFM1", the plain size, the plain macro deflated."""
    return b"CFM1" + struct.pack("<I", len(plain)) + zlib.compress(plain, 9)


def window_picture(sashes, door=False, bars=None):
    """A macro's picture: the frame and its sashes seen from the front, with the panels and bars."""
    size = 48
    palette = [(255, 255, 255), (120, 90, 60), (170, 210, 235), (200, 170, 130), (90, 90, 100)]
    bars = bars or [(0, 0)] * len(sashes)
    left, right = (10, 38) if door else (4, 44)
    bottom, top = (46, 2) if door else (40, 8)  # rows from the top

    def pixel(x, y):
        if not (left <= x < right and top <= y < bottom):
            return 4 if not door and y == bottom and 2 <= x < 46 else 0
        if x < left + 2 or x >= right - 2 or y < top + 2 or y >= bottom - 2:
            return 1
        inner_w, inner_h = right - left - 4, bottom - top - 4
        u, v = (x - left - 2) / inner_w, 1 - (y - top - 2) / inner_h
        for (name, (l, b, r, t), panel, hinge), (vertical, horizontal) in zip(sashes, bars):
            if l <= u < r and b <= v < t:
                su, sv = (u - l) / (r - l), (v - b) / (t - b)
                if su < 0.08 or su > 0.92 or sv < 0.06 or sv > 0.94:
                    return 1
                if panel == 1 or (panel == 2 and sv < 0.35):
                    return 3
                for k in range(1, vertical + 1):
                    if abs(su - k / (vertical + 1)) < 0.03:
                        return 1
                for k in range(1, horizontal + 1):
                    if abs(sv - k / (horizontal + 1)) < 0.03:
                        return 1
                return 2
        return 1

    return bmp_8bit(size, size, palette, pixel)


def folder_description(label, roof):
    """A ".dir" file: its folder's picture as a bitmap file, then its label up to a "#"."""
    palette = [(255, 255, 255), (230, 190, 80), (200, 150, 50), roof, (170, 210, 235)]

    def pixel(x, y):
        if 8 <= y < 14 and 4 <= x < 24:
            return 2
        if 14 <= y < 42 and 4 <= x < 44:
            if 20 <= y < 36 and 16 <= x < 32:
                return 3 if (x in (16, 31, 24) or y in (20, 35, 27)) else 4
            return 1
        return 0

    return bmp_8bit(48, 48, palette, pixel) + label.encode("cp1252") + b"#\r\n"


ONE = [("Vantail", (0, 0, 1, 1), 0, "links")]
TWO = [("Vantail gauche", (0, 0, 0.5, 1), 0, "links"), ("Vantail droit", (0.5, 0, 1, 1), 0, "rechts")]
WITH_TRANSOM = [("Vantail", (0, 0, 1, 0.72), 0, "links"), ("Imposte", (0, 0.72, 1, 1), 0, "oben")]
FIXED = [("Châssis", (0, 0, 1, 1), 0, "fest")]
FRENCH_DOOR = [("Vantail gauche", (0, 0, 0.5, 1), 2, "links"), ("Vantail droit", (0.5, 0, 1, 1), 2, "rechts")]
THREE = [("Vantail gauche", (0, 0, 1 / 3, 1), 2, "links"), ("Fixe", (1 / 3, 0, 2 / 3, 1), 2, "fest"),
         ("Vantail droit", (2 / 3, 0, 1, 1), 2, "rechts")]

# (relative path, designation, width, height, sashes, options); ".cfm" files are compressed. The
# labels are short words, as the list's icon view wraps a label only between words.
WINDOW_MACROS = [
    ("Standard.afm", "Fenêtre 1 vantail", 100, 125, ONE, {}),
    ("Fenetre-2-vantaux.afm", "Fenêtre 2 vantaux", 120, 135, TWO, {"bars": [(1, 2), (1, 2)]}),
    ("Allege-imposee.afm", "Allège imposée", 90, 120, WITH_TRANSOM, {"sill": 100}),
    ("Baies/Baie-2-vantaux.afm", "Baie 2 vantaux", 140, 215, FRENCH_DOOR, {"bars": [(0, 3), (0, 3)]}),
    ("Baies/Baie-3-vantaux.afm", "Baie 3 vantaux", 210, 215, THREE, {}),
    ("Fixes/Chassis-fixe.cfm", "Châssis fixe", 80, 80, FIXED, {"faschen": True}),
    ("Fixes/Imposte-fixe.afm", "Imposte fixe", 120, 45, FIXED, {}),
]
WINDOW_FOLDERS = {"Baies": "Baies vitrées", "Fixes": "Châssis fixes"}

LEAF = [("Vantail", (0, 0, 1, 1), 1, "rechts")]
GLAZED_LEAF = [("Vantail", (0, 0, 1, 1), 2, "rechts")]
DOUBLE_LEAF = [("Vantail gauche", (0, 0, 0.5, 1), 1, "links"), ("Vantail droit", (0.5, 0, 1, 1), 1, "rechts")]
DOOR_MACROS = [
    ("Standard.afm", "Porte 1 vantail", 90, 215, LEAF, {}),
    ("Porte-vitree.afm", "Porte vitrée", 90, 215, GLAZED_LEAF, {}),
    ("Porte-double.cfm", "Porte double", 150, 215, DOUBLE_LEAF, {}),
    ("Service/Porte-pleine.afm", "Porte pleine", 80, 205, LEAF, {}),
]
DOOR_FOLDERS = {"Service": "Portes de service"}


def macro_files(root, macros, folders, door):
    files = {}
    for path, designation, width, height, sashes, options in macros:
        plain = macro(designation, width, height, (8, 9) if door else (6, 7), sashes, door=door, **options)
        files[os.path.join(root, path)] = compressed(plain) if path.endswith(".cfm") else plain
        stem = path.rsplit(".", 1)[0]
        files[os.path.join(root, stem + ".bmp")] = window_picture(sashes, door, options.get("bars"))
    for folder, label in folders.items():
        files[os.path.join(root, folder + ".dir")] = folder_description(label, (120, 90, 60))
    return files


def sample_files():
    files = {os.path.join("Din276", "couts.ini"): cost_tables(),
             os.path.join("Helmark", "Helmark.ini"): light_well_catalogue()}
    for name, (width, height, roof, wall) in LOGOS.items():
        files[os.path.join("logos", name)] = emblem(width, height, roof, wall)
    for name, lines in TITLE_MACROS.items():
        files[os.path.join("logos", name)] = text(lines)
    files.update(macro_files(os.path.join("Fenêtres", "Macros"), WINDOW_MACROS, WINDOW_FOLDERS, False))
    files.update(macro_files(os.path.join("Portes", "Macros"), DOOR_MACROS, DOOR_FOLDERS, True))
    return files


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-samples.py OUTPUT_FOLDER")
    standard = os.path.join(sys.argv[1], "Standard")
    # Written afresh, so that no file of an older set stays behind; then marked done for the build.
    shutil.rmtree(standard, ignore_errors=True)
    for relative, data in sorted(sample_files().items()):
        path = os.path.join(standard, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
    with open(os.path.join(sys.argv[1], "samples-written"), "w") as stamp:
        stamp.write("sample files of the dialog library's host\n")


if __name__ == "__main__":
    main()
