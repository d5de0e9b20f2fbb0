/*
 * Adds the "clickhide" attribute to what the base dialog loads and, when it is on, hides the
 * dialog on mouse release, whatever the position.
 */
#include "engine/ui/ZKTutorialDialog.h"

#include "engine/core/XmlAccess.h"

ZKTutorialDialog::ZKTutorialDialog(ZKCandyWidget* parent, ZKEngine* engine) : ZKDialog(parent, engine) {}

void ZKTutorialDialog::LoadFromXml(const Dom::Node& node)
{
    ZKDialog::LoadFromXml(node);
    bool clickHide = false;
    if (XmlReadBool(node, "clickhide", clickHide))
        mClickHide = clickHide ? 1 : 0;
}

void ZKTutorialDialog::MouseUpAt(int x, int y)
{
    if (mClickHide)
        Hide();
}
