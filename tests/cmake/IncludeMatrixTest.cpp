/*
 * Checks the project's real tree and its generated matrix, then the checker itself on small trees.
 * ProjectMatrix loads the file named by GAMEHOST_INCLUDE_MATRIX for the two project tests. The
 * parameterized test takes one IncludeCase at a time, writes its source file beside a common set
 * of headers and compares what Check reports under kMatrix. The last test gives Parse malformed
 * texts.
 */
#include "cmake/IncludeMatrix.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/EngineFixture.h"

namespace gh::test {
namespace {

// gtest's fatal assertions need a void function, so this records a failure with EXPECT and returns
// an empty matrix. Check finds nothing with such a matrix, but the test has already failed by
// then.
IncludeMatrix ProjectMatrix() {
    std::ifstream in(GAMEHOST_INCLUDE_MATRIX);
    EXPECT_TRUE(in) << "no include matrix at " << GAMEHOST_INCLUDE_MATRIX
                    << " (written by the configure step)";
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    std::optional<IncludeMatrix> m = IncludeMatrix::Parse(text.str(), &error);
    EXPECT_TRUE(m) << error;
    return m ? *m : IncludeMatrix{};
}

TEST(IncludeMatrix, EveryIncludeOfTheTreeFollowsTheDeclaredEdges) {
    IncludeMatrix m = ProjectMatrix();
    std::vector<IncludeMatrix::Violation> found = m.Check(GAMEHOST_SOURCE_DIR);
    std::string report;
    // All violations go into one message, so a single run shows everything there is to correct.
    for (const auto& v : found) report += "  " + IncludeMatrix::Describe(v) + "\n";
    EXPECT_TRUE(found.empty()) << found.size() << " include(s) against the folder matrix of cmake/:\n"
                               << report;
}

// The CMake declarations themselves keep the layers pointing down: a link edge added the wrong way
// would widen the matrix rather than fail the tree check.
TEST(IncludeMatrix, DeclarationsKeepTheLayersPointingDown) {
    IncludeMatrix m = ProjectMatrix();
    // Allowed returns null for an undeclared folder, so this has to be fatal before the pointer is
    // dereferenced.
    ASSERT_NE(m.Allowed("src/engine"), nullptr);
    // Parse puts each folder into its own set, so a set of just src/engine means that it has no
    // edge to another folder.
    EXPECT_EQ(*m.Allowed("src/engine"), std::set<std::string>{"src/engine"});
    ASSERT_NE(m.Allowed("src/bind"), nullptr);
    EXPECT_EQ(*m.Allowed("src/bind"), (std::set<std::string>{"src/bind", "src/engine"}));
    for (const std::string& folder : m.Folders()) {
        if (folder.rfind("src", 0) != 0) continue;
        // The names come from Folders, so Allowed cannot return null here.
        for (const std::string& reached : *m.Allowed(folder)) {
            EXPECT_EQ(reached.rfind("src", 0), 0u) << folder << " reaches " << reached << " outside src/";
            // src is exempt because its own set contains src.
            if (folder != "src") {
                EXPECT_NE(reached, "src") << folder << " reaches the system's registration list";
            }
        }
    }
}

// A small tree with a matrix of its own, one source file per case.
constexpr const char* kMatrix = R"(# test matrix
root src
root tools
folder src: src/a src/b src/bind src/engine
folder src/engine: src/engine
folder src/bind: src/bind src/engine
folder src/a: src/b src/bind src/engine
folder src/b: src/bind src/engine
folder app: src src/bind src/engine
folder tools/dev: src/engine
)";

// The extra header is separate from the common ones because a file in an undeclared folder is a
// violation by itself and would turn up in the other cases too.
struct IncludeCase {
    const char* name;
    const char* file;
    const char* line;             // the include line written into `file`
    const char* refusal;          // part of the reason given, or empty when the include is allowed
    const char* extra = nullptr;  // one more header the case needs
};

// The cases cover both ways of lookup. From src/engine/x, "../../bind/B.h" resolves beside the
// file to src/bind/B.h, while "bind/B.h" is found through the root src; both must be refused
// alike. app is no root, so "Local.h" is found only beside Main.cpp.
const IncludeCase kCases[] = {
    {"EngineOwnHeader", "src/engine/x/E.cpp", "#include \"engine/x/E.h\"", ""},
    {"EngineReachesUp", "src/engine/x/E.cpp", "#include \"bind/B.h\"", "src/engine may not include src/bind"},
    {"EngineClimbsUp", "src/engine/x/E.cpp", "#include \"../../bind/B.h\"",
     "src/engine may not include src/bind"},
    {"EngineReachesTheSystem", "src/engine/x/E.cpp", "  #  include \"a/A.h\"",
     "src/engine may not include src/a"},
    {"BindReachesEngine", "src/bind/B.cpp", "#include \"engine/x/E.h\"", ""},
    {"BindReachesTheSystem", "src/bind/B.cpp", "#include \"a/A.h\"", "src/bind may not include src/a"},
    {"DeclaredEdge", "src/a/A.cpp", "#include \"b/Bb.h\"", ""},
    {"EdgeTheOtherWay", "src/b/Bb.cpp", "#include \"a/A.h\"", "src/b may not include src/a"},
    {"OwnDetailBesideTheFile", "src/a/A.cpp", "#include \"detail/AD.h\"", ""},
    {"SystemFolderReachesTheList", "src/a/A.cpp", "#include \"Register.h\"", "src/a may not include src"},
    {"MissingHeader", "src/a/A.cpp", "#include \"a/Missing.h\"", "names no file of the tree"},
    {"LibraryHeader", "src/a/A.cpp", "#include <vector>", ""},
    {"CommentedOut", "src/engine/x/E.cpp", "// #include \"bind/B.h\"", ""},
    {"AppLocalHeader", "app/Main.cpp", "#include \"Local.h\"", ""},
    {"AppBootsTheSystem", "app/Main.cpp", "#include \"Register.h\"", ""},
    {"AppReachesAFolder", "app/Main.cpp", "#include \"a/A.h\"", "app may not include src/a"},
    {"ToolThroughItsRoot", "tools/dev/D.cpp", "#include \"dev/D.h\"", ""},
    {"ToolReachesBind", "tools/dev/D.cpp", "#include \"bind/B.h\"", "tools/dev may not include src/bind"},
    {"UndeclaredFolder", "src/c/C.cpp", "#include \"engine/x/E.h\"", "lies in no declared folder"},
    {"HeaderInUndeclaredFolder", "src/a/A.cpp", "#include \"../c/C.h\"", "which lies in no declared folder",
     "src/c/C.h"},
};

// gtest finds this overload by argument-dependent lookup and prints the case's name in place of
// the raw bytes of the struct.
void PrintTo(const IncludeCase& c, std::ostream* os) {
    *os << c.name;
}

class IncludeMatrixCheck : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(IncludeMatrixCheck, RefusesWhatNoEdgeAllows) {
    const IncludeCase& c = GetParam();
    TempDir tree;
    // These headers all lie in declared folders and include nothing, so they add no violations of
    // their own.
    for (const char* header : {"src/engine/x/E.h", "src/bind/B.h", "src/a/A.h", "src/a/detail/AD.h",
                               "src/b/Bb.h", "src/Register.h", "app/Local.h", "tools/dev/D.h"})
        tree.Write(header, "#pragma once\n");
    if (c.extra) tree.Write(c.extra, "#pragma once\n");
    tree.Write(c.file, std::string("#pragma once\n") + c.line + "\n");
    std::string error;
    std::optional<IncludeMatrix> m = IncludeMatrix::Parse(kMatrix, &error);
    ASSERT_TRUE(m) << error;

    // What the case's own file is refused (a header in an undeclared folder is refused on its own too).
    std::vector<IncludeMatrix::Violation> found;
    // With an extra header only the violations of the case's own file are kept. Otherwise all are,
    // so an unexpected one in a common header fails the case.
    for (IncludeMatrix::Violation& v : m->Check(tree.path()))
        if (v.file == c.file || !c.extra) found.push_back(std::move(v));
    if (!*c.refusal) {
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(found.empty()) << IncludeMatrix::Describe(found.front());
        return;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, c.file);
    EXPECT_NE(found[0].why.find(c.refusal), std::string::npos) << found[0].why;
}

// The case names become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, IncludeMatrixCheck, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(IncludeMatrix, ParseRefusesAMalformedMatrix) {
    // In order: no folder at all, a root without a name, a folder line without a colon, two names
    // before the colon, and an unknown keyword.
    const char* bad[] = {"", "root\n", "folder src/a src/b\n", "folder src/a src/b: src\n", "include src\n"};
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(IncludeMatrix::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
}  // namespace gh::test
