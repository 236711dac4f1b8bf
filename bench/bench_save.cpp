// SaveGame + LoadGame of the default record against the floor of any durable save: writing the
// same bytes with one write, one fsync and one rename. Run by hand:
//   build/<dir>/bench/bench_save --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// The "ratio" counter of BM_SaveLoadOverRawWrite is the figure to watch (goal: at most 1.2);
// "ratio_to_folder_synced" compares with a raw write that also syncs the folder after the rename.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "session/SaveData.h"
#include "session/SaveFileCodec.h"
#include "session/SaveLoadManager.h"

namespace {

namespace fs = std::filesystem;

// A data folder on the same file system as the temporary folder (a real disk, not tmpfs, unless
// TMPDIR says otherwise), removed at exit, and the engine a record needs (its integrity key is
// kept per engine).
struct BenchFolder {
    fs::path dir;
    std::unique_ptr<br::Engine> engine = std::make_unique<br::Engine>();
    BenchFolder() {
        dir = fs::temp_directory_path() / ("backroads-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        br::Application::SetPersistentDataPath(dir.string());
        br::Log::SetStderrEnabled(false);
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};
BenchFolder& Folder() {
    static BenchFolder f;
    return f;
}

void RawWrite(const std::string& path, const std::string& bytes, bool syncFolder = false) {
    const std::string tmp = path + ".raw";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    if (::fsync(fd) != 0) std::abort();
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) std::abort();
    if (syncFolder) {
        int dfd = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd < 0 || ::fsync(dfd) != 0) std::abort();
        ::close(dfd);
    }
}

std::string DefaultFileBytes() {
    Folder();
    br::SaveData::SetInstance(br::SaveData());
    benchmark::DoNotOptimize(br::SaveLoadManager::SaveGame());
    return br::ToSaveFileJson(br::SaveData::Instance());
}

void BM_SaveLoad(benchmark::State& state) {
    Folder();
    br::SaveData::SetInstance(br::SaveData());
    for (auto _ : state) {
        benchmark::DoNotOptimize(br::SaveLoadManager::SaveGame());
        br::SaveLoadManager::LoadGame();
    }
}
BENCHMARK(BM_SaveLoad)->Unit(benchmark::kMicrosecond);

void BM_RawWriteFsyncRename(benchmark::State& state) {
    const std::string path = (Folder().dir / "Raw.json").string();
    const std::string bytes = DefaultFileBytes();
    for (auto _ : state) RawWrite(path, bytes);
}
BENCHMARK(BM_RawWriteFsyncRename)->Unit(benchmark::kMicrosecond);

// Both in the same loop, alternating, so that drift in the disk's speed hits both alike.
void BM_SaveLoadOverRawWrite(benchmark::State& state) {
    const std::string rawPath = (Folder().dir / "Raw.json").string();
    const std::string bytes = DefaultFileBytes();
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, raw{}, rawSynced{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(br::SaveLoadManager::SaveGame());
        br::SaveLoadManager::LoadGame();
        auto t1 = Clock::now();
        RawWrite(rawPath, bytes);
        auto t2 = Clock::now();
        RawWrite(rawPath, bytes, true);
        auto t3 = Clock::now();
        ours += t1 - t0;
        raw += t2 - t1;
        rawSynced += t3 - t2;
    }
    auto us = [&](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["save_load_us"] = us(ours);
    state.counters["raw_us"] = us(raw);
    state.counters["raw_folder_sync_us"] = us(rawSynced);
    // Against write + fsync + rename, and against the same plus the folder's fsync (the least a
    // replace needs to survive a power cut).
    state.counters["ratio"] = us(ours) / us(raw);
    state.counters["ratio_to_folder_synced"] = us(ours) / us(rawSynced);
}
BENCHMARK(BM_SaveLoadOverRawWrite)->Unit(benchmark::kMicrosecond);

// The two halves on their own.
void BM_SaveOnly(benchmark::State& state) {
    Folder();
    br::SaveData::SetInstance(br::SaveData());
    for (auto _ : state) benchmark::DoNotOptimize(br::SaveLoadManager::SaveGame());
}
BENCHMARK(BM_SaveOnly)->Unit(benchmark::kMicrosecond);

void BM_LoadOnly(benchmark::State& state) {
    Folder();
    br::SaveData::SetInstance(br::SaveData());
    benchmark::DoNotOptimize(br::SaveLoadManager::SaveGame());
    for (auto _ : state) br::SaveLoadManager::LoadGame();
}
BENCHMARK(BM_LoadOnly)->Unit(benchmark::kMicrosecond);

// The part of a save and load that is not the disk: hashing, JSON out and in.
void BM_HashAndJsonOnly(benchmark::State& state) {
    Folder();
    br::SaveData::SetInstance(br::SaveData());
    for (auto _ : state) {
        std::string text = br::SaveLoadManager::JsonConvertor();
        benchmark::DoNotOptimize(br::SaveLoadManager::GetHashedData(text));
        benchmark::DoNotOptimize(br::ParseSaveFile(text));
    }
}
BENCHMARK(BM_HashAndJsonOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
