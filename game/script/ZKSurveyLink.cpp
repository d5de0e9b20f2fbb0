/*
 * Finds the survey address through the pack interface and passes it to the platform's opener. A
 * missing file and a blank first line both reach OpenSurveyLink as an empty string, which it logs
 * and answers with false.
 */
#include "game/script/ZKSurveyLink.h"

#include "engine/core/DebugLog.h"
#include "engine/core/ZKDebugSettings.h"
#include "platform/framework/PakInterface.h"
#include "platform/os/OpenUrl.h"

#include <cctype>
#include <vector>

namespace {

const size_t kMaxLinkBytes = 16384;

std::string Trimmed(const std::string& text)
{
    size_t start = 0;
    size_t end = text.size();
    // std::isspace is undefined for negative values other than EOF, so the char is cast first.
    while (start < end && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(start, end - start);
}

} // namespace

std::string ReadSurveyLink()
{
    const Sexy::PakInterface* pak = Sexy::gPakInterface;
    Sexy::PFILE* file = pak ? pak->FOpen("link.txt", "rb") : nullptr;
    if (!file)
        return std::string();
    std::vector<char> bytes(kMaxLinkBytes);
    // Cuts the buffer to the bytes read, so no zero padding joins the text.
    bytes.resize(pak->FRead(bytes.data(), 1, bytes.size(), file));
    pak->FClose(file);
    std::string text(bytes.begin(), bytes.end());
    const size_t lineEnd = text.find('\n');
    if (lineEnd != std::string::npos)
        text.resize(lineEnd);
    // Also drops the \r that a \r\n line end leaves behind.
    return Trimmed(text);
}

bool OpenSurveyLink()
{
    if (!gDebugSettings || !gDebugSettings->SurveyEdition)
        return false;
    const std::string link = ReadSurveyLink();
    if (link.empty()) {
        LogDebug("Survey edition: no address in link.txt\n");
        return false;
    }
    return zk::os::OpenUrl(link);
}
