/*
 * Indexes the screen's pages by name as children are added, then switches between them on the main
 * thread.
 */
#include "game/app/ZKBoard_LoadScreen.h"

#include "engine/core/ZKEngine.h"
#include "game/app/ScreenPage.h"

ZKBoard_LoadScreen::ZKBoard_LoadScreen(ZKEngine* engine, const Dom::Node& root)
    : ZKDialog(nullptr, engine)
{
    LoadByName(root, "load_screen");
}

ZKBoard_LoadScreen::~ZKBoard_LoadScreen() = default;

void ZKBoard_LoadScreen::AddChild(const std::string& name, ZKCandyWidget* child)
{
    if (IsScreenPage(*child))
        mPages[name] = child;
    // Pages and other children alike go on to the dialog; the map is only an extra way to find a
    // page.
    ZKDialog::AddChild(name, child);
}

void ZKBoard_LoadScreen::SetLoadingSkin(const std::string& pageName)
{
    // The name is captured by value, since the caller's string may be gone when the task runs.
    GetEngine()->RunOnMainThread([this, pageName] { ShowOnlyPage(pageName); });
}

void ZKBoard_LoadScreen::ShowOnlyPage(const std::string& pageName)
{
    const auto shown = mPages.find(pageName);
    if (shown == mPages.end())
        return;
    shown->second->Show();
    for (const auto& [name, page] : mPages) {
        if (name != pageName)
            page->Hide();
    }
}
