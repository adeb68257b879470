// Custom data: the typed value of a custom capability or configuration item,
// a 32-bit integer, a Boolean or a wide string. The HT_Std_ classes are the
// host's own value objects, built and filled by whoever writes an item.
#pragma once

#include <cstdint>

#include "host_export.h"
#include "ht_string.h"
#include "object.h"

// Typed custom values form a two-level hierarchy. HT_Custom_Data reports its kind through get_type
// and copies itself through clone. Each abstract subclass fixes one HT_Custom_Data_Type and
// declares a get_value of the matching C++ type, and each HT_Std_ class stores that value and lets
// a writer change it through set_value. A reader checks get_type first, then uses the object as
// the matching subclass to call get_value. All of these classes derive from HT_Counted, and each
// HT_Std_ class also holds an HT_Live_Count labelled with its own class name.
enum HT_Custom_Data_Type : std::int32_t {
    HT_Custom_Data_Long = 0,
    HT_Custom_Data_Boolean = 1,
    HT_Custom_Data_String = 2,
};

class HT_EXPORT HT_Custom_Data : public HT_Counted {
public:
    ~HT_Custom_Data() override;
    virtual HT_Custom_Data_Type get_type() const = 0;
    // A new copy owned by the caller.
    virtual HT_Custom_Data* clone() const = 0;
};

class HT_EXPORT HT_Long_Custom_Data : public HT_Custom_Data {
public:
    ~HT_Long_Custom_Data() override;
    HT_Custom_Data_Type get_type() const override;
    virtual std::int32_t get_value() const = 0;
};

class HT_EXPORT HT_Boolean_Custom_Data : public HT_Custom_Data {
public:
    ~HT_Boolean_Custom_Data() override;
    HT_Custom_Data_Type get_type() const override;
    virtual bool get_value() const = 0;
};

class HT_EXPORT HT_String_Custom_Data : public HT_Custom_Data {
public:
    ~HT_String_Custom_Data() override;
    HT_Custom_Data_Type get_type() const override;
    // The string is returned by reference, so it is tied to the lifetime of the data object that
    // holds it.
    virtual const HT_String& get_value() const = 0;
};

class HT_EXPORT HT_Std_Long_Custom_Data : public HT_Long_Custom_Data {
public:
    explicit HT_Std_Long_Custom_Data(std::int32_t value = 0);
    HT_Std_Long_Custom_Data(const HT_Std_Long_Custom_Data& other);
    ~HT_Std_Long_Custom_Data() override;

    void set_value(std::int32_t value) noexcept { m_value = value; }
    std::int32_t get_value() const override;
    HT_Custom_Data* clone() const override;

private:
    // The constructor's argument sets this value, and that argument is 0 when none is given.
    std::int32_t m_value;
    HT_Live_Count m_live_count{"HT_Std_Long_Custom_Data"};
};

class HT_EXPORT HT_Std_Boolean_Custom_Data : public HT_Boolean_Custom_Data {
public:
    explicit HT_Std_Boolean_Custom_Data(bool value = false);
    HT_Std_Boolean_Custom_Data(const HT_Std_Boolean_Custom_Data& other);
    ~HT_Std_Boolean_Custom_Data() override;

    void set_value(bool value) noexcept { m_value = value; }
    bool get_value() const override;
    HT_Custom_Data* clone() const override;

private:
    bool m_value;
    HT_Live_Count m_live_count{"HT_Std_Boolean_Custom_Data"};
};

class HT_EXPORT HT_Std_String_Custom_Data : public HT_String_Custom_Data {
public:
    explicit HT_Std_String_Custom_Data(const WCHAR* value = nullptr);
    HT_Std_String_Custom_Data(const HT_Std_String_Custom_Data& other);
    ~HT_Std_String_Custom_Data() override;

    // m_value is an HT_String, so it keeps its own copy of the text rather than the caller's
    // pointer.
    void set_value(const WCHAR* value) { m_value = value; }
    const HT_String& get_value() const override;
    HT_Custom_Data* clone() const override;

private:
    HT_String m_value;
    HT_Live_Count m_live_count{"HT_Std_String_Custom_Data"};
};
