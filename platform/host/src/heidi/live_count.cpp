// Counts of live objects per host class.
#include <heidi/live_count.h>
#include <host_control.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace {

// Live objects per class name, shared by every thread under `lock`.
struct Live_Counts {
    std::mutex lock;
    std::map<std::string, std::int32_t, std::less<>> counts;
};

// Never destroyed: objects of other modules may die after this library's
// static data.
Live_Counts& live_counts() {
    static Live_Counts* counts = new Live_Counts;
    return *counts;
}

// A name seen for the first time is inserted with `delta`. The map keeps its own copy of the name.
void count(const char* class_name, std::int32_t delta) {
    Live_Counts& counts = live_counts();
    std::lock_guard guard(counts.lock);
    const auto found = counts.counts.find(std::string_view(class_name));
    if (found != counts.counts.end()) {
        found->second += delta;
    } else {
        counts.counts.emplace(class_name, delta);
    }
}

}  // namespace

// Every construction, copies included, adds one, and each destruction takes one away.
HT_Live_Count::HT_Live_Count(const char* class_name) noexcept : m_class_name(class_name) { count(m_class_name, 1); }

HT_Live_Count::HT_Live_Count(const HT_Live_Count& other) noexcept : m_class_name(other.m_class_name) {
    count(m_class_name, 1);
}

HT_Live_Count::~HT_Live_Count() { count(m_class_name, -1); }

namespace hostctl {

// An unknown name gives 0. The std::less<> key lookup takes the view without building a string.
std::int32_t live_objects(std::string_view class_name) {
    Live_Counts& counts = live_counts();
    std::lock_guard guard(counts.lock);
    const auto found = counts.counts.find(class_name);
    return found == counts.counts.end() ? 0 : found->second;
}

// The total is the count kept under "HT_Object".
std::int32_t live_objects_total() { return live_objects("HT_Object"); }

}  // namespace hostctl
