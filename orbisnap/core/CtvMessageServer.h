// The user texts of the program, looked up by message id.
#pragma once

#include <map>

#include "CtvString.h"

// One server per process, filled with the program's built-in texts and from a message file that
// replaces them with texts of another language. Ids are grouped in blocks by component (1000000
// core, 2000000 image...); the server gives the blocks no meaning.
//
// Message file: text in the system's multibyte encoding, one message a line: a decimal id, a
// blank (or, in a line without blanks, a tab), then the text, in which "\n" stands for a line
// feed. Lines of fewer than 2 characters, lines beginning with "//", lines without a separator and
// lines whose id reads as 0 are skipped.
class CtvMessageServer {
public:
    virtual ~CtvMessageServer();

    static CtvMessageServer* GetInstance();  // created empty on first use

    // Empties the server, then reads the file, replacing. False when the file cannot be opened.
    bool Load(const CtvString& fileName);
    // Reads a message file into the server; with `replace` false, ids that already have a text
    // keep it. False when the file cannot be opened, which changes nothing.
    bool ReadFile(const CtvString& fileName, bool replace);
    // Stores the text under the id, replacing any, without its leading blanks, tabs and line feeds.
    CtvString& Add(int id, const CtvString& text);
    void Clear();
    // False, leaving `out` as it was, when the id has no text.
    bool Lookup(int id, CtvString& out) const;
    CtvString GetMessage(int id) const;  // the empty text when the id has none

private:
    CtvMessageServer() = default;

    std::map<int, CtvString> m_messages;
};
