#include "fiscal/ReadAhead.h"

#include <QString>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using fiscal::ReadAhead;

namespace {

struct FailingRead
{
    const char* name;
    std::size_t count;
    std::set<std::size_t> failing; // the items whose reading throws
    std::size_t ahead;
    std::size_t group;
    std::size_t threads;
};

// What a run of the reader hands out: the items in the order taken, and the text of what next()
// threw at the end (empty when the list ran to its end). The run gives the items back in groups of
// five, as a run that stores batches does.
struct Taken
{
    std::vector<std::size_t> items;
    std::string thrown;
};

Taken takeAll(const FailingRead& k)
{
    ReadAhead<std::size_t> reader(
        k.count,
        [&k](std::size_t i) {
            if (k.failing.count(i))
                throw std::runtime_error("falha ao ler " + std::to_string(i));
            return i;
        },
        k.ahead,
        k.group,
        k.threads);
    Taken taken;
    std::vector<std::size_t> done;
    try {
        for (std::size_t i = 0; i < k.count; ++i) {
            taken.items.push_back(reader.next());
            done.push_back(taken.items.back());
            if (done.size() == 5)
                reader.giveBack(std::move(done));
        }
    } catch (const std::exception& e) {
        taken.thrown = e.what();
    }
    return taken;
}

} // namespace

// A reading that throws ends the run at that item, wherever it lies: every item before it is
// handed out in order, then what it threw, whether fewer items than a group lie between the run
// and the failure, the failure is the first or the last item, or another thread fails later too.
// Each case runs many times over, so that the threads meet in many orders; a reader that waited for
// ever would stop here as an exception of its own (every thread waiting is told), not as a hang.
TEST(ReadAhead, AFailedReadingEndsTheRunAtItsItemWhereverItLies)
{
    const FailingRead cases[] = {
        {"10 items, the 5th fails", 10, {4}, 464, 32, 2},
        {"100 items, the 5th and the 40th fail", 100, {4, 39}, 464, 32, 2},
        {"100 items, the 40th fails", 100, {39}, 464, 32, 2},
        {"100 items, the first fails", 100, {0}, 464, 32, 2},
        {"100 items, the last fails", 100, {99}, 464, 32, 2},
        {"1000 items, the 701st fails, a small window", 1000, {700}, 64, 32, 2},
        {"a group larger than the window", 100, {37}, 8, 32, 2},
        {"groups of one, three threads", 100, {50, 51}, 16, 1, 3},
        {"one thread, a group of four", 100, {9}, 464, 4, 1},
        {"nothing fails", 300, {}, 64, 32, 2},
    };
    for (const FailingRead& k : cases) {
        SCOPED_TRACE(k.name);
        const std::size_t end = k.failing.empty() ? k.count : *k.failing.begin();
        std::vector<std::size_t> expected;
        for (std::size_t i = 0; i < end; ++i)
            expected.push_back(i);
        const std::string thrown = k.failing.empty() ? std::string() : "falha ao ler " + std::to_string(end);
        for (int round = 0; round < 50; ++round) {
            const Taken taken = takeAll(k);
            ASSERT_EQ(taken.items, expected) << "round " << round;
            ASSERT_EQ(taken.thrown, thrown) << "round " << round;
        }
    }
}

// Asked for one item past the end, the reader says so rather than waiting.
TEST(ReadAhead, AnItemPastTheEndIsRefused)
{
    ReadAhead<QString> reader(
        2, [](std::size_t i) { return QString::number(i); }, 8, 4, 2);
    EXPECT_EQ(reader.next(), QStringLiteral("0"));
    EXPECT_EQ(reader.next(), QStringLiteral("1"));
    EXPECT_THROW(reader.next(), std::logic_error);
}
