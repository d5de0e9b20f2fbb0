#pragma once
// The names under which scripts receive keys ("RETURN", "A", "F1").
#include <string>

// The name of a Windows virtual-key code: the table's name, the key's own character for the
// printable ranges, else "unknown".
std::string GetKeyName(int code);
