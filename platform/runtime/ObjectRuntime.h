// The host's object runtime: everything a host object, an extension or a test needs.
#pragma once

#include "platform/runtime/Allocator.h"
#include "platform/runtime/BaseUnknown.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/InterfaceId.h"
#include "platform/runtime/List.h"
#include "platform/runtime/MetaClass.h"
#include "platform/runtime/ModuleLoader.h"
#include "platform/runtime/RawCollections.h"
#include "platform/runtime/Result.h"
#include "platform/runtime/TieFunctions.h"
#include "platform/runtime/WeakRef.h"
