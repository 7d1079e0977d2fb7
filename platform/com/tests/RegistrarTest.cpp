/*
 * Runs registration scripts and compares text dumps of the registry taken before and after. The
 * central rule is that a run either completes or leaves no trace, whether the script does not
 * parse, a write fails halfway or the text is damaged. Further tests check which keys
 * UnregisterScript removes, which depends on the words in front of them, and that two processes
 * can register the same server at the same time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "ComTestEnvironment.h"
#include "com/Registrar.h"

namespace {

class Registrar : public comtest::ComTest {
protected:
    // Puts both roots used by the scripts written out here into one text, so a single comparison
    // shows a change in either.
    static std::string State() { return comtest::Dump(HKEY_CLASSES_ROOT) + comtest::Dump(HKEY_CURRENT_USER); }

    com::Registrar registrar;
};

TEST_F(Registrar, AScriptThatDoesNotParseNamesItsLineAndWritesNothing)
{
    registrar.AddReplacement("MODULE", "C:\\Server.dll");
    // Gives the registry some content first, so a refused script that removed something would be
    // noticed as well as one that added something.
    ASSERT_EQ(registrar.RegisterScript("HKCU { Existing = s 'here' }"), S_OK);
    const std::string before = State();
    struct Case {
        const char* script;
        const char* error;  // the start of Error()
    };
    const Case cases[] = {
        {"HKCR\n{\n    Key = s 'unterminated\n}\n", "line 3: a quoted text is not closed"},
        {"HKCR\n{\n    Written = s 'first'\n    Key\n    {\n        val X = q 'y'\n    }\n}\n",
         "line 6: expected a value type"},
        {"HKCR\n{\n    Key = s '%NOPE%'\n}\n", "line 3: unknown replacement %NOPE%"},
        {"HKCR\n{\n    Key = s '50%'\n}\n", "line 3: a '%' without its closing '%'"},
        {"HKXX\n{\n}\n", "line 1: expected a root key"},
        {"HKCR\n{\n    Key\n    {\n", "line 5: a block is not closed"},
        {"HKCU\n{\n    Key\n    {\n        val Count = d 'many'\n    }\n}\n", "line 5: \"many\" is no DWORD number"},
        {"HKCU\n{\n    Key\n    {\n        val Count = d 4294967296\n    }\n}\n", "line 5: \"4294967296\" is no DWORD"},
        {"HKCR\n{\n    'Two\\Levels' = s 'x'\n}\n", "line 3: a key name is one name"},
        {"HKCR\n{\n    val Loose = s 'x'\n}\n", "line 3: a named value stands inside a key's block"},
        {"HKCR\n{\n    Key = 'no type'\n}\n", "line 3: expected a value type"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(registrar.RegisterScript(c.script), E_FAIL) << c.script;
        // rfind with position 0 can only match at the very start, so this tests for a prefix; the
        // rest of the message stays open.
        EXPECT_EQ(registrar.Error().rfind(c.error, 0), 0u) << "got: " << registrar.Error();
        EXPECT_EQ(State(), before) << c.script;
    }
}

TEST_F(Registrar, ARegistryFailureUndoesEverythingTheRunWrote)
{
    // An earlier registration: a key that the script replaces and values it overwrites.
    ASSERT_EQ(registrar.RegisterScript("HKCR\n{\n    Old = s 'old default'\n    {\n        val Keep = d 7\n"
                                       "        Child { Grandchild = s 'deep' }\n    }\n"
                                       "    Shared = s 'shared before'\n}\n"),
              S_OK);
    const std::string before = State();
    const std::string tooLong(300, 'x');  // longer than a key name may be
    const std::string script = "HKCR\n{\n"
                               "    ForceRemove Old = s 'new default'\n"
                               "    Shared = s 'shared after'\n"
                               "    Brand { New { val Number = d 0x10 } }\n"
                               "    " + tooLong + " = s 'never'\n"
                               "}\n";
    EXPECT_FALSE(SUCCEEDED(registrar.RegisterScript(script)));
    EXPECT_EQ(registrar.Error().rfind("line 6: cannot create HKEY_CLASSES_ROOT\\xxx", 0), 0u) << registrar.Error();
    EXPECT_EQ(State(), before) << "the replaced key is back, the new keys and values are gone";
}

TEST_F(Registrar, UnregisteringRemovesOnlyWhatTheScriptOwns)
{
    // The words decide what unregistering removes: a NoRemove key stays with its default value, a
    // ForceRemove key goes with everything in it, and a plain key goes unless it still holds a
    // subkey of others.
    const char* script = "HKCR\n{\n"
                         "    NoRemove Kept = s 'kept default' { Inside = s 'x' }\n"
                         "    ForceRemove Replaced = s 'replaced' { Inside = s 'x' }\n"
                         "    Plain = s 'plain' { val Named = s 'named' }\n"
                         "    Shared { Ours = s 'ours' }\n"
                         "    Percent = s '100%% and %MODULE%'\n"
                         "}\n";
    // Added in lower case and used as %MODULE%, so replacement names match in any case. In the
    // same value, %% stands for a single percent sign.
    registrar.AddReplacement("module", "C:\\A B\\Server.dll");
    ASSERT_EQ(registrar.RegisterScript(script), S_OK) << registrar.Error();
    HKEY key = nullptr;
    // Starts zeroed, so a failed query leaves an empty text and the comparison below reports it.
    char text[64] = {};
    DWORD size = sizeof text;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Percent", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    EXPECT_STREQ(text, "100% and C:\\A B\\Server.dll");

    // Things of others: a value in Replaced (goes with it) and a subkey in Shared (keeps it).
    ASSERT_EQ(registrar.RegisterScript("HKCR { Replaced { val Foreign = s 'f' } Shared { Theirs = s 't' } }"), S_OK);
    ASSERT_EQ(registrar.UnregisterScript(script), S_OK) << registrar.Error();
    EXPECT_EQ(comtest::Dump(HKEY_CLASSES_ROOT),
              "Kept\n"
              "Kept :  = 1 kept default\n"
              "Shared\n"
              "Shared\\Theirs\n"
              "Shared\\Theirs :  = 1 t\n")
        << "the kept key stays with its value, Shared stays for the key of others";
}

// Registration scripts come from modules: any prefix or damaged copy of a real one either
// registers or is refused without a trace.
TEST_F(Registrar, DamagedScriptsAreRefusedWithoutATrace)
{
    const char* sources = std::getenv("SUITE_TEST_SOURCE_DIR");
    ASSERT_NE(sources, nullptr);
    std::ifstream file(std::string(sources) + "/platform/com/tests/server/Server.rgs");
    std::stringstream text;
    text << file.rdbuf();
    const std::string script = text.str();
    // A file that cannot be opened gives an empty text, and the loops below would then check
    // nothing and pass.
    ASSERT_GT(script.size(), 500u);
    registrar.AddReplacement("MODULE", "C:\\Server.dll");

    std::string state = State();
    // Tries one damaged script. If it registers, the same text must also unregister, and the state
    // is taken anew because NoRemove keys stay behind. If it is refused, the error must name a
    // line and the registry must equal the last known state.
    auto check = [&](const std::string& damaged, const std::string& what) {
        const HRESULT result = registrar.RegisterScript(damaged);
        if (SUCCEEDED(result)) {
            EXPECT_TRUE(registrar.Error().empty()) << what;
            ASSERT_EQ(registrar.UnregisterScript(damaged), S_OK) << what << ": " << registrar.Error();
            state = State();  // kept keys stay
        } else {
            EXPECT_EQ(registrar.Error().rfind("line ", 0), 0u) << what << ": " << registrar.Error();
            EXPECT_EQ(State(), state) << what;
        }
    };
    // Starts with the empty script and samples every eleventh length, so the cut falls in many
    // different parts of the syntax.
    for (size_t length = 0; length < script.size(); length += 11)
        check(script.substr(0, length), "prefix of " + std::to_string(length));
    for (size_t at = 5; at < script.size(); at += 61)
        for (const char replacement : {'{', '}', '\'', '%', '\0'}) {
            std::string damaged = script;
            // A std::string keeps its length with a zero inside, so the text behind the '\0' is
            // still part of the damaged script.
            damaged[at] = replacement;
            check(damaged, "byte " + std::to_string(at) + " replaced");
        }
}

TEST_F(Registrar, ServersRegisteringSideBySideBothSucceed)
{
    // Two programs of the suite that register the same server at once: each run replaces the key
    // the other is filling, and neither may see the other's half-made tree.
    const char* script = "HKCR\n{\n    NoRemove CLSID\n    {\n        ForceRemove {0A} = s 'Server'\n        {\n"
                         "            InprocServer32 = s '%MODULE%' { val ThreadingModel = s 'Apartment' }\n"
                         "            ProgID = s 'Race.Server'\n        }\n    }\n}\n";
    constexpr int kRuns = 20;
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        if (child == 0) {
            // The child works with its own registrar and reports through its exit code, since a
            // test failure recorded in the child's memory would never reach the parent.
            com::Registrar own;
            own.AddReplacement("MODULE", "C:\\Server.dll");
            bool ok = true;
            for (int i = 0; i < kRuns && ok; ++i)
                ok = own.RegisterScript(script) == S_OK;
            // _exit skips destructors and exit handlers, so the child does not clean up the
            // fixture and the test program that it shares with its parent by copy.
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child ended by a signal has no exit code, so WIFEXITED is checked first and a crash
        // counts as a failure too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Read only after both children have ended, so it shows what the last run left: a tree with
    // all its parts, not one emptied by the other process.
    const std::string state = State();
    for (const char* part : {"Server.dll", "Apartment", "Race.Server"})
        EXPECT_NE(state.find(part), std::string::npos) << part << " missing from\n" << state;
}

}  // namespace
