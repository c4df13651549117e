// The host's object runtime: everything a host object, an extension or a test needs.
#pragma once

#include "platform/Allocator.h"
#include "platform/BaseUnknown.h"
#include "platform/Dictionary.h"
#include "platform/Handle.h"
#include "platform/HostObject.h"
#include "platform/InterfaceId.h"
#include "platform/List.h"
#include "platform/MetaClass.h"
#include "platform/ModuleLoader.h"
#include "platform/RawCollections.h"
#include "platform/Result.h"
#include "platform/Tie.h"
#include "platform/WeakRef.h"
