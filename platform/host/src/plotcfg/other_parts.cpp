// The plotter parts this host keeps no settings in.
#include <heidi/other_parts.h>

// Each class gets a default constructor, a member-wise copy constructor, assignment and
// destructor. The copy_of helpers elsewhere copy these parts through the copy constructor made
// here.
#define HT_DEFINE_PLOTTER_PART(Class)                      \
    Class::Class() = default;                              \
    Class::Class(const Class& other) = default;            \
    Class& Class::operator=(const Class& other) = default; \
    Class::~Class() = default;

// Six parts share one definition here; none of them records its settings.
HT_DEFINE_PLOTTER_PART(HT_Pen_Capabilities)
HT_DEFINE_PLOTTER_PART(HT_Raster_Capabilities)
HT_DEFINE_PLOTTER_PART(HT_Linetype_Capabilities)
HT_DEFINE_PLOTTER_PART(HT_InitTerm_Capabilities)
HT_DEFINE_PLOTTER_PART(HT_Pen_Configuration)
HT_DEFINE_PLOTTER_PART(HT_InitTerm_Configuration)
