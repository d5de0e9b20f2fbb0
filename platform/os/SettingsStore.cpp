/*
 * Keeps settings as strings in a map and moves them to and from a text file with one key=value
 * entry per line. Save makes the folder, then passes the text of Serialise to AtomicFileWriter;
 * Load empties the map and gives the file's text to Parse. Escape and Unescape must stay a
 * matching pair, or saved entries would read back changed. The typed getters convert on each call
 * and return the fallback when the stored text does not fit.
 */
#include "platform/os/SettingsStore.h"

#include "platform/os/AtomicFileWriter.h"
#include "platform/os/Paths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zk::os {

namespace {

// Keys and values may hold any byte; line breaks, backslashes and (in keys) '=' are escaped so
// that one entry is always one line.
std::string Escape(const std::string& text, bool isKey)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        // A value may keep its '=' bare because Parse splits the line at the first unescaped one.
        case '=': out += isKey ? "\\=" : "="; break;
        default: out += c;
        }
    }
    return out;
}

// Reads escaped text up to `stop` (unescaped) or the end; returns the position after what it read.
size_t Unescape(const std::string& line, size_t pos, char stop, std::string& out)
{
    for (; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == stop)
            return pos;
        // A lone backslash at the end of the line has nothing to escape and is kept as it is.
        if (c != '\\' || pos + 1 == line.size()) {
            out += c;
            continue;
        }
        const char next = line[++pos];
        // The escaped character is consumed here and never compared with `stop`, so "a\=b=c" gives
        // the key "a=b". Anything but 'n' and 'r' stands for itself, which covers "\\" and "\=".
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return pos;
}

} // namespace

std::string SettingsStore::PathForRegistryKey(const std::string& registryKey)
{
    const std::string base = ConfigHome();
    const std::string folders = KeyToRelativeFolder(registryKey);
    return base + "/" + (folders.empty() ? "" : folders + "/") + "settings.ini";
}

bool SettingsStore::Load()
{
    mValues.clear();
    std::ifstream in(mPath, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    Parse(text.str());
    return true;
}

bool SettingsStore::Save() const
{
    const size_t slash = mPath.rfind('/');
    // A bare file name or a file directly under the root has no folder to make.
    if (slash != std::string::npos && slash > 0 && !MakeFolders(mPath.substr(0, slash)))
        return false;
    return AtomicFileWriter::WriteFile(mPath, Serialise());
}

bool SettingsStore::Has(const std::string& key) const
{
    return mValues.count(key) != 0;
}

void SettingsStore::Remove(const std::string& key)
{
    mValues.erase(key);
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) const
{
    const auto found = mValues.find(key);
    return found == mValues.end() ? fallback : found->second;
}

int SettingsStore::GetInt(const std::string& key, int fallback) const
{
    const auto found = mValues.find(key);
    if (found == mValues.end())
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(found->second.c_str(), &end, 10);
    // The number must reach the end of the text: "12" gives 12, while "12x" and an empty value
    // give the fallback.
    return end == found->second.c_str() || *end != '\0' ? fallback : static_cast<int>(value);
}

bool SettingsStore::GetBool(const std::string& key, bool fallback) const
{
    const auto found = mValues.find(key);
    if (found == mValues.end())
        return fallback;
    if (found->second == "1" || found->second == "true")
        return true;
    if (found->second == "0" || found->second == "false")
        return false;
    return fallback;
}

void SettingsStore::SetString(const std::string& key, const std::string& value)
{
    mValues[key] = value;
}

void SettingsStore::SetInt(const std::string& key, int value)
{
    mValues[key] = std::to_string(value);
}

void SettingsStore::SetBool(const std::string& key, bool value)
{
    mValues[key] = value ? "1" : "0";
}

std::string SettingsStore::Serialise() const
{
    std::string text;
    // The map is sorted by key, so equal settings always give the same text.
    for (const auto& [key, value] : mValues)
        text += Escape(key, true) + "=" + Escape(value, false) + "\n";
    return text;
}

// Adds to the values already held, and a later line replaces an earlier one with the same key.
// Load clears the map first for that reason.
void SettingsStore::Parse(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Serialise writes a carriage return as an escape, so a raw one here belongs to a CRLF
        // line ending.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Comment and section lines are not stored, so the next Save drops them, and keys of all
        // sections share one map.
        if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[')
            continue;
        std::string key;
        const size_t equals = Unescape(line, 0, '=', key);
        // Without an unescaped '=' Unescape returns the line's length, and the line is skipped.
        if (equals >= line.size() || key.empty())
            continue;
        std::string value;
        Unescape(line, equals + 1, '\0', value);
        mValues[key] = value;
    }
}

} // namespace zk::os
