// The exception the output file still throws with a result code of unace.h; the exported functions
// catch it (and everything else) at their boundary. Everything else in the library returns results.
#pragma once

namespace zud::unace {

struct AceError {
  int code;
};

[[noreturn]] inline void fail(int code) { throw AceError{code}; }

}  // namespace zud::unace
