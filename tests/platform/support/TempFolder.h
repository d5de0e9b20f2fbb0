#pragma once
// A fresh folder under /tmp, removed with everything in it when the object goes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempFolder {
public:
    TempFolder()
    {
        char name[] = "/tmp/zk-test-XXXXXX";
        mPath = mkdtemp(name) ? name : "";
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }

    const std::string& Path() const { return mPath; }

    // Writes `bytes` to the relative path, making its folders.
    std::string Write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path path = std::filesystem::path(mPath) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string mPath;
};
