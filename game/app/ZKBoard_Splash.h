#pragma once

#include "engine/ui/ZKDialog.h"

#include <thread>
#include <vector>

class ZKEngine;

// The splash: a sequence of pages (logos and the like) on black, each page running its own show
// and hide effects. Any key or click skips the current page. When the last page is gone the
// splash hides itself; on closing it brings up the loading screen and starts the init thread,
// which runs the game module's "InitGame".
//
// A page is a child built from the splash's description whose first texture holds an image;
// other children (texts, buttons) are ordinary children.
class ZKBoard_Splash : public ZKDialog {
public:
    // Built on the framework's loading thread from the "splash" dialog of the root element.
    ZKBoard_Splash(ZKEngine* engine, const Dom::Node& root);
    ~ZKBoard_Splash() override;

    void Update() override;
    void Draw(Sexy::Graphics* g) override;
    void KeyDown(int keyCode) override;
    void MouseDown(int x, int y, int button, int clicks) override;
    void Activate() override;
    void Deactivate() override;
    void AddChild(const std::string& name, ZKCandyWidget* child) override;

    size_t GetPageCount() const { return mPages.size(); }
    int GetCurrentPage() const { return mCurrentPage; }

private:
    ZKCandyWidget* CurrentPage() const;
    void NextPage();
    void SkipPage();
    void StartInitThread();
    // Everything below the container stops taking presses, so they reach what lies under it.
    static void LetPressesThrough(Sexy::WidgetContainer& container);

    std::vector<ZKCandyWidget*> mPages;
    int mCurrentPage = 0;
    // The current page has been seen visible (or was skipped).
    bool mPageDone = false;
    // The init thread runs once, however often the splash is shown again.
    bool mInitStarted = false;
    std::thread mInitThread;
};
