// The link against a real SNMP agent: Net-SNMP's snmpd on the loopback
// interface, serving the printer's status identifier through a pass handler.
// The request goes from Printer_Link through the communication library as a
// UDP datagram; the agent's GetResponse must yield the printer's answer.
#include "link_test_support.h"
#include "snmp_agent_process.h"

namespace link_test {
namespace {

class Snmp_Agent_Interop : public Link_Test {
protected:
    void SetUp() override {
        Link_Test::SetUp();
        m_program = Snmp_Agent_Process::find_program();
        if (m_program.empty()) GTEST_SKIP() << "snmpd (Debian package snmpd) is not installed";
        install_printer(u"Plotter", model_u16, usb_port);
        printer_sim::script().channels = {{printer_sim::channel_type_snmp, 1}};
    }

    std::string m_program;
};

TEST_F(Snmp_Agent_Interop, TheStatusAnswerComesBackFromTheAgent) {
    std::vector<std::uint8_t> payload = {0x00, 'R', 'M', 'K', '4', '2', 0x01, 0x7F, 0x80, 0xFF, 0x0D, 0x0A};
    const auto frame = printer_sim::status_frame(payload);
    Snmp_Agent_Process agent(m_program, frame);
    ASSERT_TRUE(agent.ready()) << agent.log();
    ASSERT_TRUE(printer_sim::set_snmp_target("127.0.0.1", agent.port()));

    const Exchange outcome = run_status_exchange(model, "USB001");
    ASSERT_EQ(outcome.transact, static_cast<std::int32_t>(frame.size())) << agent.log();
    EXPECT_EQ(std::vector<std::uint8_t>(outcome.reply.begin(), outcome.reply.begin() + frame.size()), frame);
    EXPECT_EQ(printer_sim::records().sent.at(0).size(), 53u);
    expect_nothing_left_open();
}

TEST_F(Snmp_Agent_Interop, AnIdentifierTheAgentDoesNotServeGivesNoAnswer) {
    Snmp_Agent_Process agent(m_program, printer_sim::status_frame({0x00, 0x41}));
    ASSERT_TRUE(agent.ready()) << agent.log();
    ASSERT_TRUE(printer_sim::set_snmp_target("127.0.0.1", agent.port()));

    Printer_Link link;
    char name[Printer_Link::printer_name_size] = {};
    ASSERT_GT(link.find_printer(model, "USB001", name), 0);
    ASSERT_EQ(link.load_library(name), 0);
    std::int32_t channel = 0;
    ASSERT_EQ(link.open_channel(&channel), 0);
    const std::uint8_t other_command[] = {0x68, 0x64, 0x02, 0x00, 0x01, 0x00};
    std::vector<std::uint8_t> reply(256, 0xEE);
    EXPECT_EQ(link.transact(channel, other_command, 6, reply.data(), 256), 0) << agent.log();
    EXPECT_EQ(reply, std::vector<std::uint8_t>(256, 0x00));
    link.close_channel(channel);
    link.unload_library();
    expect_nothing_left_open();
}

}  // namespace
}  // namespace link_test
