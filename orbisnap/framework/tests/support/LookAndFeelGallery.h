// Every painting operation of a look and feel in the states that change what it draws, laid out
// in rows of cells, each row headed by its name.
#pragma once

class ClfLookAndFeel;
class Ctv2DDraw;

constexpr int kGalleryWidth = 760;

// Draws the gallery of `painter` from `top` down; answers the height it took.
int DrawLookAndFeelGallery(ClfLookAndFeel& painter, Ctv2DDraw& draw, int top);
