// Catalogue databases for tests and test hosts, written from a compact text: the catalogue's tables
// (objects, groups, textures, materials, animations, variants, their names, folders, chunks, texture
// links, file folders, special roots) and the engine's own (tblDBInfo, tblExtHier), one SQLite file
// per database, plus a write database with tblNewObj; then registered under a catalogue key.
//
// The text, one statement a line; blank lines and lines starting with '#' are skipped. A line is a
// word, positional values, then name=value fields; a value with blanks is written in double quotes
// ("\"" and "\\" inside them). Numbers are decimal.
//
//   database <file> id=<n> [name=<text>] [attribute=<n>] [picture=<bytes>] [languages=DE,FR]
//            [type=JET] [key=<registry subkey>] [active=0|1]
//   write <file> id=<n> [name=...] [languages=...] [type=JET]
//       Starts a database; the lines below fill it. <file> is relative to the output folder. A
//       catalogue database is registered as "DB <n>" (n counting from 1) unless key= names the
//       subkey (key=Default-DB is the standard database); the write database as the write database.
//       languages= lists the name columns (default DE).
//   dir <id> <parent> <folder name>                            tblDir
//   folder <HVO|BMP|MAT|ANI|HVG> <id> <parent> [<LANG>=<name> ...] [picture=<bytes>]
//                                                              tblHier<word>Def (parent 0: a root)
//   object <id> [item fields] [extent=dx,dy,dz] [bulk=<id>] [picture=] [geo=] [lin=] [textures=<id>,...]
//       tblHVO, its own tblHVOBulk row (of ID bulk=, default the object's ID), tblRefBMP rows with
//       Pos 0, 1, ... in the order given (a texture id 0 leaves its slot without a row)
//   texture <id> [item fields] [size=<w>x<h>] [colour=r,g,b]
//       tblBMP: an encoded texture of w by h pixels (powers of two, default 1x1) in one colour
//   material <id> [item fields] [record=<bytes>] [picture=] [preview=<path text>]
//   animation <id> [item fields] [data=<bytes>] [picture=]
//   group <id> [item fields] [extent=dx,dy,dz] [defaultz=] [flags=] [blob0=] [blob1=] [picture=]
//   variant <id> [item fields] module=<class id> [data=<bytes>] [picture=]
//   chunk <HVO|GRP> <object id> <chunk id> data=<bytes> [offset=<n>] [<LANG>=<name> ...]
//       tblChunkUnknown or tblChunkGRP; with names also a tblLogNamesChunk row
//   root <type of root> <folder id>                            tblSpecialRoots
//   misc [url=<text>] [door=<id>] [window=<id>] [roofwindow=<id>]  tblMisc (url= adds its URL column)
//   exthier <pos> <class id>                                   tblExtHier
//   newobj <dbid> <hierid> <objid> <objtype> <foreign id>      tblNewObj (write database only)
//
// Item fields: <LANG>=<name> per language (tblLogNames<word>), folder=<id>,<id>... (tblHier<word>),
// file=<Dateiname>, dir=<tblDir id>, guid=<text> (default: made from database id, type and id),
// notes=<text>, details=<text> (the two texts the engine's readers serve).
// Bytes: hex:<digits>, text:<text>, size:<n> (n bytes of a fixed pattern), bmp:<w>x<h> (a bitmap
// file). Length and checksum columns (PixLen, BlobSize, Blob0Len, Blob0Sum, Len, ChkSum, ...) follow
// from the bytes; checksums are CRC-32.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dao {

struct CatFixtureDatabase;

class CatFixture {
public:
    CatFixture();
    ~CatFixture();
    CatFixture(const CatFixture&) = delete;
    CatFixture& operator=(const CatFixture&) = delete;

    // Reads a description, replacing any read before. False with an error naming the line.
    bool Parse(std::string_view text, std::string& error);
    // Writes every database into `posixFolder`. Each file is built beside its target and replaces it
    // only when whole, so a failure leaves any earlier file as it was.
    bool Write(const std::string& posixFolder, std::string& error);
    // Registers the databases written last under HKEY_CURRENT_USER\<catalogueKey>\DB ("Explorer\<key>"
    // for each catalogue database with Dir, Type and Active; "WriteDB" with Dir and Type). A leading
    // "HKEY_CURRENT_USER\" of the key is ignored.
    bool Register(std::string_view catalogueKey, std::string& error) const;

    // The files the last Write made (POSIX paths), in the order of the description.
    std::vector<std::string> WrittenPaths() const;

private:
    std::vector<std::unique_ptr<CatFixtureDatabase>> m_databases;
    std::string m_folder;
};

}  // namespace dao
