// Time of the key a game password is made into (a password hash salted by the
// game): what a host pays once per game it creates, a joiner once per
// password it types, and anyone trying passwords against an overheard proof
// once per password tried. Beside it, the proof itself, which the host
// checks for every request.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/net/lobby.h"

namespace {

void PasswordKey(benchmark::State& state) {
  uint8_t field[NET_PASSWORD_SIZE] = "correct horse";
  uint8_t salt[NET_SALT_SIZE], key[NET_KEY_SIZE];
  net::RandomBytes(salt, sizeof salt);
  for (auto _ : state) {
    benchmark::DoNotOptimize(net::PasswordKey(field, salt, key));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PasswordKey)->Unit(benchmark::kMillisecond)->UseRealTime();

void ProofCheck(benchmark::State& state) {
  uint8_t key[NET_KEY_SIZE], hostNonce[NET_HOST_NONCE_SIZE], nonce[NET_NONCE_SIZE], proof[NET_PROOF_SIZE];
  net::RandomBytes(key, sizeof key);
  net::RandomBytes(hostNonce, sizeof hostNonce);
  net::RandomBytes(nonce, sizeof nonce);
  net::Proof(key, 6, 0x0200007F, hostNonce, nonce, 0xF0000001, proof);
  for (auto _ : state)
    benchmark::DoNotOptimize(net::ProofHolds(key, 6, 0x0200007F, hostNonce, nonce, 0xF0000001, proof));
}
BENCHMARK(ProofCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
