// The extraction libraries: loaded from the executable's directory at start-up, and what stands in
// for them when they cannot be loaded.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Err_msgs.h"
#include "engine/Zudloadlib.h"
#include "engine/Zudunrar.h"
#include "platform/rtl/Application.h"
#include "platform/rtl/Paths.h"
#include "tests/engine/RunHarness.h"
#include "tests/support/RarWriter.h"
#include "tests/support/TempDir.h"

namespace zud::test {
namespace {

// Frees the RAR library for one test and loads it again afterwards.
struct WithoutUnrar {
  WithoutUnrar() { UnrarLibrary().Free(); }
  ~WithoutUnrar() { UnrarLibrary().Load(kUnrarLibraryName); }
};

void expectRarFallbacks(const TUnrarLibrary& lib) {
  EXPECT_FALSE(lib.Loaded);
  EXPECT_EQ(lib.Handle, nullptr);
  RAROpenArchiveData open{};
  EXPECT_EQ(lib.RAROpenArchive(&open), nullptr);
  EXPECT_EQ(open.OpenResult, 15u);
  RARHeaderData header{};
  EXPECT_EQ(lib.RARReadHeader(nullptr, &header), 12);
  EXPECT_EQ(lib.RARProcessFile(nullptr, RAR_EXTRACT, "", ""), 13);
  EXPECT_EQ(lib.RARCloseArchive(nullptr), 0);
}

TEST(ExtractionLibraries, AreLoadedFromTheExecutablesDirectoryAtStartUp) {
  ASSERT_TRUE(UnrarLibrary().Loaded) << "libunrar.so beside the test executable";
  EXPECT_NE(UnrarLibrary().Handle, nullptr);
  const std::string exeDir = rtl::ExtractFilePath(rtl::Application.ExeName());
  EXPECT_EQ(UnaceLibrary().Loaded, std::filesystem::exists(exeDir + kUnaceLibraryName));
}

TEST(ExtractionLibraries, AMissingLibraryLeavesTheFallbacks) {
  WithoutUnrar freed;
  expectRarFallbacks(UnrarLibrary());
  TUnrarLibrary missing;
  missing.Load("libnot-there.so");
  expectRarFallbacks(missing);
  missing.LoadFile(rtl::ExtractFilePath(rtl::Application.ExeName()) + "libnot-there.so");
  expectRarFallbacks(missing);
}

TEST(ExtractionLibraries, ALibraryNamedByItsPathIsLoadedFromThere) {
  TUnrarLibrary rar;
  rar.LoadFile(rtl::ExtractFilePath(rtl::Application.ExeName()) + kUnrarLibraryName);
  EXPECT_TRUE(rar.Loaded);
  EXPECT_EQ(rar.Handle, UnrarLibrary().Handle);  // the same library, loaded once
  rar.Free();
  EXPECT_TRUE(UnrarLibrary().Loaded);
}

TEST(ExtractionLibraries, ALibraryWithoutTheNamedFunctionsCountsAsNotFound) {
  TUnaceLibrary ace;
  ace.Load(kUnrarLibraryName);  // loads, but exports none of the ACE functions
  EXPECT_FALSE(ace.Loaded);
  EXPECT_EQ(ace.Handle, nullptr);
  EXPECT_EQ(ace.ACEReadHeader(nullptr, nullptr), 9);
  EXPECT_EQ(ace.ACEProcessFile(nullptr, 2, nullptr), 128);
}

TEST(ExtractionLibraries, TheRarExtractorRefusesToRunWithoutItsLibrary) {
  TempDir dir;
  RarWriter().file({.name = "a.txt", .packed = toBytes("a")}).end().save(dir.file("a.rar"));
  WithoutUnrar freed;
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, dir.file("a.rar"), dir.file("out"));
  EXPECT_EQ(rar.Extract(), 0);
  EXPECT_EQ(run.events, std::vector<std::string>{"error 25258 " + dir.file("a.rar")});
  EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
}

}  // namespace
}  // namespace zud::test
