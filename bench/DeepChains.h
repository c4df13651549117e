// Registers the benchmarks of docking deep chains: a view holding one chain of nested states,
// docked from the view, at 100, 500 and 1,000 levels (the module's nesting limit), and at
// 1,100 levels, where the last hundred insertions are refused at the limit. Named
// Deep/VARIANT/LEVELS; the variant "module" is the docking module, "naive" the plain-struct scan
// of the references, which computes the same fathers in the same run.
#pragma once

void VELBenchRegisterDeepChains();
