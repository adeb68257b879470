// The roots of the host's class tree.
#include <heidi/object.h>

// Defined out of line and defaulted: these roots do nothing of their own on construction, copy,
// assignment or destruction.
HT_Object::HT_Object() = default;
HT_Object::HT_Object(const HT_Object&) = default;
HT_Object& HT_Object::operator=(const HT_Object&) = default;
HT_Object::~HT_Object() = default;

HT_Counted::HT_Counted() = default;
HT_Counted::HT_Counted(const HT_Counted&) = default;
HT_Counted& HT_Counted::operator=(const HT_Counted&) = default;
HT_Counted::~HT_Counted() = default;
