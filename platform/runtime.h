#pragma once

// The C runtime services the programs use beyond DOS: the calendar time and
// the pseudo-random generator.

#include <cstdint>

namespace labpc {

// time(): the calendar time in whole seconds since 1970-01-01 00:00:00 UTC,
// modulo 2^32.
std::uint32_t calendar_time();

// srand(): start the generator's sequence afresh from a seed.
void seed_random(std::uint16_t seed);

// rand(): the next value of the sequence, 0 to 32767. Before the first seed
// the sequence is that of seed 1.
std::int16_t next_random();

}  // namespace labpc
