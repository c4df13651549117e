#include "DockingFixture.h"
