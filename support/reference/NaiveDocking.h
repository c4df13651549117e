// The naive docking reference: for each symbol, a scan of every container for the smallest one
// that strictly encloses it. Quadratic on purpose; the benchmarks measure the module against it.
//
// Fathers follow PlainDiagram.h: a container index, VELBenchViewFather or VELBenchNoFather. A
// symbol that is only a container is docked under the view, whatever encloses it; a symbol
// with InView false is neither docked nor a father.
//
//   std::vector<int> fathers = VELBenchNaiveFathers(plain);
#pragma once

#include <vector>

#include "support/reference/PlainDiagram.h"

std::vector<int> VELBenchNaiveFathers(const VELBenchPlainDiagram& plain);
// The fathers of the listed symbols only, stored at their indices in fathers (sized by caller).
void VELBenchNaiveFathersOf(const VELBenchPlainDiagram& plain, const std::vector<int>& symbols,
                            std::vector<int>& fathers);
