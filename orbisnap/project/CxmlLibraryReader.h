// The XML library's side of CxmlParser::ParseFile: the SAX parse of one opened file, its events
// handed to the parser's hooks.
//
// It lives in a library of its own (orbisnap_xml_reader), which every program linking the project
// reader gets unless it opts out (target property SUITE_WITHOUT_XML_READER): the XML library and
// what it loads (network, security and Unicode libraries) cost a program that reads no XML file
// tens of milliseconds at every start. The reference is weak, so that such a program still links;
// there the function's address is null and ParseFile refuses.
#pragma once

#include <cstdio>
#include <string>

class CxmlParser;

// Parses the XML text of `file` (opened for reading; `path` names it in messages) into the
// parser's hooks. Returns the number of errors: 0 when the file was read whole without one.
// Nothing is fetched beyond the file itself (no external DTD or entity), entity expansion is
// bounded and elements may nest at most CxmlParser::kMaxDepth deep.
[[gnu::weak]] int CxmlReadWithLibrary(FILE* file, const std::string& path, CxmlParser& parser);
