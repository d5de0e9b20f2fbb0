#include "game/app/ZKBoard_Splash.h"

#include "engine/core/ZKDebugSettings.h"
#include "engine/core/ZKEngine.h"
#include "engine/core/ZKScriptWork.h"
#include "engine/media/ZKCursorManager.h"
#include "game/app/InitThread.h"
#include "game/app/ScreenPage.h"
#include "game/app/ZKHostScriptLock.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/WidgetManager.h"


ZKBoard_Splash::ZKBoard_Splash(ZKEngine* engine, const Dom::Node& root)
    : ZKDialog(nullptr, engine)
{
    LoadByName(root, "splash");
}

ZKBoard_Splash::~ZKBoard_Splash()
{
    // The init thread has long ended when the splash goes (the application waits for the
    // script work it started); this only collects it.
    if (mInitThread.joinable())
        mInitThread.join();
}

void ZKBoard_Splash::AddChild(const std::string& name, ZKCandyWidget* child)
{
    if (gDebugSettings->NoSplash) {
        // Nobody else holds the child: the splash goes without it.
        delete child;
        return;
    }
    child->SetVisible(false);
    if (IsScreenPage(*child)) {
        mPages.push_back(child);
        // A click anywhere on a page skips it too. A dialog page hands its presses on to the
        // splash; any other page lets them through to the splash beneath it. Nothing inside a
        // page takes a press for itself.
        LetPressesThrough(*child);
        if (ZKDialog* page = dynamic_cast<ZKDialog*>(child))
            page->SetMouseDownHandler(this);
        else
            child->mMouseVisible = false;
    }
    ZKDialog::AddChild(name, child);
}

void ZKBoard_Splash::LetPressesThrough(Sexy::WidgetContainer& container)
{
    for (Sexy::Widget* inner : container.GetWidgets()) {
        inner->mMouseVisible = false;
        LetPressesThrough(*inner);
    }
}

ZKCandyWidget* ZKBoard_Splash::CurrentPage() const
{
    if (mCurrentPage < 0 || mCurrentPage >= static_cast<int>(mPages.size()))
        return nullptr;
    return mPages[mCurrentPage];
}

void ZKBoard_Splash::Activate()
{
    ZKDialog::Activate();
    if (ZKCursorManager* cursors = ZKEngine::GetCursorManager())
        cursors->DisableDrawing();
    if (Sexy::WidgetManager* manager = GetEngine()->mWidgetManager)
        manager->SetFocus(this);
    if (ZKCandyWidget* page = CurrentPage())
        page->Show();
}

void ZKBoard_Splash::Deactivate()
{
    ZKHostScriptLock hostLock;
    ZKDialog::Deactivate();
    if (ZKCursorManager* cursors = ZKEngine::GetCursorManager())
        cursors->EnableDrawing();
    if (Sexy::WidgetManager* manager = GetEngine()->mWidgetManager)
        manager->SetFocus(nullptr);
    GetEngine()->ShowLoadingScreen();
    StartInitThread();
}

void ZKBoard_Splash::StartInitThread()
{
    if (mInitStarted)
        return;
    mInitStarted = true;
    // Counted here, on the main thread, so that no close request slips in before the thread's
    // first statement.
    BeginScriptWork();
    mInitThread = std::thread(RunInitGame);
}

void ZKBoard_Splash::Update()
{
    ZKDialog::Update();
    if (!mVisible)
        return;
    if (mCurrentPage >= static_cast<int>(mPages.size())) {
        NextPage();
        return;
    }
    ZKCandyWidget* page = mPages[mCurrentPage];
    if (page->mVisible)
        mPageDone = true;
    if (mPageDone && !page->mVisible)
        NextPage();
}

void ZKBoard_Splash::NextPage()
{
    if (mCurrentPage >= static_cast<int>(mPages.size()) - 1) {
        Hide();
        return;
    }
    ++mCurrentPage;
    mPages[mCurrentPage]->Show();
    mPageDone = false;
}

void ZKBoard_Splash::SkipPage()
{
    if (ZKCandyWidget* page = CurrentPage())
        page->SetVisible(false);
    mPageDone = true;
}

void ZKBoard_Splash::KeyDown(int keyCode)
{
    SkipPage();
}

void ZKBoard_Splash::MouseDown(int x, int y, int button, int clicks)
{
    SkipPage();
}

void ZKBoard_Splash::Draw(Sexy::Graphics* g)
{
    g->SetColor(Sexy::Color(0, 0, 0, 255));
    g->FillRect(0, 0, mWidth, mHeight);
}
