// Feeds arbitrary bytes to the save-file loader as the contents of SaveFile.json. Whatever the
// bytes, LoadGame must return normally and leave a file that then loads without "Changes
// Detected"; a file that verified must have put its values into the live record.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "session/SaveData.h"
#include "session/SaveFileCodec.h"
#include "session/SaveLoadManager.h"

namespace {

std::string gPath;

bool Init() {
    namespace fs = std::filesystem;
    // The session's objects live in an engine; one for the whole run, as in the program.
    static br::Engine engine;
    // tmpfs when there is one: the loader's fallback path saves (and syncs) twice per input.
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    static const fs::path dir = base / ("backroads-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A run that ends normally leaves no folder behind (a crash keeps it, with the file it left).
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    });
    br::Application::SetPersistentDataPath(dir.string());
    br::Log::SetStderrEnabled(false);
    br::Log::StartCapture();
    gPath = br::SaveLoadManager::GetFilePath();
    return true;
}

void WritePlain(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(gPath.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = Init();
    (void)ready;
    using br::SaveData;
    using br::SaveLoadManager;

    WritePlain(data, size);
    SaveData::SetInstance(SaveData());
    br::Log::ClearCapture();
    SaveLoadManager::LoadGame();
    const bool changed = br::Log::CountCaptured("<color=Red>Changes Detected</color>") > 0;
    if (br::Log::CountCaptured("Loading Game :<color=Green> Successful</color>") != 1) __builtin_trap();

    // A file that verified must have been a readable record whose members are now the live ones.
    if (!changed) {
        auto members = br::ParseSaveFile(std::string(reinterpret_cast<const char*>(data), size));
        if (!members) __builtin_trap();
        const SaveData& live = SaveData::Instance();
        if (members->UserCoins && *members->UserCoins != live.UserCoins) __builtin_trap();
        if (members->Levels && *members->Levels != live.Levels) __builtin_trap();
    }

    // Whatever was there before, the file on disk now loads cleanly.
    const SaveData before = SaveData::Instance();
    br::Log::ClearCapture();
    SaveLoadManager::LoadGame();
    if (br::Log::CountCaptured("<color=Red>Changes Detected</color>") != 0) __builtin_trap();
    if (SaveData::Instance().UserCoins != before.UserCoins || SaveData::Instance().Levels != before.Levels)
        __builtin_trap();
    return 0;
}
