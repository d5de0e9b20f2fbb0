#pragma once
// Small helpers for the media tests: fixture paths and XML written on the fly
// (the declarations name fixture files by absolute path).
#include "engine/core/XmlAccess.h"

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

inline std::string DrawFixture(const std::string& name)
{
    return std::string(ZK_TEST_FIXTURES "/draw/") + name;
}

// The "root" element of a document holding body, kept alive by the node.
inline Dom::Node XmlRoot(const std::string& body)
{
    static int serial = 0;
    const auto path = std::filesystem::temp_directory_path() /
                      ("zk_media_test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + ".xml");
    std::ofstream(path) << "<root>" << body << "</root>";
    Dom::Node root = XmlOpenRootElement(path.string(), "root");
    std::filesystem::remove(path);
    return root;
}
