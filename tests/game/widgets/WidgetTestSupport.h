#pragma once
// Script widgets under test: the engine object is bound to "engine" in "__main__", and a
// game application can be made for the tests that need one (the escape-menu flag, the board).
#include "game/script/ZKPythonObject.h"

#include <memory>
#include <string>

class ZKCandyWidget;
class ZKCandyWidget3;
class ZKEngine3;
class ZKExtPythonManager;

namespace widget_test {

// Binds the engine object to "engine" in "__main__" (once) and runs the statements there.
bool RunScript(const std::string& statements);
ZKPythonObject Eval(const std::string& expression);
// The script value of the expression as its repr, or "<raised>".
std::string Repr(const std::string& expression);
// The native widget of the wrapper the expression names; null for a dead or foreign one.
ZKCandyWidget3* NativeOf(const std::string& expression);

// The native widget of the wrapper the expression names, as the class asked for; null for a
// dead or foreign one.
ZKCandyWidget* WidgetOf(const std::string& expression);
template <class Widget>
Widget* NativeAs(const std::string& expression)
{
    return dynamic_cast<Widget*>(WidgetOf(expression));
}
// Defines attribute_error(code) in "__main__": the text of the AttributeError the statement
// raises, or 'no error'.
bool DefineAttributeError();

// A game application without a window, alive for one test; the engine object reaches it.
class GameApp {
public:
    GameApp();
    ~GameApp();
    ZKEngine3& Get() { return *mApp; }

private:
    std::unique_ptr<ZKEngine3> mApp;
    ZKExtPythonManager* mAppHost = nullptr;
};

} // namespace widget_test
