// A tiny module with two registrations, loaded by the loader test. The second extension has a
// condition: it applies only to objects named "countable".
#include <cstring>

#include "tests/platform/runtime/TestGreeter.h"

namespace {

constexpr char GreeterName[] = "VELETinyGreeter";
constexpr char CounterName[] = "VELETinyCounter";
constexpr char LateType[] = "VELTinyThing";

using Greeter = VELETestExtension<GreeterName, LateType>;
using Counter = VELETestExtension<CounterName, LateType>;

VELBaseUnknown* CreateGreeterTie(VELBaseUnknown* object, VELBaseUnknown* second) {
    return VELTestGreeterTie<Greeter>::Create(object, second);
}
VELBaseUnknown* CreateCounterTie(VELBaseUnknown* object, VELBaseUnknown* second) {
    return VELTestCounterTie<Counter>::Create(object, second);
}

VELFillDictionary GreeterEntry(Greeter::ExtensionMeta(), VELITestGreeter::MetaObject(),
                               &CreateGreeterTie, nullptr, 1);
VELFillDictionary CounterEntry(Counter::ExtensionMeta(), VELITestCounter::MetaObject(),
                               &CreateCounterTie, nullptr, 1);

}  // namespace

extern "C" __attribute__((visibility("default"))) int VELTinyCounter_Cond(VELBaseUnknown* object) {
    VELITestNamed_var named(object);
    return named && std::strcmp(named->Name(), "countable") == 0;
}
