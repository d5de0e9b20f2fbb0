#pragma once

#include <map>
#include <mutex>
#include <string>

// The empty text a lookup of a missing key gives.
extern const std::u16string gEmptyText;

// Narrow keys to wide texts: the localised texts of "cfg\loc.xml", or the
// values that scripts and the board set at run time. Scripts on worker threads
// set keys while text widgets on the main thread read them: every text is
// handed out as a copy taken under the table's lock.
class ZKTextTable {
public:
    ZKTextTable() = default;
    virtual ~ZKTextTable() = default;
    ZKTextTable(const ZKTextTable&) = delete;
    ZKTextTable& operator=(const ZKTextTable&) = delete;

    // Reads the "loc" elements of "cfg\loc.xml"; the first text of a key wins.
    // A missing or broken file leaves the table as it was. Always true.
    bool LoadLocalization();
    bool LoadLocalization(const std::string& path);

    // The key's text, or the empty text; never creates an entry. While
    // debugging is on, a key "HARDCODE text" gives "text" itself.
    std::u16string GetText(const std::string& key) const;
    void SetText(const std::string& key, const std::u16string& text);
    // The integer in decimal.
    void SetInt(const std::string& key, int32_t value);
    // The key's text, its entry created empty when missing.
    std::u16string GetEntry(const std::string& key);

private:
    mutable std::mutex mMutex;
    std::map<std::string, std::u16string> mTexts;
};
