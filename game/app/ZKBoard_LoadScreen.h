#pragma once

#include "engine/ui/ZKDialog.h"

#include <map>
#include <string>

class ZKEngine;

// The loading screen: up while the first level loads and again for every later load. It holds
// named pages (loading pictures) of which the script shows one at a time.
class ZKBoard_LoadScreen : public ZKDialog {
public:
    // Built on the framework's loading thread from the "load_screen" dialog of the root element.
    ZKBoard_LoadScreen(ZKEngine* engine, const Dom::Node& root);
    ~ZKBoard_LoadScreen() override;

    void AddChild(const std::string& name, ZKCandyWidget* child) override;
    // Shows the named page and hides every other; an unknown name changes nothing. Safe from
    // any thread: the change is made on the main thread, which updates and draws the screen.
    void SetLoadingSkin(const std::string& pageName);

private:
    void ShowOnlyPage(const std::string& pageName);

    std::map<std::string, ZKCandyWidget*> mPages;
};
