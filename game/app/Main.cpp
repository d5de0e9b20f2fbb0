#include "game/app/ZKEngine3.h"
#include "platform/os/Processor.h"

int main()
{
    // Before any thread exists, so that every thread inherits it.
    zk::os::PinToLowestProcessor();
    {
        ZKEngine3 app;
        app.Init();
        app.Start();
    }
    return 0;
}
