// What the host's record holds after a dialog export, as lines for a person and a test to read:
// every field the dialogs edit or the host reads back, by name, in the record's own units (the
// window parameters and the stairs in cm, the door and catalogue blocks in m, angles in degrees).
// The first line says which element it is; a missing record is one line saying so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DACH_Struktur;
struct FENSTERALLG;
struct GAUBE;
struct TREPPE;
struct TUER;
struct tKostenErgebnis;

namespace hvdlg_host {

class CallbackRecorder;

std::vector<std::string> DescribeWindow(const FENSTERALLG* window);
std::vector<std::string> DescribeDoor(const TUER* door);
std::vector<std::string> DescribeRoof(const DACH_Struktur* roof);
std::vector<std::string> DescribeDormer(const GAUBE* dormer);
std::vector<std::string> DescribeStair(const TREPPE* stair);
// A title block by its stored form ("SF-V01.00" to "SF-V01.02") and its drawn size.
std::vector<std::string> DescribeTitleBlock(const std::vector<uint8_t>& stored, int32_t width, int32_t height,
                                            int32_t visible);
std::vector<std::string> DescribeCostResult(const tKostenErgebnis* result);
// What the host answered the element's dialogs with: the texture of each part of each dialog that
// offered or set textures, and the project data handed to a title block.
std::vector<std::string> DescribeHostAnswers(CallbackRecorder& recorder);

}  // namespace hvdlg_host
