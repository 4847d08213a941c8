// A little memory kept from the start of a run for the moment memory first
// runs out. Throwing std::bad_alloc needs memory for the exception itself;
// the C++ runtime keeps an emergency pool for that, but makes it when the
// process starts, and under a low address-space limit that allocation fails
// silently: the first bad_alloc would then end the process by std::terminate
// instead of being reported. The reserve is given back just before the
// first bad_alloc is thrown, so that it and the report can be made.
#ifndef TREEOUT_CMD_MEMORY_RESERVE_H_
#define TREEOUT_CMD_MEMORY_RESERVE_H_

namespace cmd {

// Takes the reserve and installs the new-handler that gives it back (and
// throws std::bad_alloc). Returns false, installing nothing, when even the
// reserve cannot be had: memory has run out already. Call once, early in
// main, before anything that may throw.
bool ReserveMemoryForExhaustion();

}  // namespace cmd

#endif  // TREEOUT_CMD_MEMORY_RESERVE_H_
