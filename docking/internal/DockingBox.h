// A symbol's bounding box as the docking interfaces answer it: Min1..Max1 on the first axis,
// Min2..Max2 on the second.
#pragma once

struct VELDockingBox {
    double Min1 = 0.0;
    double Max1 = 0.0;
    double Min2 = 0.0;
    double Max2 = 0.0;
};
