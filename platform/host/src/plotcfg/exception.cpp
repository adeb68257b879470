// The host's exceptions; their key functions live here, so that every module
// shares one type identity for them.
#include <heidi/exception.h>

// Stores all six fields as given; each subclass constructor supplies severity itself.
HT_Exception::HT_Exception(HMODULE module, std::int32_t message_number, const WCHAR* where, const WCHAR* what,
                           const WCHAR* revision, std::int32_t severity)
    : m_module(module),
      m_message_number(message_number),
      m_where(where),
      m_what(what),
      m_revision(revision),
      m_severity(severity) {}

// The copy members are defaulted here, out of line, with the constructors.
HT_Exception::HT_Exception(const HT_Exception& other) = default;
HT_Exception& HT_Exception::operator=(const HT_Exception& other) = default;
HT_Exception::~HT_Exception() = default;

HT_Error::HT_Error(HMODULE module, std::int32_t message_number, const WCHAR* where, const WCHAR* what,
                   const WCHAR* revision)
    : HT_Exception(module, message_number, where, what, revision, severity) {}

HT_Error::HT_Error(const HT_Error& other) = default;
HT_Error::~HT_Error() = default;

HT_Severe_Error::HT_Severe_Error(HMODULE module, std::int32_t message_number, const WCHAR* where, const WCHAR* what,
                                 const WCHAR* revision)
    : HT_Exception(module, message_number, where, what, revision, severity) {}

HT_Severe_Error::HT_Severe_Error(const HT_Severe_Error& other) = default;
HT_Severe_Error::~HT_Severe_Error() = default;
