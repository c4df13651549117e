// An editor's own objects, unknown to the in-memory host: the view service asks them through
// VELIDifFeature, and the session recorder hands mementos to the undo stack their owner
// answers through VELIOmbUndoStack.
#include <gtest/gtest.h>
#include <vector>

#include "platform/host/DiagramModel.h"
#include "platform/host/SchematicModel.h"
#include "platform/host/Undo.h"
#include "tests/support/DiagramBuilder.h"

namespace {

class ForeignStack final : public VELHostImpl<VELIOmbUndoStack> {
public:
    ForeignStack() : VELHostImpl("ForeignStack") {}

    HRESULT RecordMemento(VELOmbUndoRedoMemento* memento, VELOmbMementoId& id) override {
        if (Refuse)
            return E_FAIL;
        Steps.emplace_back(memento);
        id.First = static_cast<std::int32_t>(Steps.size());
        return S_OK;
    }

    bool Refuse = false;
    std::vector<VELHandle<VELOmbUndoRedoMemento>> Steps;

private:
    ~ForeignStack() override = default;
};

class ForeignShape final : public VELHostImpl<VELIDifFeature, VELISpecObject> {
public:
    explicit ForeignShape(VELBaseUnknown* owner) : VELHostImpl("ForeignShape"), Owner(owner) {}

    VELIDifView_var GetDifView() override { return View; }
    VELBaseUnknown_var GetOwnerContainer() override { return Owner; }

    VELIDifView_var View;
    VELBaseUnknown_var Owner;

private:
    ~ForeignShape() override = default;
};

class CountingMemento final : public VELOmbUndoRedoMemento {
public:
    CountingMemento() : VELOmbUndoRedoMemento(true) {}
    HRESULT ApplyRedo() override { return S_OK; }
    HRESULT ApplyUndo() override { return S_OK; }
};

class CountingFactory final : public VELOmbUndoRedoMementoFactory {
public:
    CountingFactory() : VELOmbUndoRedoMementoFactory(true) {}
    const char* GetType() const override { return "CountingFactory"; }
    HRESULT BuildMemento(VELOmbUndoRedoMemento*& memento) const override {
        ++Built;
        memento = new CountingMemento;
        return S_OK;
    }
    mutable int Built = 0;
};

// A new stack and shape, each with its one reference held by a handle of the test.
struct Foreign {
    ForeignStack* Stack = new ForeignStack;
    ForeignShape* Shape = new ForeignShape(static_cast<VELIOmbUndoStack*>(Stack));
    VELHandle<VELIOmbUndoStack> StackHandle =
        VELHandle<VELIOmbUndoStack>::Adopt(static_cast<VELIOmbUndoStack*>(Stack));
    VELIDifFeature_var ShapeHandle = VELIDifFeature_var::Adopt(static_cast<VELIDifFeature*>(Shape));
};

TEST(ForeignObjectTest, ViewServiceAsksTheObjectsOwnAnswer) {
    VELDiagramBuilder diagram;
    VELDifView* view = diagram.View();
    ASSERT_NE(view, nullptr);
    Foreign foreign;
    const VELBaseUnknown_var shape(foreign.ShapeHandle);

    VELIDifView_var found;
    EXPECT_EQ(VELSchDifModelServices::GetDifViewFromFeature(shape, found), S_FALSE);
    EXPECT_FALSE(found);

    foreign.Shape->View = VELIDifView_var(static_cast<VELIDifView*>(view));
    EXPECT_EQ(VELSchDifModelServices::GetDifViewFromFeature(shape, found), S_OK);
    EXPECT_EQ(found.GetPointer(), static_cast<VELIDifView*>(view));
    foreign.Shape->View = nullptr;

    // An object answering neither the host's classes nor VELIDifFeature lies in no view.
    EXPECT_EQ(VELSchDifModelServices::GetDifViewFromFeature(VELBaseUnknown_var(foreign.StackHandle),
                                                            found),
              S_FALSE);
    EXPECT_FALSE(found);
}

TEST(ForeignObjectTest, RecorderHandsTheMementoToTheOwnersStack) {
    Foreign foreign;
    ForeignStack* stack = foreign.Stack;
    CountingFactory factory;
    VELOmbMementoId id;
    {
        // The way the docking service opens it: on the owner container of the object.
        VELOmbSessionRecorder recorder(foreign.Shape->GetOwnerContainer().GetPointer());
        EXPECT_EQ(recorder.RecordMemento(factory, id), S_OK);
    }
    ASSERT_EQ(stack->Steps.size(), 1u);
    EXPECT_EQ(id.First, 1);
    // The recorder dropped its own reference: the stack's is the only one left.
    EXPECT_EQ(stack->Steps[0]->AddRef(), 2u);
    stack->Steps[0]->Release();

    stack->Refuse = true;
    VELOmbSessionRecorder refused(foreign.StackHandle.GetPointer());
    EXPECT_EQ(refused.RecordMemento(factory, id), E_FAIL);
    EXPECT_EQ(stack->Steps.size(), 1u);
    EXPECT_EQ(factory.Built, 2);
}

TEST(ForeignObjectTest, RecorderWithoutSessionOrStackBuildsNothing) {
    Foreign foreign;
    CountingFactory factory;
    VELOmbMementoId id;
    VELOmbSessionRecorder recorder(foreign.ShapeHandle.GetPointer());
    EXPECT_EQ(recorder.RecordMemento(factory, id), E_FAIL);
    EXPECT_EQ(factory.Built, 0);
}

}  // namespace
