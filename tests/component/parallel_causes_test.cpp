// File operations running side by side in threads that each keep a failure cause of
// their own: every thread reads the cause of its own failure, whatever the other did
// meanwhile, and a thread without one still shares the process-wide cause.
#include "platform/platform.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <barrier>
#include <functional>
#include <string>
#include <thread>

namespace sorvane::test {
namespace {

class ParallelCauses : public ScratchFolder {};

TEST_F(ParallelCauses, EachThreadReadsTheCauseOfItsOwnFailure)
{
    write(u"plain", pattern_bytes(1000));
    std::filesystem::create_directory(at(u"a folder"));
    const std::function<std::int32_t(TSorvane&)> failures[] = {
        [&](TSorvane& s) { return s.EncryptFile(u"k", path(u"missing"), path(u"out")); },
        [&](TSorvane& s) { return s.EncryptFile(u"k", path(u"plain"), path(u"a folder")); },
    };
    std::string alone[2];
    for (int i = 0; i < 2; ++i) {
        TSorvane s;
        platform::clear_failure_cause();
        ASSERT_NE(failures[i](s), 0);
        alone[i] = platform::last_failure_cause();
    }
    ASSERT_NE(alone[0], alone[1]);

    platform::record_failure_cause("the process's own");
    std::barrier both_failed(2);
    std::string seen[2];
    const auto run = [&](int i) {
        const platform::OwnFailureCause own;
        TSorvane s;
        EXPECT_NE(failures[i](s), 0);
        both_failed.arrive_and_wait(); // the other has recorded its cause too
        seen[i] = platform::last_failure_cause();
    };
    {
        std::jthread first(run, 0);
        std::jthread second(run, 1);
    }
    EXPECT_EQ(seen[0], alone[0]);
    EXPECT_EQ(seen[1], alone[1]);
    EXPECT_EQ(platform::last_failure_cause(), "the process's own");
}

} // namespace
} // namespace sorvane::test
