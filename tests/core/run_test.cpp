#include "search/run.h"

#include "platform/convert/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace perfect {

namespace {

// Records every window operation as one short line, and keeps the list and label as a window would.
class RecordingWindow : public SearchWindow {
public:
    std::string input;
    std::string list;
    std::string label = "Label1";
    std::vector<std::string> log;
    // Runs inside yield number `at` (counted from 1), once.
    std::function<void()> during_yield;
    int yield_at = 0;
    int yields = 0;

    void clearResults() override {
        log.push_back("clear");
        list.clear();
    }
    std::string inputText() override {
        log.push_back("read");
        return input;
    }
    void appendResult(std::string_view line) override {
        log.push_back("append " + std::string(line));
        list += std::string(line) + '\n'; // as the list appends to a text that ends a line
    }
    void yield() override {
        log.push_back("yield");
        if (++yields == yield_at && during_yield)
            during_yield();
    }
    void setProgress(std::string_view text) override {
        log.push_back("progress " + std::string(text));
        label = text;
    }
};

using Log = std::vector<std::string>;

TEST(RunSearch, OrderOfOperationsPerCandidate) {
    RecordingWindow window;
    window.input = "7";
    run_search(window);
    EXPECT_EQ(window.log, (Log{"clear", "read", "yield", "progress 1", "yield", "progress 2",
                               "yield", "progress 3", "yield", "progress 4", "yield", "progress 5",
                               "append 6", "yield", "progress 6", "yield", "progress 7"}));
    EXPECT_EQ(window.list, "6\n");
    EXPECT_EQ(window.label, "7");
}

TEST(RunSearch, ExerciseLimitFindsTheFourPerfectNumbers) {
    RecordingWindow window;
    window.input = "10000";
    run_search(window);
    EXPECT_EQ(window.list, "6\n28\n496\n8128\n");
    EXPECT_EQ(window.label, "10000");
    EXPECT_EQ(window.yields, 10000);
}

struct Outcome {
    const char* name;
    const char* input;
    const char* list;
    const char* label;
};

class RunSearchLimits : public testing::TestWithParam<Outcome> {};

TEST_P(RunSearchLimits, ListAndLabelAfterTheRun) {
    RecordingWindow window;
    window.list = "old results\n";
    window.input = GetParam().input;
    run_search(window);
    EXPECT_EQ(window.list, GetParam().list);
    EXPECT_EQ(window.label, GetParam().label);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Limits, RunSearchLimits,
    testing::Values(
        Outcome{"One", "1", "", "1"},
        Outcome{"Five", "5", "", "5"},
        Outcome{"Six", "6", "6\n", "6"},
        Outcome{"Hex", "$1F", "6\n28\n", "31"},
        Outcome{"Spaces", "  28", "6\n28\n", "28"},
        Outcome{"Zero", "0", "", "Label1"},
        Outcome{"Negative", "-5", "", "Label1"},
        Outcome{"Min", "-2147483648", "", "Label1"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(RunSearch, BadLimitThrowsAfterClearingTheList) {
    for (const char* text : {"", "12a", "12 ", "2147483648"}) {
        RecordingWindow window;
        window.list = "6\n";
        window.label = "99";
        window.input = text;
        try {
            run_search(window);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.message(), "'" + std::string(text) + "' is not a valid integer value");
        }
        EXPECT_EQ(window.log, (Log{"clear", "read"})) << text;
        EXPECT_EQ(window.list, "");
        EXPECT_EQ(window.label, "99");
    }
}

// A click handled inside a yield starts a second run there; it runs to its end, then the first
// goes on with its own candidates, appending to the list as the second left it.
TEST(RunSearch, NestedRunFinishesBeforeTheOuterResumes) {
    RecordingWindow window;
    window.input = "30";
    window.yield_at = 10;
    window.during_yield = [&] {
        window.input = "7";
        run_search(window);
        EXPECT_EQ(window.list, "6\n");
        EXPECT_EQ(window.label, "7");
        window.log.push_back("nested end");
    };
    run_search(window);
    EXPECT_EQ(window.list, "6\n28\n");
    EXPECT_EQ(window.label, "30");
    const auto nested_end = std::find(window.log.begin(), window.log.end(), "nested end");
    ASSERT_NE(nested_end, window.log.end());
    // The outer run resumes with the progress of its own tenth candidate.
    EXPECT_EQ(*std::next(nested_end), "progress 10");
}

TEST(RunSearch, InputChangedDuringARunAffectsOnlyALaterRun) {
    RecordingWindow window;
    window.input = "10";
    window.yield_at = 3;
    window.during_yield = [&] { window.input = "abc"; };
    run_search(window);
    EXPECT_EQ(window.label, "10");
    EXPECT_EQ(std::count(window.log.begin(), window.log.end(), "read"), 1);
}

} // namespace

// A held-down Enter key on the button: every yield finds another press waiting and starts another
// run. The runs nest to the bound and no further, presses at the bound do nothing, and every level
// still finishes with the right results.
TEST(RunSearch, NestingStopsAtTheBound) {
    struct HeldKeyWindow : RecordingWindow {
        int presses_left = 2000, depth = 1, deepest = 1;
        void yield() override {
            if (presses_left == 0)
                return;
            --presses_left;
            ++depth;
            deepest = std::max(deepest, depth);
            run_search(*this);
            --depth;
        }
    } window;
    window.input = "30";
    run_search(window);
    EXPECT_EQ(window.presses_left, 0);
    EXPECT_EQ(window.deepest, max_nested_runs + 1); // the last level's start was refused
    // Each interrupted run went on to its own 6 and 28 after the runs it had started.
    ASSERT_FALSE(window.list.empty());
    for (std::size_t at = 0; at < window.list.size(); at += 5)
        ASSERT_EQ(window.list.substr(at, 5), "6\n28\n") << window.list;
    EXPECT_EQ(window.label, "30");

    // With the nest unwound, a new run starts normally.
    RecordingWindow later;
    later.input = "6";
    run_search(later);
    EXPECT_EQ(later.list, "6\n");
}

} // namespace perfect
