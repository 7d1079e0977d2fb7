// The script of the zudedor-host runner: one call of the host per line, run in order, each
// result printed as "<line>: <text of the line> -> <results>", followed by what the engine traced
// meanwhile (a refusal with its reason), each trace on a line of its own indented by four spaces.
//
//   # a comment; empty lines are skipped
//   load [folder]              the engine from the build folder, or from a POSIX folder
//   copy <folder>              a private copy of the engine in <folder> with an empty fp.ini
//   ini <text>                 appends a line to that copy's fp.ini (before "copy" loads it)
//   callbacks                  registers the four recording callbacks
//   answer <request> <value>   the host's answer to event 2006 for a request (23, 24)
//   start [folder]             the editor's start order, the rendering library from a POSIX
//                              folder ("-" or nothing: where it was built); the script stops when
//                              another host uses the engine, as the editor does
//   halvo <folder> [\]         LoadHalvoLibraries with the folder in Windows form, and with a
//                              trailing backslash when "\" follows
//   call <export> [numbers]    an export that takes 32-bit integers
//   text <export>              an export that fills a 260-character buffer
//   events                     the events the engine sent so far
//   tile <file> <id> <series> [description]  adds the tile record in a POSIX file to the tile
//                              list; a texture named without a folder is the one beside the record
//   tile clear | tile load     empties the tile list | starts its texture loader
//   droptile <x> <y>           applies the list's selected tile at a world point (metres), as a
//                              drop from the list does
//   dragtile <row> <x> <y>     a person's drag of the tile list's row onto a plan point
//   end                        the editor's end order
//   window <w> <h>             the tile window of w x h client pixels in an editor form, shown whole
//   track <on> <cursor>        fwSetMouseTrack
//   gesture <g> <phase> <x> <y>  a gesture at a plan point: rect, polygon, move or line
//                              (fwDrawSelRect, fwDrawSelPolygon, fwMoveSelectedItem, fwDrawSpecialHLine)
//   select <x> <y>             fwToggleObjektSelAtPoint
//   zoom <factor> <about>      fwSetZoom
//   raster <spacing> <on>      fwSetRaster
//   pointer <action> <x> <y>   the mouse at a plan point: move, down, up, rdown, rup or dblclick;
//                              prints the positions the engine reported
//   hold <key> <0|1>           holds a key as the engine reads it: ctrl, shift or left (button)
//   png <file>                 the tile window's client as a PNG file (POSIX path)
//   area <id> <key> <x> <y>... fwSetWorkingArea with the outline's points (metres); the script
//                              stops when the engine refuses it, with the engine's reason
//   opening <kind> <x> <y>...  an opening: wall, hole, window or door (fwAddWandloch, fwAddBodenloch,
//                              fwAddFenster, fwAddTuer)
//   import <mode> <scale> [<x> <y>...]  fwImportPolygonFromFile, with the points as its list
//   exchange <long|num|str> <id> [value]  ExchangeLongValue, ExchangeNumValue or ExchangeStrValue;
//                              prints the result and the value afterwards
//   texturefile <id> <key> <layer>  GetTexturFileForBereich: the area texture's name, written
//                              when missing
//   plan save <file>           TransferFliesenplanInFile: the plan image into a file
//   plan load <file>           TransferFliesenplanInFile from a file; the address is kept
//   plan count <id> <key>      GetAnzBereicheInPlan of the address the last load gave
//   plan free                  FreeLastLoadedPlan
//   plan write <file>          fwSaveFliesenplan: the element's tile-plan file
//   plan open <file>           fwOpenFliesenplan
//   surface <id> <area> <key and flags> <x0> <y0> <z0> <x1> <y1> <z1>  GetBereichForElement with
//                              the element's frame as the first two elements; prints its result,
//                              the area's layer id and GetAnz3DFlaechenForElement of the element
//
// Relative files are found beside the script ("tile") or go to the output folder ("copy", "png",
// "plan"), when the runner has them.
// A line naming an unknown command or export, or with wrong arguments (a number that is none, or
// beyond the 32-bit integer or float it is handed over as), stops the script there.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace zudedor_host {

class ZudedorHost;

struct ScriptLine {
    int number = 0;
    std::string command;  // empty for a comment or an empty line
    std::vector<std::string> words;
    std::vector<int32_t> numbers;  // the integer arguments of "call", "answer" and the window commands
    std::vector<float> floats;     // plan coordinates and factors
};

// Reads one line; false with `error` for an unknown command or export or bad arguments.
bool ParseScriptLine(int number, const std::string& text, ScriptLine& line, std::string& error);

// Where relative file names of a script lead (POSIX folders; empty: the current folder).
struct ScriptFolders {
    std::string script;  // the files the script reads
    std::string output;  // the files it writes
};

// Runs a script; answers 0 when every line ran, else the number of the line that stopped it
// (the reason is printed to `out`).
int RunHostScript(std::istream& script, std::ostream& out, ZudedorHost& host);
int RunHostScript(std::istream& script, std::ostream& out, ZudedorHost& host, const ScriptFolders& folders);

}  // namespace zudedor_host
