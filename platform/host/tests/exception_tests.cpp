// The host's exceptions: their contents, the trace of at most 32 names, and
// catching them as HT_Exception when a separately loaded module throws them.
#include <dlfcn.h>

#include <string>

#include "host_test_fixture.h"

#ifndef THROWING_MODULE_PATH
#error "THROWING_MODULE_PATH must name the throwing test module"
#endif

namespace {

using Exception_Test = Host_Test;

// This name is shared so the trace checks can compare by pointer, since get_trace answers the very
// pointer pushed.
const WCHAR* const trace_name = u"Caller::Caller";

// Maps a null answer to an empty string, so a getter returning null can be compared without
// dereferencing it.
std::u16string text(const WCHAR* value) { return value == nullptr ? std::u16string() : std::u16string(value); }

TEST_F(Exception_Test, ErrorsCarryTheirPartsAndSeverity) {
    // An arbitrary non-null handle, only stored and compared.
    const HMODULE module = reinterpret_cast<HMODULE>(0x1234);
    const HT_Error error(module, 100, u"RASTER_Driver::end_picture", u"m_plotter_io",
                         u"$Workfile: raster.cpp $ $Revision: 37 $");
    EXPECT_EQ(error.get_module(), module);
    EXPECT_EQ(error.get_message_number(), 100);
    EXPECT_EQ(text(error.get_where()), u"RASTER_Driver::end_picture");
    EXPECT_EQ(text(error.get_what()), u"m_plotter_io");
    EXPECT_EQ(text(error.get_revision()), u"$Workfile: raster.cpp $ $Revision: 37 $");
    // An HT_Error reports severity 2 and starts with an empty trace; the severe kind below reports
    // 4.
    EXPECT_EQ(error.get_severity(), 2);
    EXPECT_EQ(error.get_trace_count(), 0);

    const HT_Severe_Error severe(nullptr, 102, nullptr, nullptr, nullptr);
    EXPECT_EQ(severe.get_severity(), 4);
    // Through text(), a null what and an empty what both pass this check.
    EXPECT_EQ(text(severe.get_what()), u"");
}

// 31 pushes plus trace_name fill all 32 slots. A 33rd push is dropped without replacing the last,
// index 32 answers null, and a copy keeps all 32 pointers.
TEST_F(Exception_Test, TheTraceKeepsThePushedNamesUpToThirtyTwo) {
    HT_Error error(nullptr, 100, u"here", u"what", u"");
    for (int i = 0; i < 31; ++i) {
        error.push_trace(u"inner");
    }
    error.push_trace(trace_name);
    ASSERT_EQ(error.get_trace_count(), 32);
    EXPECT_EQ(error.get_trace(31), trace_name);  // the pointer itself, not a copy

    error.push_trace(u"one too many");
    EXPECT_EQ(error.get_trace_count(), 32);
    EXPECT_EQ(error.get_trace(31), trace_name);
    EXPECT_EQ(error.get_trace(32), nullptr);

    const HT_Error copy(error);
    EXPECT_EQ(copy.get_trace_count(), 32);
    EXPECT_EQ(copy.get_trace(31), trace_name);
}

class Throwing_Module_Test : public Host_Test {
protected:
    using Thrower = void (*)(int, std::int32_t);

    void SetUp() override {
        Host_Test::SetUp();
        // RTLD_NOW resolves the module's symbols at load, so a missing one fails here in SetUp
        // rather than at the first call.
        m_module = dlopen(THROWING_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_module, nullptr) << dlerror();
        m_throw = reinterpret_cast<Thrower>(dlsym(m_module, "throw_host_exception"));
        ASSERT_NE(m_throw, nullptr);
    }

    void TearDown() override {
        // A failed ASSERT in SetUp can leave m_module null, and TearDown still runs, hence this
        // check.
        if (m_module != nullptr) {
            dlclose(m_module);
        }
        Host_Test::TearDown();
    }

    void* m_module = nullptr;
    Thrower m_throw = nullptr;
};

// Kind 0 throws an HT_Error and kind 1 an HT_Severe_Error, both by value. Each is caught through
// the HT_Exception base, and the dynamic_casts show the derived type survives the module boundary.
TEST_F(Throwing_Module_Test, ExceptionsThrownByValueAreCaughtAsTheirKindAndAsHT_Exception) {
    struct Case {
        int kind;
        std::int32_t severity;
    };
    for (const Case& c : {Case{0, 2}, Case{1, 4}}) {
        try {
            m_throw(c.kind, 101);
            ADD_FAILURE() << "nothing thrown";
        } catch (HT_Exception& caught) {
            EXPECT_EQ(caught.get_severity(), c.severity);
            EXPECT_EQ(caught.get_message_number(), 101);
            EXPECT_EQ(c.kind == 0, dynamic_cast<HT_Error*>(&caught) != nullptr);
            EXPECT_EQ(c.kind == 1, dynamic_cast<HT_Severe_Error*>(&caught) != nullptr);
        }
    }
    EXPECT_THROW(m_throw(0, 1), HT_Error);
    EXPECT_THROW(m_throw(1, 1), HT_Severe_Error);
}

// Kind 2 throws a pointer, which the handler deletes once done. The caught exception's trace
// starts empty, so the first push lands at index 0.
TEST_F(Throwing_Module_Test, AnExceptionThrownByPointerIsCaughtAsHT_ExceptionPointer) {
    try {
        m_throw(2, 103);
        ADD_FAILURE() << "nothing thrown";
    } catch (HT_Exception* caught) {
        caught->push_trace(trace_name);
        EXPECT_EQ(caught->get_message_number(), 103);
        EXPECT_EQ(caught->get_trace(0), trace_name);
        delete caught;
    }
}

}  // namespace
