/*
 * Keeps one scratch folder for the process, made on the first call that needs it, and writes input
 * bytes to files inside it. It also mutes the debug output and cuts an input into two texts.
 */
#include "fuzz/support/FuzzSupport.h"

#include "platform/os/DebugOutput.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace fuzz {

namespace {

struct Scratch {
    Scratch()
    {
        // In memory where there is a tmpfs: the targets write a file for every input.
        char inMemory[] = "/dev/shm/zk-fuzz-XXXXXX";
        char onDisk[] = "/tmp/zk-fuzz-XXXXXX";
        // mkdtemp fills in the X's of the array it is given and returns that same array, so both
        // templates are writable locals and the path is copied out before they go.
        const char* made = mkdtemp(inMemory);
        if (!made)
            made = mkdtemp(onDisk);
        if (!made)
            std::abort();
        path = made;
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

} // namespace

const std::string& ScratchFolder()
{
    static Scratch scratch;
    return scratch.path;
}

std::string WriteScratchFile(const std::string& relative, const uint8_t* data, size_t size)
{
    const std::filesystem::path path = std::filesystem::path(ScratchFolder()) / relative;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

void SilenceDiagnostics()
{
    zk::os::SetDebugOutputSink([](std::string_view) {});
}

std::string SampleDataFolder()
{
    return ZK_SOURCE_DIR "/sample/data";
}

void SplitInput(const uint8_t* data, size_t size, std::string& head, std::string& tail)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // For "a\n--\nb" the cut is 1, so the head is "a" and the tail starts at 1 + 4, at "b".
    // Without a separator the cut is npos, and substr(0, npos) makes the whole text the head.
    const size_t cut = text.find("\n--\n");
    head = std::string(text.substr(0, cut));
    tail = cut == std::string_view::npos ? std::string() : std::string(text.substr(cut + 4));
}

} // namespace fuzz
