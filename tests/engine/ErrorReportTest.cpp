// The error routines: what reaches OnError, and the exception that follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Err_msgs.h"
#include "engine/Zudunzip.h"

namespace zud {
namespace {

struct Report {
  std::string fn, msgEx, volumeID;
  int32_t code;
};

class ErrorReport : public testing::Test {
 protected:
  ErrorReport() {
    zip.OnError = [this](rtl::TObject*, const std::string& FN, const std::string& MsgEx, const std::string& VolumeID,
                         int32_t ECode) { reports.push_back({FN, MsgEx, VolumeID, ECode}); };
  }
  ~ErrorReport() override { ActiveComponent = nullptr; }
  TUnZIP zip{nullptr};
  std::vector<Report> reports;
};

TEST_F(ErrorReport, RaiseErrorReportsTheWholePathThenRaises) {
  try {
    zip.RaiseError(E_RAISE::Raise, "/rel/a.zip", "", "0", Err_msgs::ErrorOpeningFile);
    FAIL() << "no exception";
  } catch (const E_RAISE& e) {
    EXPECT_EQ(e.MessageId(), Err_msgs::ErrorOpeningFile);
    EXPECT_EQ(e.Message(), "Error opening file");
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].fn, "/rel/a.zip");
  EXPECT_EQ(reports[0].code, Err_msgs::ErrorOpeningFile);
}

TEST_F(ErrorReport, RaiseErrorStrReportsTheNamePartAndReturns) {
  zip.RaiseErrorStr("/rel/a.r05", "", "6", Err_msgs::CrcCheckFailed);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].fn, "a.r05");
  EXPECT_EQ(reports[0].volumeID, "6");
}

TEST_F(ErrorReport, AfterACancelTheHandlerHearsNothing) {
  ActiveComponent = &zip;
  zip.SetCancel(true);
  zip.RaiseErrorStr("a", "", "0", Err_msgs::CrcCheckFailed);
  EXPECT_THROW(zip.RaiseError(E_RAISE::Raise, "a", "", "0", Err_msgs::BadBlock), E_RAISE);
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace zud
