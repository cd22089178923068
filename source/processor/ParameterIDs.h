/*
 * Keeps each parameter's ID in one place, shared by the processor's layout, its cached value
 * pointers and its listener loops, which register and remove listeners by walking the array below.
 */
#pragma once

namespace vantrel::ids
{

// Parameter IDs, in the order the host lists them.
inline constexpr const char* power = "power";
inline constexpr const char* mode = "mode";
inline constexpr const char* attack = "attack";
inline constexpr const char* sustain = "sustain";
inline constexpr const char* sensitivity = "sensitivity";
inline constexpr const char* focus = "focus";
inline constexpr const char* punch = "punch";
inline constexpr const char* clip = "clip";
inline constexpr const char* mix = "mix";
inline constexpr const char* output = "output";

// Adding an ID to the constants but not to this array, or the other way round, trips the
// static_assert unless count changes too.
inline constexpr const char* all[] = { power, mode, attack, sustain, sensitivity, focus, punch, clip, mix, output };
inline constexpr int count = 10;
static_assert (sizeof (all) / sizeof (all[0]) == count, "one ID per parameter");

} // namespace vantrel::ids
