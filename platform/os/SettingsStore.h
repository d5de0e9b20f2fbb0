#pragma once
// The framework's persistent settings (what the original kept in the registry), as one ini file
// "settings.ini" under the user's config folder and the registry key's folders.
#include <map>
#include <string>

namespace zk::os {

class SettingsStore {
public:
    SettingsStore() = default;
    virtual ~SettingsStore() = default;

    // The file for a registry key: $XDG_CONFIG_HOME/<key folders>/settings.ini (folders made on Save).
    static std::string PathForRegistryKey(const std::string& registryKey);

    void SetFilePath(const std::string& path) { mPath = path; }
    const std::string& FilePath() const { return mPath; }

    // Replaces the values with the file's; a missing file gives an empty store and false.
    virtual bool Load();
    // Writes every value atomically; the old file stays whole if anything fails.
    virtual bool Save() const;

    bool Has(const std::string& key) const;
    void Remove(const std::string& key);

    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    int GetInt(const std::string& key, int fallback = 0) const;
    bool GetBool(const std::string& key, bool fallback = false) const;

    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    void SetBool(const std::string& key, bool value);

    // The file's text for the current values, and the reverse (used by Load and Save).
    std::string Serialise() const;
    void Parse(const std::string& text);

private:
    std::string mPath;
    std::map<std::string, std::string> mValues;
};

} // namespace zk::os
