// How many offers (InsertInSmallestContainer calls) the module's walk makes, counted on a model
// of its docking tree built from plain structs: every container keeps its child containers in
// ascending order of area and offers an object to them in that order until one takes it.
//
// The benchmarks divide a workload's time by these counts to give the cost of one offer. The
// counts follow the walk of InitializeDockingData (containers largest first, then plain
// symbols) and of UpdateChildren (the candidates inside the container, smallest first, for
// each plain symbol inside; UpdateFather from the view for each former child that is a
// container and a containee).
#pragma once

#include <cstdint>
#include <vector>

#include "support/reference/PlainDiagram.h"

// The indexed walk (indexed true) offers an object only to the containers that strictly
// enclose it, and to the view.
//
// Offers made by InitializeDockingData on the diagram's view.
std::uint64_t VELBenchInitializeOffers(const VELBenchPlainDiagram& plain, bool indexed);
// Offers made by UpdateChildren of a container (a symbol index, or VELBenchViewFather), the
// docking tree being fathers (as the references give it) before the update.
std::uint64_t VELBenchUpdateChildrenOffers(const VELBenchPlainDiagram& plain,
                                           const std::vector<int>& fathers, int container,
                                           bool indexed);
