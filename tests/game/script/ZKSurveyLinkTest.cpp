/*
 * Checks which address is opened when a script calls the engine object's Shutdown, using a table
 * of link.txt contents with the survey setting on or off. Each case fills its own folder, makes a
 * pack interface over it, swaps in a recording launcher and captures debug output before the
 * shutdown runs. The recorded addresses and the start of the output are then compared with the
 * case.
 */
#include "engine/core/ZKDebugSettings.h"
#include "game/script/ZKExtPythonManager.h"
#include "game/script/ZKScriptGil.h"
#include "platform/framework/PakInterface.h"
#include "platform/os/OpenUrl.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/platform/support/DebugOutputCapture.h"
#include "tests/platform/support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Every address the engine asks to open, recorded in place of a browser.
class RecordedLaunches {
public:
    RecordedLaunches()
    {
        // The launcher captures this object's address, so the previous launcher must be back in
        // place before the object dies.
        mPrevious = zk::os::SetUrlLauncher([this](const std::string& url) {
            mUrls.push_back(url);
            return true;
        });
    }
    ~RecordedLaunches() { zk::os::SetUrlLauncher(mPrevious); }
    const std::vector<std::string>& Urls() const { return mUrls; }

private:
    zk::os::UrlLauncher mPrevious;
    std::vector<std::string> mUrls;
};

// Calls the engine object's "Shutdown" from a script, as the game does at its end.
void ScriptShutdown()
{
    ZKPythonObject* engine = script_test::Host()->GetEngineObject();
    ASSERT_NE(engine, nullptr);
    {
        // The interpreter lock covers only the dictionary write and is released at the end of this
        // block, before the script helpers run.
        ZKScriptGil gil;
        PyDict_SetItemString(PyModule_GetDict(PyImport_AddModule("__main__")), "engine", engine->Get());
    }
    EXPECT_EQ(script_test::Repr("engine.Shutdown()"), "None");
    script_test::Run("del engine");
}

TEST(SurveyLink, TheSurveyEditionOpensTheFirstLineOfLinkTxtWhenTheScriptEndsTheProgram)
{
    // 20 characters of address plus 20000 letters make 20020, of which the matching case expects
    // the first 16384.
    const std::string longLine = "https://example.com/" + std::string(20000, 'a');
    struct Case {
        std::optional<std::string> linkTxt;
        bool survey;
        std::vector<std::string> opened;
        std::string diagnostic;
    };
    const std::vector<Case> cases = {
        {"https://example.com/survey\n", false, {}, ""},
        {" \thttps://example.com/survey?id=7 \r\nhttps://second.example.com/\n", true,
         {"https://example.com/survey?id=7"}, ""},
        {"http://example.com/no-line-feed", true, {"http://example.com/no-line-feed"}, ""},
        {longLine, true, {longLine.substr(0, 16384)}, ""},
        {"file:///etc/passwd\n", true, {}, "Refused to open \"file:///etc/passwd\""},
        {"xdg-open --version\n", true, {}, "Refused to open \"xdg-open --version\""},
        {"\n", true, {}, "Survey edition: no address in link.txt\n"},
        {std::nullopt, true, {}, "Survey edition: no address in link.txt\n"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        if (c.linkTxt)
            folder.Write("link.txt", *c.linkTxt);
        Sexy::PakInterface pak(folder.Path());
        ASSERT_EQ(Sexy::gPakInterface, &pak);
        gDebugSettings->SurveyEdition = c.survey;
        // Launcher and capture are declared last, so they are undone before the pack interface and
        // the folder.
        RecordedLaunches launches;
        DebugOutputCapture output;
        ScriptShutdown();
        gDebugSettings->SurveyEdition = false;
        const std::string label = c.linkTxt ? c.linkTxt->substr(0, 40) : "(no link.txt)";
        EXPECT_EQ(launches.Urls(), c.opened) << label;
        // An empty expectation demands no output at all; otherwise the output only has to start
        // with the expected text.
        if (c.diagnostic.empty())
            EXPECT_EQ(output.Text(), "") << label;
        else
            EXPECT_EQ(output.Text().rfind(c.diagnostic, 0), 0u) << label << ": " << output.Text();
    }
}

} // namespace
