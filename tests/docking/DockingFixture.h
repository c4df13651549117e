// DockingFixture: one document with one diagram view, the docking module loaded, and a
// recording listener on the host's publisher, for the tests of the docking model.
//
// Symbols are made with Add(lateType, box); the docking interfaces of any object are reached
// with Containee(x) and Container(x); Containees(k) / Containers(k) / FatherOf(x) read the
// docking links back as host objects. TearDown releases everything and checks that every
// publisher reference handed out was given back.
#pragma once

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "docking/SymbolDocking.h"
#include "platform/host/DifDocument.h"
#include "platform/host/SymbolEventPublisher.h"
#include "platform/runtime/ModuleLoader.h"
#include "services/DockingServices.h"

using Kind = VELSchSymbolNotif::Kind;

inline constexpr double NaN = std::nan("");

// The host object behind any object or handle.
inline VELBaseUnknown* Host(VELBaseUnknown* object) {
    return object ? object->GetImpl(0) : nullptr;
}
inline VELBaseUnknown* Host(VELDifSymbol* symbol) {
    return symbol ? symbol->GetImpl(0) : nullptr;
}
inline VELBaseUnknown* Host(VELDifView* view) {
    return view ? view->GetImpl(0) : nullptr;
}
template <class I> VELBaseUnknown* Host(const VELHandle<I>& handle) {
    return Host(static_cast<VELBaseUnknown*>(handle.GetPointer()));
}

template <class T> VELISchSymbolDockingContainee_var Containee(T* object) {
    return VELISchSymbolDockingContainee_var(object);
}
template <class T> VELISchSymbolDockingContainer_var Container(T* object) {
    return VELISchSymbolDockingContainer_var(object);
}

inline std::vector<VELBaseUnknown*> Hosts(const VELListValVELBaseUnknown_var& list) {
    std::vector<VELBaseUnknown*> hosts;
    for (int i = 1; i <= list.Size(); ++i)
        hosts.push_back(Host(list[i]));
    return hosts;
}

class DockingFixture : public testing::Test {
public:
    static void SetUpTestSuite() {
        VELLoadedModule module;
        std::string error;
        ASSERT_EQ(VELLoadModule(VEL_DOCKING_MODULE_PATH, module, &error), S_OK) << error;
    }

    void SetUp() override {
        Publisher().Reset();
        Doc = VELDifDocument::Create();
        ASSERT_NE(Doc, nullptr);
        View = Doc->CreateView();
        ASSERT_NE(View, nullptr);
        Recorder = new VELSchRecordingListener;
        ASSERT_NE(Recorder, nullptr);
        Publisher().Subscribe(Recorder);
    }

    void TearDown() override {
        Publisher().Unsubscribe(Recorder);
        Recorder->Release();
        Doc->Release();
        EXPECT_EQ(Publisher().HeldReferences(), 0) << "a publisher reference was not released";
        Publisher().Reset();
    }

    static VELSchHostEventPublisher& Publisher() { return VELSchHostEventPublisher::Instance(); }

    VELDifSymbol* Add(const char* lateType, const VELDifBox& box) {
        VELDifSymbol* symbol = Doc->CreateSymbol(View, lateType, box);
        EXPECT_NE(symbol, nullptr);
        return symbol;
    }
    VELDifSymbol* System(const VELDifBox& box) { return Add("VELUseCaseSystem", box); }
    VELDifSymbol* State(const VELDifBox& box) { return Add("VELSMState", box); }
    VELDifSymbol* UseCase(const VELDifBox& box) { return Add("VELUseCase", box); }

    VELISchSymbolDockingContainer_var ViewContainer() const { return Container(View); }
    void DockAll() const { VELSchDockingServices::InitializeDockingData(VELIDifView_var(View)); }

    // First-level children as host objects (this runs a pending refresh, like any query).
    static std::vector<VELBaseUnknown*> Containers(const VELISchSymbolDockingContainer_var& k) {
        VELListValVELBaseUnknown_var out;
        k->RetrieveFirstLevelContainers(out);
        return Hosts(out);
    }
    static std::vector<VELBaseUnknown*> Containees(const VELISchSymbolDockingContainer_var& k) {
        VELListValVELBaseUnknown_var all;
        k->RetrieveAllChildren(all, VELFalse);
        std::vector<VELBaseUnknown*> hosts = Hosts(all);
        hosts.resize(hosts.size() - Containers(k).size());
        return hosts;
    }
    template <class T> static VELBaseUnknown* FatherOf(T* object) {
        VELISchSymbolDockingContainee_var e = Containee(object);
        return e ? Host(e->GetFather()) : nullptr;
    }

    std::vector<Kind> Kinds() const { return Recorder->Kinds(); }
    int CountOf(Kind kind) const {
        int n = 0;
        for (Kind k : Kinds())
            n += k == kind;
        return n;
    }
    // The symbols named by the recorded move notifications, in order.
    std::vector<VELBaseUnknown*> MovedSymbols() const {
        std::vector<VELBaseUnknown*> moved;
        for (int i = 0; i < Recorder->Count(); ++i) {
            if (Recorder->At(i)->GetKind() == Kind::DockingMove)
                moved.push_back(
                    Host(static_cast<VELSchSymbolMoveNotif*>(Recorder->At(i))->GetSymbol()));
        }
        return moved;
    }

    VELDifDocument* Doc = nullptr;
    VELDifView* View = nullptr;
    VELSchRecordingListener* Recorder = nullptr;
};
