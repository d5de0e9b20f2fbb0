#pragma once
// Opens a web address in the user's browser. The address may come from game data that any pack
// can replace, so only plain http:// and https:// addresses are opened, and the desktop's opener
// receives the address as one argument: no shell ever sees it.
#include <functional>
#include <string>
#include <string_view>

namespace zk::os {

// Why the address may not be opened ("not an http:// or https:// address", ...); empty when it
// may: an http:// or https:// address (scheme in any case) with a host and no control character.
std::string UrlRefusal(std::string_view url);

// Starts the opener for the address and returns at once, never waiting for it; an address that
// UrlRefusal refuses is not opened and gets a diagnostic. False when refused or not started.
bool OpenUrl(const std::string& url);

// What starts the opener for an accepted address; true when it started. By default xdg-open,
// found on PATH and run through posix_spawnp.
using UrlLauncher = std::function<bool(const std::string& url)>;
// Puts a launcher in place of the default one (an empty one restores it); returns the previous.
UrlLauncher SetUrlLauncher(UrlLauncher launcher);
// The default launcher itself: xdg-open with the address as its only argument.
bool LaunchWithXdgOpen(const std::string& url);

} // namespace zk::os
