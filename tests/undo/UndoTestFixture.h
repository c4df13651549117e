// The fixture of the undo tests: the docking module loaded the way a host loads it, one
// document with one view, a recording listener on the host's publisher, and a probe of the
// docking links that names the symbols made with Add.
#pragma once

#include <gtest/gtest.h>
#include <string>

#include "docking/SymbolDocking.h"
#include "platform/host/SymbolEventPublisher.h"
#include "platform/runtime/ModuleLoader.h"
#include "services/DockingServices.h"
#include "tests/support/DiagramBuilder.h"
#include "tests/support/HostProtocol.h"
#include "tests/undo/DockingProbe.h"

using NotifKind = VELSchSymbolNotif::Kind;

class VELUndoTest : public testing::Test {
public:
    static void SetUpTestSuite() {
        VELLoadedModule module;
        std::string error;
        ASSERT_GE(VELLoadModule(VEL_DOCKING_MODULE_PATH, module, &error), 0) << error;
    }

protected:
    void SetUp() override {
        Publisher().Reset();
        Recorder = new VELSchRecordingListener;
        ASSERT_NE(Recorder, nullptr);
        Publisher().Subscribe(Recorder);
    }
    void TearDown() override {
        Publisher().Unsubscribe(Recorder);
        Recorder->Release();
        Publisher().Reset();
    }

    static VELSchHostEventPublisher& Publisher() { return VELSchHostEventPublisher::Instance(); }

    // A symbol of the view, made by the host without an undo step, named for the probe.
    VELDifSymbol* Add(const char* name, const char* lateType, const VELDifBox& box) {
        return Named(name, B.Symbol(lateType, box));
    }
    // A symbol made by the host's undoable creation with its docking side.
    VELDifSymbol* Create(const char* name, const char* lateType, const VELDifBox& box) {
        return Named(name, VELTestHost().Create(*B.Doc(), View, lateType, box));
    }
    VELDifSymbol* Named(const char* name, VELDifSymbol* symbol) {
        Probe.Name(symbol ? symbol->GetImpl(0) : nullptr, name);
        return symbol;
    }
    void DockView() { VELSchDockingServices::InitializeDockingData(VELIDifView_var(ViewObject())); }
    VELBaseUnknown* ViewObject() const { return View->GetImpl(0); }
    VELOmbUndoSession& Session() { return *B.Session(); }
    // The undo and redo of a host that follows the protocol.
    HRESULT Undo() { return VELTestHost().Undo(*B.Doc()); }
    HRESULT Redo() { return VELTestHost().Redo(*B.Doc()); }

    // Notifications of that kind received since the recorder was last cleared.
    int Received(NotifKind kind) const {
        int count = 0;
        for (NotifKind received : Recorder->Kinds())
            count += received == kind ? 1 : 0;
        return count;
    }

    VELDiagramBuilder B;
    VELDifView* View = B.View();
    VELDockingProbe Probe;
    VELSchRecordingListener* Recorder = nullptr;
};
