// How the library's units fail: each returns one result, a result code of unace.h (ACE_OK when all went
// well), and leaves through a single exit. Every check of untrusted input goes through ACE_CHECK, every
// call that can fail through ACE_TRY, so a failure travels up unchanged to the exported function.
#pragma once

#include "platform/unace/unace.h"

#define ACE_CHECK(condition, code) \
  do {                             \
    if (!(condition)) [[unlikely]] \
      return (code);               \
  } while (0)

#define ACE_TRY(call)                                          \
  do {                                                         \
    if (const int aceResult_ = (call); aceResult_ != ACE_OK) \
      [[unlikely]] return aceResult_;                          \
  } while (0)
