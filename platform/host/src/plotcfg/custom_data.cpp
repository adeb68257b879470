// Custom data: typed values of custom items.
#include <heidi/custom_data.h>

// Each abstract kind reports one fixed type tag from get_type(), so code holding only an
// HT_Custom_Data pointer can tell which typed subclass, and so which get_value(), applies.
HT_Custom_Data::~HT_Custom_Data() = default;

HT_Long_Custom_Data::~HT_Long_Custom_Data() = default;
HT_Custom_Data_Type HT_Long_Custom_Data::get_type() const { return HT_Custom_Data_Long; }

HT_Boolean_Custom_Data::~HT_Boolean_Custom_Data() = default;
HT_Custom_Data_Type HT_Boolean_Custom_Data::get_type() const { return HT_Custom_Data_Boolean; }

HT_String_Custom_Data::~HT_String_Custom_Data() = default;
HT_Custom_Data_Type HT_String_Custom_Data::get_type() const { return HT_Custom_Data_String; }

// Stores the 32-bit value as given; the builder's data_of passes any long custom value here
// unchanged.
HT_Std_Long_Custom_Data::HT_Std_Long_Custom_Data(std::int32_t value) : m_value(value) {}
HT_Std_Long_Custom_Data::HT_Std_Long_Custom_Data(const HT_Std_Long_Custom_Data& other) = default;
HT_Std_Long_Custom_Data::~HT_Std_Long_Custom_Data() = default;
std::int32_t HT_Std_Long_Custom_Data::get_value() const { return m_value; }
// Returns a new heap copy made by the copy constructor, and the caller owns it; HT_Custom_Item
// uses clone() so that each item holds its own value object.
HT_Custom_Data* HT_Std_Long_Custom_Data::clone() const { return new HT_Std_Long_Custom_Data(*this); }

HT_Std_Boolean_Custom_Data::HT_Std_Boolean_Custom_Data(bool value) : m_value(value) {}
HT_Std_Boolean_Custom_Data::HT_Std_Boolean_Custom_Data(const HT_Std_Boolean_Custom_Data& other) = default;
HT_Std_Boolean_Custom_Data::~HT_Std_Boolean_Custom_Data() = default;
bool HT_Std_Boolean_Custom_Data::get_value() const { return m_value; }
HT_Custom_Data* HT_Std_Boolean_Custom_Data::clone() const { return new HT_Std_Boolean_Custom_Data(*this); }

// Wraps the wide string in the HT_String member; the builder passes c_str() of a string that stays
// alive for this call.
HT_Std_String_Custom_Data::HT_Std_String_Custom_Data(const WCHAR* value) : m_value(value) {}
HT_Std_String_Custom_Data::HT_Std_String_Custom_Data(const HT_Std_String_Custom_Data& other) = default;
HT_Std_String_Custom_Data::~HT_Std_String_Custom_Data() = default;
// The reference points into this object, so it stays valid only while the data object lives.
const HT_String& HT_Std_String_Custom_Data::get_value() const { return m_value; }
HT_Custom_Data* HT_Std_String_Custom_Data::clone() const { return new HT_Std_String_Custom_Data(*this); }
