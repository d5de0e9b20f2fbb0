// Start-up to the first frame with the splash on it: the sample game started as a new process,
// as a player starts it, timed from the moment it is spawned to the end of the Present that
// showed the splash, and to the end of its first Present of all. Beside it, the floor: spawning
// a process that does nothing. Run it under a display (bench/run_xvfb.sh) on one processor:
//   bench/run_xvfb.sh build/bin/StartupBench
// Each run is one start-up; five runs give the median.
#include "EngineRun.h"
#include "platform/framework/WindowPresenter.h"
#include "platform/os/Paths.h"
#include "platform/os/Processor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kRuns = 5;
const char kChildFlag[] = "--start-once";

int64_t MonotonicUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The window, noting when frames were shown; once the splash was, it reports both times on
// the given descriptor and ends the process on the spot.
class FirstSplashPresenter : public Sexy::WindowPresenter {
public:
    FirstSplashPresenter(ZKEngine3& app, int reportFd) : mApp(app), mReportFd(reportFd) {}

    void Present(const Sexy::MemoryImage& screen) override
    {
        WindowPresenter::Present(screen);
        const int64_t now = MonotonicUs();
        if (mFirstPresentUs == 0)
            mFirstPresentUs = now;
        if (mApp.HasFinishedLoading() && mApp.mSplash != nullptr && mApp.mSplash->mVisible) {
            const int64_t times[2] = {now, mFirstPresentUs};
            const bool written = write(mReportFd, times, sizeof times) == sizeof times;
            _exit(written ? 0 : 1);
        }
    }

private:
    ZKEngine3& mApp;
    int mReportFd;
    int64_t mFirstPresentUs = 0;
};

// The child: the game's own start, reporting on descriptor reportFd.
int StartOnce(int reportFd)
{
    zk::os::PinToLowestProcessor();
    ZKEngine3 app;
    app.SetPresenter(std::make_unique<FirstSplashPresenter>(app, reportFd));
    app.Init();
    app.Start();
    std::fprintf(stderr, "the game ended before it showed the splash\n");
    return 1;
}

// Spawns argv and waits for it; the times it wrote to its descriptor 3 go to times.
bool SpawnAndWait(char* const argv[], int64_t& spawnedUs, int64_t* times, size_t count)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The reading end first: it may itself be descriptor 3.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
    pid_t pid = 0;
    spawnedUs = MonotonicUs();
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    bool ok = failed == 0;
    if (ok && count > 0)
        ok = read(pipeFds[0], times, count * sizeof(int64_t)) == ssize_t(count * sizeof(int64_t));
    close(pipeFds[0]);
    int status = 0;
    if (failed == 0)
        ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    return ok;
}

std::string gSelf;

void BM_StartupToSplash(benchmark::State& state)
{
    for (auto _ : state) {
        bench::ThrowAwayHome home;
        if (!home.Made() || !home.WriteWindowedPlayerFile()) {
            state.SkipWithError("no player folders for the game");
            return;
        }
        char* argv[] = {gSelf.data(), const_cast<char*>(kChildFlag), nullptr};
        int64_t spawned = 0;
        int64_t times[2] = {};
        if (!SpawnAndWait(argv, spawned, times, 2)) {
            state.SkipWithError("the game did not show its splash");
            return;
        }
        state.SetIterationTime(double(times[0] - spawned) / 1e6);
        state.counters["first_present_ms"] = double(times[1] - spawned) / 1e3;
    }
}

void BM_SpawnDoNothing(benchmark::State& state)
{
    for (auto _ : state) {
        char program[] = "/bin/true";
        char* argv[] = {program, nullptr};
        int64_t spawned = 0;
        if (!SpawnAndWait(argv, spawned, nullptr, 0)) {
            state.SkipWithError("/bin/true did not run");
            return;
        }
        state.SetIterationTime(double(MonotonicUs() - spawned) / 1e6);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], kChildFlag) == 0)
        return StartOnce(3);
    gSelf = zk::os::ExecutableFolder() + "/StartupBench";
    zk::os::PinToLowestProcessor();
    benchmark::Initialize(&argc, argv);
    // A display is needed for the window; sound stays out.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::RegisterBenchmark("BM_SpawnDoNothing", BM_SpawnDoNothing)
        ->UseManualTime()->Iterations(1)->Repetitions(kRuns)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_StartupToSplash", BM_StartupToSplash)
        ->UseManualTime()->Iterations(1)->Repetitions(kRuns)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
