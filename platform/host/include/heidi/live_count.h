// The host's count of live objects per class. Every host class holds one such
// member; constructing or copying an object adds one to its class's count and
// destroying it takes one away, so the host can tell what a plug-in still holds.
#pragma once

#include "host_export.h"

class HT_EXPORT HT_Live_Count {
public:
    explicit HT_Live_Count(const char* class_name) noexcept;
    HT_Live_Count(const HT_Live_Count& other) noexcept;
    HT_Live_Count& operator=(const HT_Live_Count&) noexcept { return *this; }
    ~HT_Live_Count();

private:
    const char* m_class_name;  // static text, not copied
};
