/*
 * Uses the test server's automation object through IDispatch, as a script would: by names and
 * DISPIDs, with arguments in VARIANTs. The fixture registers the server, creates one object and
 * holds it in a CComDispatchDriver, whose Invoke takes arguments in their written order; tests
 * that build DISPPARAMS by hand must list them reversed. Calls go from the test to the object,
 * except in the sink test, where the object calls back through a connection point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComTestEnvironment.h"
#include "ComTestServer.h"
#include "com/CComBSTR.h"
#include "com/CComDispatchDriver.h"
#include "com/CComPtr.h"
#include "com/EventSink.h"

namespace {

class LateBinding : public comtest::ComTest {
protected:
    void SetUp() override
    {
        ComTest::SetUp();
        // Creation looks the class up by its registration, so the server has to be registered
        // before CoCreateInstance.
        ASSERT_EQ(CallServer("DllRegisterServer"), S_OK);
        ASSERT_EQ(object.CoCreateInstance(comtest::kAutomationClass), S_OK);
    }
    void TearDown() override
    {
        // Released by hand because the member's destructor would run only after TearDown, when the
        // base fixture has already finished its own.
        object.Release();
        ComTest::TearDown();
    }

    CComDispatchDriver object;
};

TEST_F(LateBinding, NamesResolveInAnyCase)
{
    struct Case {
        const char* name;
        DISPID id;
    };
    const Case cases[] = {
        {"Describe", comtest::kDescribe},
        {"describe", comtest::kDescribe},
        {"DESCRIBE", comtest::kDescribe},
        {"caption", comtest::kCaption},
        {"RaiseTicks", comtest::kRaiseTicks},
    };
    for (const Case& c : cases) {
        // Starts as a value that no case expects, so an output left unwritten shows up.
        DISPID id = 99;
        EXPECT_EQ(object.GetIDOfName(c.name, &id), S_OK) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
    }
    DISPID id = 99;
    EXPECT_EQ(object.GetIDOfName("Describes", &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);

    // Parameter names are not known: the member is, the rest are not.
    std::u16string member = u"describe";
    std::u16string parameter = u"text";
    LPOLESTR names[2] = {member.data(), parameter.data()};
    DISPID ids[2] = {0, 0};
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 2, LOCALE_USER_DEFAULT, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], comtest::kDescribe);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    // The interface argument is reserved and must be IID_NULL; anything else is refused even
    // though the name itself is known.
    EXPECT_EQ(object->GetIDsOfNames(comtest::kAutomationClass, names, 1, LOCALE_USER_DEFAULT, ids),
              DISP_E_UNKNOWNINTERFACE);
}

TEST_F(LateBinding, ArgumentsArriveInOrderAndOutputsComeBack)
{
    CComVariant result;
    ASSERT_EQ(object.Invoke("Describe", {CComVariant("wall"), CComVariant(LONG(7))}, &result), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(com::Utf8FromBstr(result.bstrVal), "wall/7");
    // Arguments of other types are converted to the declared ones.
    ASSERT_EQ(object.Invoke(comtest::kDescribe, {CComVariant(3.0), CComVariant("12")}, &result), S_OK);
    // Both arguments changed type on the way: the double 3.0 became the text "3" and the text "12"
    // the number 12.
    EXPECT_EQ(com::Utf8FromBstr(result.bstrVal), "3/12");

    LONG length = 0;
    BSTR upper = SysAllocString(u"old text, freed by the call");
    CComVariant inner("");  // a reference to a VARIANT holding a BSTR also takes the text
    VARIANT arguments[3];
    VariantInit(&arguments[0]);
    arguments[0].vt = VT_BSTR;
    arguments[0].bstrVal = SysAllocString(u"Dormer");
    VariantInit(&arguments[1]);
    arguments[1].vt = VT_BYREF | VT_I4;
    arguments[1].plVal = &length;
    VariantInit(&arguments[2]);
    arguments[2].vt = VT_BYREF | VT_BSTR;
    arguments[2].pbstrVal = &upper;
    // Measure needs no result variable: it writes through the pointers in the second and third
    // arguments, here the length 6 and the upper-case text.
    ASSERT_EQ(object.Invoke(comtest::kMeasure, std::span<VARIANT>(arguments), nullptr), S_OK);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(com::Utf8FromBstr(upper), "DORMER");
    // Only the third argument changes, now pointing to a whole VARIANT, so the same member is
    // tried with the other accepted form of reference.
    arguments[2].vt = VT_BYREF | VT_VARIANT;
    arguments[2].pvarVal = &inner;
    ASSERT_EQ(object.Invoke(comtest::kMeasure, std::span<VARIANT>(arguments), nullptr), S_OK);
    EXPECT_EQ(com::Utf8FromBstr(inner.bstrVal), "DORMER");
    // A VT_BYREF argument owns nothing, so upper is freed by hand and only the first argument
    // needs clearing. inner frees its own text.
    SysFreeString(upper);
    VariantClear(&arguments[0]);
}

TEST_F(LateBinding, PropertiesAreReadAndWritten)
{
    CComVariant caption;
    ASSERT_EQ(object.GetPropertyByName("Caption", &caption), S_OK);
    EXPECT_EQ(com::Utf8FromBstr(caption.bstrVal), "untitled");
    ASSERT_EQ(object.PutPropertyByName("caption", CComVariant("Kitchen")), S_OK);
    ASSERT_EQ(object.GetProperty(comtest::kCaption, &caption), S_OK);
    EXPECT_EQ(com::Utf8FromBstr(caption.bstrVal), "Kitchen");

    // The object's value (its property DISPID_VALUE) is what it converts to; as an IUnknown it
    // converts to its IDispatch.
    CComVariant asObject(static_cast<IDispatch*>(object.p));
    ASSERT_EQ(asObject.ChangeType(VT_BSTR), S_OK);
    EXPECT_EQ(com::Utf8FromBstr(asObject.bstrVal), "Kitchen");
    CComPtr<IUnknown> identity;
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    CComVariant asUnknown(identity.p);
    ASSERT_EQ(asUnknown.ChangeType(VT_DISPATCH), S_OK);
    // The same pointer comes back, so the conversion asked the object for its interface and did
    // not wrap it in something new.
    EXPECT_EQ(asUnknown.pdispVal, object.p);
    EXPECT_EQ(asUnknown.ChangeType(VT_I4), DISP_E_TYPEMISMATCH) << "its value \"Kitchen\" is no number";
    // A conversion that fails leaves the variant as it was, still holding the object.
    EXPECT_EQ(asUnknown.vt, VT_DISPATCH);

    // A put without the named argument is refused, as is a put of a read-only member.
    DISPPARAMS unnamed{&caption, nullptr, 1, 0};
    // The value of a put has to be named DISPID_PROPERTYPUT. The same caption is passed here with
    // no named arguments, and the missing name alone causes the refusal.
    EXPECT_EQ(object->Invoke(comtest::kCaption, IID_NULL, 0, DISPATCH_PROPERTYPUT, &unnamed, nullptr, nullptr, nullptr),
              DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(object.PutProperty(comtest::kDescribe, CComVariant("x")), DISP_E_MEMBERNOTFOUND);
}

TEST_F(LateBinding, WrongCallsAreRefused)
{
    CComVariant result;
    struct Case {
        const char* what;
        DISPID id;
        std::vector<CComVariant> arguments;
        HRESULT expected;
    };
    // Describe takes a text and a number, and Measure a text and two references, so each case
    // breaks one rule of the declared parameters.
    const Case cases[] = {
        {"one argument short", comtest::kDescribe, {CComVariant("x")}, DISP_E_BADPARAMCOUNT},
        {"one argument too many", comtest::kDescribe, {CComVariant("x"), CComVariant(LONG(1)), CComVariant(LONG(2))},
         DISP_E_BADPARAMCOUNT},
        {"an argument that does not convert", comtest::kDescribe, {CComVariant("x"), CComVariant("seven")},
         DISP_E_TYPEMISMATCH},
        {"a value where a reference is declared", comtest::kMeasure,
         {CComVariant("x"), CComVariant(LONG(1)), CComVariant("y")}, DISP_E_TYPEMISMATCH},
        {"an unknown DISPID", 77, {}, DISP_E_MEMBERNOTFOUND},
    };
    for (const Case& c : cases) {
        // Copies only the VARIANT parts. Their strings still belong to c.arguments, which outlives
        // the call, so the copies must not be cleared.
        std::vector<VARIANT> heads(c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(object.Invoke(c.id, std::span<VARIANT>(heads), &result), c.expected) << c.what;
    }
    // The place of a mismatching argument, counted in the reversed order of DISPPARAMS.
    CComVariant reversed[2] = {CComVariant("seven"), CComVariant("x")};
    DISPPARAMS params{reversed, nullptr, 2, 0};
    UINT place = 99;
    EXPECT_EQ(object->Invoke(comtest::kDescribe, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, &place),
              DISP_E_TYPEMISMATCH);
    // "seven" is the second argument as written but stands at index 0 of the reversed array, and
    // that index is what comes back.
    EXPECT_EQ(place, 0u);
    // Only a name is passed and no value (cArgs 0, cNamedArgs 1), so the refusal is about naming
    // an argument in a method call.
    DISPID named = 1;
    DISPPARAMS withName{nullptr, &named, 0, 1};
    EXPECT_EQ(object->Invoke(comtest::kRefuse, IID_NULL, 0, DISPATCH_METHOD, &withName, nullptr, nullptr, nullptr),
              DISP_E_NONAMEDARGS);

    // The member was found and called but failed by itself. The driver keeps the description from
    // the exception, which LastException then returns.
    EXPECT_EQ(object.Invoke("Refuse"), DISP_E_EXCEPTION);
    EXPECT_EQ(object.LastException(), "The test object refuses this call.");
    EXPECT_EQ(object.Invoke("NoSuchMember"), DISP_E_UNKNOWNNAME);
}

TEST_F(LateBinding, TheTypeDescriptionAnswersFromTheMemberTable)
{
    UINT count = 0;
    ASSERT_EQ(object->GetTypeInfoCount(&count), S_OK);
    ASSERT_EQ(count, 1u);
    CComPtr<ITypeInfo> type;
    ASSERT_EQ(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, &type), S_OK);
    CComBSTR name;
    UINT names = 0;
    ASSERT_EQ(type->GetNames(comtest::kMeasure, &name, 1, &names), S_OK);
    EXPECT_EQ(name.ToUtf8(), "Measure");
    EXPECT_EQ(type->GetNames(99, &name, 1, &names), TYPE_E_ELEMENTNOTFOUND);
    std::u16string member = u"DESCRIBE";
    LPOLESTR memberName = member.data();
    MEMBERID id = 0;
    ASSERT_EQ(type->GetIDsOfNames(&memberName, 1, &id), S_OK);
    EXPECT_EQ(id, comtest::kDescribe);
    // Listed last argument first, so the text "roof" ends up in front of the number in the result.
    CComVariant reversed[2] = {CComVariant(LONG(2)), CComVariant("roof")};
    DISPPARAMS params{reversed, nullptr, 2, 0};
    CComVariant result;
    // The type description calls the member on the object given as its first argument, with the id
    // that it has just resolved itself.
    ASSERT_EQ(type->Invoke(static_cast<IDispatch*>(object.p), id, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(com::Utf8FromBstr(result.bstrVal), "roof/2");
    TYPEATTR* attributes = nullptr;
    EXPECT_EQ(type->GetTypeAttr(&attributes), E_NOTIMPL) << "no type library records";
}

TEST_F(LateBinding, ASinkReceivesEventsUntilItDisconnects)
{
    // One event's arguments, copied out in the handler so that they can be compared after the call
    // that raised them.
    struct Tick {
        LONG index;
        std::string caption;
    };
    std::vector<Tick> ticks;
    CComPtr<com::EventSink> sink;
    // Attach takes over the reference that NewObject gives; a plain assignment would add another
    // one and the sink would never be freed.
    sink.Attach(com::NewObject<com::EventSink>(comtest::kAutomationEvents));
    // The handler holds ticks by reference, which works because ticks is declared before the sink
    // and so outlives it. A failed ASSERT leaves only the handler; the count checked after the
    // call then shows the lost event.
    sink->On(comtest::kTick, [&ticks](const com::DispatchArguments& args) {
        ASSERT_EQ(args.Count(), 2u);
        ticks.push_back({args.Long(0), args.Text(1)});
    });
    ASSERT_EQ(sink->Advise(object), S_OK);
    ASSERT_EQ(object.PutPropertyByName("Caption", CComVariant("Bath")), S_OK);
    ASSERT_EQ(object.Invoke("RaiseTicks", {CComVariant(LONG(3))}), S_OK);
    // The events have arrived by the time Invoke returns, so no waiting is needed. RaiseTicks(3)
    // sends the indexes 0, 1 and 2, each with the caption set just before.
    ASSERT_EQ(ticks.size(), 3u);
    for (LONG i = 0; i < 3; ++i) {
        EXPECT_EQ(ticks[i].index, i);
        EXPECT_EQ(ticks[i].caption, "Bath");
    }

    EXPECT_EQ(sink->Unadvise(), S_OK);
    // Disconnecting again is no error; S_FALSE says that there was nothing left to do.
    EXPECT_EQ(sink->Unadvise(), S_FALSE);
    ASSERT_EQ(object.Invoke("RaiseTicks", {CComVariant(LONG(3))}), S_OK);
    EXPECT_EQ(ticks.size(), 3u) << "no event after Unadvise";

    // The connection point's own rules.
    CComQIPtr<IConnectionPointContainer> container(object.p);
    ASSERT_TRUE(container);
    CComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(comtest::kControlEvents, &point), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(container->FindConnectionPoint(comtest::kAutomationEvents, &point), S_OK);
    EXPECT_EQ(point->Unadvise(12345), CONNECT_E_NOCONNECTION);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(object, &cookie), CONNECT_E_CANNOTCONNECT) << "not a sink of these events";
    EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);
    ASSERT_EQ(sink->Advise(object), S_OK);
    CComPtr<IEnumConnections> connections;
    ASSERT_EQ(point->EnumConnections(&connections), S_OK);
    CONNECTDATA data[2] = {};
    ULONG fetched = 0;
    // Two are asked for and S_FALSE comes with one, so the sink is the only connection and the
    // refused Advise calls above left none behind.
    EXPECT_EQ(connections->Next(2, data, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    // Each CONNECTDATA comes with a reference of its own, which the caller has to release.
    data[0].pUnk->Release();
    EXPECT_EQ(sink->Unadvise(), S_OK);
}

}  // namespace
