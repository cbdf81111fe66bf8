// The task list and the tile against the platform's own walk of the same windows, side by side in one run:
// 200 top-level windows of 40 tasks (each task's windows answer WM_GETTEXT on its own thread).
// - ORVATASKLISTGETLIST in Z order and sorted by title, against EnumWindows reading each window's class
//   and title, and against a bare GetWindow walk;
// - a tile of 50 windows, against SetWindowPos of the same windows to the same cells.
#include <benchmark/benchmark.h>
#include <orva2.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../platform/kernel/task.h"
#include "bench_session.h"

namespace {

constexpr int kTasks = 40, kWindowsPerTask = 5, kTiled = 50;

LRESULT WINAPI benchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// One session for the whole run: the library started, 40 tasks of 5 windows waiting in their loops.
class BenchSession {
  public:
    BenchSession() : temporary_("tasks") {
        if (!temporary_.ok() || !ORVADLLINITIALIZE()) return;
        WNDCLASS wc{};
        wc.lpfnWndProc = benchProc;
        wc.lpszClassName = "BenchTask";
        wc.style = CS_GLOBALCLASS;
        RegisterClass(&wc);
        for (int t = 0; t < kTasks; ++t) {
            orva::kernel::TaskStart start;
            start.name = "bench" + std::to_string(t);
            start.body = [t] {
                for (int w = 0; w < kWindowsPerTask; ++w) {
                    const std::string title = "Task " + std::to_string((t * 7919 + w * 31) % 1000);
                    CreateWindow("BenchTask", title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10 + w, 10 + t,
                                 200, 150, 0, 0, 0, nullptr);
                }
                MSG msg;
                while (GetMessage(&msg, 0, 0, 0))
                    DispatchMessage(&msg);
                return 0;
            };
            temporary_.session().scheduler().start(std::move(start));
        }
        ok_ = true;
    }
    ~BenchSession() {
        if (ok_) ORVADLLTERMINATE();
    }
    bool ok() const { return ok_; }

  private:
    TemporarySession temporary_;
    bool ok_ = false;
};

BenchSession& session() {
    static BenchSession s;
    return s;
}

void TaskListZOrder(benchmark::State& state) {
    if (!session().ok()) return state.SkipWithError("no session");
    for (auto _ : state) {
        HORVAARRAY list = ORVATASKLISTGETLIST(0, 0);
        state.counters["tasks"] = ORVAARRAYGETCOUNT(list);
        ORVAARRAYDESTROY(list);
    }
}
BENCHMARK(TaskListZOrder);

void TaskListByTitle(benchmark::State& state) {
    if (!session().ok()) return state.SkipWithError("no session");
    for (auto _ : state) {
        HORVAARRAY list = ORVATASKLISTGETLIST(0, ORVATL_SORTTEXT | ORVATL_TITLE);
        benchmark::DoNotOptimize(ORVAARRAYGETCOUNT(list));
        ORVAARRAYDESTROY(list);
    }
}
BENCHMARK(TaskListByTitle);

BOOL WINAPI readWindow(HWND hwnd, LPARAM count) {
    char text[260];
    GetClassName(hwnd, text, sizeof(text));
    GetWindowText(hwnd, text, sizeof(text));
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

void EnumWindowsReadingClassAndTitle(benchmark::State& state) {
    if (!session().ok()) return state.SkipWithError("no session");
    for (auto _ : state) {
        int count = 0;
        EnumWindows(readWindow, reinterpret_cast<LPARAM>(&count));
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(EnumWindowsReadingClassAndTitle);

void BareGetWindowWalk(benchmark::State& state) {
    if (!session().ok()) return state.SkipWithError("no session");
    for (auto _ : state) {
        int count = 0;
        for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            ++count;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BareGetWindowWalk);

// The first 50 windows of the Z order, as a task list.
HORVAARRAY firstWindows() {
    HORVAARRAY list = ORVATASKLISTGETLIST(0, 0);
    ORVAARRAYSETCOUNT(list, kTiled);
    return list;
}

void TileFiftyWindows(benchmark::State& state) {
    if (!session().ok()) return state.SkipWithError("no session");
    HORVAARRAY list = firstWindows();
    for (auto _ : state)
        ORVAARRANGETASKLIST(list, ORVAARRANGE_TILE);
    ORVAARRAYDESTROY(list);
}
BENCHMARK(TileFiftyWindows);

// The same 50 windows moved to the same 8 x 7 cells directly.
void SetWindowPosFiftyWindows(benchmark::State& state) {
    if (!session().ok()) return state.SkipWithError("no session");
    HORVAARRAY list = firstWindows();
    const int cellWidth = GetSystemMetrics(SM_CXSCREEN) / 7, cellHeight = ORVAARRANGESETTILEHEIGHT(0) / 8;
    for (auto _ : state) {
        for (WORD i = 0; i < kTiled; ++i) {
            ORVATASKENTRY entry{};
            ORVAARRAYGET(list, i, &entry, 1);
            SetWindowPos(entry.window, 0, cellWidth * (i % 7), cellHeight * (i / 7), cellWidth, cellHeight,
                         SWP_NOACTIVATE | SWP_NOZORDER);
        }
    }
    ORVAARRAYDESTROY(list);
}
BENCHMARK(SetWindowPosFiftyWindows);

}  // namespace

BENCHMARK_MAIN();
