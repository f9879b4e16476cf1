// Every include of the program's sources against the layer table of docs/architecture.md.

#include "source/include_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/scratch_folder.h"

namespace halyard::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs on the real tree, so a new folder under these three needs a row in the guide before its
// sources pass.
TEST(IncludeRules, EveryIncludeOfTheTreeKeepsToTheGuidesLayers) {
  const std::filesystem::path root = HALYARD_SOURCE_ROOT;
  const auto rules = ReadLayerRules(root / "docs/architecture.md");
  EXPECT_THAT(IncludeBreaches(root, {"src", "cli", "tools"}, rules), IsEmpty())
      << "change the include, or the table in docs/architecture.md with the reason";
}

TEST(IncludeRules, AnUpwardAMissingAndAnUnplacedIncludeAreEachNamed) {
  ScratchFolder tree("layers");
  const auto root = tree.Path();
  std::filesystem::create_directories(root / "docs");
  // The `src/base` row has an empty "may include" cell, which must give an empty set rather than
  // no rule. The `src/stray` row stands under another heading and must not become a layer.
  WriteBytes(root / "docs/architecture.md",
             "# Guide\n\n## Layers\n\n"
             "| layer | holds | may include | and outside it |\n|---|---|---|---|\n"
             "| `src/base` | helpers | | the standard library |\n"
             "| `src/core` | logic | `src/base` | |\n"
             "| `src/core/face` | a face | `src/core`, `src/base` | a toolkit |\n\n"
             "## Other\n\n| `src/stray` | not a layer | `src/core` | |\n");
  for (const auto* folder : {"src/base", "src/core/face", "src/stray"}) {
    std::filesystem::create_directories(root / folder);
  }
  // Nothing lies at src/base/core/logic.h, so this resolves through src/ and reaches the higher
  // layer.
  WriteBytes(root / "src/base/text.h", "#pragma once\n#include \"core/logic.h\"\n");
  // Three includes that must pass: an allowed layer, a file found beside this one, and an
  // angle-bracket include that is not checked at all.
  WriteBytes(root / "src/core/logic.h",
             "#pragma once\n#include \"base/text.h\"\n#include \"logic_detail.h\"\n"
             "#include <vector>\n");
  WriteBytes(root / "src/core/logic_detail.h", "#pragma once\n");
  // The spaces around the "#" check that an oddly spaced directive is still recognised; the first
  // two includes are permitted.
  WriteBytes(root / "src/core/face/face.cpp",
             "#include \"face.h\"\n#include \"core/logic.h\"\n  #  include \"gone.h\"\n");
  WriteBytes(root / "src/core/face/face.h", "#pragma once\n#include \"base/text.h\"\n");
  WriteBytes(root / "src/stray/loose.cpp", "int x;\n");

  const auto rules = ReadLayerRules(root / "docs/architecture.md");
  // Three rows under Layers count; a fourth would mean the section did not end at "## Other".
  EXPECT_EQ(rules.size(), 3u);
  // ElementsAre also fixes the order, which follows the sorted file paths.
  EXPECT_THAT(IncludeBreaches(root, {"src"}, rules),
              ElementsAre("src/base/text.h: #include \"core/logic.h\" (src/core): src/base may "
                          "include nothing but itself",
                          "src/core/face/face.cpp: #include \"gone.h\": found neither beside the "
                          "file nor below src/",
                          "src/stray/loose.cpp: lies in no layer of the table"));
}

// The heading alone is not enough: with no table row read, the rules stay empty and the reader
// throws.
TEST(IncludeRules, AGuideWithoutTheTableIsSaid) {
  ScratchFolder tree("layers");
  WriteBytes(tree.Path() / "guide.md", "# Guide\n\n## Layers\n\nProse only.\n");
  EXPECT_THROW(ReadLayerRules(tree.Path() / "guide.md"), std::runtime_error);
}

}  // namespace
}  // namespace halyard::test
