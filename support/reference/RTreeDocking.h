// The spatial-index docking reference: the containers of a plain diagram in an R-tree, and for
// each symbol a query for the containers that enclose it, keeping the smallest strict one.
//
// The index reads the diagram's boxes when it is built and when a container is inserted; after
// a container's box changed in the plain diagram, Remove it before the change and Insert it
// after. Fathers follow NaiveDocking.h exactly.
//
//   VELBenchRTreeDocking index(plain);
//   std::vector<int> fathers = index.Fathers();
#pragma once

#include <memory>
#include <vector>

#include "support/reference/PlainDiagram.h"

class VELBenchRTreeDocking {
public:
    // Bulk-loads every container of the diagram that lies in the view.
    explicit VELBenchRTreeDocking(const VELBenchPlainDiagram& plain);
    VELBenchRTreeDocking(const VELBenchRTreeDocking&) = delete;
    VELBenchRTreeDocking& operator=(const VELBenchRTreeDocking&) = delete;
    ~VELBenchRTreeDocking();

    int FatherOf(int symbol) const;
    std::vector<int> Fathers() const;
    void Remove(int container);
    void Insert(int container);

private:
    struct Tree;

    const VELBenchPlainDiagram& Plain;
    std::unique_ptr<Tree> Index;
};
