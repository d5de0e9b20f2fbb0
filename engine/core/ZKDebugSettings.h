#pragma once
// The engine's debugging switches. All of them hang on the master switch DbgEnabled, which
// starts off and which nothing in the game data can turn on; in normal runs every switch keeps
// its default and "cfg\usersettings.xml" is never read.
#include <deque>
#include <string>

namespace Sexy {
class Graphics;
}

class ZKDebugSettings {
public:
    static constexpr size_t kChartCapacity = 800;

    ZKDebugSettings();
    virtual ~ZKDebugSettings();

    ZKDebugSettings(const ZKDebugSettings&) = delete;
    ZKDebugSettings& operator=(const ZKDebugSettings&) = delete;

    // Reads the switches from "cfg\usersettings.xml" (element "usersettings/debugflags"), only
    // while DbgEnabled is on. The interpreter's output is routed to OnScriptOutput by the script
    // host once the interpreter runs, under the same condition.
    virtual void Load();

    // Appends a value to chart series 0 or 1, keeping the newest kChartCapacity values; other
    // series numbers are ignored.
    void AddChartValue(int series, float value);
    const std::deque<float>& ChartSeries(int series) const { return mCharts[series == 1 ? 1 : 0]; }
    // Draws both series as white lines, one sample per pixel column, in debug runs only: a value
    // of 1 on the base line (y 100 for series 0, 250 for series 1), 0 a hundred pixels below.
    void DrawCharts(Sexy::Graphics* g) const;

    bool DbgEnabled = false;
    bool CheatsEnabled = false;
    bool SurveyEdition = false;
    bool ShowMouseOwner = false;
    bool ShowFrames = false;
    bool ShowFramesOnlyDebug = false;
    bool ShowFramesOnlyWithUID = false;
    bool SoundLog = false;
    bool NoSplash = false;
    bool LogImgLoads = false;
    bool PerfomanceShow = false;
    bool CheatNeedCollectAll = false;
    bool SkipChargeOFF = false;
    std::string DbgScene;
    bool DbgMenu = false;
    bool ShowHiddens = false;
    float HiddensColor[4] = {1.0f, 0.0f, 0.0f, 0.5f}; // red, green, blue, alpha

private:
    std::deque<float> mCharts[2];
};

// The one instance, alive from static initialisation to exit.
extern ZKDebugSettings* gDebugSettings;
