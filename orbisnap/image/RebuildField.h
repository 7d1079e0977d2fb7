// Rebuilding one video field of an interlaced frame from the other.
#pragma once

class CtvImage;

// Keeps the rows of one field (0, 2, 4... with keepEvenRows, else 1, 3, 5...) and rewrites the
// others from them: the average of the two neighbouring kept rows, or with `linear` false a
// four-row filter 3:22:22:3; a rebuilt first or last row copies its one neighbour. Images of fewer
// than 6 rows, and float images, stay as they are.
void RebuildField(CtvImage* image, bool keepEvenRows, bool linear);
