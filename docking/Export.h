// Marks what the docking library exports; everything else in it stays hidden.
#pragma once

#define VEL_DOCKING_API __attribute__((visibility("default")))
