#pragma once
// Helpers of the level tests: documents from text, scripted random draws, captured diagnostics.
#include "platform/os/DebugOutput.h"
#include "platform/xml/Document.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

// The element the XPath selects from a document parsed from the text; the node keeps its
// document alive.
inline Dom::Node ParseElement(const std::string& xml, const std::string& xpath)
{
    Dom::Document document = Dom::Document::Create();
    document.LoadUtf8(xml);
    return document.SelectSingleNode(xpath);
}

// Draws that a test sets out in advance, as fractions of each draw's range (0 gives a, 1 gives
// b). Every draw is written down with its range; past the planned ones, draws give a.
class ScriptedDraws {
public:
    explicit ScriptedDraws(std::vector<float> fractions = {})
        : mFractions(fractions.begin(), fractions.end())
    {
    }

    float operator()(float a, float b)
    {
        mRanges.emplace_back(a, b);
        float fraction = 0.0f;
        if (!mFractions.empty()) {
            fraction = mFractions.front();
            mFractions.pop_front();
        }
        return a + (b - a) * fraction;
    }

    std::deque<float> mFractions;
    std::vector<std::pair<float, float>> mRanges;
};

// Collects the engine's diagnostics while it lives.
class DiagnosticCapture {
public:
    DiagnosticCapture()
    {
        mPrevious = zk::os::SetDebugOutputSink([this](std::string_view text) { mText += text; });
    }
    ~DiagnosticCapture() { zk::os::SetDebugOutputSink(mPrevious); }

    bool Contains(const std::string& part) const { return mText.find(part) != std::string::npos; }

    std::string mText;

private:
    zk::os::DebugOutputSink mPrevious;
};
