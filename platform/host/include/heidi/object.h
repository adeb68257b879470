// The roots of the host's class tree: HT_Object, deleted through its virtual
// destructor, and HT_Counted, the base of objects held by counted references.
#pragma once

#include "host_export.h"
#include "live_count.h"

class HT_EXPORT HT_Object {
public:
    HT_Object();
    HT_Object(const HT_Object& other);
    HT_Object& operator=(const HT_Object& other);
    virtual ~HT_Object();

private:
    HT_Live_Count m_live_count{"HT_Object"};
};

class HT_EXPORT HT_Counted : public HT_Object {
public:
    HT_Counted();
    HT_Counted(const HT_Counted& other);
    HT_Counted& operator=(const HT_Counted& other);
    ~HT_Counted() override;
};
