#pragma once
// The engine the screen targets build on: the sample game's images, fonts and effects, read once
// from its data folder, and a run of screens as the game gives them: built, shown, stepped, drawn
// and handed mouse and key input, then deleted.
#include "platform/xml/Node.h"

namespace fuzz {

// Makes the engine at the first call.
void StartScreenEngine();
// Every "zkdialog" element directly under `root` (the first four) becomes a screen.
void RunScreens(const Dom::Node& root);

} // namespace fuzz
