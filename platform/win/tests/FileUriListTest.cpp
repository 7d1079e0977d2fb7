/*
 * Checks the conversion between file URIs and POSIX paths in both directions, with tables of
 * inputs and exact results. A list of URIs yields the local paths in it, while a single URI yields
 * a path or nullopt.
 */
#include "win/FileUriList.h"

#include <gtest/gtest.h>

namespace {

TEST(FileUriList, KeepsLocalFilesInOrderAndSkipsTheRest)
{
    struct Case {
        const char* list;
        std::vector<std::string> paths;
    };
    // Lines may end in CR LF or a bare LF, and the last needs no line end. An entry that cannot be
    // used adds no path and raises no error, so a list of nothing else gives an empty result.
    const Case cases[] = {
        {"file:///home/a/b.jpg\r\nfile:///tmp/c.png\r\n", {"/home/a/b.jpg", "/tmp/c.png"}},
        {"file://localhost/x/y", {"/x/y"}},  // the local host by name
        {"FILE:///upper/case/scheme", {"/upper/case/scheme"}},
        {"file:///with%20space/%C3%A9t%C3%A9.tif", {"/with space/\xC3\xA9t\xC3\xA9.tif"}},
        {"# a comment\nfile:///kept\n", {"/kept"}},
        {"file://otherhost/share/f", {}},  // a file of another machine
        {"http://example.org/a.jpg\nsmb:///x", {}},  // not files
        {"file:///bad%2", {}},  // a cut escape
        {"file:///bad%zz", {}},  // not hexadecimal
        {"file:///nul%00byte", {}},  // a zero byte would end the name early
        {"file:relative/path", {}},
        {"file://", {}},
        {"", {}},
        {"file:///last-without-newline", {"/last-without-newline"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win::PosixPathsOfUriList(c.list), c.paths) << c.list;
}

TEST(FileUriList, FileUrisOfPathsComeBackToThePath)
{
    struct Case {
        const char* path;
        const char* uri;
    };
    // Escapes are written per byte with upper-case digits: '#' is byte 23 hexadecimal and becomes
    // %23, and é becomes two escapes, %C3%A9. The slash stays, since it separates the parts of the
    // path.
    const Case cases[] = {
        {"/home/a/b.hvo", "file:///home/a/b.hvo"},
        {"/a b/c#d%e?.hvp", "file:///a%20b/c%23d%25e%3F.hvp"},
        {"/!$&'()*+,-.:=@_~", "file:///!$&'()*+,-.:=@_~"},  // kept as they are
        {"/;[]^`{|}\"<>\\", "file:///%3B%5B%5D%5E%60%7B%7C%7D%22%3C%3E%5C"},
        {"/\xC3\xA9t\xC3\xA9\x01\x7F", "file:///%C3%A9t%C3%A9%01%7F"},  // bytes outside ASCII's printables
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win::FileUriOfPosixPath(c.path), c.uri) << c.path;
        // The way back must restore the path byte for byte, including a literal percent sign,
        // written as %25.
        EXPECT_EQ(win::PosixPathOfFileUri(c.uri), c.path) << c.uri;
    }
    // A URI that cannot be a local path gives nullopt, which callers can tell from an empty
    // string.
    EXPECT_EQ(win::PosixPathOfFileUri("file:///nul%00byte"), std::nullopt);
    EXPECT_EQ(win::PosixPathOfFileUri("sftp://host/a.hvo"), std::nullopt);
}

}  // namespace
