#pragma once
// A dialog that can hide itself when it is clicked ("clickhide"), through its "onhide" effect
// when it has one.
#include "engine/ui/ZKDialog.h"

class ZKTutorialDialog : public ZKDialog {
public:
    ZKTutorialDialog(ZKCandyWidget* parent, ZKEngine* engine);

    void LoadFromXml(const Dom::Node& node) override;
    void MouseUpAt(int x, int y) override;

    bool IsClickHide() const { return mClickHide != 0; }

private:
    uint8_t mClickHide = 0;
};
