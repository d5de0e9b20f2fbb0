#include "game/app/ZKEngine3.h"
#include "platform/os/CloseSignals.h"
#include "platform/os/Processor.h"

int main()
{
    // Before any thread exists, so that every thread inherits them.
    zk::os::PinToLowestProcessor();
    zk::os::InstallCloseSignalHandlers();
    {
        ZKEngine3 app;
        app.Init();
        app.Start();
    }
    return 0;
}
