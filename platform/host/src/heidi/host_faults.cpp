// The fault table: operations armed to fail on every call or on one call.
#include "../common/host_faults.h"

#include <host_control.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Armed_Fault {
    std::int32_t occurrence;  // 0: every call; n: the n-th call after arming
    std::int32_t calls;
};

struct Fault_Table {
    std::mutex lock;
    std::map<std::string, Armed_Fault, std::less<>> faults;
};

// Never destroyed: plug-ins may call the host while the process shuts down.
Fault_Table& fault_table() {
    static Fault_Table* table = new Fault_Table;
    return *table;
}

}  // namespace

namespace hostctl {

void fail(std::string_view operation, std::int32_t occurrence) {
    Fault_Table& table = fault_table();
    std::lock_guard guard(table.lock);
    table.faults[std::string(operation)] = Armed_Fault{occurrence < 0 ? 0 : occurrence, 0};
}

namespace detail {

bool fault_fires(std::string_view operation) {
    Fault_Table& table = fault_table();
    std::lock_guard guard(table.lock);
    const auto found = table.faults.find(operation);
    if (found == table.faults.end()) {
        return false;
    }
    Armed_Fault& fault = found->second;
    ++fault.calls;
    return fault.occurrence == 0 || fault.calls == fault.occurrence;
}

void clear_faults() {
    Fault_Table& table = fault_table();
    std::lock_guard guard(table.lock);
    table.faults.clear();
}

}  // namespace detail
}  // namespace hostctl
