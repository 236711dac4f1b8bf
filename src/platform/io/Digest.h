#pragma once
// Digests over the crypto library. The save file's integrity hash is the only user today.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace br {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 of `data`, or nothing when the crypto library could not compute it.
std::optional<Sha256Digest> Sha256(std::string_view data);

}  // namespace br
