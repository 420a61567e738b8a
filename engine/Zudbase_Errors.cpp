// Zudbase: the error routines. Both report through OnError (not after a cancel) with the stopwatch
// suspended; RaiseError then raises the exception with the text of the message id.
#include "engine/Err_msgs.h"
#include "engine/Zudbase.h"
#include "engine/Zudmain_Timer.h"
#include "platform/rtl/Paths.h"

namespace zud {
namespace {

bool ReportsReachTheHandler() { return ActiveComponent == nullptr || !ActiveComponent->Cancel(); }

}  // namespace

void TZipCommon::ReportError(const std::string& FN, const std::string& MsgEx, const std::string& VolumeID,
                             int32_t ECode) {
  TTimerSuspension suspended(*Timer);
  if (OnError && ReportsReachTheHandler()) OnError(this, FN, MsgEx, VolumeID, ECode);
}

void TZipCommon::RaiseError(TExceptClass ExceptClass, const std::string& FN, const std::string& MsgEx,
                            const std::string& VolumeID, int32_t ECode) {
  ReportError(FN, MsgEx, VolumeID, ECode);
  ExceptClass(ECode);
  E_RAISE::Raise(ECode);  // an exception class that returned still ends the routine
}

void TZipCommon::RaiseErrorStr(const std::string& FN, const std::string& MsgEx, const std::string& VolumeID,
                               int32_t ECode) {
  ReportError(rtl::ExtractFileName(FN), MsgEx, VolumeID, ECode);
}

}  // namespace zud
