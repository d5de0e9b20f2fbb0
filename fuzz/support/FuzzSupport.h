#pragma once
// Shared pieces of the fuzz targets: a scratch folder of the process's own for the files a reader
// takes by name, silenced diagnostics, and the engine the screen targets build on.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A fresh folder under /dev/shm (else /tmp), removed when the process ends.
const std::string& ScratchFolder();
// Writes the bytes to the path relative to the scratch folder (making its folders); the full path.
std::string WriteScratchFile(const std::string& relative, const uint8_t* data, size_t size);
// Drops every diagnostic line: the targets run millions of inputs that each report something.
void SilenceDiagnostics();
// The sample game's data folder (configuration and images as the packs hold them).
std::string SampleDataFolder();

// Splits the input at the first "\n--\n" into a head and a tail (the tail empty without one).
void SplitInput(const uint8_t* data, size_t size, std::string& head, std::string& tail);

} // namespace fuzz
