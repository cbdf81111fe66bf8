// The cost of handing the processor between two tasks with Yield, against the plain condition-variable
// ping-pong between two threads that the scheduler's baton is built on.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <windows.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../platform/kernel/session.h"

namespace {

// One round trip: this task yields to a partner that yields straight back.
void YieldRoundTripBetweenTwoTasks(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "orva-bench-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::filesystem::path directory = buffer.data();
    {
        orva::kernel::SessionOptions options;
        options.prefix = directory / "prefix";
        options.clockMode = orva::kernel::ClockMode::Virtual;
        std::string error;
        auto session = orva::kernel::Session::open(options, error);
        if (!session) {
            state.SkipWithError(error.c_str());
            return;
        }
        bool stop = false;
        orva::kernel::TaskStart partner;
        partner.name = "partner";
        partner.body = [&] {
            while (!stop)
                Yield();
            return 0;
        };
        session->scheduler().start(std::move(partner));
        for (auto _ : state)
            Yield();
        stop = true;
        Yield();
    }
    std::filesystem::remove_all(directory);
}
BENCHMARK(YieldRoundTripBetweenTwoTasks)->UseRealTime();

// One round trip of a turn variable guarded by a mutex, each thread waiting on its own condition variable.
void ConditionVariablePingPong(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable wakeMain;
    std::condition_variable wakePartner;
    int turn = 0;  // 0: main, 1: partner, 2: stop
    std::thread partner([&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wakePartner.wait(lock, [&] { return turn != 0; });
            if (turn == 2) return;
            turn = 0;
            wakeMain.notify_one();
        }
    });
    for (auto _ : state) {
        std::unique_lock<std::mutex> lock(mutex);
        turn = 1;
        wakePartner.notify_one();
        wakeMain.wait(lock, [&] { return turn == 0; });
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        turn = 2;
    }
    wakePartner.notify_one();
    partner.join();
}
BENCHMARK(ConditionVariablePingPong)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
