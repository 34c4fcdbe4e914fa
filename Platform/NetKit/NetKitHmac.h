#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// SHA-256 and HMAC-SHA-256, for the password proof of the connection handshake: a client proves
// it holds the server's password by a keyed digest over a fresh nonce and both peers' GUIDs, so
// the password itself never travels.
namespace NetKit
{
using Digest256 = std::array<uint8_t, 32>;

Digest256 Sha256(const uint8_t* data, size_t size);
Digest256 HmacSha256(const uint8_t* key, size_t keySize, const uint8_t* message, size_t messageSize);
// Compares every byte whatever the first difference, so the time taken says nothing of where it is.
bool DigestsEqual(const Digest256& a, const Digest256& b);
}
