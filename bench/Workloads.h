// Registers the benchmarks with Google Benchmark. Each is named WORKLOAD/VARIANT/SYMBOLS:
// the variant "module" is the docking module, "naive" and "rtree" the references computing the
// same docking on plain structs. Module runs report counters that the table reads:
// symbols (the per-symbol divisor), offers, runtime_bytes, runtime_objects and heap_bytes per
// docked symbol, allocations per moved symbol.
#pragma once

void VELBenchRegisterWorkloads();
