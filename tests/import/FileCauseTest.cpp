// The cause on the file's side of each way a symbol can be docked elsewhere than its file
// parent, judged on a small view: a frame F holding a smaller container S, the symbol x.
#include "output/FileCause.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldock {
namespace {

// Places one symbol x in a small fixed view and checks how the difference between its docking and
// its file parent is put into words. Each row gives the box, both parents and the file's note;
// Frame turns them into a snapshot, and FileDifferenceOf judges its third symbol. The category
// must match in full, the sentence only in part.
struct CauseCase {
    const char* Name;
    // Minimum and maximum of the first axis, then of the second, which grows upwards: a maximum of
    // 102.5 in a frame ending at 100 is 2.5 over the top.
    Box Symbol;
    std::string FileParent;  // "F", "S" or the view "V"
    int Father;              // 0: F, 1: S, -1: the view, -2: nowhere
    std::string Note;
    // Empty when file and docking agree and no difference may be given.
    const char* Category;
    const char* Cause;  // a part of the sentence
};

SnapshotSymbol Symbol(const char* name, const Box& box, int father, const std::string& fileParent,
                      bool container) {
    SnapshotSymbol symbol;
    symbol.Name = name;
    symbol.LateType = container ? "VELUseCaseSystem" : "VELUseCase";
    symbol.Bounds = box;
    symbol.Father = father;
    symbol.FileParent = fileParent;
    symbol.Container = container;
    return symbol;
}

// The order of the symbols matters: a father is an index into this list, so F must stay 0 and S 1,
// and the test reads x at 2.
SnapshotView Frame(const CauseCase& c) {
    SnapshotView view;
    view.Name = "V";
    view.Symbols = {Symbol("F", {0, 100, 0, 100}, -1, "V", true),
                    Symbol("S", {10, 40, 10, 40}, 0, "F", true),
                    Symbol("x", c.Symbol, c.Father, c.FileParent, false)};
    view.Symbols[2].FileNote = c.Note;
    return view;
}

class FileCause : public testing::TestWithParam<CauseCase> {};

TEST_P(FileCause, IsSaidFromTheFilesSide) {
    const CauseCase& c = GetParam();
    const SnapshotView view = Frame(c);
    const auto difference = FileDifferenceOf(view, view.Symbols[2]);
    if (!*c.Category) {
        // The message is evaluated only on failure, when there is a difference to read.
        EXPECT_FALSE(difference) << difference->Cause;
        return;
    }
    ASSERT_TRUE(difference);
    EXPECT_EQ(difference->Category, c.Category);
    EXPECT_NE(difference->Cause.find(c.Cause), std::string::npos) << difference->Cause;
}

// The notes alone do not decide the category. In rotated F, x ending at 100.0000000001 counts as
// rounding, but ending at 120 it sticks out by 20. Where a collapsed container or closed folder is
// the reason, the sentence still ends with the geometric finding.
const CauseCase Cases[] = {
    {"agrees", {50, 60, 50, 60}, "F", 0, "", "", ""},
    {"nowhere", {50, 60, 50, 60}, "F", -2, "", "not docked", "docked nowhere"},
    {"drawn_over",
     {50, 60, 50, 60},
     "V",
     0,
     "",
     "drawn over a container the file does not nest it in",
     "drawn over F, which the file does not nest it in"},
    {"same_box", {0, 100, 0, 100}, "F", -1, "", "same box", "has the same box as F"},
    {"sticks_out",
     {-5, 60, 50, 102.5},
     "F",
     -1,
     "",
     "sticks out",
     "sticks out of F (left by 5, top by 2.5)"},
    {"touches",
     {0, 60, 50, 100},
     "F",
     -1,
     "",
     "touches a border",
     "touches the left, top border of F"},
    {"smaller_sibling",
     {20, 30, 20, 30},
     "F",
     1,
     "",
     "inside a smaller sibling",
     "inside S, a smaller container in F"},
    {"rotation_rounding",
     {50, 100.0000000001, 50, 60},
     "F",
     -1,
     "in rotated F",
     "rotated group rounding",
     "only by the rounding of a rotated box"},
    {"rotated_but_far", {50, 120, 50, 60}, "F", -1, "in rotated F", "sticks out", "(right by 20)"},
    {"collapsed",
     {50, 120, 50, 60},
     "F",
     -1,
     "in collapsed F",
     "inside a collapsed container too small",
     "inside collapsed F, whose stored size does not hold it: sticks out of F (right by 20)"},
    {"closed_folder",
     {0, 60, 50, 60},
     "F",
     -1,
     "in closed folder Idle",
     "hidden in a closed folder",
     "hidden in closed folder Idle: touches the left border of F"},
    {"group",
     {50, 60, 50, 60},
     "V",
     0,
     "in group G; in collapsed X",
     "drawn over a container the file does not nest it in",
     "(in group G)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FileCause, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<CauseCase>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace veldock
