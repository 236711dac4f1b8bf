/*
 * Loads, checks, changes and saves the player's settings as one JSON object. The first use reads
 * the file and falls back to defaults if that fails; parsing starts from a default object,
 * overlays the members found and clamps the result before handing it out. Key bindings are kept as
 * differences from the default table, so lookups consult the stored map first and the table
 * second. Changes stay in memory until the settings are saved.
 */
#include "platform/io/PlayerOptions.h"

#include <algorithm>
#include <cmath>

#include "platform/core/EngineSlot.h"
#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"

namespace br {
namespace {

// Bounds both the read from disk and the parse, so text passed straight to FromJson meets the same
// limit.
constexpr std::size_t kMaxFileBytes = 16 * 1024;

// Points into the constant table, so the result stays valid; null means the action is unknown.
const KeyAction* FindAction(const std::string& action) {
    for (const KeyAction& a : kKeyActions)
        if (action == a.action) return &a;
    return nullptr;
}

// Volumes and sensitivity are stored as whole percentages: exact in JSON and easy to edit by hand.
std::int64_t Percent(float v) {
    // Rounded to the nearest, because cutting off would turn a product just below 70 into 69.
    return std::lround(v * 100.0f);
}

// An absent member counts as success and keeps the default. Range is left to Clamp: a volume of
// 250 becomes 2.5 here and 1.0 there, while a sensitivity of 250 stays 2.5.
bool ReadPercent(const JsonValue& doc, const char* key, float& out, std::string* error) {
    JsonValue v = doc[key];
    if (v.IsMissing()) return true;
    std::optional<double> d = v.AsDouble();
    if (!d || !std::isfinite(*d)) {
        if (error) *error = std::string("\"") + key + "\" is not a number";
        return false;
    }
    out = static_cast<float>(*d / 100.0);
    return true;
}

// Constructing this reads the file, which lets the engine slot load the settings simply by
// creating it.
struct Loaded {
    PlayerOptions options = Load();

    static PlayerOptions Load() {
        const std::string path = PlayerOptions::FilePath();
        ReadResult r = Files::Read(path, kMaxFileBytes);
        // No settings file is a normal state, so it gives the defaults without a warning.
        if (r.status == ReadStatus::Missing) return {};
        if (!r) {
            Log::Warning("Settings: cannot read " + path + " (" + r.error + "); using the defaults");
            return {};
        }
        std::string error;
        std::optional<PlayerOptions> o = PlayerOptions::FromJson(r.data, &error);
        if (!o) {
            Log::Warning("Settings: " + path + " is not a settings file (" + error + "); using the defaults");
            return {};
        }
        return *o;
    }
};

}  // namespace

PlayerOptions& PlayerOptions::Get() {
    return EngineSlot<Loaded>::Get().options;
}

std::string PlayerOptions::FilePath() {
    return Files::Join(Application::configPath(), "settings.json");
}

std::string PlayerOptions::KeyFor(const std::string& action) const {
    if (auto it = keys.find(action); it != keys.end()) return it->second;
    const KeyAction* a = FindAction(action);
    return a ? a->defaultKey : "";
}

bool PlayerOptions::Bind(const std::string& action, const std::string& key) {
    if (!FindAction(action) || key.empty()) return false;
    // Read before any binding changes, since the swap hands this key on. Binding "run" to E from
    // the defaults gives "vehicle" LeftShift and "run" E.
    const std::string old = KeyFor(action);
    // Compares through KeyFor, so a key held only by default is found as well.
    for (const KeyAction& a : kKeyActions)
        if (a.action != action && KeyFor(a.action) == key) keys[a.action] = old;
    keys[action] = key;
    // Bindings equal to the default need no entry.
    std::erase_if(keys, [](const auto& e) {
        // Binding "run" back to LeftShift swaps again, both entries match their defaults, and the
        // map ends up empty.
        const KeyAction* a = FindAction(e.first);
        return a && e.second == a->defaultKey;
    });
    return true;
}

// With "jump" bound to Q, Q gives Space, Space gives an empty text, and a key outside the table
// gives itself. Current bindings must be searched first: after a swap, a pressed key can be both
// one action's binding and another's default.
std::string PlayerOptions::DefaultKeyOf(const std::string& pressed) const {
    for (const KeyAction& a : kKeyActions)
        if (KeyFor(a.action) == pressed) return a.defaultKey;
    // A key whose own action moved elsewhere does nothing, so it cannot fire that action twice.
    for (const KeyAction& a : kKeyActions)
        if (pressed == a.defaultKey) return {};
    return pressed;
}

void PlayerOptions::Clamp() {
    for (float* v : {&masterVolume, &musicVolume, &effectsVolume}) *v = std::clamp(*v, 0.0f, 1.0f);
    lookSensitivity = std::clamp(lookSensitivity, 0.2f, 3.0f);
    // An unknown quality becomes empty, not an error, so it does not cost the player the other
    // settings.
    if (quality != "low" && quality != "medium" && quality != "high") quality.clear();
    std::erase_if(keys, [](const auto& e) { return !FindAction(e.first) || e.second.empty(); });
}

std::string PlayerOptions::ToJson() const {
    JsonObjectWriter w;
    w.Int("masterVolume", Percent(masterVolume))
        .Int("musicVolume", Percent(musicVolume))
        .Int("effectsVolume", Percent(effectsVolume))
        .Int("lookSensitivity", Percent(lookSensitivity))
        .Bool("invertY", invertY)
        .Bool("fullScreen", fullScreen)
        .Text("quality", quality)
        .Bool("touchLayout", touchLayout);
    // Bindings as "action=key" texts, in the order of the actions.
    std::vector<std::string> bound;
    // Walking the table and not the map fixes the order and leaves out entries for unknown
    // actions.
    for (const KeyAction& a : kKeyActions)
        if (auto it = keys.find(a.action); it != keys.end()) bound.push_back(it->first + "=" + it->second);
    w.TextArray("keys", bound);
    return w.Dump(4) + "\n";
}

std::optional<PlayerOptions> PlayerOptions::FromJson(const std::string& text, std::string* error) {
    JsonParseResult doc = ParseJson(text, {.maxBytes = kMaxFileBytes, .maxDepth = 3});
    if (!doc) {
        if (error) *error = doc.error;
        return std::nullopt;
    }
    if (!doc.value.IsObject()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    // Filled in locally and returned only when every check has passed, so a half-read object never
    // gets out.
    PlayerOptions o;
    const JsonValue& v = doc.value;
    if (!ReadPercent(v, "masterVolume", o.masterVolume, error) ||
        !ReadPercent(v, "musicVolume", o.musicVolume, error) ||
        !ReadPercent(v, "effectsVolume", o.effectsVolume, error) ||
        !ReadPercent(v, "lookSensitivity", o.lookSensitivity, error))
        return std::nullopt;
    JsonFields f(v);
    std::vector<std::string> bound;
    f.Bool("invertY", o.invertY)
        .Bool("fullScreen", o.fullScreen)
        .Bool("touchLayout", o.touchLayout)
        .Text("quality", o.quality)
        .TextArray("keys", bound);
    if (!f) {
        if (error) *error = f.error();
        return std::nullopt;
    }
    for (const std::string& b : bound) {
        // Splits at the first '=', so "jump==" binds the '=' key. "jump=" gives an empty key,
        // which Clamp removes, and a repeated action keeps its last entry.
        const auto eq = b.find('=');
        if (eq == std::string::npos) continue;
        o.keys[b.substr(0, eq)] = b.substr(eq + 1);
    }
    o.Clamp();
    return o;
}

bool PlayerOptions::Save() const {
    // The folder comes first; if it cannot be made, no write is tried.
    const std::string folder = Application::configPath();
    if (FileResult r = Files::EnsureFolder(folder); !r) {
        Log::Warning("Settings: cannot make " + folder + " (" + r.error + "); the settings are not kept");
        return false;
    }
    if (FileResult r = Files::WriteAtomic(FilePath(), ToJson()); !r) {
        Log::Warning("Settings: cannot write " + FilePath() + " (" + r.error +
                     "); the settings are not kept");
        return false;
    }
    return true;
}

}  // namespace br
