/*
 * Fills the debug switches from the user settings file and keeps two rolling series of samples
 * that it draws as line charts. Load and DrawCharts do nothing while DbgEnabled is off, but
 * AddChartValue collects samples regardless. A missing file, element or attribute leaves the
 * current values in place.
 */
#include "engine/core/ZKDebugSettings.h"

#include "engine/core/XmlAccess.h"
#include "platform/framework/Graphics.h"

#include <cstdio>
#include <cstdlib>

// Constant-initialised to null before any constructor runs, so this line cannot undo what the
// static instance below stores.
ZKDebugSettings* gDebugSettings = nullptr;

namespace {

ZKDebugSettings gDebugSettingsInstance;

constexpr size_t kSettingBufferBytes = 4096;

// A switch is on when its text reads as a non-zero number, the way atoi reads it ("true" is off).
void ReadSwitch(const Dom::Node& flags, const char* name, bool& target)
{
    std::string text;
    if (!XmlReadString(flags, name, text, kSettingBufferBytes))
        return;
    // Parsing stops at the first non-digit: "12abc" reads 12 and is on, while empty text reads 0
    // and is off.
    target = std::strtol(text.c_str(), nullptr, 10) != 0;
}

} // namespace

ZKDebugSettings::ZKDebugSettings()
{
    // The static instance comes first; a further instance (a test's) leaves the global alone.
    if (!gDebugSettings)
        gDebugSettings = this;
}

ZKDebugSettings::~ZKDebugSettings()
{
    if (gDebugSettings == this)
        gDebugSettings = nullptr;
}

void ZKDebugSettings::Load()
{
    if (!DbgEnabled)
        return;
    const Dom::Document document = XmlOpenFile("cfg\\usersettings.xml");
    if (!document)
        return;
    const Dom::Node flags = document.SelectSingleNode("usersettings/debugflags");
    if (!flags)
        return;
    ReadSwitch(flags, "ShowMouseOwner", ShowMouseOwner);
    ReadSwitch(flags, "ShowFrames", ShowFrames);
    ReadSwitch(flags, "ShowFramesOnlyDebug", ShowFramesOnlyDebug);
    ReadSwitch(flags, "ShowFramesOnlyWithUID", ShowFramesOnlyWithUID);
    ReadSwitch(flags, "SoundLog", SoundLog);
    ReadSwitch(flags, "NoSplash", NoSplash);
    XmlReadString(flags, "DbgScene", DbgScene, kSettingBufferBytes);
    ReadSwitch(flags, "LogImgLoads", LogImgLoads);
    ReadSwitch(flags, "PerfomanceShow", PerfomanceShow);
    ReadSwitch(flags, "CheatNeedCollectAll", CheatNeedCollectAll);
    ReadSwitch(flags, "SkipChargeOFF", SkipChargeOFF);
    ReadSwitch(flags, "DbgMenu", DbgMenu);
    ReadSwitch(flags, "ShowHiddens", ShowHiddens);
    std::string colour;
    // Values are stored as they are parsed, so a short list changes only its leading components:
    // "0 1" sets red and green and keeps blue and alpha.
    if (XmlReadString(flags, "HiddensColor", colour, kSettingBufferBytes))
        std::sscanf(colour.c_str(), "%f %f %f %f", &HiddensColor[0], &HiddensColor[1], &HiddensColor[2],
                    &HiddensColor[3]);
}

void ZKDebugSettings::AddChartValue(int series, float value)
{
    if (series != 0 && series != 1)
        return;
    std::deque<float>& chart = mCharts[series];
    chart.push_back(value);
    // One value was added, so dropping one restores the limit.
    if (chart.size() > kChartCapacity)
        chart.pop_front();
}

void ZKDebugSettings::DrawCharts(Sexy::Graphics* g) const
{
    if (!DbgEnabled || !g)
        return;
    g->SetColor(Sexy::Color(255, 255, 255, 255));
    for (int k = 0; k < 2; ++k) {
        const std::deque<float>& chart = mCharts[k];
        const float base = 100.0f + 150.0f * k;
        // Screen y grows downwards, hence 1 - v: in series 1 a value of 0.25 lands at 250 + 75 =
        // 325.
        auto y = [base](float v) { return static_cast<int>(base + (1.0f - v) * 100.0f); };
        // Written as i + 1 because size() - 1 would wrap around on an empty series; a single
        // sample draws nothing.
        for (size_t i = 0; i + 1 < chart.size(); ++i)
            g->DrawLine(static_cast<int>(i), y(chart[i]), static_cast<int>(i + 1), y(chart[i + 1]));
    }
}
