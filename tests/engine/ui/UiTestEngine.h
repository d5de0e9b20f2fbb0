#pragma once
// An engine for the widget tests: the application size and update step the widgets read, the
// widget manager, and the effects of the ui fixture.
#include "engine/core/ZKEngine.h"
#include "engine/effects/ZKEffect.h"
#include "platform/xml/Document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mEngine = std::make_unique<ZKEngine>();
        mEngine->mWidth = 1024;
        mEngine->mHeight = 768;
        LoadEffectsDocument(ZK_TEST_FIXTURES "/ui/effect.xml");
    }
    void TearDown() override
    {
        mEngine.reset();
        ReleaseEffectsDocument();
    }

    // The first element of an XML text.
    Dom::Node Parse(const std::string& xml)
    {
        mDocument = Dom::Document::Create();
        if (!mDocument.LoadUtf8(xml))
            return Dom::Node();
        return mDocument.DocumentElement();
    }

    std::unique_ptr<ZKEngine> mEngine;
    Dom::Document mDocument;
};
