/*
 * Builds the scenes and the process state that the menu tests run in. TestBuild turns a few
 * builders into a full build list, and InstallBuild wraps each of its entries in a counter before
 * giving the list to the world. A builder, and the sound controller it may add, therefore comes to
 * life at a scene load, not at the install. KeptDataFolder stands apart and gives two launches a
 * common folder on disk.
 */
#include "MenuFixture.h"

#include <unistd.h>

#include <random>

#include "platform/core/GameObject.h"
#include "platform/core/SceneCatalogue.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "session/GDK_SoundController.h"
#include "session/SaveLoadManager.h"

namespace br::test {
GDK_SoundController* AddTestSoundController(Scene& scene) {
    GameObject* obj = scene.CreateObject("SoundController");
    auto* music = obj->AddComponent<AudioSource>();
    music->loop = true;
    auto* effects = obj->AddComponent<AudioSource>();
    auto* sound = obj->AddComponent<GDK_SoundController>();
    sound->bgAudioSource = music;
    sound->sfxAudioSource = effects;
    sound->MainMenuClip = MakeSilentClip("MainMenuClip", 20);
    sound->GamePlayClip = MakeSilentClip("GamePlayClip", 20);
    sound->GameSplash = MakeSilentClip("GameSplash", 1);
    sound->ButtonPress = MakeSilentClip("ButtonPress", 0.2f);
    sound->MainMenuVolume = 0.6f;
    sound->GamePlayVolume = 0.4f;
    return sound;
}

MenuTest::MenuTest() {
    InstallBuild();
}

std::vector<SceneDefinition> TestBuild(SceneBuilders builders) {
    BuildSceneBuilders b;
    // Empty builders go in first and the given ones replace them; for a repeated index the last
    // one wins.
    for (int i = 0; i < kBuildSceneCount; ++i) b[static_cast<BuildScene>(i)] = [](Scene&) {};
    for (auto& [index, build] : builders) b[static_cast<BuildScene>(index)] = std::move(build);
    return MakeBuildList(std::move(b));
}

void MenuTest::InstallBuild(SceneBuilders builders) {
    loads_ = {};
    std::vector<SceneDefinition> list = TestBuild(std::move(builders));
    for (size_t i = 0; i < list.size(); ++i) {
        // The wrapper keeps a pointer to the fixture and owns the original builder, which it runs
        // after counting the load.
        list[i].build = [this, i, inner = std::move(list[i].build)](Scene& s) {
            ++loads_[i];
            inner(s);
        };
    }
    world.SetBuildList(std::move(list));
}

std::string MenuTest::activeName() {
    return world.engine().scenes().activeName();
}

bool MenuTest::RunUntilScene(int buildIndex, float maxSeconds) {
    return world.RunUntil([&] { return world.engine().scenes().activeIndex() == buildIndex; }, maxSeconds);
}

std::string MenuTest::savePath() const {
    return SaveLoadManager::GetFilePath();
}

std::optional<std::string> MenuTest::ReadSaveFile() const {
    return Files::ReadAll(savePath());
}

KeptDataFolder::KeptDataFolder() {
    static std::mt19937_64 rng{std::random_device{}()};
    // Process id and random number keep test runs going on at the same time out of each other's
    // folders.
    path_ = std::filesystem::temp_directory_path() /
            ("backroads-kept-" + std::to_string(::getpid()) + "-" + std::to_string(rng()));
    std::filesystem::create_directories(path_);
}

KeptDataFolder::~KeptDataFolder() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void KeptDataFolder::Use() const {
    Application::SetPersistentDataPath(path_.string());
}

}  // namespace br::test
