#include "CtvMessageServer.h"

#include <cstdio>
#include <memory>
#include <string>

#include "win/WinFile.h"

namespace {

constexpr char16_t kTrimSet[] = u" \t\n";

// Longer lines are outside the format. They are cut at this many characters and the rest of the
// line, up to its line feed, is skipped: the lines after it are read as usual, and the text is
// never read past its buffer.
constexpr int kMaxLineCharacters = 1022;

// Reads the next line without its line feed; false at the end of the file. The file is read in
// binary, so a carriage return before the line feed is dropped here.
bool ReadLine(FILE* file, std::string& line)
{
    line.clear();
    bool readSomething = false;
    bool endedByLineFeed = false;
    bool cut = false;
    int characters = 0;
    for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
        readSomething = true;
        if (c == '\n') {
            endedByLineFeed = true;
            break;
        }
        const bool startsCharacter = (c & 0xC0) != 0x80;  // not a UTF-8 continuation byte
        if (startsCharacter && characters == kMaxLineCharacters)
            cut = true;
        if (cut)
            continue;
        line += static_cast<char>(c);
        characters += startsCharacter ? 1 : 0;
    }
    if (endedByLineFeed && !cut && !line.empty() && line.back() == '\r')
        line.pop_back();
    return readSomething;
}

// "\n" (a backslash and the letter n) becomes a line feed, scanning left to right; every other
// character, other backslashes included, stays.
CtvString Unescape(const CtvString& text)
{
    CtvString result;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text.GetAt(i) == u'\\' && text.GetAt(i + 1) == u'n') {
            result += u'\n';
            ++i;
        } else {
            result += text.GetAt(i);
        }
    }
    return result;
}

}  // namespace

CtvMessageServer::~CtvMessageServer() = default;

CtvMessageServer* CtvMessageServer::GetInstance()
{
    static CtvMessageServer server;
    return &server;
}

bool CtvMessageServer::Load(const CtvString& fileName)
{
    Clear();
    return ReadFile(fileName, true);
}

bool CtvMessageServer::ReadFile(const CtvString& fileName, bool replace)
{
    const std::string path = fileName.ToStdString();
    if (path.empty())
        return false;
    const win::UniqueFile file(win::OpenStdioFile(path.c_str(), "rb"));
    if (!file)
        return false;

    std::string bytes;
    while (ReadLine(file.get(), bytes)) {
        CtvString line(bytes);
        line.TrimLeft(kTrimSet).TrimRight(kTrimSet);
        if (line.GetLength() < 2 || line.Find(u"//", 0) == 0)
            continue;
        // The first blank separates; only a line without blanks is split at its first tab.
        int separator = line.Find(u" ", 0);
        if (separator < 0)
            separator = line.Find(u"\t", 0);
        if (separator < 0)
            continue;
        const int id = line.Left(separator).ToInt();
        if (id == 0 || (!replace && m_messages.count(id)))
            continue;
        CtvString text = line.Mid(separator + 1, -1);
        m_messages[id] = Unescape(text.TrimLeft(kTrimSet));
    }
    return true;
}

CtvString& CtvMessageServer::Add(int id, const CtvString& text)
{
    CtvString& stored = m_messages[id];
    stored = text;
    return stored.TrimLeft(kTrimSet);
}

void CtvMessageServer::Clear() { m_messages.clear(); }

bool CtvMessageServer::Lookup(int id, CtvString& out) const
{
    const auto found = m_messages.find(id);
    if (found == m_messages.end())
        return false;
    out = found->second;
    return true;
}

CtvString CtvMessageServer::GetMessage(int id) const
{
    const auto found = m_messages.find(id);
    return found == m_messages.end() ? CtvString() : found->second;
}
