// Every painting operation of a look and feel in the states that change what it draws, laid out
// in rows of cells, each row headed by its name.
#pragma once

#include <string>
#include <vector>

#include "core/CtvRect.h"

class ClfLookAndFeel;
class Ctv2DDraw;
namespace win {
class Surface;
}

constexpr int kGalleryWidth = 760;

// Where one cell of the gallery lies: its row's name, its place in the row (from 0), and its
// rectangle on the surface drawn into.
struct GalleryCell {
    std::string row;
    int index = 0;
    CtvRect rect;
};

// Draws the gallery of `painter` from `top` down; answers the height it took. The cells drawn are
// added to `cells` when given.
int DrawLookAndFeelGallery(ClfLookAndFeel& painter, Ctv2DDraw& draw, int top, std::vector<GalleryCell>* cells = nullptr);

// Two cells of a row whose states must look different (their indexes in the row).
struct GalleryPair {
    const char* row;
    int first, second;
};
// The pairs every full painter keeps apart: a push button up and down, enabled and disabled; a
// check box and a radio button unchecked and checked; progress at 0 and 35 %; a sunken and a
// raised border; a tab and the selected tab; a label enabled and disabled.
const std::vector<GalleryPair>& AllGalleryPairs();

// What a gallery must show, read from the pixels: each pair's two states apart. Answers a
// description of every pair that looks the same (or is missing); empty when all are apart.
std::vector<std::string> GalleryFaults(const win::Surface& surface, const std::vector<GalleryCell>& cells,
                                       const std::vector<GalleryPair>& pairs);
