// Loading a module at run time: its registrations, their order, and its condition functions.
#include <gtest/gtest.h>
#include <string>

#include "tests/platform/runtime/TestGreeter.h"

namespace {

VELLoadedModule LoadTiny() {
    VELLoadedModule module;
    std::string error;
    EXPECT_EQ(VELLoadModule(VEL_TINY_MODULE_PATH, module, &error), S_OK) << error;
    return module;
}

// First in the file, so that in a run of the whole executable the look-up comes before any
// load, as ctest's one-test runs have it anyway.
TEST(ModuleLoader, ExtensionNameLookedUpBeforeTheLoadStillServesItsLateType) {
    VELMetaClass* lookedUp = fct_FindMetaObject("VELETinyGreeter");
    const VELLoadedModule module = LoadTiny();
    ASSERT_FALSE(module.Entries.empty());
    EXPECT_EQ(module.Entries[0]->Extension, lookedUp);
    EXPECT_EQ(lookedUp->GetTypeOfClass(), VELMetaClass::Extension);
    auto thing = VELBaseUnknown_var::Adopt(new VELTestWidget("VELTinyThing"));
    EXPECT_TRUE(VELITestGreeter_var(thing));
}

TEST(ModuleLoader, ReportsTheLibrarysEntriesInOrder) {
    const VELLoadedModule module = LoadTiny();
    ASSERT_EQ(module.Entries.size(), 2u);
    EXPECT_STREQ(module.Entries[0]->Extension->GetClassName(), "VELETinyGreeter");
    EXPECT_STREQ(module.Entries[1]->Extension->GetClassName(), "VELETinyCounter");
    EXPECT_STREQ(module.Entries[0]->Interface->GetClassName(), "VELITestGreeter");
    // Loading again finds the same library and the same entries, not new ones.
    const VELLoadedModule again = LoadTiny();
    EXPECT_EQ(again.Entries, module.Entries);
}

TEST(ModuleLoader, AsksTheExtensionsConditionObjectByObject) {
    LoadTiny();
    auto countable = VELBaseUnknown_var::Adopt(new VELTestWidget("VELTinyThing", "countable"));
    auto plain = VELBaseUnknown_var::Adopt(new VELTestWidget("VELTinyThing", "plain"));
    EXPECT_TRUE(VELITestGreeter_var(countable));
    EXPECT_TRUE(VELITestGreeter_var(plain));
    EXPECT_TRUE(VELITestCounter_var(countable));
    EXPECT_FALSE(VELITestCounter_var(plain));
}

TEST(ModuleLoader, MissingLibraryIsAnErrorWithAMessage) {
    VELLoadedModule module;
    std::string error;
    EXPECT_EQ(VELLoadModule("/nonexistent/libnothing.so", module, &error), E_FAIL);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(module.Entries.empty());
    EXPECT_EQ(VELLoadModule("", module, &error), E_INVALIDARG);
}

}  // namespace
