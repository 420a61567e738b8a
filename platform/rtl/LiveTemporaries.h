// The registry of this process's live temporaries: every output file under a temporary name that has
// not yet taken its final name (an output without a name needs none; see OutputFile.h). A temporary
// leaves the registry when its entry ends (committed or removed), which also covers a closed archive
// handle, since closing it ends the entry in progress. What is still registered when the process exits
// normally (exit, a return from main, the installer's Halt) is removed then; a process killed by a
// signal it cannot handle (SIGKILL) leaves its temporaries.
//
// Temporaries are named ".zud-<pid>-<number>.part" and are made exclusively, so the registry only ever
// removes files this process made.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace zud::rtl {

// This process's id, asked of the system once and again in a child after fork, so that a child never
// takes its parent's temporaries for its own.
pid_t CurrentProcessId();

// The next free temporary name of the process `owner` (the caller creates it exclusively).
std::string NextTemporaryName(pid_t owner);

// Records the temporary `name` that the process `owner` made in the directory open as `directoryFd`;
// the id forgets it again.
uint64_t RegisterTemporary(int directoryFd, const std::string& name, pid_t owner);
void ForgetTemporary(uint64_t id);

// Removes every temporary still registered by this process; what the exit of the process runs.
void RemoveLiveTemporaries();

}  // namespace zud::rtl
