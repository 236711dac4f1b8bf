#pragma once
// State that lives exactly as long as one engine: made on first use, destroyed with the engine.
// The objects that game code reaches as process-wide (a static Instance()) keep their value here,
// so a fresh engine, and so every test world, starts from fresh state with nothing to reset by
// hand. The program runs one engine, so for the game "per engine" is "per process". Held in an
// EngineSlot like the packages' services; what this adds is a value made by a function of its own
// (a settings file read on first use) and the registration of a one-of-a-kind component.
//
//   GameManager& GameManager::Instance() { return PerEngine<GameManager>(); }
//   const Key& key = PerEngine<Key>([] { return Key{ReadKey()}; });
//
// The type names the slot: give a plain value (a text, a handle) a type of its own, best in the
// source file's unnamed namespace, so that no other file can reach or clash with it.
// Main thread only; needs a live engine (Engine::Get()).
#include <optional>
#include <utility>

#include "platform/core/EngineSlot.h"
#include "platform/core/Ref.h"

namespace br {

// This engine's T, made by `make()` (which returns a T) on the first use in this engine.
template <class T, class Make>
T& PerEngine(Make&& make) {
    std::optional<T>& value = EngineSlot<std::optional<T>>::Get();
    if (!value) value.emplace(std::forward<Make>(make)());
    return *value;
}

// This engine's T, value-initialised on the first use in this engine.
template <class T>
T& PerEngine() {
    return PerEngine<T>([] { return T(); });
}

// The registered component of type T in this engine, for components the game treats as one of a
// kind (the first live one registers itself in its creation step). A weak handle: it reads as
// missing once the component's object is destroyed. Outside any engine there is none.
template <class T>
struct RegisteredComponent {
    Ref<T> component;

    // The registered one; null when none is live or no engine exists.
    static T* Get() { return Engine::Current() ? PerEngine<RegisteredComponent>().component.get() : nullptr; }
    // Registers `c` unless a live one is registered already; true if `c` is now the one.
    static bool Claim(T* c) {
        Ref<T>& r = PerEngine<RegisteredComponent>().component;
        if (r.missing()) r = c;
        return r.get() == c;
    }
};

}  // namespace br
