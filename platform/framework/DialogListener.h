#pragma once

namespace Sexy {

// Receives the buttons pressed and released in the application's dialogs. Empty defaults.
class DialogListener {
public:
    virtual ~DialogListener() = default;

    virtual void DialogButtonPress(int dialogId, int buttonId) {}
    virtual void DialogButtonDepress(int dialogId, int buttonId) {}
};

} // namespace Sexy
