// HT_Plotter_IO: the host's plotter output channel. A device hands it the
// plotter definition and each picture's document information, tests that it
// is ready, starts it, writes the page's data stream and closes it.
// HT_Document_Info describes the document being plotted.
#pragma once

#include <cstdint>

#include "error_handler.h"
#include "host_export.h"
#include "ht_string.h"
#include "object.h"
#include "smart_pointer.h"

class HT_Plotter_Definition;

class HT_EXPORT HT_Document_Info {
public:
    explicit HT_Document_Info(const WCHAR* document_path = nullptr);
    virtual ~HT_Document_Info();

    // The document's full path (a Windows path).
    const HT_String& get_document_path() const noexcept { return m_document_path; }
    void set_document_path(const WCHAR* path) { m_document_path = path; }

private:
    HT_String m_document_path;
};

class HT_EXPORT HT_Plotter_IO : public HT_Counted {
public:
    explicit HT_Plotter_IO(HT_Smart_Pointer<HT_Error_Handler> error_handler);
    HT_Plotter_IO(const HT_Plotter_IO&) = delete;
    HT_Plotter_IO& operator=(const HT_Plotter_IO&) = delete;
    ~HT_Plotter_IO() override;

    // The definition whose port the channel serves; kept as a plain pointer.
    virtual void set_plotter_definition(HT_Plotter_Definition* definition);
    // The document of the next picture; kept as a plain pointer.
    virtual void set_document_info(HT_Document_Info* info);
    // True when the channel can take output.
    virtual bool is_ready();
    // Opens the channel for one picture's output; mode 0 is the plain stream.
    virtual bool start(std::int32_t mode);
    // Writes count bytes; answers the bytes written.
    virtual std::int32_t write(const void* bytes, std::int32_t count);
    // Closes the channel after a picture.
    virtual void close();

    HT_Smart_Pointer<HT_Error_Handler> get_error_handler() const { return m_error_handler; }

private:
    HT_Smart_Pointer<HT_Error_Handler> m_error_handler;
    HT_Live_Count m_live_count{"HT_Plotter_IO"};
};
