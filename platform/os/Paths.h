#pragma once
// Where the program lives and where it may write: the executable's folder (packs, scripts) and the
// per-user XDG folders (settings, the player's file, debug logs).
#include <string>

namespace zk::os {

// The folder that holds the running executable, without a trailing slash; "." if it cannot be told.
std::string ExecutableFolder();

// $XDG_CONFIG_HOME (default ~/.config), not created.
std::string ConfigHome();

// $XDG_CONFIG_HOME (default ~/.config) joined with `subFolder`, created with mode 0700 on demand.
// Empty when the folder cannot be made.
std::string ConfigFolder(const std::string& subFolder);

// $XDG_DATA_HOME (default ~/.local/share) joined with `subFolder`, created with mode 0700 on demand.
std::string DataFolder(const std::string& subFolder);

// Makes every missing folder of `path` with mode 0700; true when the folder exists afterwards.
bool MakeFolders(const std::string& path);

// Turns a registry-style key ("Tarnwick Games\Orvelle JUX") into relative folders
// ("Tarnwick Games/Orvelle JUX"); empty parts and "." / ".." parts are dropped so that a key can
// never climb out of the folder it is placed under.
std::string KeyToRelativeFolder(const std::string& key);

} // namespace zk::os
