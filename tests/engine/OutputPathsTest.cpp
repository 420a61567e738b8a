// Output paths of entries and the selection of entries by FileSpec and ExcludeSpec.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Zudunzip.h"
#include "platform/rtl/FileRoutines.h"
#include "tests/support/TempDir.h"

namespace zud {
namespace {

namespace fs = std::filesystem;

TEST(OutputPaths, EntryNamesStayBelowTheTargetDirectory) {
  struct Case {
    const char* stored;
    bool storedDirs;
    const char* path;
  } cases[] = {
      {"docs/readme.txt", true, "/out/docs/readme.txt"},
      {"docs\\sub\\readme.txt", true, "/out/docs/sub/readme.txt"},
      {"C:\\windows\\x.dll", true, "/out/windows/x.dll"},
      {"C:x.dll", true, "/out/x.dll"},
      {"/abs/file.txt", true, "/out/abs/file.txt"},
      {"\\abs\\file.txt", true, "/out/abs/file.txt"},
      {"//server/share/f", true, "/out/server/share/f"},
      {"../../evil.exe", true, "/out/evil.exe"},
      {"a/../b/./c.txt", true, "/out/a/b/c.txt"},
      {"a/..", true, "/out/a/"},
      {"..", true, "/out/"},
      {"a:b/c:d.txt", true, "/out/b/c:d.txt"},
      {"notes: part 1.txt", true, "/out/notes: part 1.txt"},
      {"docs/readme.txt", false, "/out/readme.txt"},
      {"C:\\windows\\x.dll", false, "/out/x.dll"},
      {"a/..", false, "/out/"},
      {"../..", false, "/out/"},
      {"\x81" "ber/Gr\x94\xE1" "e.txt", true, "/out/\u00FCber/Gr\u00F6\u00DFe.txt"},
  };
  TUnZIP zip(nullptr);
  zip.SetExtractDir("/out");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    zip.UseStoredDirs = c.storedDirs;
    zip.SetFilename(c.stored);
    EXPECT_EQ(zip.FileName(), c.path);
  }
  zip.SetFilename("");
  EXPECT_EQ(zip.FileName(), "");
}

TEST(OutputPaths, TargetDirectoryGetsItsTail) {
  TUnZIP zip(nullptr);
  zip.SetExtractDir("/home/user/Games");
  EXPECT_EQ(zip.ExtractDir(), "/home/user/Games/");
  zip.SetExtractDir("/home/user/Games/");
  EXPECT_EQ(zip.ExtractDir(), "/home/user/Games/");
  zip.SetExtractDir("");
  EXPECT_EQ(zip.ExtractDir(), "");
}

TEST(OutputPaths, RelativeTargetIsTakenFromTheCurrentDirectory) {
  TUnZIP zip(nullptr);
  zip.SetExtractDir("out");
  zip.SetFilename("f.txt");
  EXPECT_EQ(zip.FileName(), rtl::GetCurrentDir() + "/out/f.txt");
  EXPECT_EQ(zip.ExtractDir(), "out/");
}

TEST(OutputPaths, EmptyTargetFollowsTheArchive) {
  test::TempDir dir;
  std::string archive = dir.write("rel/a.zip", "not an archive, but long enough");
  TUnZIP zip(nullptr);
  zip.SetArchiveFile(archive);
  zip.SetExtractDir("");
  EXPECT_EQ(zip.ExtractDir(), dir.file("rel/"));
  zip.SetExtractDir("/elsewhere");
  zip.SetExtractDir("");
  zip.SetFilename("x/f.txt");
  EXPECT_EQ(zip.FileName(), dir.file("rel/x/f.txt"));
  EXPECT_EQ(zip.ExtractDir(), dir.file("rel/"));
}

// Outputs are written only below the target: the path is split there for the disk writer, which
// refuses links below the target (the shared table of output cases shows that through every format).
TEST(OutputPaths, OutputsAreSplitAtTheTarget) {
  test::TempDir target, elsewhere;
  TUnZIP zip(nullptr);
  zip.SetExtractDir(target.path().string());
  zip.SetFilename("docs/new.txt");
  const auto split = zip.SplitOutputPath(zip.FileName());
  ASSERT_TRUE(split);
  EXPECT_EQ(split->Target, target.dirWithSlash());
  EXPECT_EQ(split->Below, "docs/new.txt");
  EXPECT_FALSE(zip.SplitOutputPath(elsewhere.file("victim")));
  EXPECT_FALSE(zip.SplitOutputPath(target.file("docs/../../victim")));
  EXPECT_FALSE(zip.SplitOutputPath(target.dirWithSlash()));
}

struct Lines {
  std::initializer_list<const char*> lines;
  void into(rtl::TStrings& list) const {
    list.Clear();
    for (const char* line : lines) list.Add(line);
  }
};

TEST(EntrySelection, FileSpecSelectsAndExcludeSpecLeavesOut) {
  struct Case {
    Lines fileSpec, excludeSpec;
    const char* name;
    bool nameOnly;
    bool selected;
  } cases[] = {
      {{{"*.txt"}}, {{"a*"}}, "b.txt", false, true},
      {{{"*.txt"}}, {{"a*"}}, "a.txt", false, false},
      {{{"*.txt"}}, {{"a*"}}, "b.doc", false, false},
      {{{}}, {{}}, "b.txt", false, false},
      {{{"*.*"}}, {{"*.*"}}, "b.txt", false, false},
      {{{"*.*"}}, {{}}, "README", false, true},
      {{{"x.txt", "y.txt"}}, {{"z.txt"}}, "y.txt", false, true},
      {{{"*.txt"}}, {{}}, "docs/b.txt", true, true},
      {{{"b.txt"}}, {{}}, "docs/b.txt", false, false},
      {{{"b.txt"}}, {{}}, "docs/b.txt", true, true},
      {{{"*"}}, {{"b.txt"}}, "docs/b.txt", true, true},
  };
  TUnZIP zip(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.fileSpec.into(zip.FileSpec());
    c.excludeSpec.into(zip.ExcludeSpec());
    EXPECT_EQ(zip.CheckWildCard(c.name, c.nameOnly), c.selected);
  }
}

TEST(EntrySelection, MaskListsLoseDirectoriesAndEmptyLines) {
  TUnZIP zip(nullptr);
  rtl::TStringList masks;
  Lines{{"docs/*.txt", "", "a\\b.doc"}}.into(masks);
  zip.SetFileSpec(masks);
  ASSERT_EQ(zip.FileSpec().Count(), 2);
  EXPECT_EQ(zip.FileSpec()[0], "*.txt");
  EXPECT_EQ(zip.FileSpec()[1], "b.doc");
  zip.SetExcludeSpec(masks);
  EXPECT_EQ(zip.ExcludeSpec().Count(), 2);
}

TEST(EntrySelection, WildMasks) {
  struct Case {
    Lines masks;
    bool wild;
  } cases[] = {{{{"*"}}, true}, {{{"file?.txt"}}, false}, {{{}}, false}, {{{"a.txt", "b.txt"}}, true}};
  TUnZIP zip(nullptr);
  for (const Case& c : cases) {
    rtl::TStringList masks;
    c.masks.into(masks);
    EXPECT_EQ(zip.IsWildCard(masks), c.wild);
  }
  zip.FileList->ADDITEM({});
  zip.FileList->ADDITEM({});
  rtl::TStringList two;
  Lines{{"a.txt", "b.txt"}}.into(two);
  EXPECT_FALSE(zip.IsWildCard(two));
}

TEST(EntrySelection, ExcludeListIsMatchedAsOutputPaths) {
  TUnZIP zip(nullptr);
  zip.SetExtractDir("/out");
  zip.SetFilename("keep.txt");
  EXPECT_FALSE(zip.FileInExcludeList("/out/a.txt"));
  Lines{{"*.tmp"}}.into(zip.ExcludeSpec());
  EXPECT_TRUE(zip.FileInExcludeList("/out/x.tmp"));
  EXPECT_FALSE(zip.FileInExcludeList("/out/x.txt"));
  EXPECT_EQ(zip.FileName(), "/out/keep.txt");
}

}  // namespace
}  // namespace zud
