/*
 * Checks the value types the rest of the class library builds on: strings, collections, and the
 * run-time class records behind kind tests and creation by class. String edits run from a table of
 * small functions, each returning its result for one comparison. The collections are changed step
 * by step, so each expectation depends on the steps before it. Objects and exceptions made on the
 * heap are released by the test itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mfc/CArray.h"
#include "mfc/CFileException.h"
#include "mfc/CList.h"
#include "mfc/CMap.h"
#include "mfc/CMemoryException.h"
#include "mfc/CString.h"
#include "win/testing/GlobalLocale.h"

namespace {

TEST(CStringOperations, EditingSearchingAndCase)
{
    // `apply` is a plain function pointer, so the lambdas in the table must not capture anything.
    struct Case {
        const char* what;
        CString (*apply)();
        const char* expected;
    };
    // "Insert and Delete" goes from "abc" to "aXYbc", then loses two characters at 0 and leaves
    // "Ybc". "Replace texts" must not search its own insertions again, or it would never end. The
    // accented letters take more than one byte in UTF-8, so reversing byte by byte would break
    // them.
    const Case cases[] = {
        {"Mid", [] { return CString("panorama").Mid(2, 3); }, "nor"},
        {"Mid past the end", [] { return CString("abc").Mid(2, 10); }, "c"},
        {"Mid from past the end", [] { return CString("abc").Mid(7); }, ""},
        {"Left, Right", [] { return CString("abcdef").Left(2) + CString("abcdef").Right(2); }, "abef"},
        {"SpanIncluding", [] { return CString("123abc").SpanIncluding("0123456789"); }, "123"},
        {"SpanExcluding", [] { return CString("key=value").SpanExcluding("="); }, "key"},
        {"MakeUpper of accents", [] { CString s("aperçu é"); s.MakeUpper(); return s; }, "APERÇU É"},
        {"MakeLower of accents", [] { CString s("ÉTÉ Ab"); s.MakeLower(); return s; }, "été ab"},
        {"MakeReverse by characters", [] { CString s("aéb"); s.MakeReverse(); return s; }, "béa"},
        {"Replace texts", [] { CString s("a-b-c"); s.Replace("-", "--"); return s; }, "a--b--c"},
        {"Remove", [] { CString s("a b c"); s.Remove(' '); return s; }, "abc"},
        {"Insert and Delete", [] { CString s("abc"); s.Insert(1, "XY"); s.Delete(0, 2); return s; }, "Ybc"},
        {"TrimLeft and TrimRight", [] { CString s(" \t x y \r\n"); s.TrimLeft(); s.TrimRight(); return s; }, "x y"},
        {"TrimRight of a set", [] { CString s("1.500"); s.TrimRight("0"); return s; }, "1.5"},
        {"Format", [] { CString s; s.Format("%s=%d;%.2f", "n", -4, 0.5); return s; }, "n=-4;0.50"},
        {"repeated characters", [] { return CString('x', 3); }, "xxx"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.apply(), c.expected) << c.what;

    // The indexes are P0 a1 n2 o3 r4 a5 m6 a7, so a search for 'a' from 2 skips the one at 1 and
    // finds 5.
    const CString s("Panorama");
    EXPECT_EQ(s.Find('a'), 1);
    EXPECT_EQ(s.Find('a', 2), 5);
    EXPECT_EQ(s.Find("ram"), 4);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.ReverseFind('a'), 7);
    EXPECT_EQ(s.FindOneOf("xyzm"), 6);
    EXPECT_EQ(s.CompareNoCase("PANORAMA"), 0);
    // Capital letters sort before small ones, 'P' being 0x50 and 'p' 0x70.
    EXPECT_LT(s.Compare("panorama"), 0);
    EXPECT_TRUE(s == "Panorama" && "Panorama" == s && s != "x" && s < "Q");
}

TEST(CStringOperations, BuffersAndFormatInTheCLocale)
{
    CString s;
    char* buffer = s.GetBuffer(10);
    std::strcpy(buffer, "abc");
    // Without a length, the string measures itself up to the terminating zero, so the buffer must
    // be terminated before this call.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    s.GetBufferSetLength(2);
    s.ReleaseBuffer(2);
    EXPECT_STREQ(s, "ab");
    // French writes the decimal sign as a comma, so a `Format` that followed the global locale
    // would give "2,5".
    win::testing::GlobalLocale french("fr_FR.UTF-8");
    CString number;
    number.Format("%.1f", 2.5);
    EXPECT_STREQ(number, "2.5") << "whatever locale the program set";
    EXPECT_STREQ(CString(static_cast<LPCSTR>(nullptr)), "");
}

TEST(Collections, ArraysListsAndMapsKeepTheirElements)
{
    CStringArray array;
    array.Add("b");
    array.InsertAt(0, "a");
    // The array held two elements. Setting index 3 grows it to four and leaves index 2 as an empty
    // string.
    array.SetAtGrow(3, "d");
    EXPECT_EQ(array.GetSize(), 4);
    EXPECT_STREQ(array[2], "");
    array.RemoveAt(2);
    EXPECT_STREQ(array.GetAt(2), "d");
    EXPECT_EQ(array.GetUpperBound(), 2);

    CList<int, int> list;
    list.AddTail(2);
    list.AddHead(1);
    POSITION three = list.AddTail(3);
    // The list goes from 1 2 3 to 1 2 25 3, then to 1 15 2 25 3.
    list.InsertBefore(three, 25);
    list.InsertAfter(list.GetHeadPosition(), 15);
    std::string order;
    // `GetNext` returns the element at `p` and moves `p` on, to null after the last one, which
    // ends the loop.
    for (POSITION p = list.GetHeadPosition(); p;)
        order += std::to_string(list.GetNext(p)) + " ";
    EXPECT_EQ(order, "1 15 2 25 3 ");
    list.RemoveAt(list.Find(25));
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.RemoveTail(), 3);
    EXPECT_EQ(list.GetAt(list.FindIndex(1)), 15);
    order.clear();
    for (POSITION p = list.GetTailPosition(); p;)
        order += std::to_string(list.GetPrev(p)) + " ";
    EXPECT_EQ(order, "2 15 1 ");

    CMapStringToString map;
    map.SetAt("one", "1");
    map["two"] = "2";
    // The key exists already, so its value is replaced and the count does not grow.
    map.SetAt("one", "uno");
    CString value;
    EXPECT_TRUE(map.Lookup("one", value));
    EXPECT_STREQ(value, "uno");
    EXPECT_FALSE(map.Lookup("three", value));
    EXPECT_TRUE(map.RemoveKey("two"));
    EXPECT_EQ(map.GetCount(), 1);
    CString key;
    POSITION p = map.GetStartPosition();
    map.GetNextAssoc(p, key, value);
    EXPECT_STREQ(key, "one");
    EXPECT_EQ(p, nullptr);
}

// The DECLARE and IMPLEMENT macros work as a pair and record the class name, its base and a
// factory. The factory needs a constructor without arguments.
class CShape : public CObject {
    DECLARE_DYNCREATE(CShape)
public:
    int sides = 0;
};
IMPLEMENT_DYNCREATE(CShape, CObject)

class CSquare : public CShape {
    DECLARE_DYNCREATE(CSquare)
public:
    CSquare() { sides = 4; }
};
IMPLEMENT_DYNCREATE(CSquare, CShape)

TEST(RuntimeClasses, KindAndDynamicCreation)
{
    // Runs the `CSquare` constructor, hence the 4 sides checked below. The caller owns the object
    // and deletes it.
    CObject* made = RUNTIME_CLASS(CSquare)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(RUNTIME_CLASS(CShape)->IsDerivedFrom(RUNTIME_CLASS(CSquare)));
    EXPECT_EQ(DYNAMIC_DOWNCAST(CSquare, made)->sides, 4);
    EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "CSquare");
    // DYNCREATE adds creation by class but not serialization, which takes the SERIAL macros.
    EXPECT_FALSE(made->IsSerializable());
    delete made;

    // Made on the heap, as a thrown one would be, because `Delete` at the end frees it.
    CException* failure = new CFileException(CFileException::fileNotFound, 2, "Z:\\nope");
    EXPECT_TRUE(failure->IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_FALSE(failure->IsKindOf(RUNTIME_CLASS(CMemoryException)));
    char text[128];
    EXPECT_TRUE(failure->GetErrorMessage(text, sizeof text));
    EXPECT_NE(std::string(text).find("Z:\\nope"), std::string::npos);
    failure->Delete();
}

}  // namespace
