/*
 * Guards one map with one mutex: loading adds texts, the setters overwrite them, and lookups copy
 * a text out before the lock is released. The XML is parsed outside the lock, which is taken anew
 * for each entry, so another thread can read a half-loaded table.
 */
#include "engine/core/ZKTextTable.h"

#include "engine/core/XmlAccess.h"
#include "engine/core/ZKDebugSettings.h"

#include <mutex>
#include <vector>

const std::u16string gEmptyText;

namespace {

constexpr size_t kKeyBytes = 128;
constexpr size_t kTextCapacity = 2048;
const std::string kHardcodePrefix = "HARDCODE ";

} // namespace

bool ZKTextTable::LoadLocalization()
{
    return LoadLocalization("cfg\\loc.xml");
}

bool ZKTextTable::LoadLocalization(const std::string& path)
{
    const Dom::Node root = XmlOpenRootElement(path, "root");
    std::vector<Dom::Node> elements;
    root.SelectNodes("loc", elements);
    for (const Dom::Node& element : elements) {
        std::string key;
        std::u16string text;
        if (!XmlReadString(element, "id", key, kKeyBytes) ||
            !XmlReadWideString(element, "text", text, kTextCapacity))
            continue;
        // A text too long for its buffer leaves it empty, as an empty text does: no entry.
        if (text.empty())
            continue;
        std::lock_guard<std::mutex> lock(mMutex);
        // emplace leaves an existing key alone, so a value put in by SetText before loading also
        // survives.
        mTexts.emplace(key, text);
    }
    return true;
}

std::u16string ZKTextTable::GetText(const std::string& key) const
{
    // A key shorter than the prefix simply compares unequal. "HARDCODE Play" gives "Play"; going
    // through unsigned char keeps a byte such as 0xE9 at U+00E9 instead of sign-extending it.
    if (gDebugSettings && gDebugSettings->DbgEnabled && key.compare(0, kHardcodePrefix.size(), kHardcodePrefix) == 0) {
        std::u16string text;
        for (size_t i = kHardcodePrefix.size(); i < key.size(); ++i)
            text += static_cast<char16_t>(static_cast<unsigned char>(key[i]));
        return text;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    const auto it = mTexts.find(key);
    return it == mTexts.end() ? gEmptyText : it->second;
}

void ZKTextTable::SetText(const std::string& key, const std::u16string& text)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mTexts[key] = text;
}

void ZKTextTable::SetInt(const std::string& key, int32_t value)
{
    const std::string digits = std::to_string(value);
    // No lock here: SetText takes the mutex, which is not recursive.
    SetText(key, std::u16string(digits.begin(), digits.end()));
}

std::u16string ZKTextTable::GetEntry(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mTexts[key];
}
