// The proof that a joiner knows a game's password, made with libsodium's
// keyed hash (HMAC-SHA-512/256). The key is a password hash of the password
// (Argon2id, salted by the game); the password itself never leaves the
// machine it was typed on, and a proof binds the host's nonce, the request's
// own nonce and fields, so that a listener can neither replay it nor read the
// password from it, and each password tried against an overheard proof
// costs the hash's time and memory.
#include <sodium.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/net/lobby.h"
#include "pel/core/bytes.h"

namespace {

// Sets libsodium up once; it cannot fail on a system it was built for, and
// the lobby cannot go on without it.
void Ready() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) std::abort();
}

// The password hash's cost, the same on every machine (a joiner's key must
// be the host's): three passes over 64 MiB, about a tenth of a second on a
// machine of today (password_key_bench measures it), which a host pays once
// per game and a joiner once per password typed.
constexpr unsigned long long kHashPasses = 3;
constexpr size_t kHashMemory = size_t{64} << 20;

static_assert(crypto_pwhash_SALTBYTES == NET_SALT_SIZE);

std::atomic<bool> g_noHashMemory{false};  // a test's machine short of memory

// The message a proof covers.
constexpr uint32_t kMessageSize = 1 + 4 + NET_HOST_NONCE_SIZE + NET_NONCE_SIZE + 4;

void Message(uint8_t type, uint32_t gameId, const uint8_t* hostNonce, const uint8_t* nonce, uint32_t temporaryId,
             uint8_t out[kMessageSize]) {
  out[0] = type;
  pelPut32(out + 1, gameId);
  std::memcpy(out + 5, hostNonce, NET_HOST_NONCE_SIZE);
  std::memcpy(out + 5 + NET_HOST_NONCE_SIZE, nonce, NET_NONCE_SIZE);
  pelPut32(out + 5 + NET_HOST_NONCE_SIZE + NET_NONCE_SIZE, temporaryId);
}

static_assert(crypto_auth_KEYBYTES == NET_KEY_SIZE && crypto_auth_BYTES == NET_PROOF_SIZE);

}  // namespace

namespace net {

bool PasswordKey(const uint8_t* field, const uint8_t salt[NET_SALT_SIZE], uint8_t key[NET_KEY_SIZE]) {
  Ready();
  size_t length = 0;
  while (length < NET_PASSWORD_SIZE && field[length]) ++length;
  if (!g_noHashMemory.load() && crypto_pwhash(key, NET_KEY_SIZE, reinterpret_cast<const char*>(field), length, salt,
                                               kHashPasses, kHashMemory, crypto_pwhash_ALG_ARGON2ID13) == 0)
    return true;
  sodium_memzero(key, NET_KEY_SIZE);
  return false;
}

void FailPasswordKeyMemoryForTesting(bool fail) { g_noHashMemory = fail; }

void RandomBytes(uint8_t* out, uint32_t count) {
  Ready();
  randombytes_buf(out, count);
}

void Proof(const uint8_t key[NET_KEY_SIZE], uint8_t type, uint32_t gameId, const uint8_t* hostNonce,
           const uint8_t* nonce, uint32_t temporaryId, uint8_t out[NET_PROOF_SIZE]) {
  Ready();
  uint8_t message[kMessageSize];
  Message(type, gameId, hostNonce, nonce, temporaryId, message);
  crypto_auth(out, message, sizeof message, key);
}

bool ProofHolds(const uint8_t key[NET_KEY_SIZE], uint8_t type, uint32_t gameId, const uint8_t* hostNonce,
                const uint8_t* nonce, uint32_t temporaryId, const uint8_t* proof) {
  Ready();
  uint8_t message[kMessageSize];
  Message(type, gameId, hostNonce, nonce, temporaryId, message);
  return crypto_auth_verify(proof, message, sizeof message, key) == 0;
}

void Wipe(void* bytes, uint32_t count) { sodium_memzero(bytes, count); }

}  // namespace net
