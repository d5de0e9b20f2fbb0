#pragma once
// The audio drivers of the sound tests (a test header; the engine's sound tests use it too).
#include <cstdlib>
#include <string>

// The tests play on SDL's silent "dummy" driver. The test harness means to set it for every
// test, but ctest receives only the first variable of its environment list, so the sound tests
// make sure of it themselves (a driver someone chose on purpose is left alone).
inline void UseTestAudioDriver()
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// While it lives, the audio system is asked for a driver that does not exist, so the sound
// library finds no output device.
class NoAudioDriver {
public:
    NoAudioDriver()
    {
        const char* previous = std::getenv("SDL_AUDIODRIVER");
        mHadDriver = previous != nullptr;
        mDriver = previous ? previous : "";
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    }
    ~NoAudioDriver()
    {
        if (mHadDriver)
            setenv("SDL_AUDIODRIVER", mDriver.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    NoAudioDriver(const NoAudioDriver&) = delete;
    NoAudioDriver& operator=(const NoAudioDriver&) = delete;

private:
    bool mHadDriver = false;
    std::string mDriver;
};
