// The quantities file Zudedor.men: every tiled area of the building, with its outline and layout,
// for programs that count tiles. It is written into the system's temporary folder whenever the
// plan image is rebuilt and when another program asks for it.
#pragma once

namespace fliesen {

// Writes Zudedor.men from the plan image as it would be rebuilt now (the current element merged
// into the current image, which stays as it is). True when every byte was written; false, and no
// message, without a working area or when the temporary folder cannot take the file.
bool WriteMengenFile();

}  // namespace fliesen
