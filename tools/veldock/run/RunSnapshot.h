// The final state of a run as the outputs write it: for each view, its symbols with their
// geometry, the docking tree the module reports, the containers it offers and the routes; and
// the run's event log.
//
// The trees are read through the docking interfaces, so asking for them may run refreshes that
// publish events of their own. A cycle in the child lists is followed once.
//
//   FileSnapshot snapshot = SnapshotOfRun("a.dock", world, log);
#pragma once

#include <string>

#include "output/Snapshot.h"
#include "run/EventLog.h"
#include "run/HostWorld.h"

namespace veldock {

// log may be null: the snapshot then has no events.
FileSnapshot SnapshotOfRun(const std::string& file, const HostWorld& world, const EventLog* log);

}  // namespace veldock
