#pragma once
// The survey edition's farewell: when the scripts end the program, the address in the first line
// of "link.txt" (from the packs, else beside the executable) is opened in the player's browser.
#include <string>

// The first line of "link.txt" (at most its first 16384 bytes are read), white space trimmed at
// both ends; empty when there is no such file.
std::string ReadSurveyLink();

// In the survey edition only (ZKDebugSettings::SurveyEdition): opens the survey address through
// the platform's opener, which refuses anything but an http:// or https:// address. True when
// an address was handed to the opener.
bool OpenSurveyLink();
