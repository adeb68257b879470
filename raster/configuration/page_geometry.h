// Page geometry of the device: finding the media description that the
// configured media uses.
#pragma once

#include <plotcfg.h>

// The first description in list order whose name equals `name` (code unit by
// code unit, whole string); the list's default member, possibly null, when
// none does.
HT_Smart_Pointer<HT_Media_Description> find_media_description(const HT_Media_Description_List& descriptions,
                                                              const HT_String& name);
