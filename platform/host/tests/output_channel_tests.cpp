// The plotter output channel: the bytes of each start...close job, the
// order of the calls, a channel that is not ready and writes that fall short.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>

#include "host_test_fixture.h"

namespace {

class Output_Channel_Test : public Host_Test {
protected:
    void SetUp() override {
        Host_Test::SetUp();
        const HT_Std_Plotter_Class_Factory factory;
        m_channel = factory.HD_Create_Plotter_IO(new HT_Error_Handler);
        ASSERT_TRUE(m_channel);
    }

    void TearDown() override {
        m_channel = nullptr;
        Host_Test::TearDown();
    }

    std::int32_t write(const std::string& text) {
        return m_channel->write(text.data(), static_cast<std::int32_t>(text.size()));
    }

    static std::string text_of(const hostctl::Output_Job& job) {
        return std::string(job.bytes.begin(), job.bytes.end());
    }

    HT_Smart_Pointer<HT_Plotter_IO> m_channel;
};

TEST_F(Output_Channel_Test, EachJobKeepsTheBytesWrittenBetweenStartAndClose) {
    HT_Document_Info info(u"C:\\drawings\\floor.dxf");
    m_channel->set_document_info(&info);
    EXPECT_TRUE(m_channel->is_ready());
    m_channel->start(0);
    EXPECT_EQ(write("page "), 5);
    EXPECT_EQ(write("one"), 3);
    m_channel->close();
    m_channel->start(0);
    write("page two");
    m_channel->close();

    const auto jobs = hostctl::output_jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(text_of(jobs[0]), "page one");
    EXPECT_EQ(jobs[0].writes, 2);
    EXPECT_TRUE(jobs[0].closed);
    EXPECT_EQ(text_of(jobs[1]), "page two");
    EXPECT_EQ(jobs[1].channel, m_channel.get());

    std::vector<std::string> operations;
    for (const hostctl::Output_Call& call : hostctl::output_calls()) {
        operations.push_back(call.operation);
    }
    EXPECT_EQ(operations, (std::vector<std::string>{"set_document_info", "is_ready", "start", "write", "write", "close",
                                                    "start", "write", "close"}));
    EXPECT_EQ(hostctl::output_calls().front().argument, &info);
}

TEST_F(Output_Channel_Test, TheNotReadyFaultMakesTheReadyTestAnswerFalse) {
    hostctl::fail("HT_Plotter_IO::is_ready");
    EXPECT_FALSE(m_channel->is_ready());
}

TEST_F(Output_Channel_Test, ALimitedJobWritesWhatFitsAndAnswersItsCount) {
    hostctl::set_output_limit(6);
    m_channel->start(0);
    EXPECT_EQ(write("abcd"), 4);
    EXPECT_EQ(write("efgh"), 2);
    EXPECT_EQ(write("ijkl"), 0);
    m_channel->close();
    m_channel->start(0);
    EXPECT_EQ(write("1234567"), 6);  // the limit holds for each job

    const auto jobs = hostctl::output_jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(text_of(jobs[0]), "abcdef");
    EXPECT_EQ(jobs[0].short_writes, 2);
    EXPECT_FALSE(jobs[1].closed);
}

// The sink sees the bytes the limit lets through, in order; what it does not
// take makes the write fall short, and the record keeps only the counts when
// the bytes are not kept.
TEST_F(Output_Channel_Test, TheSinkTakesTheBytesAsTheyAreWrittenAndCanMakeAWriteFallShort) {
    std::string sunk;
    std::int64_t room = 9;
    hostctl::set_output_sink([&](const void* channel, const std::uint8_t* bytes, std::int64_t count) {
        EXPECT_EQ(channel, m_channel.get());
        const std::int64_t taken = std::min(count, room);
        sunk.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(taken));
        room -= taken;
        return taken;
    });
    hostctl::set_keep_output_bytes(false);
    hostctl::set_output_limit(10);
    m_channel->start(0);
    EXPECT_EQ(write("abcd"), 4);
    EXPECT_EQ(write("efghijkl"), 5);  // the sink takes 5 of the 6 the limit lets through
    EXPECT_EQ(write("mn"), 0);        // the sink's room is used up
    m_channel->close();

    EXPECT_EQ(sunk, "abcdefghi");
    const auto jobs = hostctl::output_jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].bytes.empty());
    EXPECT_EQ(jobs[0].byte_count, 9);
    EXPECT_EQ(jobs[0].writes, 3);
    EXPECT_EQ(jobs[0].short_writes, 2);

    // A reset removes the sink and keeps the bytes again.
    hostctl::reset();
    m_channel->start(0);
    write("xyz");
    EXPECT_EQ(sunk, "abcdefghi");
    EXPECT_EQ(text_of(hostctl::output_jobs().back()), "xyz");
}

TEST_F(Output_Channel_Test, TheChannelKeepsTheDefinitionOnlyAsAPlainPointer) {
    auto* definition = new HT_Std_Plotter_Definition(nullptr);
    m_channel->set_plotter_definition(definition);
    EXPECT_EQ(hostctl::references(definition), 0);
    EXPECT_EQ(hostctl::output_calls().back().argument, definition);
    delete definition;
}

TEST(Plot_Progress_Test, TheScriptedProgressCancelsFromTheGivenQueryOnAndCountsFailureReports) {
    hostctl::Scripted_Plot_Progress progress;
    EXPECT_EQ(progress.query(HT_Plot_Progress::query_cancelled), 0);
    progress.cancel_at(3);
    EXPECT_EQ(progress.query(HT_Plot_Progress::query_output_failed), 0);
    EXPECT_EQ(progress.query(HT_Plot_Progress::query_cancelled), 0);
    EXPECT_EQ(progress.query(HT_Plot_Progress::query_cancelled), 1);
    EXPECT_EQ(progress.query(HT_Plot_Progress::query_cancelled), 1);
    EXPECT_EQ(progress.cancel_queries(), 4);
    EXPECT_EQ(progress.failure_reports(), 1);
    EXPECT_EQ(progress.queries(), (std::vector<std::int32_t>{0, 2, 0, 0, 0}));

    hostctl::Scripted_Plot_Progress predicate;
    predicate.cancel_when([](std::int32_t query) { return query == 2; });
    EXPECT_EQ(predicate.query(0), 0);
    EXPECT_EQ(predicate.query(0), 1);
    EXPECT_EQ(predicate.query(0), 0);

    HT_Plot_Progress host_default;
    EXPECT_EQ(host_default.query(0), 0);
}

// A progress object that keeps a cancel word as the host program's does: a
// cancel raises the word, and from then on its own answer is cancelled.
class Word_Progress : public HT_Plot_Progress {
public:
    Word_Progress() { set_cancel_word(&m_word); }
    void raise(std::uint32_t word) { m_word.store(word, std::memory_order_relaxed); }
    std::int32_t answers() const noexcept { return m_answers; }

private:
    std::int32_t answer(std::int32_t what) override {
        ++m_answers;
        return what == query_cancelled && m_word.load(std::memory_order_relaxed) != 0 ? 1 : 0;
    }

    std::atomic<std::uint32_t> m_word{0};
    std::int32_t m_answers = 0;
};

struct Word_Case {
    const char* name;
    std::uint32_t word;
    std::int32_t what;
    std::int32_t answer;
    std::int32_t answers;  // queries the object answered itself
};

// While the word is 0 a cancel query is answered without asking the object;
// once it is raised the object answers, and a plot it cancelled stays
// cancelled. Other queries always reach the object.
TEST(Plot_Progress_Test, ACancelQueryIsAnsweredInlineOnlyWhileTheCancelWordIsZero) {
    const Word_Case cases[] = {
        {"word 0", 0, HT_Plot_Progress::query_cancelled, 0, 0},
        {"word raised", 1, HT_Plot_Progress::query_cancelled, 1, 1},
        {"word raised in its top bit", 0x80000000u, HT_Plot_Progress::query_cancelled, 1, 1},
        {"output failure with word 0", 0, HT_Plot_Progress::query_output_failed, 0, 1},
    };
    for (const Word_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Word_Progress progress;
        progress.raise(c.word);
        EXPECT_EQ(progress.query(c.what), c.answer);
        EXPECT_EQ(progress.answers(), c.answers);
    }
}

}  // namespace
