/*
 * Checks which addresses may be opened and how an accepted one reaches the desktop's opener.
 * UrlRefusal judges the text first, and only an accepted address goes on to the launcher. One test
 * swaps that launcher for a recording function; the others let the default one run and point PATH
 * at a temporary folder, with or without a fake xdg-open in it.
 */
#include "platform/os/OpenUrl.h"
#include "platform/support/DebugOutputCapture.h"
#include "platform/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

TEST(OpenUrl, OnlyHttpAndHttpsAddressesWithAHostAndNoControlCharacters)
{
    struct Case {
        std::string url;
        bool accepted;
    };
    // The last entry passes its length, 20 characters of address plus the zero byte and "x",
    // because a plain literal would end at the zero and look valid.
    const std::vector<Case> cases = {
        {"https://example.com", true},
        {"http://example.com/survey?id=3&lang=en#end", true},
        {"HTTPS://Example.COM/x", true},
        {"https://example.com:8080", true},
        {"http://user@example.com/a b", true},
        {"", false},
        {"example.com", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"httpx://example.com", false},
        {"http:/example.com", false},
        {" https://example.com", false},
        {"-https://example.com", false},
        {"http://", false},
        {"https:///path", false},
        {"https://?q", false},
        {"https://example.com/\nfile:///etc", false},
        {"https://example.com/\t", false},
        {"https://example.com/\x7f", false},
        {std::string("https://example.com/\0x", 22), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zk::os::UrlRefusal(c.url).empty(), c.accepted) << '"' << c.url << '"';
}

TEST(OpenUrl, ARefusedAddressNeverReachesTheLauncherAndIsReportedPrintably)
{
    std::vector<std::string> launched;
    // The launcher is shared by the whole program and this one refers to a local vector, so the
    // previous one has to be put back before the test ends.
    auto previous = zk::os::SetUrlLauncher([&launched](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    DebugOutputCapture output;
    EXPECT_FALSE(zk::os::OpenUrl("file:///etc/passwd"));
    EXPECT_FALSE(zk::os::OpenUrl("https://example.com/\x1b[2J"));
    EXPECT_TRUE(zk::os::OpenUrl("https://example.com/survey"));
    zk::os::SetUrlLauncher(previous);
    EXPECT_EQ(launched, std::vector<std::string>{"https://example.com/survey"});
    EXPECT_EQ(output.Text(),
              "Refused to open \"file:///etc/passwd\": not an http:// or https:// address\n"
              "Refused to open \"https://example.com/\\x1B[2J\": control character in the address\n");
}

// Puts a folder of our own in place of PATH, so the opener found is the test's stand-in.
class ScopedPath {
public:
    // The old value is copied because setenv may invalidate the pointer that getenv returned.
    explicit ScopedPath(const std::string& path) : mOld(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        setenv("PATH", path.c_str(), 1);
    }
    ~ScopedPath() { setenv("PATH", mOld.c_str(), 1); }

private:
    std::string mOld;
};

// The opener runs in a process of its own, so this polls for its ".done" marker, up to 500 * 10 ms
// = 5 seconds. After that it reads whatever is there, and a missing file gives an empty string.
std::string WaitForFile(const std::string& path)
{
    for (int i = 0; i < 500 && !std::filesystem::exists(path + ".done"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(OpenUrl, XdgOpenGetsTheAddressAsItsOneArgumentWithoutAShell)
{
    TempFolder folder;
    const std::string record = folder.Path() + "/args";
    // Writes each argument on a line of its own, then marks that it has finished.
    const std::string opener = folder.Write("bin/xdg-open",
        "#!/bin/sh\n"
        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + "'\n"
        ": > '" + record + ".done'\n");
    // Without the execute bit the PATH search would not start the script.
    chmod(opener.c_str(), 0700);
    // A shell would split this at "&" and ";" and run the touch command, which has a full path and
    // so would work even with the reduced PATH. One recorded line and no "pwned" file show that
    // none did.
    const std::string url = "https://example.com/?a=1&b=$(/usr/bin/touch " + folder.Path() + "/pwned);c='x y'";
    ScopedPath path(folder.Path() + "/bin");
    EXPECT_TRUE(zk::os::OpenUrl(url));
    EXPECT_EQ(WaitForFile(record), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/pwned"));
}

TEST(OpenUrl, AMissingXdgOpenIsADiagnostic)
{
    TempFolder folder;
    ScopedPath path(folder.Path());
    DebugOutputCapture output;
    // PATH names an empty folder, so the failed start has to come back to the caller as false,
    // with the system's own error text.
    EXPECT_FALSE(zk::os::OpenUrl("https://example.com/"));
    EXPECT_EQ(output.Text(), "Cannot start xdg-open for \"https://example.com/\": No such file or directory\n");
}

} // namespace
