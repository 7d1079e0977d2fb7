// The quantities file Zudedor.men: every tiled area of the building, with its outline and layout,
// for programs that count tiles. It is written into the system's temporary folder whenever the
// plan image is rebuilt and when another program asks for it.
#pragma once

#include <string>

namespace fliesen {

struct PlanContent;

constexpr const char* kMengenFileName = "Zudedor.men";

// Writes Zudedor.men from the plan image as it would be rebuilt now (the current element merged
// into the current image, which stays as it is). True when every byte was written; false, and no
// message, without a working area or when the temporary folder cannot take the file.
bool WriteMengenFile();
// Writes Zudedor.men from a plan as it stands; false when the file could not be written.
bool WriteMengenFile(const PlanContent& plan);

// The file's text: Windows-1252 (article texts as the plan stores them), CR LF line ends, numbers
// with a decimal point whatever the process locale. Per element in plan order, its areas from
// the bottom one up, without the whole-surface area.
std::string MengenText(const PlanContent& plan);

}  // namespace fliesen
