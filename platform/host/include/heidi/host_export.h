// Visibility of the host libraries' classes and functions: every host class is
// exported from its library with default visibility, so that plug-ins built
// with hidden symbols share one type identity (vtables, typeinfo) with the host.
#pragma once

#define HT_EXPORT __attribute__((visibility("default")))
