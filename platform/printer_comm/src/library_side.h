// What the communication library reaches in the probe library besides the
// public control: its records to write and the SNMP agent's address.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "printer_sim.h"

namespace printer_sim::library_side {

struct Snmp_Target {
    std::string address;
    std::uint16_t port = 0;
};

PRINTER_SIM_API Records& records();
PRINTER_SIM_API std::optional<Snmp_Target> snmp_target();
PRINTER_SIM_API void note_module_loaded();
PRINTER_SIM_API void note_module_unloaded();

}  // namespace printer_sim::library_side
