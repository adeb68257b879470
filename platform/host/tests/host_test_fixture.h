// The fixture of the host library tests: a reset host before each test, and
// after it no object and no reference more than before.
#pragma once

#include <gtest/gtest.h>
#include <host_control.h>

class Host_Test : public ::testing::Test {
protected:
    void SetUp() override {
        hostctl::reset();
        m_live_objects = hostctl::live_objects_total();
        m_references = hostctl::outstanding_references();
    }

    void TearDown() override {
        EXPECT_EQ(hostctl::live_objects_total(), m_live_objects) << "host objects left alive";
        EXPECT_EQ(hostctl::outstanding_references(), m_references) << "references left in the pool";
        EXPECT_EQ(hostctl::unbalanced_releases(), 0) << "references released twice";
    }

private:
    std::int32_t m_live_objects = 0;
    std::int64_t m_references = 0;
};
