/*
 * Finds the executable's folder through /proc and builds the per-user folders from the
 * environment. ConfigFolder and DataFolder share one path: XdgBase picks the base,
 * KeyToRelativeFolder cleans the subfolder, and MakeFolders creates the result. ConfigHome stops
 * after the first step and touches no disk.
 */
#include "platform/os/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace zk::os {

namespace {

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home && *home ? home : ".";
}

// An XDG variable only counts when it holds an absolute path, as the XDG rules say.
std::string XdgBase(const char* variable, const char* fallbackUnderHome)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    return HomeFolder() + "/" + fallbackUnderHome;
}

std::string JoinedAndMade(const std::string& base, const std::string& subFolder)
{
    const std::string relative = KeyToRelativeFolder(subFolder);
    // An empty subfolder, or one such as ".." that is cleaned away to nothing, gives the base
    // folder itself.
    const std::string path = relative.empty() ? base : base + "/" + relative;
    return MakeFolders(path) ? path : std::string();
}

} // namespace

std::string ExecutableFolder()
{
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return ".";
    // readlink writes no terminator, so the string is built from the returned length.
    std::string path(buffer.data(), static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ConfigHome()
{
    return XdgBase("XDG_CONFIG_HOME", ".config");
}

std::string ConfigFolder(const std::string& subFolder)
{
    return JoinedAndMade(ConfigHome(), subFolder);
}

std::string DataFolder(const std::string& subFolder)
{
    return JoinedAndMade(XdgBase("XDG_DATA_HOME", ".local/share"), subFolder);
}

bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    // Each prefix that ends before a slash or at the end is made in turn, parents first. Starting
    // at 1 skips the root slash: "/a/b" makes "/a" at 2 and "/a/b" at 4.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/')
            continue;
        const std::string prefix = path.substr(0, pos);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // mkdir also reports EEXIST for a plain file of that name, so the final path is checked to be
    // a folder.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string KeyToRelativeFolder(const std::string& key)
{
    std::string result;
    std::string part;
    // Ends the current part and adds it unless it is dropped: "..\A//B" becomes "A/B".
    auto flush = [&] {
        if (!part.empty() && part != "." && part != "..")
            result += (result.empty() ? "" : "/") + part;
        part.clear();
    };
    for (const char c : key) {
        if (c == '\\' || c == '/')
            flush();
        else
            part += c;
    }
    flush();
    return result;
}

} // namespace zk::os
