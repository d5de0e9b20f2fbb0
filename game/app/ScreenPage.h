#pragma once

class ZKCandyWidget;

// A page of the splash or the loading screen: a child whose first texture holds an image.
// Children without one (texts, buttons) are ordinary children of those screens.
bool IsScreenPage(const ZKCandyWidget& child);
