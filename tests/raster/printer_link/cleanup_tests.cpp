// The status exchange run to its end or stopped by a failing step: in every
// case no library stays loaded, no channel or printer handle stays open and
// no entry point stays resolved.
#include <ostream>

#include "link_test_support.h"
#include "snmp_responder.h"
#include "spooler_control.h"

namespace link_test {
namespace {

// The test turns a Step into an int to index the four outcome steps. So find, load, open and
// transact must stay 0 to 3, and none, at 4, must sort after all of them.
enum class Step { find, load, open, transact, none };

enum class Fault {
    none,
    no_printer_of_the_driver,
    enumeration_fails,
    key_missing,
    library_file_missing,
    library_lacks_status,
    library_lacks_release,
    initialisation_fails,
    channel_list_refused,
    channel_list_empty,
    open_fails,
    short_send,
    no_answer,
    snmp_agent_absent,
    snmp_reply_without_identifier,
};

struct Fault_Case {
    const char* title;
    Fault fault;
    Step failing_step;
};

void PrintTo(const Fault_Case& c, std::ostream* os) { *os << c.title; }

class Failing_Step : public Link_Test, public ::testing::WithParamInterface<Fault_Case> {
protected:
    // Each fault changes one thing: the data entry the printer is installed with, the printer's
    // driver name, the spooler, or the simulator's script. Every other step is left as it is.
    void arrange(Fault fault) {
        auto& script = printer_sim::script();
        Data_File data{library_file()};
        // Without a library entry in the data, loading fails at the load step.
        if (fault == Fault::key_missing) data.library.reset();
        if (fault == Fault::library_file_missing) data.library = u"VZGONE.DLL";
        if (fault == Fault::library_lacks_status) data.library = library_file("ZCGetStatus");
        if (fault == Fault::library_lacks_release) data.library = library_file("ZCRelease");
        // The printer is installed under another driver name, so the find step finds no printer of
        // this driver.
        install_printer(u"Plotter", fault == Fault::no_printer_of_the_driver ? u"Other Driver" : model_u16, usb_port,
                        data);
        switch (fault) {
        case Fault::enumeration_fails:
            spoolctl::fail_call(spoolctl::Call::enum_printers, 1722);
            break;
        case Fault::initialisation_fails:
            script.initialize_result = 3;
            break;
        case Fault::channel_list_refused:
            script.list_query_result = -6;
            break;
        case Fault::channel_list_empty:
            script.channels.clear();
            break;
        case Fault::open_fails:
            // An open that answers 0 counts as a failure, just as in the channel tests.
            script.open_result = 0;
            break;
        case Fault::short_send:
            script.send_result = 2;
            break;
        case Fault::no_answer:
            script.receive_query_result = printer_sim::result_no_answer;
            break;
        case Fault::snmp_agent_absent:
            script.channels = {{printer_sim::channel_type_snmp, 1}};
            break;
        case Fault::snmp_reply_without_identifier:
            script.channels = {{printer_sim::channel_type_snmp, 1}};
            // A local responder is started and the SNMP target is pointed at it. The fault then
            // lies in the reply, not in reaching an agent.
            m_agent = std::make_unique<printer_sim::Snmp_Responder>(std::vector<std::uint8_t>{0x41});
            m_agent->set_raw_reply(printer_sim::snmp_get_response({0x01}, {0x2B, 0x06, 0x01}, {0x41}));
            ASSERT_TRUE(printer_sim::set_snmp_target("127.0.0.1", m_agent->port()));
            break;
        default:
            break;
        }
    }

    // The responder is kept as a member so it outlives arrange and can still answer while
    // run_status_exchange runs.
    std::unique_ptr<printer_sim::Snmp_Responder> m_agent;
};

TEST_P(Failing_Step, LeavesNothingLoadedOrOpen) {
    const Fault_Case& c = GetParam();
    arrange(c.fault);
    const Exchange outcome = run_status_exchange(model, "USB001");

    // The outcome's four steps are put in Step order, so the loop can compare each index with the
    // failing step.
    const std::optional<std::int32_t> steps[] = {outcome.find, outcome.load, outcome.open, outcome.transact};
    for (int step = 0; step < 4; ++step) {
        const auto failing = static_cast<int>(c.failing_step);
        if (step < failing) {
            ASSERT_TRUE(steps[step].has_value()) << "step " << step;
            // Find and transact report success as a value above 0, while load and open report it
            // as 0. A failing step shows the opposite.
            EXPECT_TRUE(step == 0 || step == 3 ? *steps[step] > 0 : *steps[step] == 0) << "step " << step;
        } else if (step == failing) {
            ASSERT_TRUE(steps[step].has_value()) << "step " << step;
            EXPECT_TRUE(step == 0 || step == 3 ? *steps[step] <= 0 : *steps[step] != 0) << "step " << step;
        } else {
            EXPECT_FALSE(steps[step].has_value()) << "step " << step;
        }
    }
    // Close happens only once the transact step was reached. That covers a transact failure and
    // the complete exchange, whose failing step is none.
    EXPECT_EQ(outcome.close.has_value(), c.failing_step >= Step::transact);

    const auto& seen = printer_sim::records();
    // Every loaded module is unloaded. Release is called once per exchange that loaded the
    // library, but never when the library lacks it.
    EXPECT_EQ(seen.module_loads, seen.module_unloads);
    if (seen.module_loads > 0) {
        EXPECT_EQ(seen.release_calls, c.fault == Fault::library_lacks_release ? 0 : 1);
    }
    expect_nothing_left_open();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Failing_Step,
    ::testing::Values(Fault_Case{"complete exchange", Fault::none, Step::none},
                      Fault_Case{"no printer of the driver", Fault::no_printer_of_the_driver, Step::find},
                      Fault_Case{"enumeration fails", Fault::enumeration_fails, Step::find},
                      Fault_Case{"key missing", Fault::key_missing, Step::load},
                      Fault_Case{"library file missing", Fault::library_file_missing, Step::load},
                      Fault_Case{"library lacks ZCGetStatus", Fault::library_lacks_status, Step::load},
                      Fault_Case{"library lacks ZCRelease", Fault::library_lacks_release, Step::load},
                      Fault_Case{"initialisation fails", Fault::initialisation_fails, Step::load},
                      Fault_Case{"channel list refused", Fault::channel_list_refused, Step::open},
                      Fault_Case{"channel list empty", Fault::channel_list_empty, Step::open},
                      Fault_Case{"open fails", Fault::open_fails, Step::open},
                      Fault_Case{"short send", Fault::short_send, Step::transact},
                      Fault_Case{"no answer", Fault::no_answer, Step::transact},
                      Fault_Case{"snmp agent absent", Fault::snmp_agent_absent, Step::transact},
                      Fault_Case{"snmp reply without identifier", Fault::snmp_reply_without_identifier,
                                 Step::transact}),
    [](const auto& info) { return case_name(info.param.title); });

TEST_F(Link_Test, AnAnswerLargerThanTheBufferFillsItAndNoMore) {
    install_printer(u"Plotter", model_u16, usb_port);
    // The scripted answer is 1000 bytes against a 256-byte buffer. The exchange receives once,
    // with 256 bytes of room, and returns exactly 256 bytes.
    printer_sim::script().answer = std::vector<std::uint8_t>(1000, 0x40);
    const Exchange outcome = run_status_exchange(model, "USB001");
    EXPECT_EQ(outcome.transact, 256);
    EXPECT_EQ(outcome.reply, std::vector<std::uint8_t>(256, 0x40));
    EXPECT_EQ(printer_sim::records().receive_rooms, std::vector<std::int32_t>{256});
    expect_nothing_left_open();
}

}  // namespace
}  // namespace link_test
