// The module's registration: its dictionary entries as the host's loader reports them, the
// extension and forwarding meta-classes, the condition lookup and the marker.
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "extensions/Conditions.h"
#include "extensions/Marker.h"
#include "extensions/TieClasses.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/MetaClass.h"
#include "platform/runtime/ModuleLoader.h"

namespace {

// Checks what loading the docking module registers against tables written out by hand. One table
// pairs each extension with its interface, creator, tie and condition, and serves both the loading
// test, which compares by position, and the tie test. A second table gives each extension's base
// and late types for the parameterised test, which finds the meta-class by name. The checks mostly
// compare pointers, so they ask for the same meta objects and functions and not for equal copies.
struct EntryRow {
    const char* Extension;
    // Held as a function and called inside the tests, so building the table asks for no
    // meta-class.
    VELMetaClass* (*InterfaceMeta)();
    // Compared by address with the creator in the registered entry; no test here calls it.
    VELTieCreator Creator;
    // Kept as a function so that the tie test can call it twice and compare the two results.
    VELMetaClass* (*TieMeta)();
    // The exported condition the runtime finds for the extension, or null.
    VELConditionFunction Condition;
};

// The rows are built on the first call and shared by reference afterwards. Their order is part of
// the expectation, because the loading test matches row i with registered entry i. A null
// condition is also an expectation: the lookup must find nothing for that extension.
const std::vector<EntryRow>& EntryTable() {
    static const std::vector<EntryRow> rows = {
        {"VELEGenericDockingContainee", &VELISchSymbolDockingContainee::MetaObject,
         &CreateTIEVELISchSymbolDockingContaineeVELEGenericDockingContainee,
         &TIEVELISchSymbolDockingContaineeVELEGenericDockingContainee::MetaObject, nullptr},
        {"VELEGenericDockingContainer", &VELISchSymbolDockingContainer::MetaObject,
         &CreateTIEVELISchSymbolDockingContainerVELEGenericDockingContainer,
         &TIEVELISchSymbolDockingContainerVELEGenericDockingContainer::MetaObject, nullptr},
        {"VELESchComponentSymbolDocking", &VELISchSymbolDockingContainee::MetaObject,
         &CreateTIEVELISchSymbolDockingContaineeVELESchComponentSymbolDocking,
         &TIEVELISchSymbolDockingContaineeVELESchComponentSymbolDocking::MetaObject,
         &VELSchComponentSymbolDocking_Cond},
        {"VELESchCompositeSymbolDocking", &VELISchSymbolDockingContainer::MetaObject,
         &CreateTIEVELISchSymbolDockingContainerVELESchCompositeSymbolDocking,
         &TIEVELISchSymbolDockingContainerVELESchCompositeSymbolDocking::MetaObject,
         &VELSchCompositeSymbolDocking_Cond},
        {"VELESchViewDockingContainer", &VELISchSymbolDockingContainer::MetaObject,
         &CreateTIEVELISchSymbolDockingContainerVELESchViewDockingContainer,
         &TIEVELISchSymbolDockingContainerVELESchViewDockingContainer::MetaObject, nullptr},
    };
    return rows;
}

TEST(RegistrationTest, LoadingTheModuleReportsItsFiveEntriesInTableOrder) {
    VELLoadedModule module;
    std::string error;
    // An assertion and not an expectation, since the rest of the test reads the entries this call
    // fills in.
    ASSERT_EQ(VELLoadModule(VEL_DOCKING_MODULE_PATH, module, &error), S_OK) << error;

    const std::vector<EntryRow>& rows = EntryTable();
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(module.Entries.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].Extension);
        const VELDictionaryEntry& entry = *module.Entries[i];
        // Stops before the next line calls through the pointer.
        ASSERT_NE(entry.Extension, nullptr);
        EXPECT_STREQ(entry.Extension->GetClassName(), rows[i].Extension);
        EXPECT_EQ(entry.Interface, rows[i].InterfaceMeta());
        EXPECT_EQ(entry.Creator, rows[i].Creator);
        EXPECT_EQ(entry.Reserved, nullptr);
        EXPECT_EQ(entry.Flags, 1);
        // The condition is not read from the entry but looked up for it, and must be the very
        // function in the table, or null for the rows without one.
        EXPECT_EQ(VELDictionary::ConditionOf(entry), rows[i].Condition);
    }

    // Loading again finds the library already there and registers nothing more.
    VELLoadedModule again;
    ASSERT_EQ(VELLoadModule(VEL_DOCKING_MODULE_PATH, again, &error), S_OK) << error;
    // The elements are pointers, so this holds only if the second load reports the same entry
    // objects in the same order. Entries registered afresh with equal contents would fail.
    EXPECT_EQ(again.Entries, module.Entries);
}

// One extension meta-class as the lookup by name should give it.
struct ExtensionMetaRow {
    const char* Name;
    // When true the base must be the meta object of VELBaseUnknown; when false the meta-class must
    // have no base at all, so GetBase gives null.
    bool BasedOnBaseUnknown;
    std::vector<std::string> LateTypes;  // the extended one first, then the further ones
};

// Names the row in test output.
void PrintTo(const ExtensionMetaRow& row, std::ostream* out) {
    *out << row.Name;
}

// Runs once for each row, so a failure in one extension does not hide the others.
class ExtensionMetaTest : public testing::TestWithParam<ExtensionMetaRow> {};

// Walks from the extension to its late types and back: the names are collected for the comparison
// at the end, while each late type is asked for its own entries on the way.
TEST_P(ExtensionMetaTest, NamesItsClassLibraryBaseAndLateTypesInOrder) {
    const ExtensionMetaRow& row = GetParam();
    VELMetaClass* meta = fct_FindMetaObject(row.Name);
    ASSERT_NE(meta, nullptr);
    EXPECT_STREQ(meta->GetClassName(), row.Name);
    EXPECT_EQ(meta->GetTypeOfClass(), 2);
    EXPECT_STREQ(meta->GetLibraryName(), "VELSchematicModelImpl");
    EXPECT_EQ(meta->GetBase(), row.BasedOnBaseUnknown ? VELBaseUnknown::MetaObject() : nullptr);
    // Strictly greater, so an extension that reported just the size of VELBaseUnknown would fail.
    EXPECT_GT(meta->GetObjectSize(), sizeof(VELBaseUnknown));

    std::vector<std::string> lateTypes;
    for (VELMetaClass* lateType : meta->GetExtendedLateTypes()) {
        ASSERT_NE(lateType, nullptr);
        lateTypes.emplace_back(lateType->GetClassName());
        // Every late type the extension extends knows the module's entry for it.
        int entries = 0;
        // Adds one for each entry that points at this extension. The filter is needed because late
        // types are shared: VELSMState stands in the rows of both generic extensions. A sum of 0
        // means that the entry never reached the late type, and 2 that it was added twice.
        for (const VELDictionaryEntry* entry : lateType->GetEntries())
            entries += entry->Extension == meta;
        EXPECT_EQ(entries, 1) << lateType->GetClassName();
    }
    // Compares length, names and order together, so a late type that is missing, extra or swapped
    // fails here.
    EXPECT_EQ(lateTypes, row.LateTypes);
}

// The last argument turns the row's name into the test's name. GoogleTest needs such names to be
// unique and made of letters, digits and underscores, which a new row must respect.
INSTANTIATE_TEST_SUITE_P(
    AllExtensions, ExtensionMetaTest,
    testing::Values(
        ExtensionMetaRow{"VELEGenericDockingContainee",
                         false,
                         {"VELUseCase", "VELSMState", "VELSMInitialState", "VELSMFinalState",
                          "VELSMSubMachineState", "VELSMCompositeState", "VELSMHistoryState",
                          "VELSMJunctionState", "VELSMDeepHistoryState", "VELSMTerminateState"}},
        ExtensionMetaRow{"VELEGenericDockingContainer",
                         false,
                         {"VELUseCaseSystem", "VELSMState", "VELSMBlankRegion"}},
        ExtensionMetaRow{"VELESchComponentSymbolDocking", true, {"VELSchSymbolInstance"}},
        ExtensionMetaRow{"VELESchCompositeSymbolDocking", true, {"VELSchSymbolInstance"}},
        ExtensionMetaRow{"VELESchViewDockingContainer",
                         false,
                         {"ZULMemDIFView", "ZULMemLocationPlanView", "ZULMemUseCaseDiagram",
                          "ZULMemSequenceDiagram", "ZULMemStateMachineDiagram",
                          "ZULMemActivityDiagram"}}),
    [](const testing::TestParamInfo<ExtensionMetaRow>& info) { return info.param.Name; });

// A tie's meta-class answers with the name and identifier of its interface, not with a name of its
// own; the extension is reached through GetExtensionMeta and must be the object the lookup by name
// finds.
TEST(RegistrationTest, TieMetaClassesAreMadeOnceAndNameInterfaceAndExtension) {
    for (const EntryRow& row : EntryTable()) {
        SCOPED_TRACE(row.Extension);
        VELMetaClass* meta = row.TieMeta();
        ASSERT_NE(meta, nullptr);
        // The second call must give the pointer of the first, otherwise comparing meta-classes by
        // address would not work.
        EXPECT_EQ(row.TieMeta(), meta);
        VELMetaClass* interfaceMeta = row.InterfaceMeta();
        EXPECT_EQ(meta->GetTypeOfClass(), 6);
        EXPECT_EQ(meta->GetInterfaceId(), interfaceMeta->GetInterfaceId());
        EXPECT_STREQ(meta->GetClassName(), interfaceMeta->GetClassName());
        EXPECT_EQ(meta->GetInterfaceMeta(), interfaceMeta);
        EXPECT_EQ(meta->GetExtensionMeta(), fct_FindMetaObject(row.Extension));
    }
}

TEST(RegistrationTest, InterfaceMetaClassesCarryTheirIdentifiers) {
    EXPECT_EQ(VELISchSymbolDockingContainee::MetaObject()->GetInterfaceId(),
              IID_VELISchSymbolDockingContainee);
    EXPECT_STREQ(VELISchSymbolDockingContainee::MetaObject()->GetClassName(),
                 "VELISchSymbolDockingContainee");
    EXPECT_EQ(VELISchSymbolDockingContainer::MetaObject()->GetInterfaceId(),
              IID_VELISchSymbolDockingContainer);
    EXPECT_STREQ(VELISchSymbolDockingContainer::MetaObject()->GetClassName(),
                 "VELISchSymbolDockingContainer");
}

// Two calls show that the result does not change after the first one.
TEST(RegistrationTest, MarkerGivesOneOnEveryCall) {
    EXPECT_EQ(NORVAK_LABS_ZKA2_INTERNAL_VELSchematicDocking(), 1);
    EXPECT_EQ(NORVAK_LABS_ZKA2_INTERNAL_VELSchematicDocking(), 1);
}

}  // namespace
