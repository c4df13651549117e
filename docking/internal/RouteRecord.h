// VELSchDockingRouteRecord: the shape of one route as it stood before a container's docked
// symbols moved, kept by the container between the two route steps of one end of move.
//
// Created with one reference, which the container's RouteRecords entry holds; the second route
// step, or the container's destructor, releases it.
#pragma once

#include "platform/runtime/Handle.h"
#include "platform/runtime/RawCollections.h"

class VELSchDockingRouteRecord final : public VELBaseUnknown {
public:
    VELSchDockingRouteRecord() = default;

    // The route, held through its VELIDifRoute interface.
    VELBaseUnknown_var Route;
    // Point identifiers as the route description gave them.
    VELRawColldouble PointIds{0};
    // x then y of each point that could be read, in the order of PointIds.
    VELRawColldouble PointCoordinates{0};

private:
    ~VELSchDockingRouteRecord() override = default;
};
