// Parts of a plotter definition that this host does not provide: the
// bidirectional-communication capabilities and configuration and the
// configuration validator. Definitions answer null for them.
#pragma once

#include "host_export.h"
#include "object.h"

class HT_EXPORT HT_Bidi_Capabilities : public HT_Counted {
public:
    ~HT_Bidi_Capabilities() override;
};

class HT_EXPORT HT_Bidi_Configuration : public HT_Counted {
public:
    ~HT_Bidi_Configuration() override;
};

class HT_EXPORT HT_Plotter_Validator : public HT_Counted {
public:
    ~HT_Plotter_Validator() override;
};
