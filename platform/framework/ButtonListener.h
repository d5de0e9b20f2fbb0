#pragma once

namespace Sexy {

// Receives what a push button reports, each call with the button's id. Every operation has an
// empty default so a listener overrides only what it cares about.
class ButtonListener {
public:
    virtual ~ButtonListener() = default;

    virtual void ButtonPress(int id) {}
    // The plain press is what most listeners want; the click count is extra.
    virtual void ButtonPressWithClicks(int id, int clicks) { ButtonPress(id); }
    // A release over the button while the application has the focus.
    virtual void ButtonClicked(int id) {}
    virtual void ButtonMouseEnter(int id) {}
    virtual void ButtonMouseLeave(int id) {}
    virtual void ButtonMouseMove(int id, int x, int y) {}
    // Once per update while the button is held down with the mouse over it.
    virtual void ButtonHeldTick(int id) {}
};

} // namespace Sexy
