// Every file of the real-world corpus (beside the repository) written back by `veldock dock`
// and by `veldock check --fix`: every cell, node and edge is still there with its attributes,
// every one that kept its parent exactly as read, and a fixed file checks clean.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "import/Diagram.h"
#include "import/FileCells.h"

namespace veldock::import {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(VEL_CORPUS, code))
        if (IsDiagramFileName(entry.path().string()))
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int Veldock(const std::string& arguments) {
    const int status = std::system(
        (std::string("'") + VEL_VELDOCK + "' " + arguments + " > /dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CorpusWriteBack : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // ctest runs each test in a process of its own, at the same time as the others.
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        Work = fs::path(testing::TempDir()) /
               ("writeback-" + std::string(test->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(Work);
        fs::create_directories(Work);
        Original = fs::path(VEL_CORPUS) / GetParam();
    }
    void TearDown() override { fs::remove_all(Work); }

    fs::path Work;
    fs::path Original;
};

TEST_P(CorpusWriteBack, DockChangesOnlyTheShapesThatChangeParent) {
    const fs::path docked = Work / GetParam();
    ASSERT_EQ(Veldock("dock '" + Original.string() + "' -o '" + docked.string() + "'"), 0);
    EXPECT_EQ(WriteBackFault(Read(Original), Read(docked), GetParam()), "");
}

TEST_P(CorpusWriteBack, CheckFixKeepsEverythingAndThenChecksClean) {
    const fs::path copy = Work / GetParam();
    fs::copy_file(Original, copy);
    const int found = Veldock("check --fix '" + copy.string() + "'");
    ASSERT_TRUE(found == 0 || found == 1) << found;
    EXPECT_EQ(WriteBackFault(Read(Original), Read(copy), GetParam()), "");
    EXPECT_EQ(Veldock("check '" + copy.string() + "'"), 0);
    EXPECT_FALSE(fs::exists(copy.string() + ".veldock-fix"));
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusWriteBack, testing::ValuesIn(CorpusFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
// Without the corpus beside the repository there is nothing to instantiate.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusWriteBack);

}  // namespace
}  // namespace veldock::import
