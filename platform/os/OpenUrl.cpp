/*
 * Checks a web address and hands it to a launcher: the one put in place by SetUrlLauncher or, when
 * that is empty, LaunchWithXdgOpen. Refusals and failed starts are reported through DebugOutput,
 * with the address passed through Printable first. The launcher is shared by all threads and is
 * read and replaced under LauncherMutex.
 */
#include "platform/os/OpenUrl.h"

#include "platform/os/DebugOutput.h"

#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

extern char** environ;

namespace zk::os {

namespace {

std::mutex& LauncherMutex()
{
    static std::mutex mutex;
    return mutex;
}

UrlLauncher& Launcher()
{
    static UrlLauncher launcher;
    return launcher;
}

bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// Only the text is folded to lower case, so the prefix must already be in lower case. Folding by
// hand covers A to Z and does not depend on the locale.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The address as a diagnostic shows it: control characters written as \xNN, so that a hostile
// address cannot drive the terminal the log is read on.
std::string Printable(std::string_view url)
{
    std::string text;
    for (const char c : url) {
        if (IsControl(static_cast<unsigned char>(c))) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", static_cast<unsigned char>(c));
            text += escaped;
        } else {
            text += c;
        }
    }
    return text;
}

void Diagnostic(const std::string& text)
{
    DebugOutput(text + "\n");
}

} // namespace

std::string UrlRefusal(std::string_view url)
{
    if (url.empty())
        return "empty address";
    for (const char c : url) {
        if (IsControl(static_cast<unsigned char>(c)))
            return "control character in the address";
    }
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return "not an http:// or https:// address";
    const size_t hostEnd = url.find_first_of("/?#", rest);
    if ((hostEnd == std::string_view::npos ? url.size() : hostEnd) == rest)
        return "no host in the address";
    return std::string();
}

bool LaunchWithXdgOpen(const std::string& url)
{
    char program[] = "xdg-open";
    // The argument array needs writable char pointers, hence the copy of the address.
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    // The child is never waited for: the program is on its way out when it opens an address, and
    // the browser may stay open long after.
    const int error = posix_spawnp(&child, program, nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so that value and not errno goes to strerror.
    if (error != 0) {
        Diagnostic("Cannot start xdg-open for \"" + Printable(url) + "\": " + std::strerror(error));
        return false;
    }
    return true;
}

UrlLauncher SetUrlLauncher(UrlLauncher launcher)
{
    std::lock_guard<std::mutex> lock(LauncherMutex());
    UrlLauncher previous = std::move(Launcher());
    Launcher() = std::move(launcher);
    return previous;
}

bool OpenUrl(const std::string& url)
{
    const std::string refusal = UrlRefusal(url);
    if (!refusal.empty()) {
        Diagnostic("Refused to open \"" + Printable(url) + "\": " + refusal);
        return false;
    }
    // The launcher is copied under the lock and called after its release, so it may itself call
    // SetUrlLauncher without a deadlock.
    UrlLauncher launcher;
    {
        std::lock_guard<std::mutex> lock(LauncherMutex());
        launcher = Launcher();
    }
    return launcher ? launcher(url) : LaunchWithXdgOpen(url);
}

} // namespace zk::os
